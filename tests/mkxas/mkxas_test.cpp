// mkxas on the files users have: XDI column labels in any order and the
// absorption built from the standard names, options that win over them,
// files without labels or metadata, gzip-compressed input, the edge check
// (a rise, an inverted ratio, no edge), the scan blocks of a scan that
// changes step, and the program's messages; small fixtures written here
// and the reference spectra of ../shared/data.  The conventions of other
// writers are in formats_test.cpp, the edges in edges_test.cpp.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/support/shared_data.h"
#include "tools/mkxas/mkxas.h"

namespace {

namespace fs = std::filesystem;
using mkxas::Absorption;
using mkxas::EdgeCheck;

// A K edge at e0: an arctan step of height 1 over a falling background,
// with a damped EXAFS-like wiggle above it.
double Mu(double e, double e0) {
  const double step = 0.5 + std::atan((e - e0) / 2.0) / M_PI;
  const double k = e > e0 ? std::sqrt(0.2625 * (e - e0)) : 0.0;
  return 1.5 - 0.0004 * (e - e0) + step * (1.0 + 0.1 * std::sin(5.0 * k) * std::exp(-0.02 * k * k));
}

// Energies of a scan in three regions: 10 eV steps, 0.5 eV steps, then
// equal steps of 0.05 1/A in k.
std::vector<double> Scan(double e0) {
  std::vector<double> e;
  for (double x = e0 - 200; x < e0 - 20; x += 10) e.push_back(x);
  for (double x = e0 - 20; x < e0 + 30; x += 0.5) e.push_back(x);
  for (double k = std::sqrt(0.2625 * 30); k <= 14.0; k += 0.05) e.push_back(e0 + k * k / 0.2625);
  return e;
}

// An XDI text with the columns named (first word the label), one row per
// energy from the values f(name, e).
template <class F>
std::string Xdi(const std::vector<std::string>& columns, const std::vector<double>& energies, F f,
                const std::string& extra = "# Element.symbol: Ni\n# Element.edge: K\n") {
  std::ostringstream s;
  s.precision(10);
  s << "# XDI/1.0\n";
  for (std::size_t i = 0; i < columns.size(); ++i) s << "# Column." << i + 1 << ": " << columns[i] << "\n";
  s << extra << "# Mono.d_spacing: 3.13551\n# Scan.start_time: 2019-11-02T08:05:59\n# ///\n#----\n";
  for (double e : energies) {
    for (std::size_t i = 0; i < columns.size(); ++i) s << (i ? "  " : "") << f(columns[i], e);
    s << "\n";
  }
  return s.str();
}

// Detector values of a transmission measurement of Mu at 8333 eV.
double Counts(const std::string& column, double e) {
  const double i0 = 1e5 * (1.0 + 0.1 * std::sin(e / 300.0));
  const double mu = Mu(e, 8333.0);
  if (column.rfind("energy", 0) == 0 || column.rfind("Energy", 0) == 0) return e;
  if (column.rfind("i0", 0) == 0) return i0;
  if (column.rfind("itrans", 0) == 0) return i0 * std::exp(-mu);
  if (column.rfind("ifluor", 0) == 0) return 0.02 * i0 * mu;
  if (column.rfind("mu", 0) == 0) return mu + (column == "murefer" ? 0.5 : column == "mufluor" ? 0.25 : 0.0);
  return 7.0;  // anything else
}

mkxas::Plan PlanOf(const std::string& text, const mkxas::Given& given = {}) {
  return mkxas::MakePlan(mkxas::ParseColumns(text), given, "test.xdi");
}

mkxas::Conversion ConvertOf(const std::string& text, const mkxas::Given& given = {}) {
  return mkxas::Convert(mkxas::ParseColumns(text), given, "test.xdi");
}

// The message of the std::invalid_argument that Convert throws; "" when none.
std::string Refusal(const std::string& text, const mkxas::Given& given = {}) {
  try {
    ConvertOf(text, given);
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "";
}

bool Has(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

TEST(Labels, TheAbsorptionComesFromTheStandardNamesInAnyOrder) {
  const std::vector<double> e = Scan(8333.0);
  struct Case {
    std::vector<std::string> columns;
    Absorption::Kind kind;
    std::size_t energy, a, b;
    double offset;  // of the absorption against Mu (mufluor and murefer carry one)
  } cases[] = {
      {{"energy eV", "i0", "itrans", "mutrans"}, Absorption::Kind::kColumn, 1, 4, 0, 0.0},
      {{"itrans", "Energy eV", "i0"}, Absorption::Kind::kLogRatio, 2, 3, 1, 0.0},
      {{"i0", "ifluor", "energy"}, Absorption::Kind::kRatio, 3, 2, 1, 0.0},
      {{"energy", "murefer", "mufluor"}, Absorption::Kind::kColumn, 1, 3, 0, 0.25},
      {{"energy", "i0", "murefer", "itrans"}, Absorption::Kind::kLogRatio, 1, 2, 4, 0.0},
      {{"murefer", "energy", "irefer"}, Absorption::Kind::kColumn, 2, 1, 0, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns[0] + " " + c.columns[1]);
    const std::string text = Xdi(c.columns, e, Counts);
    const mkxas::Conversion v = ConvertOf(text);
    const mkxas::Plan& p = v.plan;
    EXPECT_EQ(p.mu.kind, c.kind);
    EXPECT_EQ(p.energy_col, c.energy);
    EXPECT_EQ(p.mu.a, c.a);
    EXPECT_EQ(p.mu.b, c.b);
    std::vector<double> ev, mu;
    mkxas::Extract(mkxas::ParseColumns(text), p, ev, mu);
    ASSERT_EQ(ev.size(), e.size());
    const double scale = c.kind == Absorption::Kind::kRatio ? 0.02 : 1.0;
    for (std::size_t i = 0; i < e.size(); ++i) {
      ASSERT_NEAR(ev[i], e[i], 1e-6 * e[i]);
      ASSERT_NEAR(mu[i], scale * (Mu(e[i], 8333.0) + c.offset), 1e-7) << e[i];
    }
    // The metadata: element, edge, d spacing, date and time.
    EXPECT_EQ(p.opt.absorber, "Ni");
    EXPECT_EQ(p.opt.edge, "K ");
    EXPECT_FLOAT_EQ(p.opt.d_spacing_a, 3.13551f);
    EXPECT_EQ(p.opt.date, "19-11-02");
    EXPECT_EQ(p.opt.time, "08:05:59");
  }
}

TEST(Labels, AnOptionAlwaysWins) {
  const std::string text = Xdi({"energy", "i0", "itrans", "mutrans"}, Scan(8333.0), Counts);
  mkxas::Given g;
  g.mu_col = 2;
  EXPECT_EQ(PlanOf(text, g).mu.a, 2u);
  EXPECT_TRUE(PlanOf(text, g).mu.named);
  g = {};
  g.ratio = {{3, 2}};
  EXPECT_EQ(PlanOf(text, g).mu.kind, Absorption::Kind::kLogRatio);
  EXPECT_EQ(PlanOf(text, g).mu.what, "ln(itrans/i0) of columns 3 and 2");
  g = {};
  g.fluor = {{3, 2}};
  EXPECT_EQ(PlanOf(text, g).mu.kind, Absorption::Kind::kRatio);
  EXPECT_EQ(PlanOf(text, g).mu.what, "itrans/i0 of columns 3 and 2");
  g = {};
  g.energy_col = 4;
  EXPECT_EQ(PlanOf(text, g).energy_col, 4u);
  // The element and edge named against the file's: taken, in any case, and
  // a doubt about them said (Cu L3 lies far below this scan).
  g = {};
  g.absorber = "cu";
  g.edge = "l3";
  const mkxas::Conversion v = ConvertOf(text, g);
  EXPECT_EQ(v.plan.opt.absorber, "Cu");
  EXPECT_EQ(v.plan.opt.edge, "L3");
  EXPECT_TRUE(Has(v.warnings, "the Cu L3 edge (932.7 eV) lies outside the scan")) << v.warnings.size();
  g = {};
  g.mu_col = 5;
  EXPECT_NE(Refusal(text, g).find("column 5 asked for, the rows have 4"), std::string::npos) << Refusal(text, g);
}

TEST(Labels, WithoutAbsorptionOrAbsorberNothingIsGuessed) {
  const std::vector<double> e = Scan(8333.0);
  // Labels, but none of an absorption.
  std::string why = Refusal(Xdi({"energy", "i0", "irefer"}, e, Counts));
  EXPECT_NE(why.find("no absorption among its columns (energy, i0, irefer"), std::string::npos) << why;
  EXPECT_NE(why.find("--mu N, --ratio I0 I or --fluor IF I0"), std::string::npos);
  // Plain columns without a header: two are energy and absorption; more
  // that hold something are not guessed at.
  auto plain = [&](int columns, bool vary = false) {
    std::ostringstream s;
    s.precision(10);
    for (double x : e) {
      s << x << " " << Mu(x, 8333.0);
      for (int c = 3; c <= columns; ++c) s << " " << (vary ? c * x : c);
      s << "\n";
    }
    return s.str();
  };
  // The element from the edge (Ni K, 8333 eV).
  mkxas::Conversion v = ConvertOf(plain(2));
  EXPECT_EQ(v.plan.mu.a, 2u);
  EXPECT_EQ(v.plan.opt.absorber, "Ni");
  EXPECT_EQ(v.plan.opt.edge, "K ");
  EXPECT_TRUE(v.plan.opt.date.empty());
  EXPECT_TRUE(Has(v.notes, "the element from the steepest rise near 833")) << v.notes.back();
  // The element named, its edge the one nearest the rise.
  mkxas::Given g;
  g.absorber = "Ni";
  v = ConvertOf(plain(2), g);
  EXPECT_EQ(v.plan.opt.edge, "K ");
  EXPECT_TRUE(Has(v.notes, "the element as named, the edge the one of Ni nearest the steepest rise")) << v.notes.back();
  g.edge = "K";
  // Constant columns beside them are no absorption; columns that vary are.
  EXPECT_EQ(ConvertOf(plain(4), g).plan.mu.a, 2u);
  why = Refusal(plain(4, true), g);
  EXPECT_NE(why.find("4 columns and no column labels: name it with --mu N, --ratio I0 I or --fluor IF I0"),
            std::string::npos)
      << why;
  // Edges and elements the suite does not analyse.
  g.edge = "M5";
  EXPECT_NE(Refusal(plain(2), g).find("the M5 edge is none the suite analyses"), std::string::npos);
  g.edge = "K";
  g.absorber = "Xx";
  EXPECT_NE(Refusal(plain(2), g).find("\"Xx\" is no element"), std::string::npos);
  // No edge and nothing said: no element to tell.
  std::string flat;
  for (double x : e) flat += std::to_string(x) + " " + std::to_string(1.0 - 1e-5 * x) + "\n";
  g = {};
  g.mu_col = 2;
  why = Refusal(flat, g);
  EXPECT_NE(why.find("does not say which element absorbs, and the absorption column 2 has no edge to tell it from: "
                     "give --absorber SYM and --edge K|L1|L2|L3"),
            std::string::npos)
      << why;
  // The older .xmu header wins over the edge.
  const mkxas::Conversion x = ConvertOf("#%atom: Pt\n#%edge: L3\n" + plain(2));
  EXPECT_EQ(x.plan.opt.absorber, "Pt");
  EXPECT_EQ(x.plan.opt.edge, "L3");
  EXPECT_TRUE(Has(x.warnings, "the Pt L3 edge (11564.0 eV) lies outside the scan"));
  // The library refuses an image without absorber or edge, too.
  std::vector<double> mu(e.size(), 1.0);
  EXPECT_THROW(mkxas::XasImage(mkxas::Options{}, e, mu), std::invalid_argument);
}

TEST(Labels, ALogarithmOfARatioNotPositiveIsRefusedByRow) {
  std::string text = Xdi({"energy", "i0", "itrans"}, {8300, 8310, 8320}, Counts);
  text.replace(text.rfind("  ") + 2, std::string::npos, "0\n");  // itrans 0 in the last row
  const mkxas::Columns c = mkxas::ParseColumns(text);
  std::vector<double> e, mu;
  try {
    mkxas::Extract(c, mkxas::MakePlan(c, {}, "t"), e, mu);
    ADD_FAILURE() << "accepted";
  } catch (const std::invalid_argument& ex) {
    EXPECT_NE(std::string(ex.what()).find("the absorption ln(i0/itrans) of columns 2 and 3 is no finite number at row 3 "
                                          "(line 13): column 2 holds"),
              std::string::npos)
        << ex.what();
  }
  // Asked to, Extract leaves such rows out and lists them.
  std::vector<std::size_t> out;
  mkxas::Extract(c, mkxas::MakePlan(c, {}, "t"), e, mu, &out);
  EXPECT_EQ(e.size(), 2u);
  EXPECT_EQ(out, std::vector<std::size_t>{2});
}

TEST(Labels, AFewRowsWithoutAFiniteAbsorptionAreLeftOutAndSaid) {
  const std::vector<double> e = Scan(8333.0);
  std::string text = Xdi({"energy", "i0", "itrans"}, e, Counts);
  // One row of the scan with itrans 0 (a beam dump): the 300th.
  std::size_t at = text.find("#----\n") + 6;
  for (int row = 1; row < 300; ++row) at = text.find('\n', at) + 1;
  const std::size_t end = text.find('\n', at);
  text.replace(text.rfind("  ", end) + 2, end - text.rfind("  ", end) - 2, "0");
  mkxas::Conversion v = ConvertOf(text);
  EXPECT_EQ(v.energy_ev.size(), e.size() - 1);
  EXPECT_TRUE(Has(v.notes, "1 row of " + std::to_string(e.size()) + " without a finite absorption ln(i0/itrans) of "
                           "columns 2 and 3 (the first, row "))
      << v.notes.back();
  // Named, the same with a warning; a ratio with no finite row left is refused.
  mkxas::Given g;
  g.ratio = {{2, 3}};
  v = ConvertOf(text, g);
  EXPECT_TRUE(Has(v.warnings, "left out"));
  g.ratio = {{2, 2}};
  g.absorber = "Ni";
  EXPECT_TRUE(ConvertOf(text, g).absorption.size() > 0);  // ln 1 = 0 everywhere: written, with a warning
}

// ---------------------------------------------------------------------------
// Compressed input

TEST(Compressed, AGzipFileReadsAsThePlainOne) {
  const testsupport::Scratch scratch("mkxas-gz");
  const fs::path& dir = scratch.path();
  const std::string text = Xdi({"energy", "i0", "itrans"}, Scan(8333.0), Counts);
  std::ofstream(dir / "scan.xdi", std::ios::binary) << text;
  gzFile z = gzopen((dir / "scan.xdi.gz").c_str(), "wb");
  ASSERT_NE(z, nullptr);
  ASSERT_EQ(gzwrite(z, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
  ASSERT_EQ(gzclose(z), Z_OK);
  ASSERT_LT(fs::file_size(dir / "scan.xdi.gz"), text.size() / 2);  // it is compressed
  const mkxas::Columns plain = mkxas::ReadColumns((dir / "scan.xdi").string());
  const mkxas::Columns gz = mkxas::ReadColumns((dir / "scan.xdi.gz").string());
  EXPECT_EQ(gz.rows, plain.rows);
  EXPECT_EQ(gz.meta, plain.meta);
  EXPECT_EQ(gz.label(3), "itrans");
  // Cut short: refused, naming the file.
  const std::string bytes = [&] {
    std::ifstream f(dir / "scan.xdi.gz", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), {});
  }();
  std::ofstream(dir / "cut.gz", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  try {
    mkxas::ReadColumns((dir / "cut.gz").string());
    ADD_FAILURE() << "a cut stream was read";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cut.gz"), std::string::npos) << e.what();
  }
}

// ---------------------------------------------------------------------------
// The edge

TEST(Edge, ARiseAnInvertedRatioAndNoEdge) {
  const std::vector<double> e = Scan(8333.0);
  std::vector<double> mu, inverted, drift;
  for (double x : e) {
    mu.push_back(Mu(x, 8333.0));
    inverted.push_back(-Mu(x, 8333.0));                               // ln(I / I0)
    drift.push_back(1.0 + 0.001 * (x - 8333.0) + (std::fabs(x - 8600) < 1 ? 0.5 : 0));  // with a glitch
  }
  const EdgeCheck rise = mkxas::CheckEdge(e, mu);
  EXPECT_EQ(rise.kind, EdgeCheck::Kind::kRises);
  EXPECT_NEAR(rise.at_ev, 8333.0, 5.0);
  const EdgeCheck fall = mkxas::CheckEdge(e, inverted);
  EXPECT_EQ(fall.kind, EdgeCheck::Kind::kFalls);
  EXPECT_NEAR(fall.at_ev, 8333.0, 5.0);
  EXPECT_EQ(mkxas::CheckEdge(e, drift).kind, EdgeCheck::Kind::kNoEdge);
  EXPECT_EQ(mkxas::CheckEdge(e, std::vector<double>(e.size(), 2.0)).kind, EdgeCheck::Kind::kNoEdge);
}

constexpr auto KEdge = testsupport::KEdgeEv;

TEST(Edge, TheReferenceSpectraRiseAtTheirKEdgeAndTheirDetectorColumnsDoNot) {
  REQUIRE_SHARED_DATA();
  struct Ref {
    const char* file;
    const char* absorption;  // what the labels give
    std::size_t detector;    // a detector column (no edge), 0 for none
  } refs[] = {{"cu_metal_rt.xdi", "column 4 \"mutrans\"", 2},
              {"fe_metal_rt.xdi", "column 2 \"mutrans\"", 3},
              {"cu_metal_10K.xdi", "column 2 \"mutrans\"", 0},
              {"cu_10k.xmu", "column 2 \"XMU\"", 0}};
  for (const Ref& r : refs) {
    SCOPED_TRACE(r.file);
    const mkxas::Columns c = mkxas::ReadColumns((testsupport::SharedData() / "spectra" / r.file).string());
    const mkxas::Conversion v = mkxas::Convert(c, {}, r.file);
    const mkxas::Plan& p = v.plan;
    EXPECT_EQ(p.mu.what, r.absorption);
    std::vector<double> e = v.energy_ev, mu = v.absorption;
    const EdgeCheck edge = mkxas::CheckEdge(e, mu);
    EXPECT_EQ(edge.kind, EdgeCheck::Kind::kRises);
    EXPECT_NEAR(edge.at_ev, KEdge(p.opt.absorber), 12.0);
    std::printf("[ figures  ] %s: %s, steepest rise at %.1f eV (K edge %.1f)\n", r.file, p.mu.what.c_str(),
                edge.at_ev, KEdge(p.opt.absorber));
    for (double& m : mu) m = -m;  // the ratio inverted
    EXPECT_EQ(mkxas::CheckEdge(e, mu).kind, EdgeCheck::Kind::kFalls);
    if (r.detector) {
      mkxas::Given g;
      g.mu_col = r.detector;
      mkxas::Extract(c, mkxas::MakePlan(c, g, r.file), e, mu);
      EXPECT_EQ(mkxas::CheckEdge(e, mu).kind, EdgeCheck::Kind::kNoEdge);
      // Named, a detector column is written all the same, with the doubt.
      const mkxas::Conversion d = mkxas::Convert(c, g, r.file);
      EXPECT_TRUE(Has(d.warnings, "has no edge")) << r.file;
    }
  }
}

// ---------------------------------------------------------------------------
// Scan blocks

std::vector<float> Floats(const std::vector<double>& v) { return std::vector<float>(v.begin(), v.end()); }

// The blocks cover the points in order: the first at the first point,
// each next where the one before ends, the points adding up.
void ExpectCover(const std::vector<spectrum::SCANBLK>& b, const std::vector<float>& x) {
  std::size_t at = 0;
  for (const auto& blk : b) {
    ASSERT_LT(at, x.size());
    EXPECT_EQ(blk.start, x[at]);
    ASSERT_GT(blk.points, 0);
    at += static_cast<std::size_t>(blk.points);
  }
  EXPECT_EQ(at, x.size());
}

TEST(ScanBlocks, OnePerRunOfEqualStep) {
  std::vector<double> e;
  for (int i = 0; i < 15; ++i) e.push_back(8133.0 + 10.0 * i);   // 8133 .. 8273
  for (int i = 0; i < 100; ++i) e.push_back(8283.0 + 0.5 * i);   // 8283 .. 8332.5
  for (int i = 0; i < 50; ++i) e.push_back(8333.0 + 2.0 * i);    // 8333 .. 8431
  const std::vector<float> x = Floats(e);
  const auto b = mkxas::ScanBlocks(x, 2.0f);
  ASSERT_EQ(b.size(), 3u);
  // The 10 eV block ends at 8283, where the 0.5 eV block starts, and so on.
  EXPECT_FLOAT_EQ(b[0].step, 10.0f);
  EXPECT_EQ(b[0].points, 15);
  EXPECT_FLOAT_EQ(b[1].start, 8283.0f);
  EXPECT_FLOAT_EQ(b[1].step, 0.5f);
  EXPECT_EQ(b[1].points, 100);
  EXPECT_FLOAT_EQ(b[2].start, 8333.0f);
  EXPECT_FLOAT_EQ(b[2].step, 2.0f);
  EXPECT_EQ(b[2].points, 50);
  EXPECT_EQ(b[2].count_time, 2.0f);
  ExpectCover(b, x);
  // One step throughout: one block.
  std::vector<double> even;
  for (int i = 0; i < 300; ++i) even.push_back(8000.0 + 0.25 * i);
  const auto one = mkxas::ScanBlocks(Floats(even), 1.0f);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].points, 300);
  EXPECT_FLOAT_EQ(one[0].step, 0.25f);
}

TEST(ScanBlocks, AScanInStepsOfKGetsTenBlocksOfItsMeanSteps) {
  const std::vector<float> x = Floats(Scan(8333.0));
  const auto b = mkxas::ScanBlocks(x, 1.0f);
  ASSERT_EQ(b.size(), 10u);
  ExpectCover(b, x);
  EXPECT_NEAR(b[0].step, 10.0f, 1e-3);
  EXPECT_NEAR(b[1].step, 0.5f, 1e-3);
  for (std::size_t i = 2; i < b.size(); ++i) EXPECT_GT(b[i].step, b[i - 1].step) << i;
  // Each block's mean step (four digits) takes it to the next block's start.
  for (std::size_t i = 0; i + 1 < b.size(); ++i)
    EXPECT_NEAR(b[i].start + b[i].points * b[i].step, b[i + 1].start, 1e-3 * b[i].points * b[i].step) << i;
}

TEST(ScanBlocks, TheImageHoldsThem) {
  const std::vector<double> e = Scan(8333.0);
  std::vector<double> mu;
  for (double x : e) mu.push_back(Mu(x, 8333.0));
  mkxas::Options o;
  o.absorber = "Ni";
  o.edge = "K ";
  const auto img = mkxas::XasImage(o, e, mu);
  const auto want = mkxas::ScanBlocks(Floats(e), o.count_time_s);
  spectrum::SPECHDR h = spectrum::GetSpechdr(img);
  ASSERT_EQ(h.nb, static_cast<int>(want.size()));
  for (std::size_t i = 0; i < want.size(); ++i) {
    const spectrum::SCANBLK got = spectrum::GetScanblk(img, spectrum::SPECHDR::kSize + i * spectrum::SCANBLK::kSize);
    EXPECT_EQ(got.start, want[i].start);
    EXPECT_EQ(got.step, want[i].step);
    EXPECT_EQ(got.points, want[i].points);
  }
  EXPECT_EQ(h.blocks_end, static_cast<float>(e.back()));
}

// ---------------------------------------------------------------------------
// The program

struct Ran {
  int status = -1;
  std::string out, err;
};

Ran Mkxas(const fs::path& dir, const std::string& args) {
  const std::string cmd = "cd '" + dir.string() + "' && '" + MKXAS_EXE + "' " + args + " > out.txt 2> err.txt";
  Ran r;
  const int s = std::system(cmd.c_str());
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  auto slurp = [&](const char* name) {
    std::ifstream f(dir / name);
    return std::string((std::istreambuf_iterator<char>(f)), {});
  };
  r.out = slurp("out.txt");
  r.err = slurp("err.txt");
  return r;
}

TEST(Program, MessagesNameTheProgramOnceAndRefusalsWriteNothing) {
  const testsupport::Scratch scratch("mkxas-cli");
  const fs::path& dir = scratch.path();
  const std::vector<double> e = Scan(8333.0);
  std::ofstream(dir / "ni.xdi") << Xdi({"energy", "i0", "itrans"}, e, Counts);
  std::ofstream(dir / "swapped.xdi") << Xdi({"energy", "itrans", "i0"}, e, [](const std::string& c, double x) {
    return Counts(c == "itrans" ? "i0" : c == "i0" ? "itrans" : c, x);  // the detectors' cables swapped
  });
  {
    std::ofstream two(dir / "two.txt");
    for (double x : e) two << x << " " << Mu(x, 8333.0) << "\n";
  }
  std::ofstream(dir / "one.txt") << "8333 1.0\n";

  {
    std::ofstream flat(dir / "flat.txt");
    for (double x : e) flat << x << " " << 1.0 - 1e-5 * x << "\n";
  }

  Ran r = Mkxas(dir, "ni.xdi NI.XAS");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("ni.xdi: " + std::to_string(e.size()) + " points written to NI.XAS (", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\n  absorption: ln(i0/itrans) of columns 2 and 3, transmission, from the intensities i0 and "
                       "itrans\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\n  absorber: Ni K edge (8333.0 eV), the element from the file (Element.symbol: Ni), the "
                       "edge from the file (Element.edge: K); the steepest rise near 833"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(r.err.empty()) << r.err;
  EXPECT_TRUE(fs::exists(dir / "NI.XAS"));

  // What the user names is written whatever its shape, the doubt on
  // standard error; a file that says no element has it from its edge.
  struct Written {
    const char* args;
    const char* out;
    const char* err;
  } written[] = {
      {"ni.xdi W.XAS --mu 2", "absorption: column 2 \"i0\", as named",
       "mkxas: ni.xdi: warning: the absorption column 2 \"i0\" has no edge"},
      {"two.txt W.XAS", "absorber: Ni K edge (8333.0 eV), the element from the steepest rise near 833", ""},
      {"two.txt W.XAS --absorber ni --edge k", "absorber: Ni K edge (8333.0 eV), the element as named, the edge as named",
       ""},
  };
  for (const Written& c : written) {
    SCOPED_TRACE(c.args);
    fs::remove(dir / "W.XAS");
    r = Mkxas(dir, c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    EXPECT_TRUE(fs::exists(dir / "W.XAS"));
  }

  struct Refused {
    const char* args;
    const char* says;
  } cases[] = {
      {"swapped.xdi S.XAS", "falls across its edge near 833"},
      {"swapped.xdi S.XAS", "--ratio I0 I forms ln(I0/I)"},
      {"flat.txt S.XAS", "has no edge (no rise that stays up over the pre-edge line): not the absorption?  name it "
                         "with --mu N, --ratio I0 I or --fluor IF I0; nothing written"},
      {"flat.txt S.XAS --mu 2", "does not say which element absorbs, and the absorption column 2 has no edge to tell "
                                "it from: give --absorber SYM and --edge K|L1|L2|L3; nothing written"},
      {"one.txt S.XAS --absorber Ni --edge K", "need 2..2001 points"},
      {"missing.txt S.XAS", "cannot read missing.txt"},
      {"ni.xdi S.XAS --mu x", "--mu takes a column number from 1"},
      {"ni.xdi S.XAS --mu 2 --fluor 2 3", "--mu, --ratio and --fluor exclude each other"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.args);
    r = Mkxas(dir, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.rfind("mkxas: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("mkxas: mkxas"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(fs::exists(dir / "S.XAS"));
  }
}

}  // namespace
