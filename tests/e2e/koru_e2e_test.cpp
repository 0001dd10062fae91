// koru end to end: the real executable, headless, driven by the key scripts
// keys/koru_*.keys on the room-temperature Cu foil's chi file made by
// qevomir.  The fitted values on the result screen are checked against a
// least-squares solution of the same shell model on the same points
// computed here in double precision, from the theory tables and FEFF path
// files read here; the chi files it writes are read back and checked
// against the model evaluated here; its printouts are rendered by the
// printer emulator.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/curvefit/exafs_ref.h"
#include "tests/e2e/koru_fixture.h"
#include "tests/support/feff_rows.h"
#include "tests/e2e/printout.h"

namespace {

namespace fs = std::filesystem;
using e2e::LineStarting;
using e2e::Numbers;
using e2e::ReadFile;

// ---------------------------------------------------------------------------
// The theory, read here

// The slopes of the natural cubic spline through the knots (the form the
// Hermite interpolation takes), in double precision.
exafsref::Table Spline(std::vector<double> x, std::vector<double> y) {
  const std::size_t n = x.size();
  std::vector<double> a(n), b(n), c(n), r(n), s(n);
  auto d = [&](std::size_t i) { return (y[i] - y[i - 1]) / (x[i] - x[i - 1]); };
  b[0] = 2, c[0] = 1, r[0] = 3 * d(1);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const double h0 = x[i] - x[i - 1], h1 = x[i + 1] - x[i];
    a[i] = h1, b[i] = 2 * (h0 + h1), c[i] = h0, r[i] = 3 * (h1 * d(i) + h0 * d(i + 1));
  }
  a[n - 1] = 1, b[n - 1] = 2, r[n - 1] = 3 * d(n - 1);
  for (std::size_t i = 1; i < n; ++i) {  // Thomas algorithm
    const double m = a[i] / b[i - 1];
    b[i] -= m * c[i - 1];
    r[i] -= m * r[i - 1];
  }
  s[n - 1] = r[n - 1] / b[n - 1];
  for (std::size_t i = n - 1; i-- > 0;) s[i] = (r[i] - c[i] * s[i + 1]) / b[i];
  return {std::move(x), std::move(y), std::move(s)};
}

std::vector<double> Csv(const std::string& line) {
  std::vector<double> v;
  std::istringstream s(line);
  for (std::string item; std::getline(s, item, ',');) v.push_back(std::strtod(item.c_str(), nullptr));
  return v;
}

// One element's line of a theory table: knots on the third line, values on
// the line that starts with the symbol; shift added to every value.
exafsref::Table ParTable(const std::string& file, const std::string& elem, double shift = 0) {
  std::ifstream in(fs::path(E2E_PARMETER_DIR) / file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  const std::vector<double> knots = Csv(lines.at(2));
  for (const std::string& l : lines) {
    if (l.rfind(elem + ",", 0) != 0) continue;
    std::vector<double> v = Csv(l.substr(elem.size() + 1));
    v.resize(knots.size());
    for (double& y : v) y += shift;
    return Spline(knots, v);
  }
  ADD_FAILURE() << elem << " not in " << file;
  return {};
}

// A FEFF path file's columns: the absorber phase real[2*phc], the
// scatterer phase phase[feff] and the amplitude mag[feff] (rows at most 100).
exafsref::Theory FeffTheory(const fs::path& p) {
  const testsupport::FeffRows r = testsupport::ReadFeffRows(p, 100);
  exafsref::Theory th;
  th.absorber = Spline(r.k, r.phc);
  th.phase.push_back(Spline(r.k, r.pha));
  th.amp.push_back(Spline(r.k, r.mag));
  return th;
}

// The shipped tables a Cu K-edge job takes by default with the scatterer
// Cu: the absorber phase TLAPHHS1.PAR (with -pi at a K edge), the curved-
// wave phase and amplitude SWK25SPH.PAR and SWK25AMP.PAR.
exafsref::Theory CuTables() {
  exafsref::Theory th;
  th.absorber = ParTable("TLAPHHS1.PAR", "Cu", -3.1415927);
  th.phase.push_back(ParTable("SWK25SPH.PAR", "Cu"));
  th.amp.push_back(ParTable("SWK25AMP.PAR", "Cu"));
  return th;
}

// ---------------------------------------------------------------------------
// The data, and the least-squares solution here

// The job's points: k = sqrt(0.2624682 x) of the energy kind in single
// precision (as the fitting job builds its grid), k^3 chi, up to k = 20.
struct Points {
  std::vector<double> k, y;
};
Points JobPoints(const e2e::ChiFile& f) {
  Points p;
  for (std::size_t i = 0; i < f.x.size(); ++i) {
    const float x = static_cast<float>(f.x[i]);
    const float k = x > 0 ? std::sqrt(0.2624682f * x) : 0.0f;
    if (k > 20.0f) break;
    p.k.push_back(k);
    p.y.push_back(static_cast<double>(static_cast<float>(f.chi[i]) * k * k * k));
  }
  return p;
}

// One shell's R, B, eta, 100 sigma^2, dE0 (C3 0) fitted by damped
// Gauss-Newton with central-difference derivatives over points from..to
// (indices from 1); the values and their standard errors
// sqrt(rss / (m - 5) (J'J)^-1).
struct Solution {
  std::array<double, 5> p{}, err{};
  double rss = 0;
};
Solution Solve(const exafsref::Theory& th, const Points& d, int from, int to, std::array<double, 5> p) {
  const int m = to - from + 1;
  auto model = [&](const std::array<double, 5>& q, double k) {
    return exafsref::Chi3(th, {exafsref::Shell{q[0], q[1], q[2], q[3], q[4], 0.0}}, k);
  };
  auto rss_of = [&](const std::array<double, 5>& q) {
    double s = 0;
    for (int i = from; i <= to; ++i) {
      const double r = d.y[static_cast<std::size_t>(i - 1)] - model(q, d.k[static_cast<std::size_t>(i - 1)]);
      s += r * r;
    }
    return s;
  };
  double lambda = 1e-3, rss = rss_of(p);
  std::array<std::array<double, 5>, 5> JtJ{};
  for (int iter = 0; iter < 500; ++iter) {
    std::vector<std::array<double, 5>> J(static_cast<std::size_t>(m));
    std::array<double, 5> g{};
    for (auto& row : JtJ) row.fill(0);
    for (int i = from; i <= to; ++i) {
      const double k = d.k[static_cast<std::size_t>(i - 1)];
      auto& row = J[static_cast<std::size_t>(i - from)];
      for (int j = 0; j < 5; ++j) {
        std::array<double, 5> a = p, b = p;
        const double h = 1e-6 * std::max(1.0, std::fabs(p[static_cast<std::size_t>(j)]));
        a[static_cast<std::size_t>(j)] += h, b[static_cast<std::size_t>(j)] -= h;
        row[static_cast<std::size_t>(j)] = (model(a, k) - model(b, k)) / (2 * h);
      }
      const double r = d.y[static_cast<std::size_t>(i - 1)] - model(p, k);
      for (std::size_t j = 0; j < 5; ++j) {
        g[j] += row[j] * r;
        for (std::size_t l = 0; l < 5; ++l) JtJ[j][l] += row[j] * row[l];
      }
    }
    // (J'J + lambda diag) dp = J'r by Gaussian elimination.
    bool better = false;
    for (int tries = 0; tries < 30 && !better; ++tries) {
      std::array<std::array<double, 6>, 5> a{};
      for (std::size_t j = 0; j < 5; ++j) {
        for (std::size_t l = 0; l < 5; ++l) a[j][l] = JtJ[j][l] + (j == l ? lambda * JtJ[j][j] : 0.0);
        a[j][5] = g[j];
      }
      for (std::size_t c = 0; c < 5; ++c)
        for (std::size_t r = c + 1; r < 5; ++r) {
          const double f = a[r][c] / a[c][c];
          for (std::size_t l = c; l < 6; ++l) a[r][l] -= f * a[c][l];
        }
      std::array<double, 5> dp{};
      for (std::size_t c = 5; c-- > 0;) {
        double s = a[c][5];
        for (std::size_t l = c + 1; l < 5; ++l) s -= a[c][l] * dp[l];
        dp[c] = s / a[c][c];
      }
      std::array<double, 5> q = p;
      for (std::size_t j = 0; j < 5; ++j) q[j] += dp[j];
      const double rq = rss_of(q);
      if (rq <= rss) {
        better = true;
        const double gain = rss - rq;
        p = q, rss = rq, lambda = std::max(lambda / 10, 1e-12);
        if (gain <= 1e-14 * rss) iter = 1000;
      } else {
        lambda *= 10;
      }
    }
    if (!better) break;
  }
  // The covariance from J'J at the minimum.
  std::array<std::array<double, 10>, 5> a{};
  for (std::size_t j = 0; j < 5; ++j) {
    for (std::size_t l = 0; l < 5; ++l) a[j][l] = JtJ[j][l];
    a[j][5 + j] = 1;
  }
  for (std::size_t c = 0; c < 5; ++c) {
    const double piv = a[c][c];
    for (double& v : a[c]) v /= piv;
    for (std::size_t r = 0; r < 5; ++r) {
      if (r == c) continue;
      const double f = a[r][c];
      for (std::size_t l = 0; l < 10; ++l) a[r][l] -= f * a[c][l];
    }
  }
  Solution s;
  s.p = p;
  s.rss = rss;
  for (std::size_t j = 0; j < 5; ++j) s.err[j] = std::sqrt(a[j][5 + j] * rss / (m - 5));
  return s;
}

// The result row of shell 1 on an after-fit screen: R, B, eta, sigma, dE0, C3.
std::vector<double> ResultRow(const std::string& screen) {
  const std::string row = LineStarting(screen, "  1  ");
  std::vector<double> v = Numbers(row);
  if (!v.empty()) v.erase(v.begin());  // the shell number
  return v;
}

// The first index (from 1) after `tens` moves of ten points from the
// start, and the last after `tens_back` moves back from the end.
struct Range {
  int from, to;
};

// ---------------------------------------------------------------------------

class Koru : public e2e::KoruTest {};

// The fit on the shipped tables and on a FEFF path file: the result table
// agrees with the least-squares solution computed here, the first shell is
// copper's nearest neighbours, the calculated and residual files are the
// model's, and the listing file collects both fits.
struct FitCase {
  const char* script;
  bool feff;
  double scale;  // the chi file fitted: the foil's chi times this
};

// B:CURTS.CHI: CURT.CHI with every chi value times scale.
void WriteScaled(const fs::path& from, const fs::path& to, double scale) {
  std::string b = ReadFile(from);
  const int n = e2e::I16(b, 222);
  for (int i = 0; i < n; ++i) {
    const std::size_t at = 224 + 8 * static_cast<std::size_t>(i) + 4;
    e2e::PutF32(b, at, static_cast<float>(e2e::F32(b, at) * scale));
  }
  std::ofstream(to, std::ios::binary) << b;
}

class KoruFit : public Koru, public ::testing::WithParamInterface<FitCase> {};

TEST_P(KoruFit, OneCuShellAgreesWithTheLeastSquaresSolutionComputedHere) {
  REQUIRE_SHARED_DATA();
  const FitCase c = GetParam();
  MakeCuChi();
  if (c.feff) TablesWithFeff({{"feff0001.dat", "FEFF0001.DAT"}});
  const std::string file = c.scale == 1.0 ? "CURT.CHI" : "CURTS.CHI";
  if (c.scale != 1.0) WriteScaled(B() / "CURT.CHI", B() / file, c.scale);
  ASSERT_EQ(RunKoru(c.script), 0) << Err();
  ExpectNormalEnd();

  const e2e::ChiFile chi(B() / file);
  const Points d = JobPoints(chi);
  ASSERT_EQ(d.k.size(), 334u);
  // The k range: ten points five times on from the first, eight times back
  // from the last; S at the last point and E at the first were refused.
  const Range range{51, 334 - 80};
  EXPECT_NE(Snap("krange_z").find(" - "), std::string::npos);
  const std::string top = Snap("after").substr(0, Snap("after").find('\n'));
  const std::vector<double> shown = Numbers(top.substr(top.find(" k ") + 3));
  ASSERT_GE(shown.size(), 1u) << top;
  EXPECT_NEAR(shown[0], d.k[range.from - 1], 1e-5) << top;
  EXPECT_NE(top.find(std::to_string(d.k[range.to - 1]).substr(0, 6)), std::string::npos) << top;

  // The result table and the residual.
  const std::string after = Snap("after");
  EXPECT_NE(after.find("計算結果      残差 "), std::string::npos) << after;
  EXPECT_NE(after.find("ｼｪﾙ番号  距離/Å"), std::string::npos);
  EXPECT_NE(after.find(" 7: 計算終了"), std::string::npos);
  const std::vector<double> got = ResultRow(after);
  ASSERT_EQ(got.size(), 6u) << after;

  const exafsref::Theory th = c.feff ? FeffTheory(testsupport::SharedData() / "feff" / "feff0001.dat") : CuTables();
  const Solution s = Solve(th, d, range.from, range.to, {2.55, 8.0 * c.scale, 0.3, 0.64, 0.0});
  const double sigma = std::sqrt(s.p[3]) / 10, sigma_err = s.err[3] / (20 * sigma);
  EXPECT_NEAR(got[0], s.p[0], 0.1 * s.err[0]) << "R";
  EXPECT_NEAR(got[1], s.p[1], 0.1 * s.err[1]) << "B";
  EXPECT_NEAR(got[2], s.p[2], 0.1 * s.err[2]) << "eta";
  EXPECT_NEAR(got[3], sigma, 0.1 * sigma_err) << "sigma";
  EXPECT_NEAR(got[4], s.p[4], 0.1 * s.err[4]) << "dE0";
  EXPECT_EQ(got[5], 0.0);
  // Copper's nearest neighbours at 2.55 A.
  // (B scales with the data; the structure does not.)
  EXPECT_GE(got[0], 2.50);
  EXPECT_LE(got[0], 2.58);
  EXPECT_GE(got[3], 0.06);
  EXPECT_LE(got[3], 0.11);
  // The residual in per cent: sqrt(rss) / sqrt(sum y^2).
  double norm = 0;
  for (int i = range.from; i <= range.to; ++i) norm += d.y[i - 1] * d.y[i - 1];
  const std::string res_line = LineStarting(after, "計算結果");
  const std::vector<double> res = Numbers(res_line.substr(res_line.find("残差") + std::string("残差").size()));
  ASSERT_FALSE(res.empty()) << res_line;
  EXPECT_NEAR(res[0], 100 * std::sqrt(s.rss / norm), 0.01 * res[0]);

  // The calculated and residual chi files: points from..to, the model at
  // the fitted values divided by k^3 again.
  const std::array<double, 5> fitted{got[0], got[1], got[2], 100 * got[3] * got[3], got[4]};
  for (const char* name : {"CALC.CHI", "RESID.CHI"}) {
    SCOPED_TRACE(name);
    const e2e::ChiFile f(B() / name);
    ASSERT_EQ(f.n(), range.to - range.from + 1);
    ASSERT_EQ(f.x.size(), static_cast<std::size_t>(f.n()));
    EXPECT_TRUE(f.energy_kind());
    EXPECT_EQ(f.instrument(), std::string(name)[0] == 'C' ? "Simulation  " : "KO Residual ");
    double top_chi = 0;
    for (int i = range.from; i <= range.to; ++i) top_chi = std::max(top_chi, std::fabs(chi.chi[i - 1]));
    for (int i = range.from; i <= range.to; ++i) {
      const double k = d.k[static_cast<std::size_t>(i - 1)];
      const double model =
          exafsref::Chi3(th, {exafsref::Shell{fitted[0], fitted[1], fitted[2], fitted[3], fitted[4], 0}}, k) /
          (k * k * k);
      const double want = name[0] == 'C' ? model : d.y[static_cast<std::size_t>(i - 1)] / (k * k * k) - model;
      ASSERT_EQ(f.x[static_cast<std::size_t>(i - range.from)], chi.x[static_cast<std::size_t>(i - 1)]);
      ASSERT_NEAR(f.chi[static_cast<std::size_t>(i - range.from)], want, 2e-4 * top_chi) << "k " << k;
    }
  }

  // The second fit from the same start gives the same values; the listing
  // file holds both, each with its title.
  EXPECT_EQ(ResultRow(Snap("after2")), got);
  const std::string listing = ReadFile(B() / "FIT.LST");
  const std::string title = "EXAFS Curve-Fitting  Data File " + file;
  const std::size_t first = listing.find(title);
  ASSERT_NE(first, std::string::npos) << listing.substr(0, 400);
  EXPECT_NE(listing.find(title, first + 1), std::string::npos);
  // The job ended with f7: the next chi file is asked for.
  EXPECT_NE(Snap("next").find("入力ファイル名 [B:] [.CHI]"), std::string::npos) << Snap("next");
}

INSTANTIATE_TEST_SUITE_P(Theory, KoruFit,
                         ::testing::Values(FitCase{"koru_tables.keys", false, 1.0}, FitCase{"koru_feff.keys", true, 1.0},
                                           FitCase{"koru_scaled.keys", false, 0.01}),
                         [](const auto& info) {
                           return info.param.feff ? "FeffPathFile" : info.param.scale == 1.0 ? "ShippedTables"
                                                                                             : "ChiDividedBy100";
                         });

using e2e::Problems;
using e2e::Rendered;

// The simulation of the start values on the whole range, its two files,
// the report before the fit (the copy taken without the simulated curve),
// the fit listed on the printer and the two reports after it, in both
// printer families.
class KoruReports : public Koru, public ::testing::WithParamInterface<prnview::Family> {};

TEST_P(KoruReports, SimulationFilesAndTheReportsBeforeAndAfterAFit) {
  REQUIRE_SHARED_DATA();
  const prnview::Family family = GetParam();
  MakeCuChi();
  ASSERT_EQ(RunKoru("koru_sim_report.keys",
                    family == prnview::Family::kPcPr ? "QEV_PRNCTRL=PC-PR" : "QEV_PRNCTRL=ESC/P"),
            0)
      << Err();
  ExpectNormalEnd();

  // The simulation: shift+f1 before it beeped and wrote nothing; after it
  // the files hold the model at the start values over all 334 points.
  const e2e::ChiFile chi(B() / "CURT.CHI");
  const Points d = JobPoints(chi);
  const exafsref::Theory th = CuTables();
  const exafsref::Shell start{2.55, 8.0, 0.3, 0.64, 0.0, 0.0};
  double top_chi = 0;
  for (double v : chi.chi) top_chi = std::max(top_chi, std::fabs(v));
  for (const char* name : {"SIMC.CHI", "SIMR.CHI"}) {
    SCOPED_TRACE(name);
    const e2e::ChiFile f(B() / name);
    ASSERT_EQ(f.n(), 334);
    ASSERT_EQ(f.chi.size(), 334u);
    for (std::size_t i = 0; i < 334; ++i) {
      const double k = d.k[i];
      const double model = exafsref::Chi3(th, {start}, k);
      const double want = name[3] == 'C' ? model / (k * k * k) : (d.y[i] - model) / (k * k * k);
      // Below the tables' first knot (k = 2) the model extrapolates them in
      // single precision, with the rounding of a cubic far from its interval.
      if (k < 2.0) continue;
      ASSERT_NEAR(f.chi[i], want, 2e-4 * top_chi) << "k " << k;
    }
  }
  EXPECT_NE(Snap("copy_calc").find("計算χもコピーしますか ?"), std::string::npos) << Snap("copy_calc");
  EXPECT_NE(Snap("copysize").find("Large or Small"), std::string::npos) << Snap("copysize");

  // The printer: the report before the fit (no residual, no fitted
  // column), the listing of the fit, the text-only report and the report
  // with the two graphs.
  const std::string out = ReadFile(Printer());
  const prnview::Render r = Rendered(out, family);
  EXPECT_EQ(Problems(r), "");
  std::string text;
  for (const auto& l : prnview::TextLines(r)) text += l.text + "\n";
  auto count = [&](const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("試料"), 3) << text;
  EXPECT_EQ(count("計算範囲"), 3);
  EXPECT_EQ(count("残差"), 2);      // after the fit only
  EXPECT_EQ(count("計算結果"), 2);  // the heading of the fitted column
  EXPECT_EQ(count("EXAFS Curve-Fitting  Data File CURT.CHI"), 1);  // the listing
  EXPECT_GE(count("自由変化"), 3 * 4);
  EXPECT_GE(count("一 定"), 3);
  // The copies: bit images in the before-fit report and the f8 report.
  int images = 0;
  for (const auto& it : r.items) images += it.kind == prnview::InkKind::kImage;
  EXPECT_GT(images, 0);
}

INSTANTIATE_TEST_SUITE_P(Printer, KoruReports, ::testing::Values(prnview::Family::kEscP, prnview::Family::kPcPr),
                         [](const auto& info) { return info.param == prnview::Family::kEscP ? "EscP" : "PcPr"; });

// ESC during a fit: "異常終了しました。", no result screen, the conditions
// again; the next fit runs to its end.
TEST_F(Koru, EscapeDuringAFitBringsTheConditionsBack) {
  REQUIRE_SHARED_DATA();
  MakeCuChi();
  ASSERT_EQ(RunKoru("koru_esc.keys"), 0) << Err();
  ExpectNormalEnd();
  const std::string abandoned = Snap("abandoned");
  EXPECT_NE(abandoned.find("異常終了しました。"), std::string::npos) << abandoned;
  EXPECT_EQ(abandoned.find("計算結果"), std::string::npos);
  const std::string conditions = Snap("conditions");
  EXPECT_EQ(conditions.rfind("初期値  吸収原子 Cu", 0), 0u) << conditions;
  EXPECT_NE(conditions.find(" 6: 最小2乗計算実行"), std::string::npos);
  const std::vector<double> got = ResultRow(Snap("after"));
  ASSERT_EQ(got.size(), 6u) << Snap("after");
  EXPECT_GE(got[0], 2.50);
  EXPECT_LE(got[0], 2.58);
}

// KOV on the Cu foil: the first shell with B constant as a new shell has
// it, then free; lambda and phi0 on the screen and on paper in their own
// units (phi0 never divided by 10000); a program file named at the chi
// prompt starts KORU from KOV and KOV from KORU.
TEST_F(Koru, KovFitsTheFirstShellAndHandsOverToKoruAndBack) {
  REQUIRE_SHARED_DATA();
  MakeCuChi();
  ASSERT_EQ(Run(KOV_EXE, "kov_fit.keys"), 0) << Err();
  ExpectNormalEnd();
  EXPECT_EQ(Snap("title").rfind("ＥＸＡＦＳカーブフィッティング  KOV  Ver. 2.0", 0), 0u) << Snap("title");
  const std::string editor = Snap("editor");
  EXPECT_NE(editor.find("No Atm   距離/Å       Ｂ        λ/Å        σ/Å       ΔEo/eV     φo/rad"),
            std::string::npos)
      << editor;
  EXPECT_NE(editor.find(" 1 Cu  F 2.000000  C 4.800000  F 5.000000  F0.05000000  F  0.000000  F 0.0000000"),
            std::string::npos);

  // B constant at 4.8: the fit asks for growth instead of damping, which
  // shows as lambda 0 with its message; the distance is copper's.
  EXPECT_NE(Snap("fit1").find("1/λが0以下になりました。 シェル 1"), std::string::npos) << Snap("fit1");
  const std::vector<double> first = ResultRow(Snap("after1"));
  ASSERT_EQ(first.size(), 6u) << Snap("after1");
  EXPECT_EQ(first[1], 4.8);
  EXPECT_EQ(first[2], 0.0);
  EXPECT_EQ(first[5], 0.3);
  // B free: a mean free path in Angstrom.
  const std::string after2 = Snap("after2");
  EXPECT_NE(after2.find("ｼｪﾙ番号  距離/Å       Ｂ        λ/Å        σ/Å       ΔEo/eV     φo/rad"), std::string::npos);
  const std::vector<double> second = ResultRow(after2);
  ASSERT_EQ(second.size(), 6u) << after2;
  for (const auto& r : {first, second}) {
    EXPECT_GE(r[0], 2.50);
    EXPECT_LE(r[0], 2.58);
    EXPECT_GE(r[3], 0.06);
    EXPECT_LE(r[3], 0.11);
  }
  EXPECT_GT(second[2], 1.0);  // lambda, not 1/lambda
  EXPECT_LT(second[2], 20.0);
  EXPECT_EQ(second[5], 0.3);

  // The result page: lambda and phi0 lines with their start and fitted
  // values as on the screen.
  const prnview::Render r = Rendered(ReadFile(Printer()), prnview::Family::kEscP);
  EXPECT_EQ(Problems(r), "");
  std::string lambda_line, phi_line;
  for (const auto& l : prnview::TextLines(r)) {
    if (l.text.find("λ/") != std::string::npos) lambda_line = l.text;
    if (l.text.find("/rad") != std::string::npos) phi_line = l.text;
  }
  const std::vector<double> lv = Numbers(lambda_line.substr(lambda_line.find("自由変化") + std::string("自由変化").size()));
  ASSERT_EQ(lv.size(), 2u) << lambda_line;
  EXPECT_EQ(lv[0], 5.0);
  EXPECT_NEAR(lv[1], second[2], 1e-5 * second[2]);
  const std::vector<double> pv = Numbers(phi_line.substr(phi_line.find("一 定") + std::string("一 定").size()));
  ASSERT_EQ(pv.size(), 2u) << phi_line;
  EXPECT_EQ(pv[0], 0.3);
  EXPECT_EQ(pv[1], 0.3);

  // The hand-over: KORU's title, then KOV's again.
  EXPECT_EQ(Snap("koru").rfind("ＥＸＡＦＳカーブフィッティング  KORU  Ver. 2.0", 0), 0u) << Snap("koru");
  EXPECT_EQ(Snap("kov_again").rfind("ＥＸＡＦＳカーブフィッティング  KOV  Ver. 2.0", 0), 0u) << Snap("kov_again");
}

// A chi file with a NaN among its points is refused before anything is
// drawn; a report on a printer that cannot take it stops with a message and
// the session goes on to its normal end.
TEST_F(Koru, AnImpossibleChiFileAndAFailingPrinter) {
  REQUIRE_SHARED_DATA();
  MakeCuChi();
  std::string b = ReadFile(B() / "CURT.CHI");
  e2e::PutF32(b, 224 + 8 * 9 + 4, std::nanf(""));  // chi of point 10
  std::ofstream(B() / "BAD.CHI", std::ios::binary) << b;
  ASSERT_EQ(RunKoru("koru_hostile.keys", "QEV_PRINTER=/dev/full"), 0) << Err();
  ExpectNormalEnd();
  const std::string bad = Snap("bad");
  EXPECT_NE(bad.find("データファイルの内容が異常です。\n測定ではありえない値の点があります。"), std::string::npos) << bad;
  EXPECT_NE(Snap("report_failed").find("プリンタに出力できませんでした。 (ERR=61)  印刷を中止します。"),
            std::string::npos)
      << Snap("report_failed");
  EXPECT_EQ(ResultRow(Snap("after")).size(), 6u) << Snap("after");
}

}  // namespace
