// BELUGO's conditions screen FTCOND on the headless run: the list as it is
// first shown, every line changed through its prompt or menu (with the
// values that are refused), the cursor's wrap, the stop question, the
// repairs on entry, a wave-number file's own edge shift, and the choices
// carried to the next file.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fourier/belugo.h"
#include "runtime/console.h"
#include "spectrum/qevphio.h"
#include "tests/fourier/belugo_fixture.h"

namespace {

using namespace belugo_test;
using fourier::FTCOND;
namespace table = spectrum::table;

class Conditions : public BelugoTest {
 protected:
  // FTCOND with keys on ft (and rmax), as the first job of a run has them.
  // fresh: the module state of a new run (else the run so far goes on).
  void Show(const std::string& keys, const Chi& c, spectrum::FTHDR& ft, float& rmax, bool fresh = true) {
    if (fresh) Reset();
    Start(keys);
    run->Run([&] {
      rt::Color(6);  // the program's colour since its start
      FTCOND(c.hdr, ft, rmax);
    });
  }
  Chi cu = EnergyChi(0.52, 0.05, 300, [](double k) { return std::sin(k); });
};

std::string Field(const std::string& f) {
  std::string s = f;
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

TEST_F(Conditions, FirstEntryShowsTheDefaultsWithTheCursorOnTheScatterer) {
  spectrum::FTHDR ft = FirstHeader(cu);
  ASSERT_EQ(ft.scatterer, std::string(2, '\0'));
  float rmax = 5.0f;
  Show("{SNAP cond}{ESC}", cu, ft, rmax);
  const auto rows = SnapRows("cond");
  EXPECT_EQ(rows[1], "┌ フーリエ変換条件一覧 ───────────────────────────┐");
  EXPECT_EQ(rows[2], "│吸収原子位相補正  H.-S.波動関数, l=1                                        │");
  EXPECT_EQ(rows[3], "│散乱原子位相補正  球面波, K･L1端, r=2.5                                     │");
  EXPECT_EQ(rows[4], "│  後方散乱能補正  球面波, K･L1端, r=2.5                                     │");
  EXPECT_EQ(rows[5], "│散乱原子   O                                                                │");
  EXPECT_EQ(rows[6], "│吸収端補正  0 eV                                                            │");
  EXPECT_EQ(rows[7], "│ハミング窓関数割合  20%                                                     │");
  EXPECT_EQ(rows[8], "│フーリエ変換距離範囲  0- 5Å                                                │");
  EXPECT_EQ(rows[9], "│            距離間隔  0.01Å                                                │");
  EXPECT_EQ(rows[10], "└ 変更終了 ─────────────────────────────────┘");
  EXPECT_EQ(rows[11], "カーソルキー[↑],[↓]で変更する項目を選んで [ﾘﾀｰﾝ],  変更なし → [ESC]");
  EXPECT_EQ(ft.scatterer, "O ");
  EXPECT_EQ(ft.abs_phase, table::kAbsHS1);
  EXPECT_EQ(ft.sct_phase, table::kSwK25Sph);
  EXPECT_EQ(ft.amplitude, table::kSwK25Amp);
  EXPECT_EQ(ft.absorber, "Cu");
  // ESC leaves at once: the scatterer line is still highlighted, the
  // others in the normal colour; the cursor on row 12.
  const auto& text = run->machine().text();
  EXPECT_EQ(text.At(5, 3).attr, 14);
  EXPECT_EQ(text.At(4, 3).attr, 6);
  EXPECT_EQ(text.cursor().row, 12);
  // The box is 80 columns wide: the right frame stands in columns 79-80.
  for (int row = 2; row <= 9; ++row) {
    EXPECT_EQ(text.At(row, 79).kind, pc98::Cell::Kind::kLeft) << row;
    EXPECT_EQ(text.At(row, 79).jis, text.At(2, 1).jis) << row;
  }
}

TEST_F(Conditions, EveryLineChangedThroughItsPrompt) {
  struct Case {
    const char* what;
    std::string keys;  // after the screen is up, cursor on line 5
    int row;           // the row whose text is checked
    std::string shown; // its text from column 3 on, trailing blanks left off
    long beeps;
    std::function<void(const spectrum::FTHDR&, float)> check;
  } cases[] = {
      {"absorber phase C.-R.", "{UP}{UP}{UP}{RET}C{ESC}", 2, "吸収原子位相補正  C.-R.波動関数, l=1", 0,
       [](const spectrum::FTHDR& f, float) {
         EXPECT_EQ(f.abs_phase, table::kAbsCR1);
         EXPECT_EQ(fourier::STATE().flag_abs, 1);
       }},
      // H.-S. plane waves do not serve oxygen (Z 8): the rule takes C.-R.
      {"scatterer phase H.-S. for O", "{UP}{UP}{RET}H{ESC}", 3, "散乱原子位相補正  平面波, C.-R.波動関数", 0,
       [](const spectrum::FTHDR& f, float) { EXPECT_EQ(f.sct_phase, table::kSctCR); }},
      {"amplitude k^2", "{UP}{RET}K2{RET}{ESC}", 4, "  後方散乱能補正  kの2乗", 0,
       [](const spectrum::FTHDR& f, float) { EXPECT_EQ(Field(f.amplitude), "*k2"); }},
      {"scatterer fe, after 5, He and Xx", "{RET}5{RET}He{RET}Xx{RET}fe{RET}{ESC}", 5, "散乱原子   Fe", 3,
       [](const spectrum::FTHDR& f, float) {
         EXPECT_EQ(f.scatterer, "Fe");
         EXPECT_EQ(f.sct_phase, table::kSwK25Sph);
         EXPECT_EQ(f.amplitude, table::kSwK25Amp);
       }},
      {"scatterer 4: k^4 and no tables", "{RET}4{RET}{ESC}", 4, "  後方散乱能補正  kの4乗", 0,
       [](const spectrum::FTHDR& f, float) {
         EXPECT_EQ(f.scatterer, "4 ");
         EXPECT_EQ(Field(f.abs_phase), "");
         EXPECT_EQ(Field(f.sct_phase), "");
         EXPECT_EQ(Field(f.amplitude), "*k4");
       }},
      // A weight typed after another one replaces it.
      {"scatterer 2, then 3: k^3", "{RET}2{RET}{RET}3{RET}{ESC}", 4, "  後方散乱能補正  kの3乗", 0,
       [](const spectrum::FTHDR& f, float) {
         EXPECT_EQ(f.scatterer, "3 ");
         EXPECT_EQ(Field(f.amplitude), "*k3");
       }},
      {"edge shift", "{DOWN}{RET}2.5{RET}{ESC}", 6, "吸収端補正  2.5 eV", 0,
       [](const spectrum::FTHDR& f, float) { EXPECT_EQ(f.de0_ev, 2.5f); }},
      // The prompt offers 20, not the percentage there was.
      {"window: RETURN alone", "{DOWN}{DOWN}{RET}{RET}{ESC}", 7, "ハミング窓関数割合  20%", 0,
       [](const spectrum::FTHDR& f, float) { EXPECT_EQ(f.taper_pct, 20.0f); }},
      {"window: 101 and -1 asked again", "{DOWN}{DOWN}{RET}101{RET}-1{RET}100{RET}{ESC}", 7,
       "ハミング窓関数割合 100%", 0, [](const spectrum::FTHDR& f, float) { EXPECT_EQ(f.taper_pct, 100.0f); }},
      // A percentage that needs more than three characters is shown whole.
      {"window 12.5", "{DOWN}{DOWN}{RET}12.5{RET}{ESC}", 7, "ハミング窓関数割合 12.5%", 0,
       [](const spectrum::FTHDR& f, float) { EXPECT_EQ(f.taper_pct, 12.5f); }},
      {"window 12.5, then 5", "{DOWN}{DOWN}{RET}12.5{RET}{RET}5{RET}{ESC}", 7, "ハミング窓関数割合   5%", 0,
       [](const spectrum::FTHDR& f, float) { EXPECT_EQ(f.taper_pct, 5.0f); }},
      // rmax onto the dr grid from rmin: round(2.5) = 2 (ties to even).
      {"r range", "{DOWN}{DOWN}{DOWN}{RET}0{RET}0.2{RET}0{RET}1.25{RET}{ESC}", 8,
       "フーリエ変換距離範囲  0- 1Å", 1, [](const spectrum::FTHDR& f, float rmax) {
         EXPECT_EQ(f.rmin, 0.0f);
         EXPECT_EQ(rmax, 1.0f);
       }},
      {"r range with rmin below 0", "{DOWN}{DOWN}{DOWN}{RET}-3{RET}4{RET}{ESC}", 8, "フーリエ変換距離範囲  0- 4Å", 0,
       [](const spectrum::FTHDR& f, float rmax) {
         EXPECT_EQ(f.rmin, 0.0f);
         EXPECT_EQ(rmax, 4.0f);
       }},
      // 0.1 would give 16 points over 0..1.5 but 0.0001 more than 2001.
      {"r step", "{DOWN}{DOWN}{DOWN}{DOWN}{RET}0.0001{RET}0.1{RET}{ESC}", 9, "            距離間隔  0.1Å", 1,
       [](const spectrum::FTHDR& f, float rmax) {
         EXPECT_EQ(f.dr, 0.1f);
         EXPECT_EQ(rmax, 1.5f);
       }},
      {"r step too large", "{DOWN}{DOWN}{DOWN}{DOWN}{RET}2{RET}0.25{RET}{ESC}", 9, "            距離間隔  0.25Å", 1,
       [](const spectrum::FTHDR& f, float) { EXPECT_EQ(f.dr, 0.25f); }},
      // The cursor wraps: up from line 2 to "変更終了", down from it to line 2.
      {"wrap up to the end line", "{UP}{UP}{UP}{UP}{RET}", 5, "散乱原子   O", 0, nullptr},
      {"wrap down to line 2", "{UP}{UP}{UP}{UP}{DOWN}{RET}C{ESC}", 2, "吸収原子位相補正  C.-R.波動関数, l=1", 0,
       nullptr},
      {"keys that are no command beep", "xQ{LEFT}{ESC}", 5, "散乱原子   O", 3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spectrum::FTHDR ft = FirstHeader(cu);
    ft.dr = c.row == 8 && c.keys.find("1.25") != std::string::npos ? 0.5f : 0.01f;
    if (c.row == 9) ft.dr = 0.05f;
    float rmax = c.row == 9 ? 1.5f : 5.0f;
    ft.taper_pct = 35.0f;
    Show(c.keys, cu, ft, rmax);
    const auto rows = ScreenRows();
    std::string shown = rows[static_cast<std::size_t>(c.row)];
    // "│" + text + blanks + "│": the text from column 3.
    ASSERT_GE(shown.size(), 3u);
    shown = shown.substr(std::string("│").size());
    shown = shown.substr(0, shown.rfind("│"));
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(Beeps(), c.beeps);
    if (c.check) c.check(ft, rmax);
  }
}

TEST_F(Conditions, RefusedRangesSayWhy) {
  spectrum::FTHDR ft = FirstHeader(cu);
  float rmax = 5.0f;
  Show("{DOWN}{DOWN}{DOWN}{RET}3{RET}1{RET}{SNAP range}0{RET}5{RET}{DOWN}{RET}0.001{RET}{SNAP step}0.01{RET}{ESC}", cu,
       ft, rmax);
  EXPECT_NE(Snap("range").find("範囲が不適当です"), std::string::npos) << Snap("range");
  EXPECT_NE(Snap("step").find("計算点数が不適当になります"), std::string::npos) << Snap("step");
  EXPECT_EQ(rmax, 5.0f);
  EXPECT_EQ(ft.dr, 0.01f);
  EXPECT_EQ(Beeps(), 2);
  // The prompts appear from row 13 and are cleared after each edit.
  EXPECT_EQ(ScreenRows()[13], "");
}

TEST_F(Conditions, TheStopQuestionDeclinedGoesOn) {
  spectrum::FTHDR ft = FirstHeader(cu);
  float rmax = 5.0f;
  Show("{CTRL-C}{SNAP stop}N{RET}{SNAP after}{ESC}", cu, ft, rmax);
  EXPECT_NE(SnapRows("stop")[13].find("中止してよろしいですか ?"), std::string::npos) << Snap("stop");
  EXPECT_EQ(SnapRows("after")[13], "");
  EXPECT_EQ(SnapRows("after")[5].substr(0, std::string("│散乱原子   O").size()), "│散乱原子   O");
}

TEST_F(Conditions, EntryRepairsTheRRangeAndTakesAWaveNumberFilesShift) {
  struct Case {
    float rmin, rmax, dr;
    float want_rmin, want_rmax;
  } cases[] = {
      {6.0f, 2.0f, 0.01f, 2.0f, 6.0f},    // exchanged
      {0.0f, 5.0f, 0.001f, 0.0f, 2.0f},   // 5001 points: rmax = rmin + 2000 dr
      {1.0f, 1.0f, 0.01f, 1.0f, 21.0f},   // one point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rmax);
    spectrum::FTHDR ft = FirstHeader(cu);
    ft.rmin = c.rmin;
    ft.dr = c.dr;
    float rmax = c.rmax;
    Show("{ESC}", cu, ft, rmax);
    EXPECT_EQ(ft.rmin, c.want_rmin);
    EXPECT_FLOAT_EQ(rmax, c.want_rmax);
  }
  // A wave-number file: its own shift on every entry, also after another
  // was typed on an earlier pass.
  const Chi wave = WaveChi(0.05f, 0.05f, 300, 3.5f, [](double k) { return std::sin(k); });
  spectrum::FTHDR ft = FirstHeader(wave);
  float rmax = 5.0f;
  Show("{DOWN}{RET}12{RET}{ESC}", wave, ft, rmax);
  EXPECT_EQ(ft.de0_ev, 12.0f);
  Show("{SNAP again}{ESC}", wave, ft, rmax, false);
  EXPECT_EQ(ft.de0_ev, 3.5f);
  EXPECT_NE(Snap("again").find("吸収端補正  3.5 eV"), std::string::npos);
}

TEST_F(Conditions, AChoiceIsKeptAndValidatedForTheNextFileADefaultWorkedOutAgain) {
  spectrum::FTHDR ft = FirstHeader(cu);
  float rmax = 5.0f;
  // The user chooses C.-R. for the absorber phase of Cu (29).
  Show("{UP}{UP}{UP}{RET}C{ESC}", cu, ft, rmax);
  ASSERT_EQ(ft.abs_phase, table::kAbsCR1);
  // The next file's absorber Mg (12) keeps it; Ba (56) gets H.-S.
  Chi mg = cu;
  mg.hdr.absorber = "mg";
  spectrum::CHI2FTHDR(mg.hdr, ft, "B:MG.CHI");
  Show("{ESC}", mg, ft, rmax, false);
  EXPECT_EQ(ft.absorber, "Mg");
  EXPECT_EQ(ft.abs_phase, table::kAbsCR1);
  Chi ba = cu;
  ba.hdr.absorber = "Ba";
  spectrum::CHI2FTHDR(ba.hdr, ft, "B:BA.CHI");
  Show("{ESC}", ba, ft, rmax, false);
  EXPECT_EQ(ft.abs_phase, table::kAbsHS1);
  // The scatterer phase stayed a default: an L3 edge gets the L table.
  Chi pt = cu;
  pt.hdr.absorber = "Pt";
  pt.hdr.edge = "L3";
  spectrum::CHI2FTHDR(pt.hdr, ft, "B:PT.CHI");
  Show("{ESC}", pt, ft, rmax, false);
  EXPECT_EQ(ft.sct_phase, table::kSwL25Sph);
  EXPECT_EQ(ft.amplitude, table::kSwL25Amp);
}

// A k weight typed at the scatterer line gives "*k" and that weight; what
// the user then chooses in the amplitude menu stays on the next entry and
// for the next file, until another weight is typed.  A percentage set before is shown as it is on entry.
TEST_F(Conditions, ATypedKWeightAndAMenuChoiceAfterItStay) {
  spectrum::FTHDR ft = FirstHeader(cu);
  float rmax = 5.0f;
  Show("{RET}2{RET}{ESC}", cu, ft, rmax);
  EXPECT_EQ(Field(ft.amplitude), "*k2");
  EXPECT_EQ(fourier::STATE().flag_amp, 0);
  // No correction chosen in the menu: kept although the scatterer is 2.
  Show("{UP}{RET}N{ESC}", cu, ft, rmax, false);
  EXPECT_EQ(Field(ft.amplitude), "");
  Show("{SNAP again}{ESC}", cu, ft, rmax, false);
  EXPECT_EQ(Field(ft.amplitude), "");
  EXPECT_NE(SnapRows("again")[4].find("補正なし"), std::string::npos) << SnapRows("again")[4];
  // RETURN on the weight shown changes nothing; a new weight typed is the latest word.
  Show("{RET}{RET}{ESC}", cu, ft, rmax, false);
  EXPECT_EQ(Field(ft.amplitude), "");
  Show("{RET}3{RET}{ESC}", cu, ft, rmax, false);
  EXPECT_EQ(Field(ft.amplitude), "*k3");
  Show("{RET}2{RET}{ESC}", cu, ft, rmax, false);
  EXPECT_EQ(Field(ft.amplitude), "*k2");
  // k^3 from the menu, kept for the next file.
  Show("{UP}{RET}K3{RET}{ESC}", cu, ft, rmax, false);
  EXPECT_EQ(Field(ft.amplitude), "*k3");
  spectrum::CHI2FTHDR(cu.hdr, ft, "B:NEXT.CHI");
  ft.taper_pct = 12.5f;
  Show("{SNAP next}{ESC}", cu, ft, rmax, false);
  EXPECT_EQ(Field(ft.amplitude), "*k3");
  EXPECT_EQ(ft.scatterer, "2 ");
  EXPECT_NE(SnapRows("next")[7].find("ハミング窓関数割合 12.5%"), std::string::npos) << SnapRows("next")[7];
}

}  // namespace
