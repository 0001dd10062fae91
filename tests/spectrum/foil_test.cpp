// The whole analysis on the real Cu and Fe foils with the automatic choices:
// edge energy against the tabulated K edge, the normalised post edge, chi
// about zero, and the |FT| peaks without and with the phase correction; the
// transform's sums of both integrands from every build of the sums this
// processor runs, bit for bit those of the portable build and the previous
// kernel.
//
// Needs ../shared/data (the spectra and the edge table) and the parameter
// files of data/PARMETER (the Victoreen table and the theory tables), which
// are read here by a small reader of the table layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>

#include "library/numeric.h"
#include "runtime/items.h"
#include "runtime/strings.h"
#include "spectrum/qevsub.h"
#include "tests/spectrum/ftsum_check.h"
#include "tests/spectrum/par_loader.h"
#include "tests/support/shared_data.h"
#include "tools/mkxas/mkxas.h"

namespace {

using namespace spectrum;

using spectrum_test::ParDir;
using spectrum_test::Slurp;
constexpr auto ReadTable = spectrum_test::ReadParTable;

constexpr auto EdgeEnergy = testsupport::KEdgeEv;

struct Foil {
  const char* file;
  int mu_col;
  const char* sym;
  double uncorrected_lo, uncorrected_hi, corrected_lo, corrected_hi;
};

void PrintTo(const Foil& f, std::ostream* os) { *os << f.file; }

struct Arrays {
  rt::Array<SCANBLK> blocks{10};
  rt::Array<float> angle{2001}, lambda{2001}, E{2001}, mu{2001}, k{2001}, chi{2001}, r{2001},
      re{2001}, im{2001}, mag{2001};
};

double MaxBelow(const rt::Array<float>& r, const rt::Array<float>& mag, int nR, float rcut) {
  double m = 0;
  for (int j = 1; j <= nR && r(j) < rcut; ++j) m = std::max<double>(m, mag(j));
  return m;
}

class FoilTest : public testing::TestWithParam<Foil> {
 protected:
  void SetUp() override {
    REQUIRE_SHARED_DATA();
    if (!std::filesystem::exists(ParDir() / "VICTOREN.PAR"))
      GTEST_SKIP() << "parameter files not found in " << ParDir().string();
  }
  // The foil as a spectrum file, read (hdr, a.E, a.mu, ...).
  void ReadFoil(const Foil& foil) {
    const auto cols = mkxas::ReadColumns((testsupport::SharedData() / "spectra" / foil.file).string());
    std::vector<double> e, mu;
    for (const auto& row : cols.rows) {
      e.push_back(row[0]);
      mu.push_back(row[foil.mu_col - 1]);
  }
    const auto img = mkxas::XasImage(mkxas::OptionsFromMeta(cols, {}), e, mu);
    ASSERT_EQ(ParseSpec(img, hdr, a.blocks, a.angle, a.lambda, a.E, a.mu).status, SpecStatus::kRead);
  }

  // Background, edge and normalisation with the automatic choices (bk, N).
  void Normalise() {
    VictCache cache;
    std::string sym = hdr.absorber;
    vr = VICTPAR(sym, hdr.edge, cache, [] { return Slurp(ParDir() / "VICTOREN.PAR"); });
    ASSERT_EQ(vr.status, VictStatus::kOk);
    CONDSTART(cond);
    cond.MEASURED = -1;
    cond.VICRATIO = vr.c;
    cond.SPOINT = static_cast<std::int16_t>(rt::CInt(0.2617994 / cond.KINTV) * 2 + 1);  // the screen's default
    N = hdr.np;
    bk = BkgNormAuto(hdr, cond, a.lambda, a.E, a.mu, N);
    ASSERT_EQ(bk.status, BkgStatus::kOk);
  }

  Arrays a;
  SPECHDR hdr;
  VictResult vr;
  CONDREC cond;
  std::int16_t N = 0;
  BkgRun bk;
};

TEST_P(FoilTest, AutomaticAnalysis) {
  const Foil& foil = GetParam();
  ASSERT_NO_FATAL_FAILURE(ReadFoil(foil));
  ASSERT_NO_FATAL_FAILURE(Normalise());
  const double e0_table = EdgeEnergy(foil.sym);
  ASSERT_GT(e0_table, 0);
  const float E0 = hdr.e0_ev;
  double post = 0;
  int np = 0;
  for (int i = 1; i <= N; ++i)
    if (a.E(i) >= E0 + 50 && a.E(i) <= E0 + 200) post += a.mu(i), ++np;
  post /= np;
  std::printf("[ figures  ] %s: c %.5f  E0 %.2f eV (table K edge %.1f, %+.2f)  jump %.4f  "
              "mean normalised mu E0+50..200 eV %.3f  refinement passes %zu\n",
              foil.file, vr.c, E0, e0_table, E0 - e0_table, hdr.jump, post, bk.fit.passes.size());
  EXPECT_NEAR(E0, e0_table, 10.0);
  EXPECT_NEAR(post, 1.0, 0.1);
  for (int i = 1; i <= N; ++i)
    if (a.E(i) < E0 - 60) {
      EXPECT_NEAR(a.mu(i), 0.0, 0.03) << a.E(i);  // background removed
    }

  // Extraction.
  const ExtrResult ex = ChiExtrAuto(cond, E0, a.E, a.mu, a.k, a.chi, bk.chistart, N);
  ASSERT_EQ(ex.status, ExtrStatus::kOk);
  double mean = 0, rms = 0;
  int nk = 0;
  for (int i = 1; i <= N; ++i) {
    if (a.k(i) < 3.0f || a.k(i) > 12.0f) continue;
    const double w = a.chi(i) * a.k(i) * a.k(i);
    mean += w, rms += w * w, ++nk;
  }
  mean /= nk;
  rms = std::sqrt(rms / nk);
  std::printf("[ figures  ] %s: chi points %d  smoothing passes %d  mu0 %d  mean/rms of k^2 chi (3-12) %.3f\n",
              foil.file, N, ex.passes, static_cast<int>(ex.select.outcome), mean / rms);
  EXPECT_EQ(ex.select.outcome, Mu0Outcome::kEnvelope);
  EXPECT_LT(std::fabs(mean), 0.1 * rms);

  // Transforms: k^3 without phase tables, then the tables of absorber and scatterer.
  const rt::Array<float> x = a.E, chi = a.chi;
  for (bool corrected : {false, true}) {
    FTHDR ft;
    SetField(ft.absorber, hdr.absorber);
    SetField(ft.edge, hdr.edge);
    ft.dr = 0.01f;
    std::string scat = corrected ? foil.sym : "3 ";
    SetField(ft.scatterer, scat);
    SetField(ft.amplitude, table::kSwK25Amp);
    std::string abs = hdr.absorber;
    const std::int16_t z = lib::ATOMICNO(abs);
    SetField(ft.abs_phase, ABSPHDEF(ft.abs_phase, z, 1, ft.scatterer, 0));
    SetField(ft.sct_phase, SCTPHDEF(ft.sct_phase, ft.scatterer, 1, 0));
    SetField(ft.amplitude, AMPDEF(ft.amplitude, ft.scatterer, 1, 0));
    if (!corrected) {
      EXPECT_EQ(ft.amplitude.substr(0, 3), "*k3");
    }
    PhAmpTables tables;
    a.chi = chi;
    std::int16_t NF = N;
    const FtResult fr = FtStageAuto(ft, cond, tables, ReadTable, x, a.k, a.chi, a.r, a.re, a.im, a.mag, NF);
    ASSERT_EQ(fr.status, FtStatus::kOk);
    ASSERT_GE(fr.npeaks, 1);
    {
      // The sums of this integrand from every build of the transform
      // against the portable build and the kernel before the builds.
      SCOPED_TRACE(corrected ? "phase-corrected integrand" : "uncorrected integrand");
      const auto n = static_cast<std::size_t>(fr.i2 - fr.i1 + 1);
      const std::span<const float> k(&a.k(fr.i1), n), y(&a.chi(fr.i1), n), phase(&fr.phase(fr.i1), n);
      EXPECT_GE(spectrum_test::ExpectEveryBuildAsBefore(k, y, phase, rt::CInt(ft.rmin * 100000.0f),
                                                        rt::CInt(ft.dr * 100000.0f), static_cast<std::size_t>(ft.nr)),
                1);
    }
    const double below1 = MaxBelow(a.r, a.mag, ft.nr, 1.0f);
    std::printf("[ figures  ] %s %s: k %.2f-%.2f  |FT| peaks at %.2f (%.3g), %.2f, %.2f A  max below 1 A %.1f%%\n",
                foil.file, corrected ? "phase-corrected" : "uncorrected k^3", ft.kmin, ft.kmax, fr.peakR(1),
                fr.peakA(1), fr.npeaks > 1 ? fr.peakR(2) : 0.0f, fr.npeaks > 2 ? fr.peakR(3) : 0.0f,
                100 * below1 / fr.peakA(1));
    if (corrected) {
      EXPECT_EQ(tables.reads, 3);
      EXPECT_GE(fr.peakR(1), foil.corrected_lo);
      EXPECT_LE(fr.peakR(1), foil.corrected_hi);
    } else {
      EXPECT_EQ(tables.reads, 0);
      EXPECT_GE(fr.peakR(1), foil.uncorrected_lo);
      EXPECT_LE(fr.peakR(1), foil.uncorrected_hi);
      EXPECT_LT(below1, 0.2 * fr.peakA(1));  // no background peak below 1 A
    }
  }
}

// Every element the default tables hold (B-Cf) as the backscatterer of the
// foil's own absorber: the automatic road ends with a transform for each,
// its amplitude corrected by the element's curved-wave table.  The same
// chi analysed as an L3 edge of Pt (the L-edge tables and the l = 2
// absorber phase) transforms for each element too.
TEST_P(FoilTest, EveryBackscattererOfTheTablesGivesATransform) {
  const Foil& foil = GetParam();
  ASSERT_NO_FATAL_FAILURE(ReadFoil(foil));
  ASSERT_NO_FATAL_FAILURE(Normalise());
  ASSERT_EQ(ChiExtrAuto(cond, hdr.e0_ev, a.E, a.mu, a.k, a.chi, bk.chistart, N).status, ExtrStatus::kOk);
  const rt::Array<float> x = a.E, chi = a.chi;
  PhAmpTables tables;  // kept over the elements, as in a run
  struct Edge {
    std::string absorber, edge;
    std::int16_t kl1;
    const char* amp;
  };
  const Edge edges[] = {{hdr.absorber, "K ", 1, table::kSwK25Amp}, {"Pt", "L3", 0, table::kSwL25Amp}};
  for (const Edge& e : edges) {
    int transformed = 0;
    for (std::int16_t z = 5; z <= 98; ++z) {
      std::string sym = lib::ELEMSYM(z);
      FTHDR ft;
      SetField(ft.absorber, e.absorber);
      SetField(ft.edge, e.edge);
      ft.dr = 0.01f;
      SetField(ft.scatterer, sym);
      std::string abs = e.absorber;
      SetField(ft.abs_phase, ABSPHDEF(ft.abs_phase, lib::ATOMICNO(abs), e.kl1, ft.scatterer, 0));
      SetField(ft.sct_phase, SCTPHDEF(ft.sct_phase, ft.scatterer, e.kl1, 0));
      SetField(ft.amplitude, AMPDEF(ft.amplitude, ft.scatterer, e.kl1, 0));
      ASSERT_EQ(ft.amplitude, e.amp) << sym;
      a.chi = chi;
      std::int16_t NF = N;
      const FtResult fr = FtStageAuto(ft, cond, tables, ReadTable, x, a.k, a.chi, a.r, a.re, a.im, a.mag, NF);
      EXPECT_EQ(fr.status, FtStatus::kOk) << e.edge << " " << sym << " " << fr.table;
      if (fr.status != FtStatus::kOk) continue;
      EXPECT_EQ(ft.nr, 501) << sym;
      EXPECT_GE(fr.npeaks, 1) << sym;
      bool finite = true;
      for (int j = 1; j <= ft.nr; ++j) finite = finite && std::isfinite(a.mag(j));
      EXPECT_TRUE(finite) << sym;
      ++transformed;
    }
    std::printf("[ figures  ] %s as %s-%s: %d of 94 backscatterers (B-Cf) transformed\n", foil.file,
                e.absorber.c_str(), e.edge.c_str(), transformed);
  }
}

INSTANTIATE_TEST_SUITE_P(Foils, FoilTest,
                         testing::Values(Foil{"cu_metal_rt.xdi", 4, "Cu", 2.1, 2.4, 2.45, 2.65},
                                         Foil{"fe_metal_rt.xdi", 2, "Fe", 2.0, 2.3, 2.35, 2.6}),
                         [](const auto& info) { return std::string(info.param.sym) + "Foil"; });

}  // namespace
