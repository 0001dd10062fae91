// belugo end to end: the real executable, headless, driven by the key
// scripts keys/belugo_*.keys on scratch drives (A: the system disk, B: the
// data, the printer going to a host file).  Its chi inputs are written here
// byte by byte (the chi file layout: a 224-byte header, then the points),
// or made by the real qevomir from a reference foil; its .FT files are read
// back by a reader of our own and checked against the transform computed
// here in double precision, and its printout is rendered by the printer
// emulator.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tests/e2e/e2e_files.h"
#include "tests/support/shared_data.h"
#include "tools/prnview/prnview.h"

namespace {

namespace fs = std::filesystem;

constexpr double kK2 = 0.2624682;  // k^2 per eV

using e2e::ReadFile;

using e2e::ChiSpec;
using e2e::WriteChi;

// An FT file read back: 248-byte header, nR pairs (Re, Im).
struct FtFile {
  std::string b;
  explicit FtFile(const fs::path& p) : b(ReadFile(p)) {}
  float F(std::size_t off) const { return e2e::F32(b, off); }
  int I(std::size_t off) const { return e2e::I16(b, off); }
  std::string T(std::size_t off, std::size_t n) const { return b.substr(off, n); }
  float kmin() const { return F(220); }
  float kmax() const { return F(224); }
  float de0() const { return F(228); }
  float taper() const { return F(234); }
  float rmin() const { return F(238); }
  float dr() const { return F(242); }
  int nr() const { return I(246); }
  std::complex<double> At(int j) const {  // j from 1
    return {F(248 + 8 * static_cast<std::size_t>(j - 1)), F(252 + 8 * static_cast<std::size_t>(j - 1))};
  }
  double R(int j) const { return (std::lrint(rmin() * 1e5) + (j - 1) * std::lrint(dr() * 1e5)) / 1e5; }
};

// The transform as BELUGO is to compute it, in double precision: the points
// with kmin <= k <= kmax, trapezoid weights with half cells to the ends, the
// Hamming taper over pct/2 % of the range at each end, the phase -pi of a K
// edge, y = chi k^w, Re + i Im = (1/sqrt(pi)) sum w y exp(i (2 k r - pi)).
std::complex<double> Expected(const std::vector<double>& k, const std::vector<double>& chi, int weight, double kmin,
                              double kmax, double pct, double r) {
  std::vector<double> kk, yy;
  for (std::size_t i = 0; i < k.size(); ++i)
    if (k[i] >= kmin && k[i] <= kmax) kk.push_back(k[i]), yy.push_back(chi[i] * std::pow(k[i], weight));
  const std::size_t m = kk.size();
  const double half = (kmax - kmin) * pct / 200.0;
  std::complex<double> s = 0;
  for (std::size_t i = 0; i < m; ++i) {
    const double lo = i == 0 ? kmin : (kk[i - 1] + kk[i]) / 2, hi = i + 1 == m ? kmax : (kk[i] + kk[i + 1]) / 2;
    double w = hi - lo;
    if (half > 0 && kk[i] < kmin + half) w *= 0.54 - 0.46 * std::cos((kk[i] - kmin) * M_PI / half);
    if (half > 0 && kk[i] > kmax - half) w *= 0.54 - 0.46 * std::cos((kk[i] - kmax) * M_PI / half);
    s += w * yy[i] * std::exp(std::complex<double>(0, 2 * kk[i] * r - M_PI));
  }
  return s / std::sqrt(M_PI);
}

// Every point of the file against Expected; the largest |FT| and its r.
void ExpectTransform(const FtFile& ft, const std::vector<double>& k, const std::vector<double>& chi, int weight,
                     double& top_r) {
  double top = 0;
  std::vector<std::complex<double>> want;
  for (int j = 1; j <= ft.nr(); ++j) {
    want.push_back(Expected(k, chi, weight, ft.kmin(), ft.kmax(), ft.taper(), ft.R(j)));
    if (std::abs(want.back()) > top) top = std::abs(want.back()), top_r = ft.R(j);
  }
  for (int j = 1; j <= ft.nr(); ++j) {
    const auto got = ft.At(j);
    ASSERT_NEAR(got.real(), want[static_cast<std::size_t>(j - 1)].real(), 2e-4 * top) << ft.R(j);
    ASSERT_NEAR(got.imag(), want[static_cast<std::size_t>(j - 1)].imag(), 2e-4 * top) << ft.R(j);
  }
}

std::vector<double> Doubles(const std::vector<float>& v) { return {v.begin(), v.end()}; }

// ---------------------------------------------------------------------------

class Belugo : public e2e::DrivesTest {
 protected:
  Belugo() : DrivesTest("belugo-e2e") {}
  // A program of build/bin with keys/<script>.
  int Run(const std::string& exe, const std::string& script, const std::vector<std::string>& tail = {}) {
    return RunKeys(exe, std::string(E2E_KEYS_DIR) + "/" + script, tail);
  }
  int RunBelugo(const std::string& script) { return Run(BELUGO_EXE, script); }
};

ChiSpec Sine(double R, double phi, int n = 300) {
  ChiSpec s;
  s.n = n;
  s.k0 = 0.52;
  s.dk = 0.05;
  s.chi = [R, phi](double k) { return 0.5 * std::sin(2 * k * R + phi); };
  return s;
}

// k of an energy-kind file's points: sqrt(0.2624682 x).
std::vector<double> EnergyK(const std::vector<float>& x) {
  std::vector<double> k;
  for (float v : x) k.push_back(std::sqrt(v * kK2));
  return k;
}

TEST_F(Belugo, ByHandThenAutomaticallyWithTheConditionsCarriedOver) {
  std::vector<float> x1, y1, x2, y2;
  WriteChi(B() / "SYN.CHI", Sine(2.5, 0.3), x1, y1);
  WriteChi(B() / "SYN2.CHI", Sine(1.8, -1.1), x2, y2);
  ASSERT_EQ(RunBelugo("belugo_sine.keys"), 0) << Err();
  ExpectNormalEnd();

  // The conditions as set on the first file's list.
  const std::string cond = Snap("cond1_set");
  EXPECT_NE(cond.find("│散乱原子   0 "), std::string::npos) << cond;
  EXPECT_NE(cond.find("  後方散乱能補正  kの0乗"), std::string::npos);
  EXPECT_NE(cond.find("ハミング窓関数割合  10%"), std::string::npos);
  EXPECT_NE(cond.find("フーリエ変換距離範囲  0- 6Å"), std::string::npos);
  EXPECT_NE(Snap("krange1_set").find(" 3 - 14"), std::string::npos);

  const FtFile ft1(B() / "SYN.FT");
  ASSERT_EQ(ft1.b.size(), 248u + 8u * 601u);
  EXPECT_EQ(ft1.T(0, 23), "EXAFS Fourier Transform");
  EXPECT_EQ(ft1.T(107, 3), "\r\n\x1A");
  EXPECT_EQ(ft1.T(170, 12), "SYN.CHI     ");
  EXPECT_EQ(ft1.T(206, 12), "*k0         ");
  EXPECT_EQ(ft1.T(218, 2), "0 ");
  EXPECT_EQ(ft1.T(232, 2), "HM");
  EXPECT_EQ(ft1.kmin(), 3.0f);
  EXPECT_EQ(ft1.kmax(), 14.0f);
  EXPECT_EQ(ft1.taper(), 10.0f);
  EXPECT_EQ(ft1.rmin(), 0.0f);
  EXPECT_EQ(ft1.dr(), 0.01f);
  EXPECT_EQ(ft1.de0(), 0.0f);
  EXPECT_EQ(ft1.nr(), 601);
  double top_r = 0;
  ExpectTransform(ft1, EnergyK(x1), Doubles(y1), 0, top_r);
  EXPECT_NEAR(top_r, 2.5, 0.011);  // the sine's distance
  // The FT screen's cursor on the highest peak, its read-outs the file's.
  const std::string view = Snap("ftview1");
  EXPECT_NE(view.find("距離/Å\n 2.5\n"), std::string::npos) << view;
  EXPECT_NE(view.find("k範囲 3\n"), std::string::npos);
  EXPECT_NE(view.find("ハミング窓 10 %"), std::string::npos);
  const double shown = std::strtod(view.substr(view.find("｜FT｜\n") + std::string("｜FT｜\n").size()).c_str(), nullptr);
  EXPECT_NEAR(shown, std::abs(ft1.At(251)), 1e-6 * shown);

  // The second file: the chi prompt offered the FT name on key 9; the
  // conditions came over; the automatic range is the grid point after the
  // first zero crossing above 2.1 and the one before the last crossing.
  EXPECT_NE(Snap("input2").find("B:SYN"), std::string::npos);
  const std::string cond2 = Snap("cond2");
  EXPECT_NE(cond2.find("ハミング窓関数割合  10%"), std::string::npos) << cond2;
  EXPECT_NE(cond2.find("フーリエ変換距離範囲  0- 6Å"), std::string::npos);
  EXPECT_NE(cond2.find("│散乱原子   0 "), std::string::npos);
  const FtFile ft2(B() / "SYN2.FT");
  ASSERT_EQ(ft2.nr(), 601);
  EXPECT_EQ(ft2.taper(), 10.0f);
  EXPECT_EQ(ft2.T(170, 12), "SYN2.CHI    ");
  // sin(3.6 k - 1.1) = 0 at k = (n pi + 1.1) / 3.6: above 2.1 first 2.9235
  // (grid 0.05: 2.95); last below k = 15.47: 15.1416 (grid: 15.1).
  EXPECT_FLOAT_EQ(ft2.kmin(), 2.95f);
  EXPECT_FLOAT_EQ(ft2.kmax(), 15.1f);
  ExpectTransform(ft2, EnergyK(x2), Doubles(y2), 0, top_r);
  EXPECT_NEAR(top_r, 1.8, 0.011);
  EXPECT_NE(Snap("output2").find("B:SYN2"), std::string::npos);  // f9: the chi name
  EXPECT_NE(Snap("input3").find("B:SYN2"), std::string::npos);
}

TEST_F(Belugo, WaveNumberKindWithItsOwnEdgeShift) {
  ChiSpec s;
  s.energy = false;
  s.n = 300;
  s.k0 = 0.05;
  s.dk = 0.05;
  s.shift = 2.0f;
  s.chi = [](double k) { return std::sin(2 * k * 2.2 - 0.5) * std::exp(-0.003 * k * k); };
  std::vector<float> x, y;
  WriteChi(B() / "WAVE.CHI", s, x, y);
  ASSERT_EQ(RunBelugo("belugo_wave.keys"), 0) << Err();
  ExpectNormalEnd();
  EXPECT_NE(Snap("cond").find("吸収端補正  2 eV"), std::string::npos) << Snap("cond");
  EXPECT_NE(Snap("cond_typed").find("吸収端補正  12 eV"), std::string::npos);
  EXPECT_NE(Snap("cond_again").find("吸収端補正  2 eV"), std::string::npos) << Snap("cond_again");
  const FtFile ft(B() / "WAVE.FT");
  ASSERT_EQ(ft.nr(), 501);
  EXPECT_EQ(ft.de0(), 12.0f);
  EXPECT_EQ(ft.T(206, 12), "*k2         ");
  // The grid moved by 10 eV: k = sqrt(k_file^2 - 2.624682) from the first
  // point above sqrt(2.624682), the range its first and last point with
  // 1 <= k <= 20.
  std::vector<double> k, chi;
  for (int i = 1; i <= s.n; ++i) {
    const double g = (5000.0 + 5000.0 * (i - 1)) / 1e5;
    const double q = g * g - kK2 * 10.0;
    if (q < 0) continue;
    k.push_back(std::sqrt(q));
    chi.push_back(y[static_cast<std::size_t>(i - 1)]);
  }
  double first = 0;
  for (double v : k)
    if (v >= 1.0) {
      first = v;
      break;
    }
  EXPECT_NEAR(ft.kmin(), first, 1e-5);
  EXPECT_NEAR(ft.kmax(), k.back(), 1e-5);
  double top_r = 0;
  ExpectTransform(ft, k, chi, 2, top_r);
  EXPECT_NEAR(top_r, 2.2, 0.1);  // the sine's 2.2, drawn in by the moved grid
}

TEST_F(Belugo, HardCopiesOfBothScreens) {
  std::vector<float> x, y;
  WriteChi(B() / "SYN.CHI", Sine(2.5, 0.3), x, y);
  ASSERT_EQ(RunBelugo("belugo_copies.keys"), 0) << Err();
  ExpectNormalEnd();
  EXPECT_NE(Snap("ksize").find("コピーの大きさは  Large or Small"), std::string::npos);
  EXPECT_NE(Snap("title").find("コピータイトル (8文字まで)"), std::string::npos);
  // The title is the FT name: offered on f10 and taken.
  EXPECT_TRUE(fs::exists(B() / "ABC.FT")) << Snap("output");
  EXPECT_NE(Snap("input2").find("abc"), std::string::npos);  // f9 of the next chi prompt

  const std::string bytes = ReadFile(Printer());
  static const auto fonts = prnview::LoadFonts();
  prnview::Options opt;
  opt.family = prnview::Family::kEscP;
  const prnview::Render r =
      prnview::RenderStream(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), opt, *fonts);
  EXPECT_TRUE(r.problems.empty()) << r.problems.front().message;
  EXPECT_TRUE(r.overprints.empty());
  const auto lines = prnview::TextLines(r);
  ASSERT_EQ(lines.size(), 9u + 13u);  // k-range copy: 9 condition lines; FT copy: 10 and 3 peaks
  auto text = [&](std::size_t i) {
    std::string t = lines[i].text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  EXPECT_EQ(text(0), "試料 synthetic");
  EXPECT_EQ(text(1).substr(0, std::string("ＳＹＮ  Date ").size()), "ＳＹＮ  Date ");
  EXPECT_EQ(text(2), "測定データファイル SYN.XAS");
  EXPECT_EQ(text(9), "試料 synthetic");
  EXPECT_EQ(text(10).substr(0, std::string("ａｂｃ  Date ").size()), "ａｂｃ  Date ");
  EXPECT_EQ(text(19).substr(0, std::string("ピーク位置:2.5").size()), "ピーク位置:2.5");
  // Each copy's 17 bands stand beside its block of 13 lines (1/5 inch
  // each, 36 rows); the second block starts after the first.
  std::vector<prnview::Item> bands;
  for (const auto& it : r.items)
    if (it.kind == prnview::InkKind::kImage) bands.push_back(it);
  ASSERT_EQ(bands.size(), 34u);
  EXPECT_EQ(bands[0].box.width, 408);   // the chi graph from x = 237
  EXPECT_EQ(bands[17].box.width, 504);  // the transform graph from x = 137
  EXPECT_GE(lines[9].top_row, lines[0].top_row + 13 * 36);
  EXPECT_GT(bands[17].box.y, bands[16].box.y);
  // The cursor was part of the copied picture: besides the frame's two
  // sides, one column of the FT copy is inked through nearly every band.
  const int x0 = bands[17].box.x, x1 = bands[17].box.Right();
  std::vector<int> through;
  for (int x = x0; x < x1; ++x) {
    int n = 0;
    for (std::size_t i = 17; i < bands.size(); ++i) {
      bool any = false;
      for (int row = 0; row < 24 && !any; ++row) any = r.pages[0].Inked(x, bands[i].box.y + row);
      n += any ? 1 : 0;
    }
    if (n >= 15) through.push_back(x);
  }
  ASSERT_FALSE(through.empty());
  bool inside = false;
  for (int x : through) inside = inside || (x > x0 + 20 && x < x1 - 20);
  EXPECT_TRUE(inside);
}

TEST_F(Belugo, EndAtThePromptsAndTheStopQuestion) {
  std::vector<float> x, y;
  WriteChi(B() / "SYN.CHI", Sine(2.5, 0.3), x, y);
  // "*END" at the FT prompt: a normal end, no FT file.
  ASSERT_EQ(RunBelugo("belugo_end_ft.keys"), 0) << Err();
  EXPECT_EQ(Err(), "");
  ExpectNormalEnd();
  EXPECT_FALSE(fs::exists(B() / "SYN.FT"));
  EXPECT_NE(Snap("output").find("全データ数 : 501"), std::string::npos);
  // The stop question on the k-range screen: declined, then confirmed.
  ASSERT_EQ(RunBelugo("belugo_stop.keys"), 0) << Err();
  EXPECT_NE(Snap("ask").find("中止してよろしいですか ?"), std::string::npos) << Snap("ask");
  EXPECT_NE(Snap("end").find("実行を中止します。"), std::string::npos) << Snap("end");
  ExpectNormalEnd();
  EXPECT_FALSE(fs::exists(B() / "SYN.FT"));
  // A file that is no chi file, then "*END" at the chi prompt.
  std::ofstream(B() / "JUNK.CHI") << "not a chi file\r\n";
  ASSERT_EQ(RunBelugo("belugo_wrong.keys"), 0) << Err();
  EXPECT_NE(Snap("first").find("ＥＸＡＦＳフーリエ変換  BELUGO  Ver. 2.7"), std::string::npos) << Snap("first");
  EXPECT_NE(Snap("after_junk").find("データファイルの種類が違います。"), std::string::npos);
  ExpectNormalEnd();
}

// QEVOMIR's chi file of the Cu foil transformed by BELUGO under the same
// conditions as QEVOMIR's automatic road gives QEVOMIR's transform.
TEST_F(Belugo, CuFoilChiFileFromQevomir) {
  REQUIRE_SHARED_DATA();
  const std::string mkxas = "'" + std::string(MKXAS_EXE) + "' '" +
                            (testsupport::SharedData() / "spectra" / "cu_metal_rt.xdi").string() + "' '" +
                            (B() / "CURT.XAS").string() + "' --mu 4 > /dev/null 2>&1";
  ASSERT_EQ(std::system(mkxas.c_str()), 0);
  ASSERT_EQ(Run(QEVOMIR_EXE, "auto_cu.keys", {"CURT"}), 0) << Err();
  ASSERT_TRUE(fs::exists(B() / "CURT.CHI"));
  ASSERT_EQ(RunBelugo("belugo_cu.keys"), 0) << Err();
  ExpectNormalEnd();
  EXPECT_NE(Snap("cond_cu").find("散乱原子   Cu"), std::string::npos);
  const FtFile q(B() / "CURT.FT"), b(B() / "CURTB.FT");
  ASSERT_EQ(b.nr(), 501);
  ASSERT_EQ(q.nr(), 501);
  EXPECT_EQ(b.T(182, 38), q.T(182, 38));  // the same tables and scatterer
  EXPECT_EQ(b.kmin(), q.kmin());
  EXPECT_EQ(b.kmax(), q.kmax());
  EXPECT_EQ(b.taper(), q.taper());
  double top = 0;
  int jtop = 1;
  for (int j = 1; j <= 501; ++j)
    if (std::abs(q.At(j)) > top) top = std::abs(q.At(j)), jtop = j;
  for (int j = 1; j <= 501; ++j) {
    ASSERT_NEAR(b.At(j).real(), q.At(j).real(), 1e-5 * top) << j;
    ASSERT_NEAR(b.At(j).imag(), q.At(j).imag(), 1e-5 * top) << j;
  }
  EXPECT_GT(b.R(jtop), 1.8);  // the first shell, phase-corrected
  EXPECT_LT(b.R(jtop), 2.8);
}

}  // namespace
