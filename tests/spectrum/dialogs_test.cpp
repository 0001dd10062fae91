// QEVOMIR's dialogues driven as a user drives them, on scratch drives: the
// settings lines and the settings file in both places, the output base name
// with its warnings, the free-space check, the open sequence of an output
// (overwrite, ignore, "*SKIP" after a refused name), the header boxes, the
// conditions screen and the smoothing parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "library/dialogs.h"
#include "library/theory.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "spectrum/prnrecf.h"
#include "spectrum/prnrecx.h"
#include "spectrum/qevomio_dialog.h"
#include "spectrum/qevphio_ft.h"
#include "spectrum/qevphio_screens.h"
#include "spectrum/qevsub_cond.h"
#include "tests/library/console_fixture.h"

namespace {

using namespace spectrum;
using libtest::Count;
using libtest::ReadHost;
using libtest::Sjis;
using libtest::WriteHost;
namespace fs = libtest::fs;

// n horizontal line glyphs as the snapshots show them.
std::string Line(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "─";
  return s;
}

class Qev : public libtest::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    lib::detail::ResetParfile();
    CorrectionFlags() = {};
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    lib::detail::ResetParfile();
  }
};

// ---------------------------------------------------------------------------
// Settings

TEST(SysLine, KeysRangesAndForms) {
  struct Case {
    const char* line;
    std::function<bool(const CONDREC&, const FTHDR&)> holds;
    const char* what;
  } cases[] = {
      {"SPOINT=6", [](auto& c, auto&) { return c.SPOINT == 7; }, "even raised"},
      {"SPOINT=52", [](auto& c, auto&) { return c.SPOINT == 0; }, "above 51 ignored"},
      {"SPOINT=4.6", [](auto& c, auto&) { return c.SPOINT == 5; }, "rounded first"},
      {"STMAX=9", [](auto& c, auto&) { return c.STMAX == 32760; }, "below 10 ignored"},
      {"STMAX=15", [](auto& c, auto&) { return c.STMAX == 10; }, "down to tens"},
      {"STMAX=40000", [](auto& c, auto&) { return c.STMAX == 32760; }, "beyond int16 is 0"},
      {"KINTV=0.2", [](auto& c, auto&) { return c.KINTV == 0.2f; }, "upper end"},
      {"KINTV=0.25", [](auto& c, auto&) { return c.KINTV == 0.05f; }, "too wide"},
      {"kintv = 0.013", [](auto& c, auto&) { return c.KINTV == 0.013f; }, "not rounded, any case"},
      {"MANUFT=no", [](auto& c, auto&) { return c.MANUFT == 0; }, "no upper-cased"},
      {"MANUFT=0", [](auto& c, auto&) { return c.MANUFT == 1; }, "anything else manual"},
      {"ORDER=7", [](auto& c, auto&) { return c.ORDER == 5; }, "order too high"},
      {"  ORDER =  2  ", [](auto& c, auto&) { return c.ORDER == 2; }, "blanks"},
      {"ORDER=x", [](auto& c, auto&) { return c.ORDER == 5; }, "malformed is 0"},
      {"WEIGHT=0", [](auto& c, auto&) { return c.WEIGHT == 0; }, "weight 0"},
      {"EXTMETH=3", [](auto& c, auto&) { return c.EXTMETH == 0; }, "method 3"},
      {"EXTMETH=2", [](auto& c, auto&) { return c.EXTMETH == 2; }, "method 2"},
      {"FTRMIN=-1", [](auto&, auto& f) { return f.rmin == 0.5f; }, "negative rmin"},
      {"FTRMIN=0", [](auto&, auto& f) { return f.rmin == 0.0f; }, "rmin 0"},
      {"FTRMAX=0", [](auto& c, auto&) { return c.FTRMAX == 5.0f; }, "rmax 0"},
      {"FTRINTV=0.02", [](auto&, auto& f) { return f.dr == 0.02f; }, "dr"},
      {"FTRINTV=0", [](auto&, auto& f) { return f.dr == 0.01f; }, "dr 0"},
      {"PRNOFF=YES", [](auto& c, auto&) { return c.RPTON == 0; }, "report off"},
      {"PRNOFF=NO", [](auto& c, auto&) { return c.RPTON == -1; }, "report stays"},
      {"ORDER 3", [](auto& c, auto&) { return c.ORDER == 5; }, "no ="},
      {"COLOR=3", [](auto& c, auto&) { return c.ORDER == 5 && c.WEIGHT == 4; }, "unknown key"},
  };
  for (const Case& k : cases) {
    CONDREC c;
    CONDSTART(c);
    FTHDR f;
    f.rmin = 0.5f;
    f.dr = 0.01f;
    SysLine(k.line, f, c);
    EXPECT_TRUE(k.holds(c, f)) << k.what << ": " << k.line;
  }
  // COPYOFF: each line sets every flag; the last line counts.
  CONDREC c;
  CONDSTART(c);
  FTHDR f;
  SysLine("COPYOFF=1346", f, c);
  SysLine("COPYOFF=25", f, c);
  const std::int16_t expect[] = {-1, 0, -1, -1, 0, -1};
  for (int d = 1; d <= 6; ++d) EXPECT_EQ(c.COPYON(d), expect[d - 1]) << d;
}

// The settings file in the current directory wins over the parameter
// directory's; with neither the start values stand and nothing is printed.
TEST_F(Qev, SettingsFileCurrentDirectoryThenParameterDirectory) {
  const std::string read_msg = "QEVOMIR.SYS を読み込みました。";
  rt::HeadlessSetup setup;
  setup.env = {{"PARADIR", "B:\\PAR"}};
  for (int round = 0; round < 3; ++round) {
    lib::detail::ResetParfile();
    Start("", setup);
    lib::CHIHDR chi;
    FTHDR ft;
    CONDREC c;
    SYSREAD(chi, ft, c);
    if (round == 0) {
      EXPECT_EQ(c.ORDER, 5);
      EXPECT_EQ(ft.scatterer, "O ");
      EXPECT_EQ(ft.taper_pct, 20.0f);
      EXPECT_EQ(ft.dr, 0.01f);
      EXPECT_EQ(Screen().find(read_msg), std::string::npos);
      WriteHost(b.path() / "PAR" / "QEVOMIR.SYS", "ORDER=3\r\nWEIGHT=9\r\nFTRMAX=8\r\n");
    } else if (round == 1) {
      EXPECT_EQ(c.ORDER, 3);
      EXPECT_EQ(c.WEIGHT, 4);  // out of range: left
      EXPECT_EQ(c.FTRMAX, 8.0f);
      EXPECT_NE(Screen().find(read_msg), std::string::npos);
      WriteHost(a.path() / "QEVOMIR.SYS", "ORDER=2\r\n");
    } else {
      EXPECT_EQ(c.ORDER, 2);
      EXPECT_EQ(c.FTRMAX, 5.0f);  // the parameter directory's file is not read
    }
    EXPECT_FALSE(rt::IsOpen(4));
  }
}

// ---------------------------------------------------------------------------
// Output base name, free space, open sequence

TEST_F(Qev, BaseNameWarningsListingAndBadNames) {
  WriteHost(b.path() / "OLD.CHI", "x");
  // An existing base + ".CHI" is only warned about; the base name is kept.
  Start("OLD{RET}");
  std::string base = "B:IN", out = "B:PREV.FT";
  OUTBASENAME(base, out);
  EXPECT_EQ(base, "B:OLD");
  EXPECT_EQ(rt::KeyText(9), "IN");
  EXPECT_EQ(rt::KeyText(10), "B:PREV");
  EXPECT_EQ(rt::KeyText(2), "*.CHI");
  EXPECT_NE(Screen().find("注意 : 同名のファイルが既に存在します。"), std::string::npos);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_FALSE(run->machine().text().key_row_shown());
  // A pattern lists the directory and asks again; a name DOS refuses asks
  // again with its message; "*skip" comes back at once.
  Start("*.CHI{RET}A+B{RET}*skip{RET}");
  base = "B:IN";
  OUTBASENAME(base, out);
  EXPECT_EQ(base, "B:*skip");
  EXPECT_NE(Screen().find("OLD"), std::string::npos);
  EXPECT_NE(Screen().find("ファイル名が不適切です。"), std::string::npos);
  EXPECT_EQ(Count(Screen(), " 出力ファイル名 (拡張子は付けない)"), 3);
}

TEST_F(Qev, FreeSpaceMustExceedTheNeed) {
  Start("");
  MountWithFreeSpace('B', b.path(), 1000);
  for (std::int32_t need : {999, 1000}) {
    fs::remove(b.path() / "X.CHI");
    rt::OpenStaged("B:X.CHI", 2);
    const std::int16_t r = DISKCHK(need, "B:X.CHI");
    EXPECT_EQ(r, need < 1000 ? -1 : 0) << need;
    EXPECT_EQ(rt::IsOpen(2), need < 1000);  // a shortage gives the new file up
    if (rt::IsOpen(2)) rt::Commit(2);
    EXPECT_EQ(fs::exists(b.path() / "X.CHI"), need < 1000);
  }
  EXPECT_NE(Screen().find("ディスクの残り容量が不足しています。 1000 バイト以上必要です。"),
            std::string::npos)
      << Screen();
}

// An existing chi file overwritten with [O]; an existing FT file left out
// with [I]; a refused name ([C]) answered "*SKIP" makes the bare name the
// base of the later outputs.
TEST_F(Qev, OpenSequenceOverwriteIgnoreAndSkip) {
  WriteHost(b.path() / "CU.CHI", std::string(5000, 'o'));
  WriteHost(b.path() / "CU.FT", "old");
  Start("O" "I" "C" "*SKIP{RET}");
  lib::CHIHDR chi;
  chi.n_points = 3;
  std::string base = "B:CU", out;
  ASSERT_EQ(OPENCHI(out, chi, base, lib::kChiAxisEnergy), -1);
  EXPECT_EQ(out, "B:CU.CHI");
  rt::Array<float> x(2001), y(2001);
  PUTCHI(chi, x, y, out);
  EXPECT_EQ(fs::file_size(b.path() / "CU.CHI"), 224u + 24u);
  const std::string bytes = ReadHost(b.path() / "CU.CHI");
  EXPECT_EQ(bytes.substr(0, 34), "EXAFS Chi(PhotoElectron Energy/eV)");
  EXPECT_EQ(bytes.substr(107, 3), "\r\n\x1A");

  FTHDR ft;
  ft.nr = 2;
  ASSERT_EQ(OPENFT(out, ft, base), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(ReadHost(b.path() / "CU.FT"), "old");
  EXPECT_EQ(base, "B:CU");
  EXPECT_NE(Screen().find("同名ファイル B:CU.FT が既に存在します。"), std::string::npos);

  // [C]: a new base name is asked; "*SKIP" leaves this output out.
  ASSERT_EQ(OPENFT(out, ft, base), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(base, "CU");
  EXPECT_EQ(ReadHost(b.path() / "CU.FT"), "old");
  EXPECT_FALSE(rt::IsOpen(2));
}

// "*END" at an output's base-name prompt ends the program: the report file
// and the printer placeholder are deleted.
TEST_F(Qev, EndAtAnOutputPromptIsTheNormalEnd) {
  WriteHost(b.path() / "CU.XAN", "old");
  WriteHost(a.path() / "QEVTEMP.$$$", "");
  WriteHost(a.path() / "QEVTEMP$.$$$", "");
  Start("C*END{RET}");
  SPECHDR h;
  SetField(h.title, std::string(kTitleMeasured) + kAxisEnergy);
  h.nb = 1;
  h.np = 20;
  rt::Array<SCANBLK> blocks(10);
  std::string base = "B:CU", out;
  const int code = run->Run([&] { OPENXAN(out, h, blocks, base); });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(fs::exists(a.path() / "QEVTEMP.$$$"));
  EXPECT_FALSE(fs::exists(a.path() / "QEVTEMP$.$$$"));
  EXPECT_EQ(ReadHost(b.path() / "CU.XAN"), "old");
  EXPECT_EQ(h.title.substr(0, 32), "Normalized XAS(Photon Energy/eV)");
}

// ---------------------------------------------------------------------------
// Header boxes

TEST_F(Qev, SpectrumBoxOfAnAngleFile) {
  Start("");
  SPECHDR h;
  SetField(h.title, std::string(kTitleMeasured) + kAxisAngle);
  SetField(h.sample, "Cu foil");
  SetField(h.instrument, "BL-7C");
  h.d_spacing = 3.1356f;
  h.source1 = 2.5f;
  h.source2 = 300.0f;
  h.nb = 2;
  h.np = 300;
  h.blocks_end = 20.0f;
  rt::Array<SCANBLK> blocks(10);
  blocks(1) = {25.0f, 0.05f, 1.0f, 100};
  blocks(2) = {30.0f, 0.025f, 2.0f, 200};
  PRNRECX(h, blocks);
  const auto rows = ScreenRows();
  EXPECT_EQ(rows[1], "┌ Ｘ線吸収スペクトル " + Line(28) + "┐");
  EXPECT_EQ(rows[2].substr(0, 19), "│試料 : Cu foil");
  EXPECT_NE(rows[5].find("d = 3.1356Å"), std::string::npos) << rows[5];
  EXPECT_NE(rows[6].find("リングエネルギー : 2.5 GeV        電流 : 300 mA"), std::string::npos);
  // Block 1 ends where block 2 starts, the last block where the header says.
  EXPECT_NE(rows[7].find("ブロック 1    25        - 30度         間隔  0.05度      100点    1秒積算"), std::string::npos) << rows[7];
  EXPECT_NE(rows[8].find("- 20度"), std::string::npos) << rows[8];
  EXPECT_NE(rows[8].find("200点"), std::string::npos);
  EXPECT_NE(rows[8].find("秒積算"), std::string::npos);
  EXPECT_EQ(rows[9].find("跳躍量"), std::string::npos);  // measured: no jump
  EXPECT_NE(rows[10].find("全データ数 : 300"), std::string::npos);
  EXPECT_EQ(rows[11], "└" + Line(38) + "┘");
  for (int r = 2; r <= 10; ++r) EXPECT_EQ(rows[r].substr(rows[r].size() - 3), "│") << r;
}

TEST_F(Qev, FtBoxOptionalLines) {
  FTHDR h;
  SetField(h.sample, "Cu foil");
  SetField(h.absorber, "Cu");
  SetField(h.edge, "K");
  SetField(h.source, "CU.CHI");
  SetField(h.scatterer, "3");
  SetField(h.amplitude, "*k3");
  h.smooth_width = 0.55f;
  h.smooth_passes = 30;
  h.kmin = 2.5f;
  h.kmax = 12.0f;
  h.rmin = 0;
  h.dr = 0.01f;
  h.nr = 501;
  Start("");
  PRNRECF(h);
  std::string s = Screen();
  EXPECT_NE(s.find("┌ EXAFS フーリエ変換 ────"), std::string::npos);
  EXPECT_NE(s.find("スムージング幅 0.55Å⁻¹   30 回"), std::string::npos) << s;
  EXPECT_NE(s.find("吸収原子位相補正  補正なし"), std::string::npos);
  EXPECT_NE(s.find("  後方散乱能補正  kの3乗"), std::string::npos);
  EXPECT_EQ(s.find("散乱原子 :"), std::string::npos);     // a k weight
  EXPECT_EQ(s.find("ハミングウィンドウ"), std::string::npos);  // taper 0
  EXPECT_EQ(s.find("吸収端補正量"), std::string::npos);     // dE0 0
  EXPECT_NE(s.find("フーリエ変換 k範囲 : 2.5 ─ 12 Å⁻¹"), std::string::npos) << s;
  EXPECT_NE(s.find("全データ数 : 501"), std::string::npos);
  SetField(h.scatterer, "O");
  h.taper_pct = 20.0f;
  h.de0_ev = -2.5f;
  Start("");
  PRNRECF(h);
  s = Screen();
  EXPECT_NE(s.find("散乱原子 : O"), std::string::npos);
  EXPECT_NE(s.find("ハミングウィンドウ  20 % 使用"), std::string::npos) << s;
  EXPECT_NE(s.find("フーリエ変換時吸収端補正量 :-2.5eV"), std::string::npos) << s;
}

TEST_F(Qev, FtSourceIsTheBareChiName) {
  lib::CHIHDR chi;
  SetField(chi.sample, "x");
  chi.smooth_passes = 12;
  FTHDR ft;
  // 表 ends in the byte 5Ch: no separator.
  CHI2FTHDR(chi, ft, Sjis("B:\\DATA\\表.CHI"));
  EXPECT_EQ(ft.source, Sjis("表.CHI") + std::string(6, ' '));
  EXPECT_EQ(ft.smooth_passes, 12);
  EXPECT_EQ(ft.sample.size(), 65u);
}

// ---------------------------------------------------------------------------
// Conditions screen

struct CondRun {
  CONDREC c;
  SPECHDR spec;
  lib::CHIHDR chi;
  FTHDR ft;
  std::string base, out;
  CondRun() {
    CONDSTART(c);
    SetField(spec.absorber, "CU");
    SetField(spec.edge, "K");
    SetField(ft.scatterer, "O");
    ft.dr = 0.01f;
    ft.taper_pct = 20;
    c.RPTON = 0;  // the report selection has tests of its own
  }
  void Edit(const std::string& input = "B:\\CUFOIL.XAS") {
    CONDEDIT(c, spec, chi, ft, base, out, input);
  }
};

TEST_F(Qev, ConditionsScreenShowsTheChoicesAndCorrectsTheRange) {
  // Base name from key 9, scatterer "5" refused, "cu" taken as Cu.
  Start("{F9}{RET}5{RET}cu{RET}{SNAP list}{ESC}");
  CondRun r;
  r.c.FTRMAX = 30.0f;
  r.Edit();
  EXPECT_EQ(r.base, "B:\\CUFOIL");
  EXPECT_EQ(r.ft.scatterer, "Cu");
  EXPECT_EQ(r.spec.absorber, "Cu");
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(r.c.SPOINT, 11);
  EXPECT_EQ(r.c.FTRMAX, 20.0f);  // 2001 points at most
  EXPECT_EQ(r.ft.abs_phase, "TLAPHHS1.PAR");
  EXPECT_EQ(r.ft.sct_phase, "SWK25SPH.PAR");
  EXPECT_EQ(r.ft.amplitude, "SWK25AMP.PAR");
  EXPECT_EQ(r.c.RPTON, 0);
  const auto rows = SnapRows("list");
  EXPECT_EQ(rows[1], "┌ 解析条件一覧 " + Line(31) + "┐");
  EXPECT_EQ(rows[2], "│仮のμo計算式  5次   重み  4                                                │");
  EXPECT_NE(rows[4].find("スムージング 11点"), std::string::npos) << rows[4];
  EXPECT_NE(rows[4].find("0.05Å⁻¹"), std::string::npos);
  EXPECT_NE(rows[7].find("H.-S.波動関数, l=1"), std::string::npos);
  EXPECT_NE(rows[9].find("球面波, K･L1端, r=2.5"), std::string::npos);
  EXPECT_NE(rows[10].find(" 0- 20Å"), std::string::npos) << rows[10];
  EXPECT_NE(rows[12].find("グラフィック画面コピー レポートなし"), std::string::npos) << rows[12];
  EXPECT_EQ(rows[13], "└ 変更終了 " + Line(33) + "┘");
  EXPECT_EQ(rows[14], "カーソルキー[↑],[↓]で変更する項目を選んで [ﾘﾀｰﾝ],  変更なし → [ESC]");
}

// Every editable line once, from the bottom up, then ESC; the changes are
// kept and carried to the next spectrum.
TEST_F(Qev, ConditionsScreenEditsEveryLine) {
  const std::string keys =
      "{F9}{RET}{RET}"                       // base name, scatterer kept (O)
      "{UP}{UP}{RET}"                        // 11: dr 0.02
      "0.02{RET}"
      "{UP}{RET}"                            // 10: rmin 0, rmax 3.004
      "0{RET}3.004{RET}"
      "{UP}{RET}K2{RET}"                     // 9: amplitude k^2
      "{UP}{RET}H"                           // 8: scatterer phase plane wave H.-S.
      "{UP}{RET}N"                           // 7: no absorber phase
      "{UP}{RET}"                            // 6: manual k range
      "{UP}{RET}100{RET}"                    // 5: pass limit
      "{UP}{RET}0.04{RET}0{RET}2.1{RET}"     // 4: step 0.04, points from 2.1 A
      "{UP}{RET}{RET}1"                      // 3: no default: RETURN beeps, then 1
      "{UP}{RET}3{RET}2{RET}"                // 2: order 3, weight 2
      "{SNAP edited}{ESC}";
  Start(keys);
  CondRun r;
  r.Edit();
  EXPECT_EQ(r.ft.dr, 0.02f);
  EXPECT_EQ(r.ft.rmin, 0.0f);
  EXPECT_FLOAT_EQ(r.c.FTRMAX, 3.0f);
  EXPECT_EQ(r.ft.amplitude, "*k2         ");
  EXPECT_EQ(r.ft.sct_phase, "TLSPHCR.PAR ");  // H.-S. serves oxygen (Z 8) with C.-R.'s table
  EXPECT_EQ(r.ft.abs_phase, std::string(12, ' '));
  EXPECT_EQ(r.c.MANUFT, 1);
  EXPECT_EQ(r.c.STMAX, 100);
  EXPECT_FLOAT_EQ(r.c.KINTV, 0.04f);
  EXPECT_EQ(r.c.SPOINT, 2 * static_cast<int>(std::nearbyint(0.7853982 / (0.04 * 2.1))) + 1);
  EXPECT_EQ(r.c.EXTMETH, 1);
  EXPECT_EQ(r.c.ORDER, 3);
  EXPECT_EQ(r.c.WEIGHT, 2);
  const auto rows = SnapRows("edited");
  EXPECT_NE(rows[2].find("3次   重み  2"), std::string::npos) << rows[2];
  EXPECT_NE(rows[3].find("松林法"), std::string::npos);
  EXPECT_NE(rows[5].find(" 100"), std::string::npos);
  EXPECT_NE(rows[6].find("マニュアル"), std::string::npos);
  EXPECT_NE(rows[7].find("補正なし"), std::string::npos);
  EXPECT_NE(rows[9].find("kの2乗"), std::string::npos);
  EXPECT_NE(rows[10].find(" 0- 3Å"), std::string::npos) << rows[10];
  EXPECT_NE(rows[11].find("0.02Å"), std::string::npos);
  // The next spectrum opens with these conditions; the user's choices stay.
  Start("{F9}{RET}{RET}{SNAP again}{ESC}");
  r.Edit("B:\\FEFOIL.XAS");
  EXPECT_EQ(r.base, "B:\\FEFOIL");
  EXPECT_EQ(r.c.ORDER, 3);
  EXPECT_EQ(r.ft.sct_phase, "TLSPHCR.PAR ");
  EXPECT_EQ(r.ft.amplitude, "*k2         ");
  EXPECT_NE(SnapRows("again")[6].find("マニュアル"), std::string::npos);
}

TEST_F(Qev, RangeAndStepQuestionsRefuseBadValues) {
  Start("{F9}{RET}{RET}{UP}{UP}{UP}{RET}0{RET}25{RET}{SNAP range}0{RET}3{RET}"  // beyond 2000 steps
        "{DOWN}{RET}0.001{RET}{SNAP step}0.01{RET}{ESC}");  // 3 A in 0.001 steps: too many
  CondRun r;
  r.Edit();
  EXPECT_FLOAT_EQ(r.c.FTRMAX, 3.0f);
  EXPECT_EQ(r.ft.dr, 0.01f);
  EXPECT_NE(Snap("range").find("範囲が不適当です"), std::string::npos);
  EXPECT_EQ(Count(Snap("step"), "計算点数が不適当になります"), 1);
  EXPECT_EQ(Beeps(), 2);
}

TEST_F(Qev, SmoothingPointsFromADistance) {
  struct Case {
    const char* keys;
    std::int16_t points;
  } cases[] = {
      {"0.05{RET}0{RET}2.1{RET}", 15},    // round(7.48) x 2 + 1
      {"0.3{RET}0.05{RET}8{RET}", 9},     // step refused, even points raised
      {"0.01{RET}0{RET}0{RET}0.5{RET}", 51},  // distance asked again, 51 at most
  };
  for (const Case& k : cases) {
    Start(k.keys);
    std::int16_t points = 11;
    float step = 0.05f;
    SMTHPARM(points, step);
    EXPECT_EQ(points, k.points) << k.keys;
  }
}

}  // namespace
