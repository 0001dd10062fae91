// The theory tables of the fitting programs: the spline slopes and the
// Hermite interpolation (against the spectrum program's natural spline),
// the choice rules and descriptions, the loaders with their caches and the
// -pi of the absorber tables, the settings menu with its defaults, cursor,
// FEFF choice and "*SKIP", and the listing destination.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "curvefit/model.h"
#include "curvefit/tables.h"
#include "library/printer.h"
#include "library/theory.h"
#include "pc98/frontend/headless.h"
#include "pc98/sjis.h"
#include "spectrum/qevphio.h"
#include "spectrum/spline.h"
#include "tests/curvefit/fit_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace table = spectrum::table;

class Tables : public fittest::FitTest {
 protected:
  void SetUp() override {
    FitTest::SetUp();
    lib::detail::Printer() = {};
  }
};

std::string Sj(const char* utf8) { return pc98::Utf8ToSjis(utf8).value(); }

rt::Array<float> Of(const std::vector<float>& v) {
  rt::Array<float> a(static_cast<int>(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i) a(static_cast<int>(i + 1)) = v[i];
  return a;
}

TEST_F(Tables, SlopesAndHermiteInterpolationAreTheNaturalSpline) {
  // Three knots (0, 0), (1, 1), (2, 0): slopes 1.5, 0, -1.5.
  rt::Array<float> x = Of({0, 1, 2}), y = Of({0, 1, 0}), s(3), h(3);
  curvefit::SLOPES1(x, y, 3, s, h);
  EXPECT_FLOAT_EQ(s(1), 1.5f);
  EXPECT_NEAR(s(2), 0.0f, 1e-7);
  EXPECT_FLOAT_EQ(s(3), -1.5f);
  EXPECT_EQ(h(2), 1.0f);
  EXPECT_EQ(h(3), 1.0f);

  // An uneven table of 24 knots: the interpolation at ascending points,
  // below, between and beyond the knots, is the natural spline of the
  // spectrum program; the derivative is that of the interpolant.
  const int n = 24;
  rt::Array<float> kx(100), ky(100), ks(100), kh(100);
  for (int i = 1; i <= n; ++i) {
    kx(i) = 2.0f + 0.05f * static_cast<float>(i * i);
    ky(i) = std::sin(0.9f * kx(i)) + 0.1f * kx(i);
  }
  curvefit::SLOPES1(kx, ky, n, ks, kh);
  const int nq = 400;
  rt::Array<float> q(nq), val(nq), der(nq), ref(nq);
  for (int i = 1; i <= nq; ++i) q(i) = 1.0f + 0.075f * static_cast<float>(i);  // 1.075 .. 31
  curvefit::HERMVAL(kx, ky, n, ks, kh, q, val, nq);
  curvefit::HERMDK(kx, ky, n, ks, kh, q, der, nq);
  spectrum::SPLINE(kx, ky, n, q, ref, 1, nq, spectrum::kSplineCurvature, 0.0f, 0.0f);
  for (int i = 1; i <= nq; ++i) {
    ASSERT_NEAR(val(i), ref(i), 1e-4f * (1.0f + std::abs(ref(i)))) << q(i);
    if (i > 1 && i < nq) {
      const double fd = (static_cast<double>(val(i + 1)) - val(i - 1)) / (q(i + 1) - q(i - 1));
      const double curv = 0.5 * 0.075;  // second-order error of the difference
      ASSERT_NEAR(der(i), fd, 2e-2 * curv * 10 + 2e-4) << q(i);
    }
  }

  // The same on a column of a per-shell table.
  lsq::Matrix mx(100, 6), my(100, 6), ms(100, 6), mh(100, 6);
  for (int i = 1; i <= n; ++i) {
    mx(i, 4) = kx(i);
    my(i, 4) = ky(i);
  }
  curvefit::SLOPES2(mx, my, n, 4, ms, mh);
  rt::Array<float> v2(nq);
  curvefit::HERMVAL2(mx, my, n, 4, ms, mh, q, v2, nq);
  EXPECT_EQ(v2.storage(), val.storage());
  EXPECT_EQ(ms(5, 3), 0.0f);  // other columns untouched
}

TEST_F(Tables, ChoiceRulesAndDescriptions) {
  Start("");
  const std::string feff = "feff0001.dat";
  struct Case {
    const char* kind;  // "P" phase, "A" amplitude
    const char* scat;
    std::int16_t isKL1;
    std::string name, want;
  };
  const Case cases[] = {
      {"P", "Kr", -1, table::kSctCR, table::kSctHS},   {"P", "Kr", -1, table::kSctHS, table::kSctHS},
      {"P", "c", -1, table::kSctHS, table::kSctCR},    {"P", "Br", -1, table::kSctHS, table::kSctHS},
      {"P", "Bi", 0, table::kSctHS, table::kSwL25Sph}, {"P", "Bi", 0, table::kSwK40Sph, table::kSwL40Sph},
      {"P", "B", -1, table::kSwL40Sph, table::kSwK40Sph},
      {"A", "C ", -1, table::kAmpHS, table::kAmpCR},   {"A", "Kr", 0, table::kAmpCR, table::kAmpHS},
      {"A", "Bi", 0, table::kAmpHS, table::kSwL25Amp}, {"A", "Bi", 0, table::kSwL40Amp, table::kSwL40Amp},
      {"A", "Cu", -1, table::kSwK25Amp, table::kSwK25Amp},
      // A FEFF file stays for 6..82 and is replaced for 5 and 83..98.
      {"P", "O ", -1, feff, feff},                     {"A", "Pb", 0, feff, feff},
      {"A", "Bi", -1, feff, table::kSwK25Amp},         {"P", "B ", 0, feff, table::kSwL25Sph},
      // A curved-wave table kept from a chi file at the other edge: the same
      // table (r kept) of this edge, for every element; plane-wave tables
      // and FEFF files stay.
      {"P", "O ", 0, table::kSwK25Sph, table::kSwL25Sph}, {"A", "O ", 0, table::kSwK40Amp, table::kSwL40Amp},
      {"P", "Fe", -1, table::kSwL40Sph, table::kSwK40Sph}, {"A", "Sn", -1, table::kSwL25Amp, table::kSwK25Amp},
      {"P", "Kr", 0, table::kSwK40Sph, table::kSwL40Sph}, {"A", "Pb", 0, table::kSwK25Amp, table::kSwL25Amp},
      {"P", "O ", 0, table::kSctCR, table::kSctCR},       {"A", "O ", 0, feff, feff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.scat + " " + c.name);
    std::string scat = c.scat;
    const std::string got = std::string(c.kind) == "P" ? curvefit::PHASEOK(c.name, scat, c.isKL1)
                                                       : curvefit::AMPOK(c.name, scat, c.isKL1);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(scat.size(), 2u);  // normalised in place
  }
  // No element: the message and the K-edge r = 2.5 table, whatever the edge.
  const long beeps = Beeps();
  std::string he = "He";
  EXPECT_EQ(curvefit::PHASEOK(table::kSctHS, he, 0), table::kSwK25Sph);
  EXPECT_EQ(curvefit::AMPOK(table::kAmpHS, he, 0), table::kSwK25Amp);
  EXPECT_EQ(Beeps() - beeps, 2);
  EXPECT_EQ(libtest::Count(Screen(), "補正データがありません。"), 2);

  struct Abs {
    std::int16_t z, isKL1;
    std::string name, want;
  };
  const Abs abs[] = {
      {12, -1, table::kAbsCR1, table::kAbsCR1}, {56, -1, table::kAbsCR1, table::kAbsHS1},
      {29, -1, table::kAbsHS1, table::kAbsHS1}, {6, -1, table::kAbsCR1, table::kAbsHS1},
      {78, 0, table::kAbsHS0, table::kAbsHS0},  {78, 0, table::kAbsCR1, table::kAbsHS2},
      {20, 0, table::kAbsHS1, table::kAbsHS2},  {29, -1, feff, table::kAbsHS1},
  };
  for (const Abs& c : abs) EXPECT_EQ(curvefit::ABSPHOK(c.name, c.z, c.isKL1), c.want) << c.z << " " << c.name;

  EXPECT_EQ(curvefit::TABLEDESC(table::kSctHS), Sj("平面波, H.-S.波動関数"));
  EXPECT_EQ(curvefit::TABLEDESC("TLSPHHS.PAR"), Sj("平面波, H.-S.波動関数"));
  EXPECT_EQ(curvefit::TABLEDESC(table::kSwK25Amp), Sj("球面波, K･L1端, r=2.5"));
  EXPECT_EQ(curvefit::TABLEDESC(table::kAbsHS1), Sj("H.-S.波動関数, l=1"));
  EXPECT_EQ(curvefit::TABLEDESC(""), Sj("補正なし"));
  EXPECT_EQ(curvefit::TABLEDESC(feff), "Feff (feff0001.dat)");
}

TEST_F(Tables, NoAbsorberTableEndsTheProgram) {
  for (const auto& edge : std::vector<std::pair<std::int16_t, std::int16_t>>{{5, -1}, {13, 0}, {83, -1}}) {
    const std::int16_t z = edge.first, isKL1 = edge.second;
    Start("");
    const int code = run->Run([&] {
      curvefit::ABSPHOK(table::kAbsHS1, z, isKL1);
      ADD_FAILURE() << "returned";
    });
    EXPECT_EQ(code, 0);
    EXPECT_NE(Screen().find("補正データがありません。実行を中止します。"), std::string::npos);
  }
}

TEST_F(Tables, LoadersReadATableOncePerFileAndElement) {
  StartWithTables();
  const fs::path amp_file = a / "PARMETER" / "SWK25AMP.PAR";
  const fs::path keep = a / "SWK25AMP.KEEP";
  curvefit::TheoryTables th;
  curvefit::PerShellTable& t = th.amp;
  curvefit::LOADAMP("SWK25AMP.PAR", "Cu", t.x, t.y, t.s, t.h, t.n(1), 1);
  ASSERT_EQ(t.n(1), 37);
  // The file gone: shell 2 with the same file and element still loads.
  fs::rename(amp_file, keep);
  curvefit::LOADAMP("SWK25AMP.PAR", "Cu", t.x, t.y, t.s, t.h, t.n(2), 2);
  EXPECT_EQ(t.n(2), 37);
  for (int i = 1; i <= 37; ++i) {
    EXPECT_EQ(t.y(i, 2), t.y(i, 1));
    EXPECT_EQ(t.s(i, 2), t.s(i, 1));
  }
  // Another element reads again.
  fs::rename(keep, amp_file);
  curvefit::LOADAMP("SWK25AMP.PAR", "O", t.x, t.y, t.s, t.h, t.n(3), 3);
  EXPECT_NE(t.y(10, 3), t.y(10, 1));
  // Back to the first element: read once more (the missing file is asked
  // for, and the key script has no answer).
  fs::rename(amp_file, keep);
  EXPECT_THROW(curvefit::LOADAMP("SWK25AMP.PAR", "Cu", t.x, t.y, t.s, t.h, t.n(4), 4), pc98::ScriptExhausted);
  fs::rename(keep, amp_file);

  // The knots and slopes are the table's and the natural spline's.
  rt::Array<float> gk(100), gv(100);
  std::string sym = "Cu";
  std::int16_t n = 0;
  lib::READPHP(lib::PARDIR() + "SWK25AMP.PAR", lib::TheoryId("SWK25AMP.PAR"), sym, gk, gv, n, 100);
  rt::Array<float> s(100), h(100);
  curvefit::SLOPES1(gk, gv, n, s, h);
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(t.x(i, 1), gk(i));
    EXPECT_EQ(t.y(i, 1), gv(i));
    EXPECT_EQ(t.s(i, 1), s(i));
  }
}

TEST_F(Tables, AbsorberPhaseGetsMinusPiAtKAndL1EdgesOnlyFromTableFiles) {
  StartWithTables();
  rt::Array<float> gk(100), gv(100);
  std::string sym = "Cu";
  std::int16_t n = 0;
  lib::READPHP(lib::PARDIR() + "TLAPHHS1.PAR", lib::TheoryId("TLAPHHS1.PAR"), sym, gk, gv, n, 100);
  curvefit::AbsorberTable t;
  curvefit::LOADABSPH("TLAPHHS1.PAR", "Cu", t.x, t.y, t.s, t.h, t.n, -1);
  ASSERT_EQ(t.n, n);
  for (int i = 1; i <= n; ++i) EXPECT_EQ(t.y(i), gv(i) - 3.1415927f);
  // Same file and element: nothing is read (the file may be gone).
  fs::rename(a / "PARMETER" / "TLAPHHS1.PAR", a / "KEEP");
  curvefit::LOADABSPH("TLAPHHS1.PAR", "Cu", t.x, t.y, t.s, t.h, t.n, 0);
  EXPECT_EQ(t.y(1), gv(1) - 3.1415927f);
  fs::rename(a / "KEEP", a / "PARMETER" / "TLAPHHS1.PAR");
  // L2 and L3: no -pi.
  curvefit::LOADABSPH("TLAPHHS2.PAR", "Cu", t.x, t.y, t.s, t.h, t.n, 0);
  std::int16_t n2 = 0;
  sym = "Cu";
  lib::READPHP(lib::PARDIR() + "TLAPHHS2.PAR", lib::TheoryId("TLAPHHS2.PAR"), sym, gk, gv, n2, 100);
  for (int i = 1; i <= n2; ++i) EXPECT_EQ(t.y(i), gv(i));
  EXPECT_EQ(t.y(n2 + 1), 0.0f);

  if (!testsupport::HaveSharedData()) return;
  // A FEFF file: k and real[2*phc] as written, no -pi at the K edge.
  const fittest::FeffRows rows = fittest::ReadFeffRows(fittest::FeffDir() / "feff0001.dat");
  curvefit::LOADABSPH("feff0001.dat", "Cu", t.x, t.y, t.s, t.h, t.n, -1);
  ASSERT_EQ(t.n, 59);
  for (int i = 1; i <= t.n; ++i) {
    EXPECT_EQ(t.x(i), static_cast<float>(rows.k[static_cast<std::size_t>(i - 1)]));
    EXPECT_EQ(t.y(i), static_cast<float>(rows.phc[static_cast<std::size_t>(i - 1)]));
  }
  curvefit::TheoryTables th;
  curvefit::LOADPHASE("feff0001.dat", "Cu", th.phase.x, th.phase.y, th.phase.s, th.phase.h, th.phase.n(2), 2);
  curvefit::LOADAMP("feff0001.dat", "Cu", th.amp.x, th.amp.y, th.amp.s, th.amp.h, th.amp.n(2), 2);
  EXPECT_EQ(th.phase.y(30, 2), static_cast<float>(rows.pha[29]));
  EXPECT_EQ(th.amp.y(30, 2), static_cast<float>(rows.mag[29]));
}

TEST_F(Tables, SettingsMenuDefaultsAndCursor) {
  // ESC at once: the defaults of a first call for a Cu K-edge file with
  // two shells.
  StartWithTables("{ESC}");
  rt::Array<std::string> phase(6), scat(6), amp(6);
  std::string absfile, dest;
  std::int16_t width = 0;
  curvefit::TABLEMENU(29, absfile, -1, phase, scat, amp, 2, dest, width);
  EXPECT_EQ(absfile, table::kAbsHS1);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(scat(i), "O ");
    EXPECT_EQ(phase(i), table::kSwK25Sph);
    EXPECT_EQ(amp(i), table::kSwK25Amp);
  }
  EXPECT_EQ(scat(3), "");  // shells beyond the count are left alone
  const auto rows = libtest::Rows(Screen());
  EXPECT_EQ(rows[1].find("┌ カーブフィット補正パラメータ一覧 "), 0u) << rows[1];
  EXPECT_NE(rows[2].find("最小2乗法詳細出力先  画面"), std::string::npos);
  EXPECT_NE(rows[3].find("吸収原子位相補正  H.-S.波動関数, l=1"), std::string::npos);
  EXPECT_NE(rows[5].find("ｼｪﾙ 1  O      球面波, K･L1端, r=2.5      球面波, K･L1端, r=2.5"), std::string::npos)
      << rows[5];
  EXPECT_EQ(rows[7].find("└ 変更終了 ─"), 0u) << rows[7];
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(pc98::Utf8ToSjis(rows[static_cast<std::size_t>(r)])->size(), 80u) << r;

  // Up from shell 1 to the absorber, the destination, then " 変更終了 "
  // (RETURN there leaves); down from the last shell goes to " 変更終了 " too,
  // and the heading row is never selected (RETURN on it would ask).  A Kr
  // shell with the Clementi-Roetti tables gets the Herman-Skillman ones.
  scat(2) = "Kr";
  phase(2) = table::kSctCR;
  amp(2) = table::kAmpCR;
  StartWithTables("{UP}{UP}{UP}{RET}");
  curvefit::TABLEMENU(29, absfile, -1, phase, scat, amp, 2, dest, width);
  EXPECT_EQ(phase(2), table::kSctHS);
  EXPECT_EQ(amp(2), table::kAmpHS);
  StartWithTables("{DOWN}{DOWN}{RET}");
  curvefit::TABLEMENU(29, absfile, -1, phase, scat, amp, 2, dest, width);
  StartWithTables("{DOWN}{DOWN}{DOWN}{DOWN}{UP}{UP}{UP}{UP}{ESC}");  // 6, 7, 2, 3, then back
  curvefit::TABLEMENU(29, absfile, -1, phase, scat, amp, 2, dest, width);
}

TEST_F(Tables, SettingsMenuChangesAShellAndTheDestination) {
  REQUIRE_SHARED_DATA();
  // Shell 1: scatterer Cu, phase from a FEFF file (the amplitude follows,
  // after a key); shell 2: "*SKIP" at the amplitude's FEFF prompt gives
  // TLAMPCR.PAR, validated for O.  The destination: a file, width 100.
  StartWithTables(
      "{RET}Cu{RET}Ffeff0001.dat{RET}x"
      "{DOWN}{RET}{RET}2F*SKIP{RET}"
      "{UP}{UP}{UP}{RET}FLSQ.LST{RET}100{RET}{ESC}");
  rt::Array<std::string> phase(6), scat(6), amp(6);
  std::string absfile, dest;
  std::int16_t width = 0;
  curvefit::TABLEMENU(29, absfile, -1, phase, scat, amp, 2, dest, width);
  EXPECT_EQ(scat(1), "Cu");
  EXPECT_EQ(phase(1), "feff0001.dat");
  EXPECT_EQ(amp(1), "feff0001.dat");
  EXPECT_EQ(scat(2), "O ");
  EXPECT_EQ(phase(2), table::kSwK25Sph);
  EXPECT_EQ(amp(2), table::kAmpCR);
  EXPECT_EQ(dest, "LSQ.LST");
  EXPECT_EQ(width, 100);
  const auto rows = libtest::Rows(Screen());
  EXPECT_NE(rows[5].find("ｼｪﾙ 1  Cu     Feff (feff0001.dat)        Feff (feff0001.dat)"), std::string::npos)
      << rows[5];
  EXPECT_NE(rows[6].find("平面波, C.-R.波動関数"), std::string::npos) << rows[6];
  EXPECT_NE(rows[2].find("最小2乗法詳細出力先  LSQ.LST"), std::string::npos) << rows[2];
}

TEST_F(Tables, ListingDestination) {
  rt::HeadlessSetup env;
  env.env = {{"PRNLEN", "136"}, {"PRNCTRL", "ESC/P"}};
  env.printer = (b / "printer.out").string();
  libtest::WriteHost(a / "OLD.LST", "fit 1\r\n");
  StartWithTables("SPFOLD.LST{RET}{RET}", env);
  lib::PRNSETUP();
  std::string dest = "X.LST";
  std::int16_t width = 120;
  curvefit::LSQOUTSEL(dest, width);
  EXPECT_EQ(dest, "");
  EXPECT_EQ(width, 120);  // the width stays
  curvefit::LSQOUTSEL(dest, width);
  EXPECT_EQ(dest, "PRN");
  EXPECT_EQ(width, 136);  // the printer's columns
  width = 0;
  const long beeps = Beeps();
  curvefit::LSQOUTSEL(dest, width);
  EXPECT_EQ(dest, "OLD.LST");
  EXPECT_EQ(width, 80);  // 0 offered as 80
  EXPECT_NE(Screen().find("注意 : 同名のファイルが既に存在します。"), std::string::npos);
  EXPECT_EQ(Beeps() - beeps, 1);
}

// Without a printer the listing cannot go to it: P is refused with a
// message and the menu asks again.
TEST_F(Tables, ListingToAPrinterThatIsNotThere) {
  StartWithTables("PS");
  std::string dest = "X.LST";
  std::int16_t width = 120;
  const long beeps = Beeps();
  curvefit::LSQOUTSEL(dest, width);
  EXPECT_EQ(dest, "");
  EXPECT_EQ(Beeps() - beeps, 1);
  EXPECT_NE(Screen().find("プリンタが接続されていません。"), std::string::npos) << Screen();
}

}  // namespace
