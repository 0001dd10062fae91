// qevomir end to end: the real executable, headless, driven by the key
// scripts of keys/ on scratch drives (A: the system disk with the printer
// going to a file, B: the data), checked from the files it writes, read
// here by a reader of our own that knows only the file layouts, and from
// the {SNAP} texts of the screens.
//
// The measured spectra are the reference foils of ../shared/data, turned
// into .XAS files with mkxas; the tests that need them are skipped without.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_files.h"
#include "tests/support/scratch.h"
#include "tests/support/shared_data.h"
#include "tests/support/spawn.h"

namespace {

namespace fs = std::filesystem;

using e2e::ReadFile;

using e2e::WriteFile;

int Count(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// The number printed right after label in a screen text (blanks skipped);
// NaN when the label is not there.
double After(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return std::nan("");
  const char* p = text.c_str() + at + label.size();
  while (*p == ' ') ++p;
  return std::strtod(p, nullptr);
}

using testsupport::Spawn;

// ---------------------------------------------------------------------------
// The file layouts, read independently: little-endian int16 and IEEE
// single, fixed-width texts.

struct Bytes {
  std::string b;
  float F(std::size_t off) const { return e2e::F32(b, off); }
  int I(std::size_t off) const { return e2e::I16(b, off); }
  std::string T(std::size_t off, std::size_t n) const { return b.substr(off, n); }
};

// A chi file of the energy kind: 224-byte header, N pairs (E - E0, chi).
struct ChiFile {
  Bytes f;
  std::string title, sample, absorber, edge, data_file;
  float e0 = 0, jump = 0, width = 0;
  int passes = 0, n = 0;
  std::vector<float> x, chi;
  explicit ChiFile(const fs::path& p) : f{ReadFile(p)} {
    title = f.T(0, 40);
    sample = f.T(42, 65);
    data_file = f.T(110, 12);
    absorber = f.T(152, 2);
    edge = f.T(154, 2);
    e0 = f.F(156);
    jump = f.F(160);
    width = f.F(164);
    passes = f.I(168);
    n = f.I(222);
    for (int i = 0; i < n && 224 + 8 * i + 8 <= static_cast<int>(f.b.size()); ++i) {
      x.push_back(f.F(224 + 8 * i));
      chi.push_back(f.F(224 + 8 * i + 4));
    }
  }
};

// An FT file: 248-byte header, nR pairs (Re, Im) at r = rmin + (j - 1) dr.
struct FtFile {
  Bytes f;
  std::string title, source, window, scatterer, amplitude;
  float e0 = 0, jump = 0, width = 0, kmin = 0, kmax = 0, de0 = 0, taper = 0, rmin = 0, dr = 0;
  int passes = 0, nr = 0;
  std::vector<float> re, im;
  explicit FtFile(const fs::path& p) : f{ReadFile(p)} {
    title = f.T(0, 40);
    e0 = f.F(156);
    jump = f.F(160);
    width = f.F(164);
    passes = f.I(168);
    source = f.T(170, 12);
    amplitude = f.T(206, 12);
    scatterer = f.T(218, 2);
    kmin = f.F(220);
    kmax = f.F(224);
    de0 = f.F(228);
    window = f.T(232, 2);
    taper = f.F(234);
    rmin = f.F(238);
    dr = f.F(242);
    nr = f.I(246);
    for (int j = 0; j < nr && 248 + 8 * j + 8 <= static_cast<int>(f.b.size()); ++j) {
      re.push_back(f.F(248 + 8 * j));
      im.push_back(f.F(248 + 8 * j + 4));
    }
  }
  // The index of the point at r (the grid in whole units of 1e-5).
  int At(double r) const {
    const long r0 = std::lrint(rmin * 100000.0), d = std::lrint(dr * 100000.0);
    return static_cast<int>(std::lrint((r * 100000.0 - r0) / d));
  }
};

// A number as the screens print it: seven significant digits.
::testing::AssertionResult Shown(double screen, double file) {
  if (std::isnan(screen)) return ::testing::AssertionFailure() << "not on the screen";
  const double tol = std::max(std::fabs(file), 1e-30) * 1e-6;
  if (std::fabs(screen - file) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screen " << screen << ", file " << file;
}

// ---------------------------------------------------------------------------

class Qevomir : public e2e::ScratchTest {
 protected:
  Qevomir() : ScratchTest("qev-e2e") {}
  void SetUp() override {
    fs::create_directories(A());
    fs::create_directories(B());
  }

  // Empty drives A and B.
  void Fresh() {
    fs::remove_all(A());
    fs::remove_all(B());
    fs::create_directories(A());
    fs::create_directories(B());
  }

  fs::path A() const { return work / "A"; }
  fs::path B() const { return work / "B"; }
  fs::path Snaps() const { return work / "snaps"; }
  std::string Snap(const std::string& name) const { return ReadFile(Snaps() / (name + ".txt")); }
  std::string Err() const { return ReadFile(work / "stderr.txt"); }

  // A reference foil as B:name.XAS.
  void Foil(const std::string& xdi, int mu_column, const std::string& name) {
    const std::vector<std::string> argv = {MKXAS_EXE, (testsupport::SharedData() / "spectra" / xdi).string(),
                                           (B() / (name + ".XAS")).string(), "--mu",
                                           std::to_string(mu_column)};
    ASSERT_EQ(Spawn(argv, {"PATH=/usr/bin:/bin"}, work, work / "mkxas.txt"), 0) << ReadFile(work / "mkxas.txt");
  }

  // qevomir with the key script keys/<script> (or the file of an absolute
  // path), the command tail and further environment (QEV_ variables).
  int Run(const std::string& script, const std::vector<std::string>& tail = {},
          const std::vector<std::string>& env_extra = {}) {
    const std::string keys = script[0] == '/' ? script : std::string(E2E_KEYS_DIR) + "/" + script;
    std::vector<std::string> argv = {QEVOMIR_EXE, "--display=headless", "--keys=" + keys,
                                     "--snap-dir=" + Snaps().string(), "--"};
    argv.insert(argv.end(), tail.begin(), tail.end());
    std::vector<std::string> env = e2e::HeadlessEnv(work);
    env.insert(env.end(), env_extra.begin(), env_extra.end());
    return Spawn(argv, env, work, work / "stderr.txt");
  }

  // After a normal end: the report file and the printer placeholder gone.
  void ExpectNormalEnd() {
    EXPECT_FALSE(fs::exists(A() / "QEVTEMP.$$$"));
    EXPECT_FALSE(fs::exists(A() / "QEVTEMP$.$$$"));
  }

};

// The automatic road on both foils: the three outputs, their headers and
// points as the screens showed them.
TEST_F(Qevomir, AutomaticRoadOnTheCuAndFeFoils) {
  REQUIRE_SHARED_DATA();
  struct Case {
    const char* xdi;
    int mu_column;
    const char* name;
    const char* script;
    const char* element;
    double edge_ev;  // tabulated K edge
  } cases[] = {
      {"cu_metal_rt.xdi", 4, "CURT", "auto_cu.keys", "Cu", 8979.0},
      {"fe_metal_rt.xdi", 2, "FERT", "auto_fe.keys", "Fe", 7112.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Foil(c.xdi, c.mu_column, c.name);
    ASSERT_EQ(Run(c.script, {c.name}), 0) << Err();
    ExpectNormalEnd();
    const std::string name = c.name;
    // The normalised spectrum: same points, the normalised title, the fit
    // and the edge in its header.
    const Bytes xas{ReadFile(B() / (name + ".XAS"))}, xan{ReadFile(B() / (name + ".XAN"))};
    ASSERT_EQ(xan.b.size(), xas.b.size());
    EXPECT_EQ(xan.T(0, 32), "Normalized XAS(Photon Energy/eV)");
    EXPECT_EQ(xan.T(192, 2), "VC");
    const int np = xan.I(222), nb = xan.I(216);
    EXPECT_EQ(xan.F(224 + 14 * nb), xas.F(224 + 14 * nb));  // energies as read
    // Normalised: about 0 below the edge, and above it about 1 once the
    // lambda^3 fall of the edge jump's shape is taken out.
    double below = 0, above = 0;
    int n_below = 0, n_above = 0;
    const float e0 = xan.F(188);
    for (int i = 0; i < np; ++i) {
      const double e = xan.F(224 + 14 * nb + 8 * i), y = xan.F(224 + 14 * nb + 8 * i + 4);
      if (e < e0 - 30) below += y, ++n_below;
      if (e > e0 + 50) above += y * std::pow(e / e0, 3), ++n_above;
    }
    EXPECT_NEAR(below / n_below, 0.0, 0.05);
    EXPECT_NEAR(above / n_above, 1.0, 0.1);

    const ChiFile chi(B() / (name + ".CHI"));
    EXPECT_EQ(chi.title.substr(0, 34), "EXAFS Chi(PhotoElectron Energy/eV)");
    EXPECT_EQ(chi.f.T(107, 3), "\r\n\x1A");
    EXPECT_EQ(chi.absorber, c.element);
    EXPECT_EQ(static_cast<int>(chi.f.b.size()), 224 + 8 * chi.n);
    EXPECT_EQ(xan.F(188), chi.e0);
    EXPECT_NEAR(chi.e0, c.edge_ev, 10.0);
    ASSERT_GT(chi.n, 100);
    EXPECT_GT(chi.x.front(), 0.0f);  // E - E0 from above the edge on
    for (std::size_t i = 1; i < chi.x.size(); ++i) ASSERT_GT(chi.x[i], chi.x[i - 1]);
    double mean = 0;
    for (float v : chi.chi) mean += v;
    EXPECT_LT(std::fabs(mean / chi.n), 0.05);  // chi oscillates about zero
    for (std::size_t i = 170; i < 222; ++i) EXPECT_EQ(chi.f.b[i], 0) << i;  // no transform fields

    // The FT file against the FT box shown before it was written and the
    // FT screen's read-outs.
    const FtFile ft(B() / (name + ".FT"));
    const std::string box = Snap("next"), view = Snap("ftview");
    EXPECT_EQ(ft.title.substr(0, 23), "EXAFS Fourier Transform");
    EXPECT_EQ(ft.source, name + ".CHI" + std::string(12 - name.size() - 4, ' '));
    EXPECT_EQ(ft.window, "HM");
    EXPECT_EQ(static_cast<int>(ft.f.b.size()), 248 + 8 * ft.nr);
    EXPECT_EQ(ft.nr, 501);
    EXPECT_TRUE(Shown(After(box, "全データ数 :"), ft.nr));
    EXPECT_TRUE(Shown(After(box, "エネルギー :"), ft.e0));
    EXPECT_EQ(ft.e0, chi.e0);
    EXPECT_TRUE(Shown(After(box, "跳躍量 :"), chi.jump));
    EXPECT_TRUE(Shown(After(box, "スムージング幅"), chi.width));
    EXPECT_TRUE(Shown(After(box, "Å⁻¹  "), chi.passes));
    EXPECT_EQ(ft.passes, chi.passes);
    EXPECT_TRUE(Shown(After(box, "k範囲 :"), ft.kmin));
    EXPECT_TRUE(Shown(After(box, "─ "), ft.kmax));
    EXPECT_TRUE(Shown(After(box, "ハミングウィンドウ"), ft.taper));
    EXPECT_EQ(ft.taper, 20.0f);
    EXPECT_TRUE(Shown(After(view, "k範囲"), ft.kmin));
    EXPECT_TRUE(Shown(After(view, "  -"), ft.kmax));
    // The cursor of the FT screen stands on the highest peak: its r, |FT|
    // and Im(FT) are those of the file's point there.
    const double r = After(view, "距離/Å\n");
    const int j = ft.At(r);
    ASSERT_GE(j, 0);
    ASSERT_LT(j, ft.nr);
    const double mag = std::hypot(static_cast<double>(ft.re[j]), static_cast<double>(ft.im[j]));
    EXPECT_TRUE(Shown(After(view, "｜FT｜\n"), mag));
    EXPECT_TRUE(Shown(After(view, "Im(FT)\n"), ft.im[j]));
    double top = 0;
    for (int i = 0; i < ft.nr; ++i) top = std::max(top, std::hypot(double(ft.re[i]), double(ft.im[i])));
    EXPECT_NEAR(mag, top, top * 1e-6);
    EXPECT_GT(r, 1.8);  // the first shell, phase-corrected
    EXPECT_LT(r, 2.8);
  }
}

// The automatic road on the Fe foil with each element the K-edge tables
// hold (B-Cf) as the backscatterer: every run writes its transform, with
// the element's curved-wave amplitude table in the header.
TEST_F(Qevomir, EveryKEdgeBackscattererWritesItsTransform) {
  REQUIRE_SHARED_DATA();
  Foil("fe_metal_rt.xdi", 2, "FERT");
  const fs::path keys = work / "scatterer.keys";
  int written = 0;
  for (int z = 5; z <= 98; ++z) {
    const std::string sym = e2e::Symbol(z);
    SCOPED_TRACE(sym);
    for (const char* ext : {".XAN", ".CHI", ".FT"}) fs::remove(B() / (std::string("FERT") + ext));
    WriteFile(keys, "{F9}{RET}" + sym + "{RET}{ESC}Q{SNAP ftview}Q*END{RET}");
    ASSERT_EQ(Run(keys.string(), {"FERT"}), 0) << Err();
    ASSERT_TRUE(fs::exists(B() / "FERT.FT")) << Snap("ftview");
    const FtFile ft(B() / "FERT.FT");
    EXPECT_EQ(ft.nr, 501);
    EXPECT_EQ(ft.scatterer, sym.size() == 1 ? sym + " " : sym);
    EXPECT_EQ(ft.amplitude, "SWK25AMP.PAR");
    bool finite = true;
    for (int j = 0; j < ft.nr; ++j) finite = finite && std::isfinite(ft.re[j]) && std::isfinite(ft.im[j]);
    EXPECT_TRUE(finite);
    written += fs::exists(B() / "FERT.FT");
  }
  std::printf("[ figures  ] Fe foil: %d of 94 K-edge backscatterers (B-Cf) wrote their .FT\n", written);
}

// A k weight typed at the backscatterer prompt of a fresh run: the
// amplitude field "*k2", no table, and a transform that is that of k^2 chi
// of the chi file written, computed here in double precision with the
// window of the FT header (trapezoid weights, Hamming taper).
TEST_F(Qevomir, AKWeightTypedAsTheBackscattererWeightsTheTransform) {
  REQUIRE_SHARED_DATA();
  Foil("fe_metal_rt.xdi", 2, "FERT");
  const fs::path keys = work / "weight.keys";
  WriteFile(keys, "{F9}{RET}2{RET}{SNAP conditions}{ESC}Q{SNAP ftview}Q*END{RET}");
  ASSERT_EQ(Run(keys.string(), {"FERT"}), 0) << Err();
  EXPECT_NE(Snap("conditions").find("kの2乗"), std::string::npos) << Snap("conditions");
  const ChiFile chi(B() / "FERT.CHI");
  const FtFile ft(B() / "FERT.FT");
  EXPECT_EQ(ft.amplitude, "*k2" + std::string(9, ' '));
  EXPECT_EQ(ft.scatterer, "2 ");
  EXPECT_EQ(ft.f.T(182, 12), std::string(12, ' '));  // no phase tables
  EXPECT_EQ(ft.f.T(194, 12), std::string(12, ' '));
  ASSERT_EQ(ft.nr, 501);
  ASSERT_GT(ft.kmax, ft.kmin);
  // The integrand: k^2 chi at the chi points with 1 <= k <= 20 inside
  // [kmin, kmax], trapezoid weights with half cells to the range ends.
  std::vector<double> k, y;
  for (std::size_t i = 0; i < chi.x.size(); ++i) {
    const double kk = std::sqrt(static_cast<double>(chi.x[i]) * 0.2624682);
    if (kk >= ft.kmin && kk <= ft.kmax) k.push_back(kk), y.push_back(chi.chi[i] * kk * kk);
  }
  const std::size_t n = k.size();
  ASSERT_GT(n, 10u);
  const double w = (ft.kmax - ft.kmin) * ft.taper / 200.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double cell = i == 0       ? (k[0] + k[1]) / 2 - ft.kmin
                        : i == n - 1 ? ft.kmax - (k[n - 2] + k[n - 1]) / 2
                                     : (k[i + 1] - k[i - 1]) / 2;
    double taper = 1;
    if (k[i] < ft.kmin + w) taper = 0.54 - 0.46 * std::cos((k[i] - ft.kmin) * M_PI / w);
    if (k[i] > ft.kmax - w) taper = 0.54 - 0.46 * std::cos((k[i] - ft.kmax) * M_PI / w);
    y[i] *= cell * taper;
  }
  double top_file = 0, top_here = 0, worst = 0;
  for (int j = 0; j < ft.nr; ++j) {
    const double r = ft.rmin + j * static_cast<double>(ft.dr);
    double re = 0, im = 0;
    for (std::size_t i = 0; i < n; ++i) re += y[i] * std::cos(2 * r * k[i]), im += y[i] * std::sin(2 * r * k[i]);
    const double here = std::hypot(re, im) / std::sqrt(M_PI);
    const double file = std::hypot(static_cast<double>(ft.re[j]), static_cast<double>(ft.im[j]));
    top_file = std::max(top_file, file);
    top_here = std::max(top_here, here);
    worst = std::max(worst, std::fabs(file - here));
  }
  std::printf("[ figures  ] Fe foil, k weight 2: max |FT| %.4f (here %.4f), largest difference %.2g\n",
              top_file, top_here, worst);
  EXPECT_LT(worst, 1e-3 * top_here);
}

// Regions moved, the edge set by hand, the chi start set, the k range set
// with S and E and the window changed.
TEST_F(Qevomir, ManualRoad) {
  REQUIRE_SHARED_DATA();
  Foil("cu_metal_rt.xdi", 4, "CURT");
  ASSERT_EQ(Run("manual.keys", {"CURT"}), 0) << Err();
  ExpectNormalEnd();
  EXPECT_NE(Snap("conditions").find("k範囲設定方法 マニュアル"), std::string::npos);
  const std::string regions = Snap("moni_end");
  const double pre_start = After(regions, "Start"), pre_end = After(regions, "  End");
  const double moni_end = After(regions, "Moni End");
  const Bytes xas{ReadFile(B() / "CURT.XAS")};
  const int nb = xas.I(216), np = xas.I(222);
  auto energy = [&](int i) { return xas.F(224 + 14 * nb + 8 * (i - 1)); };
  EXPECT_TRUE(Shown(pre_start, energy(2)));
  EXPECT_TRUE(Shown(moni_end, energy(np - 10)));
  EXPECT_LT(pre_end, After(Snap("pre_start"), "  End") + 1);
  EXPECT_NE(Snap("edge").find("Edge 8985 eV"), std::string::npos);
  const double chi_start = After(Snap("chistart"), "EXAFS Start");

  const Bytes xan{ReadFile(B() / "CURT.XAN")};
  EXPECT_EQ(xan.F(188), 8985.0f);  // the edge by hand stays
  const ChiFile chi(B() / "CURT.CHI");
  EXPECT_EQ(chi.e0, 8985.0f);
  ASSERT_FALSE(chi.x.empty());
  EXPECT_TRUE(Shown(chi.x.front() + 8985.0, chi_start));  // the first chi point is the chi start

  const FtFile ft(B() / "CURT.FT");
  EXPECT_EQ(ft.kmin, 3.0f);
  EXPECT_EQ(ft.kmax, 14.0f);
  EXPECT_EQ(ft.taper, 25.0f);
  EXPECT_EQ(ft.de0, 0.0f);
  const std::string set = Snap("krange_set"), view = Snap("ftview");
  EXPECT_NE(set.find(" 3 - 14"), std::string::npos) << set;
  EXPECT_TRUE(Shown(After(view, "k範囲"), 3.0));
  EXPECT_TRUE(Shown(After(view, "ハミング窓"), 25.0));
  EXPECT_NE(Snap("next").find("ハミングウィンドウ  25 % 使用"), std::string::npos);
}

// A normalised spectrum after a measured one, in one run: the first
// pass's conditions open the second, no Victoreen table is read and no
// .XAN is offered; the chi and FT files are overwritten with [O].
TEST_F(Qevomir, NormalisedInputAndConditionsCarriedOver) {
  REQUIRE_SHARED_DATA();
  Foil("cu_metal_rt.xdi", 4, "CURT");
  ASSERT_EQ(Run("xan_next.keys", {"CURT"}), 0) << Err();
  ExpectNormalEnd();
  EXPECT_NE(Snap("conditions1").find("仮のμo計算式  4次"), std::string::npos);
  EXPECT_NE(Snap("conditions2").find("仮のμo計算式  4次"), std::string::npos);
  EXPECT_NE(Snap("input2").find("B:CURT"), std::string::npos);
  EXPECT_NE(Snap("chistart2").find("EXAFS 開始点を指定しますか ?"), std::string::npos);
  EXPECT_NE(Snap("overwrite_chi").find("同名ファイル B:CURT.CHI が既に存在します。"), std::string::npos);
  EXPECT_NE(Snap("overwrite_chi").find("[O] : 重ね書き"), std::string::npos);
  // The .XAN of the first pass is the input of the second and stays.
  const Bytes xan{ReadFile(B() / "CURT.XAN")};
  EXPECT_EQ(xan.T(0, 15), "Normalized XAS(");
  EXPECT_EQ(Count(Snap("next"), "規格化Ｘ線吸収スペクトル B:CURT.XAN 出力中"), 0);
  const ChiFile chi(B() / "CURT.CHI");
  EXPECT_EQ(chi.e0, xan.F(188));  // the normalised file's edge
  EXPECT_GT(chi.n, 100);
  const FtFile ft(B() / "CURT.FT");
  EXPECT_EQ(ft.nr, 501);
  EXPECT_EQ(ft.scatterer, "Cu");  // the scatterer carried over
}

// A curved-wave table chosen on the conditions list of one spectrum is the
// same table (r kept) of the next spectrum's edge; the default amplitude
// follows the edge too.  The second spectrum is the Cu foil labelled as at
// the Sn L3 edge (only its conditions list is looked at).
TEST_F(Qevomir, AChosenCurvedWaveTableFollowsTheNextSpectrumsEdge) {
  REQUIRE_SHARED_DATA();
  Foil("cu_metal_rt.xdi", 4, "CURT");
  const std::vector<std::string> argv = {MKXAS_EXE, (testsupport::SharedData() / "spectra" / "cu_metal_rt.xdi").string(),
                                         (B() / "SNL3.XAS").string(), "--mu", "4", "--absorber", "Sn", "--edge", "L3"};
  ASSERT_EQ(Spawn(argv, {"PATH=/usr/bin:/bin"}, work, work / "mkxas.txt"), 0) << ReadFile(work / "mkxas.txt");
  ASSERT_EQ(Run("qevomir_edges.keys"), 0) << Err();
  const std::string k = Snap("cond1"), l3 = Snap("cond2");
  EXPECT_NE(k.find("│散乱原子位相補正  球面波, K･L1端, r=4.0"), std::string::npos) << k;
  EXPECT_NE(l3.find("│吸収原子位相補正  H.-S.波動関数, l=2"), std::string::npos) << l3;
  EXPECT_NE(l3.find("│散乱原子位相補正  球面波, L2･3端, r=4.0"), std::string::npos) << l3;
  EXPECT_NE(l3.find("│  後方散乱能補正  球面波, L2･3端, r=2.5"), std::string::npos) << l3;
}

// QEVOMIR.SYS from the current directory, then from the parameter
// directory; values outside their ranges are ignored.  The stop question
// at the region editor ends the run (declined once first).
TEST_F(Qevomir, SettingsFileInBothPlacesAndTheStopQuestion) {
  REQUIRE_SHARED_DATA();
  Foil("cu_metal_rt.xdi", 4, "CURT");
  WriteFile(A() / "QEVOMIR.SYS",
            "ORDER=3\r\nWEIGHT=2\r\nSPOINT=52\r\nKINTV=0.25\r\nSTMAX=15\r\nMANUFT=no\r\n"
            "EXTMETH=2\r\nFTRMAX=30\r\nFTRINTV=0.02\r\ncomment line\r\n");
  ASSERT_EQ(Run("settings.keys", {"CURT"}), 0) << Err();
  EXPECT_NE(Snap("base").find("QEVOMIR.SYS を読み込みました。"), std::string::npos);
  std::string list = Snap("conditions");
  EXPECT_NE(list.find("仮のμo計算式  3次   重み  2"), std::string::npos) << list;
  EXPECT_NE(list.find("μo計算方法 1～6 次式"), std::string::npos);
  EXPECT_NE(list.find("スムージング 11点   k間隔  0.05Å⁻¹"), std::string::npos);  // 52, 0.25 ignored
  EXPECT_NE(list.find("スムージング最大回数  10 "), std::string::npos);
  EXPECT_NE(list.find("k範囲設定方法 自動判定"), std::string::npos);
  EXPECT_NE(list.find("フーリエ変換距離範囲  0- 30Å"), std::string::npos);  // 1501 points at 0.02
  EXPECT_NE(list.find("距離間隔  0.02Å"), std::string::npos);
  EXPECT_NE(Snap("stop1").find("中止してよろしいですか ?"), std::string::npos);
  EXPECT_NE(Snap("stop2").find("中止してよろしいですか ?"), std::string::npos);
  EXPECT_NE(Snap("end").find("実行を中止します。"), std::string::npos);
  EXPECT_TRUE(fs::exists(A() / "QEVTEMP.$$$"));  // a stop leaves the report file
  EXPECT_FALSE(fs::exists(A() / "QEVTEMP$.$$$"));
  EXPECT_FALSE(fs::exists(B() / "CURT.XAN"));

  // The parameter directory's file, when the current directory has none.
  fs::remove(A() / "QEVOMIR.SYS");
  fs::create_directories(B() / "PAR");
  for (const auto& e : fs::directory_iterator(E2E_PARMETER_DIR))
    if (e.path().extension() == ".PAR") testsupport::CopyWritable(e.path(), B() / "PAR" / e.path().filename());
  WriteFile(B() / "PAR" / "QEVOMIR.SYS", "ORDER=1\r\nWEIGHT=6\r\nFTRMAX=0\r\n");
  ASSERT_EQ(Run("settings.keys", {"CURT"}, {"QEV_PARADIR=B:\\PAR\\"}), 0) << Err();
  EXPECT_NE(Snap("base").find("QEVOMIR.SYS を読み込みました。"), std::string::npos);
  list = Snap("conditions");
  EXPECT_NE(list.find("仮のμo計算式  1次   重み  4"), std::string::npos) << list;
  EXPECT_NE(list.find("フーリエ変換距離範囲  0- 5Å"), std::string::npos);
}

// "*SKIP" leaves the .XAN and the chi file out; the FT file then goes to
// the bare name of the skipped chi file, on the current drive.
TEST_F(Qevomir, SkipTheXanAndTheChi) {
  REQUIRE_SHARED_DATA();
  Foil("cu_metal_rt.xdi", 4, "CURT");
  WriteFile(B() / "CURT.XAN", "old xan");
  WriteFile(A() / "CURT.CHI", "old chi");
  ASSERT_EQ(Run("skip.keys", {"CURT"}), 0) << Err();
  ExpectNormalEnd();
  EXPECT_NE(Snap("xan_exists").find("同名ファイル B:CURT.XAN が既に存在します。"), std::string::npos);
  EXPECT_NE(Snap("chi_exists").find("同名ファイル CURT.CHI が既に存在します。"), std::string::npos);
  EXPECT_EQ(ReadFile(B() / "CURT.XAN"), "old xan");
  EXPECT_EQ(ReadFile(A() / "CURT.CHI"), "old chi");
  EXPECT_FALSE(fs::exists(B() / "CURT.CHI"));
  EXPECT_FALSE(fs::exists(B() / "CURT.FT"));
  const FtFile ft(A() / "CURT.FT");
  EXPECT_EQ(ft.source, "CURT.CHI    ");
  EXPECT_EQ(ft.nr, 501);
}

// "*END" at the input prompt, at the conditions screen's base name and at
// the base-name prompt of each output: a normal end there, with the outputs
// written before it and none after.
TEST_F(Qevomir, EndAtEachPrompt) {
  REQUIRE_SHARED_DATA();
  struct Case {
    const char* script;
    const char* existing;  // an output that makes its open ask, "" none
    bool tail;
    bool xan, chi, ft;  // written
  } cases[] = {
      {"end_input.keys", "", false, false, false, false},
      {"end_conditions.keys", "", true, false, false, false},
      {"end_xan.keys", "CURT.XAN", true, false, false, false},
      {"end_chi.keys", "CURT.CHI", true, true, false, false},
      {"end_ft.keys", "CURT.FT", true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Fresh();
    Foil("cu_metal_rt.xdi", 4, "CURT");
    if (*c.existing) WriteFile(B() / c.existing, "old");
    std::vector<std::string> tail;
    if (c.tail) tail.push_back("CURT");
    ASSERT_EQ(Run(c.script, tail), 0) << Err();
    EXPECT_EQ(Err(), "");
    ExpectNormalEnd();
    auto written = [&](const char* f) {
      return fs::exists(B() / f) && ReadFile(B() / f) != "old";
    };
    EXPECT_EQ(written("CURT.XAN"), c.xan);
    EXPECT_EQ(written("CURT.CHI"), c.chi);
    EXPECT_EQ(written("CURT.FT"), c.ft);
    if (*c.existing) {
      EXPECT_EQ(ReadFile(B() / c.existing), "old");
      EXPECT_NE(Snap("exists").find(std::string("同名ファイル B:") + c.existing), std::string::npos);
    }
  }
}

// Files that are no spectrum files are refused with their message; a
// program file that does not exist is reported; the program itself named
// at the prompt is started in place and ends at its own prompt.
TEST_F(Qevomir, WrongKindAndProgramFiles) {
  WriteFile(B() / "JUNK.XAS", "not a spectrum\r\n");
  std::string chi(224 + 8, '\0');
  chi.replace(0, 34, "EXAFS Chi(PhotoElectron Energy/eV)");
  chi.replace(107, 3, "\r\n\x1A");
  WriteFile(B() / "CHIFILE.XAS", chi);
  ASSERT_EQ(Run("wrong_kind.keys"), 0) << Err();
  ExpectNormalEnd();
  EXPECT_EQ(Count(Snap("after_junk"), "データファイルの種類が違います。"), 1);
  EXPECT_EQ(Count(Snap("after_chi"), "データファイルの種類が違います。"), 2);
  EXPECT_NE(Snap("after_exe").find("ファイル B:NOSUCH.EXE がありません。"), std::string::npos);
  const std::string restarted = Snap("restarted");
  EXPECT_EQ(restarted.rfind("Ｘ線吸収スペクトル解析  QEVOMIR  Ver. 2.8", 0), 0u) << restarted;
  EXPECT_EQ(Count(restarted, "データファイルの種類が違います。"), 0);
}

// The README's demonstration: demo/cufoil.keys on Debian's measured Cu foil
// (ifeffit-doc) writes the three outputs, the first shell where copper's
// nearest neighbours are (2.55 A, phase-corrected).
TEST_F(Qevomir, DemonstrationOnDebiansCuFoil) {
  const fs::path xmu = "/usr/share/doc/ifeffit/examples/data/cu.xmu";
  if (!fs::exists(xmu)) GTEST_SKIP() << xmu << " not installed (Debian package ifeffit-doc)";
  const std::vector<std::string> argv = {MKXAS_EXE, xmu.string(), (B() / "CUFOIL.XAS").string(),
                                         "--absorber", "Cu", "--edge", "K"};
  ASSERT_EQ(Spawn(argv, {"PATH=/usr/bin:/bin"}, work, work / "mkxas.txt"), 0) << ReadFile(work / "mkxas.txt");
  ASSERT_EQ(Run("../../../demo/cufoil.keys", {"CUFOIL"}), 0) << Err();
  ExpectNormalEnd();
  for (const char* f : {"CUFOIL.XAN", "CUFOIL.CHI", "CUFOIL.FT"}) EXPECT_TRUE(fs::exists(B() / f)) << f;
  const FtFile ft(B() / "CUFOIL.FT");
  ASSERT_EQ(ft.nr, 501);
  int top = 0;
  for (int j = 1; j < ft.nr; ++j)
    if (std::hypot(ft.re[j], ft.im[j]) > std::hypot(ft.re[top], ft.im[top])) top = j;
  EXPECT_NEAR(ft.rmin + top * ft.dr, 2.55, 0.1);
  for (const char* s : {"3-conditions", "4-background", "5-transform", "6-outputs"})
    EXPECT_TRUE(fs::exists(Snaps() / (std::string(s) + ".png"))) << s;
}

}  // namespace
