// A fit of a real spectrum: the Cu foil of ../shared/data carried through
// the real spectrum program (qevomir, headless) into a chi file, read by the
// chi reader of the fitting programs and fitted with the Cu-Cu shells of
// fcc copper, on the FEFF path files and on the shipped tables: the first
// shell comes out at the distance of the metal (2.553 A at room
// temperature).
#include <gtest/gtest.h>


#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "curvefit/chidata.h"
#include "curvefit/lsqio.h"
#include "curvefit/model.h"
#include "curvefit/shellpar.h"
#include "library/chihdr.h"
#include "lsq/nllsfit.h"
#include "runtime/channels.h"
#include "tests/curvefit/fit_fixture.h"
#include "tests/support/spawn.h"

#if defined(CURVEFIT_QEVOMIR) && defined(CURVEFIT_MKXAS)

namespace {

namespace fs = std::filesystem;
using curvefit::kColB;
using curvefit::kColC3;
using curvefit::kColDE0;
using curvefit::kColEta;
using curvefit::kColR;
using curvefit::kColSigma;
using curvefit::kConstant;
using curvefit::kDiff;
using fittest::Set;

using testsupport::Spawn;

class CuFoil : public fittest::FitTest {
 protected:
  // B:CURT.CHI from the room-temperature Cu foil: the automatic road of the
  // spectrum program, every choice as offered, scatterer Cu.
  void MakeChi() {
    const fs::path work = b / "qev";
    fs::create_directories(work / "A");
    const fs::path xas = b / "CURT.XAS";
    ASSERT_EQ(Spawn({CURVEFIT_MKXAS, (testsupport::SharedData() / "spectra" / "cu_metal_rt.xdi").string(),
                     xas.string(), "--mu", "4"},
                    {"PATH=/usr/bin:/bin"}, work),
              0);
    libtest::WriteHost(work / "keys.txt", "{F9}{RET}Cu{RET}{ESC}QQ*END{RET}\n");
    ASSERT_EQ(Spawn({CURVEFIT_QEVOMIR, "--display=headless", "--keys=" + (work / "keys.txt").string(), "--", "CURT"},
                    {"PATH=/usr/bin:/bin", "HOME=" + work.string(), "QEV_CONFIG=/dev/null",
                     "QEV_DRIVE_A=" + (work / "A").string(), "QEV_DRIVE_B=" + b.path().string(),
                     "QEV_PRINTER=" + (work / "printer.out").string(), "QEV_PRNLEN=80", "QEV_PRNCTRL=ESC/P"},
                    work),
              0);
    ASSERT_TRUE(fs::exists(b / "CURT.CHI"));
  }

  // The chi file read and prepared as a fitting job does it.
  void ReadChi() {
    rt::Open("B:\\CURT.CHI", dos::OpenMode::kBinary, 1);
    ASSERT_EQ(curvefit::READCHI(hdr, x, chi), -1);
    curvefit::PREPDATA(hdr, x, k, chi, n);
    ASSERT_GT(n, 200);
  }

  // Three Cu shells of fcc copper (12, 6 and 24 neighbours) from the
  // chosen tables, fitted over k = 3 to 14.
  std::int16_t FitShells(curvefit::ShellModel& m, float& rss) {
    curvefit::ShellTables& t = m.tables;
    const float r[] = {2.50f, 3.55f, 4.35f};
    const float bb[] = {8.0f, 4.0f, 12.0f};
    for (std::int16_t s = 1; s <= m.nshell; ++s) {
      curvefit::SHELLDEF(t, s);
      Set(t, kColR, s, r[s - 1]);
      Set(t, kColB, s, bb[s - 1]);
      Set(t, kColEta, s, 0.3f);
      Set(t, kColSigma, s, 0.08f);
      Set(t, kColC3, s, 0.0f, kConstant);
      if (s == 1) continue;
      // The coordination numbers and the damping of the metal's shells
      // tied to the first one's: B in the ratio of the neighbours, eta and
      // the edge shift the same.
      Set(t, kColB, s, s == 2 ? 0.5f : 2.0f, curvefit::kRatio, 1);
      Set(t, kColEta, s, 0.0f, kDiff, 1);
      Set(t, kColDE0, s, 0.0f, kDiff, 1);
    }
    Load(m);
    std::int16_t i1 = 1, i2 = n;
    while (i1 < n && k(i1) < 3.0f) ++i1;
    while (i2 > i1 && k(i2) > 14.0f) --i2;
    rt::Array<float> X;
    rt::Array<std::int16_t> cond;
    std::int16_t npara = 0;
    EXPECT_EQ(curvefit::TOINTERNAL(t, m.nshell, X, cond, npara), -1);
    rt::Array<std::string> named(i1, i2), namex(npara);
    rt::Array<float> fsig(i1, i2), fcal(i1, i2), sigx(npara), stx(npara), tolx(npara);
    curvefit::PARNAMES(t, m.nshell, namex);
    std::int16_t code = 0;
    lsq::ResetEngine();
    curvefit::ChannelIo io;
    lsq::NLLSFIT("EXAFS Curve-Fitting  Data File CURT.CHI", named, chi, fsig, fcal, k, i1, i2, namex, X, cond, sigx,
                 stx, tolx, npara, 1.0f, 2, 4, 3, 5, 0, 80, rss, code, curvefit::BindModel(m), io);
    curvefit::TODISPLAY(t, m.nshell, X, npara);
    residual = std::sqrt(rss) / curvefit::DATANORM(chi, i1, i2);
    return code;
  }

  lib::CHIHDR hdr;
  rt::Array<float> x{2001}, k{2001}, chi{2001};
  std::int16_t n = 0;
  float residual = 0.0f;
};

TEST_F(CuFoil, FirstShellAtTheDistanceOfTheMetal) {
  REQUIRE_SHARED_DATA();
  MakeChi();
  StartWithTables();
  ReadChi();
  EXPECT_EQ(hdr.absorber, "Cu");
  struct Case {
    const char* what;
    std::vector<std::string> phase;  // per shell; amplitude the same
    std::string absorber;
  };
  const Case cases[] = {
      {"FEFF path files", {"feff0001.dat", "feff0002.dat", "feff0002.dat"}, "feff0001.dat"},
      {"tables", {"SWK25SPH.PAR", "SWK25SPH.PAR", "SWK25SPH.PAR"}, "TLAPHHS1.PAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    curvefit::ShellModel m;
    m.nshell = 3;
    m.absfile = c.absorber;
    m.abselem = "Cu";
    for (int s = 1; s <= 3; ++s) {
      m.scat(s) = "Cu";
      m.phase(s) = c.phase[static_cast<std::size_t>(s - 1)];
      m.amp(s) = c.phase[static_cast<std::size_t>(s - 1)] == "SWK25SPH.PAR" ? "SWK25AMP.PAR"
                                                                           : c.phase[static_cast<std::size_t>(s - 1)];
    }
    float rss = 0.0f;
    const std::int16_t code = FitShells(m, rss);
    const curvefit::ShellTables& t = m.tables;
    std::cout << c.what << ": code " << code << ", residual " << 100 * residual << " %\n";
    for (int s = 1; s <= 3; ++s)
      std::cout << "  shell " << s << ": R " << t[kColR](s).value << " B " << t[kColB](s).value << " eta "
                << t[kColEta](s).value << " sigma " << t[kColSigma](s).value << " dE0 " << t[kColDE0](s).value
                << "\n";
    EXPECT_LT(code, 2);
    EXPECT_NEAR(t[kColR](1).value, 2.553, 0.03);
    EXPECT_NEAR(t[kColR](2).value, 3.61, 0.08);
    EXPECT_GT(t[kColSigma](1).value, 0.05f);
    EXPECT_LT(t[kColSigma](1).value, 0.12f);
    EXPECT_LT(residual, 0.4f);  // the measured chi, noise and the farther shells included
  }
}

}  // namespace

#endif
