// The console questions as a user meets them: the any-key wait, yes/no, the
// one-key menu (special keys, function keys and double-byte characters are
// invalid keys), the value prompts with their tables of answers, the stop
// question declined and accepted at every kind of prompt with the printer
// placeholder, the value read-out and the cursor help screen.
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "library/prompts.h"
#include "pc98/machine.h"
#include "runtime/console.h"
#include "runtime/stop.h"

namespace {

using libtest::ConsoleTest;
using libtest::Count;
using libtest::ReadHost;
using libtest::Sjis;
using libtest::WriteHost;

namespace fs = libtest::fs;
using Prompts = ConsoleTest;

const std::string kAnyKey = "何かキーを押してください";
const std::string kStopQuestion = "中止してよろしいですか ?";
const std::string kStopped = "実行を中止します。";

TEST_F(Prompts, AnyKeyErasesItsPromptAndTakesSpecialKeysWhole) {
  Start("{HELP}x");
  rt::Print("abc", rt::kNoEnd);
  lib::ANYKEY();
  lib::ANYKEY();
  // The prompt stood behind "abc" and is erased with it up to the cursor.
  EXPECT_EQ(ScreenRows()[1], "");
  EXPECT_EQ(rt::Pos(), 1);
  EXPECT_EQ(run->machine().keyboard().size(), 0u);
}

TEST_F(Prompts, WaitReadyCompletesTheSentenceOnOneLine) {
  Start("{SNAP ready}x");
  lib::WAITREADY();
  EXPECT_EQ(SnapRows("ready")[1], "準備ができたら" + kAnyKey);
  EXPECT_EQ(ScreenRows()[1], "");
}

TEST_F(Prompts, YesNoTakesOnlyYAndNAsCharacters) {
  struct Case {
    const char* keys;
    int result;
    long beeps;
    const char* shown;
  } cases[] = {
      {"y", -1, 0, "Go on ?  Yes or No  Yes"},
      {"N", 0, 0, "Go on ?  Yes or No  No"},
      // HELP, ROLL UP and f1 (whose text is "Y") are keys of their own;
      // ズ (83h 59h) is one double-byte key, never its trail byte "Y".
      {"{HELP}{ROLLUP}{F1}ズx{RET}n", 0, 6, "Go on ?  Yes or No  No"},
  };
  for (const Case& c : cases) {
    Start(c.keys);
    rt::SetKey(1, "Y");
    EXPECT_EQ(lib::YESNO("Go on ?"), c.result) << c.keys;
    EXPECT_EQ(Beeps(), c.beeps) << c.keys;
    EXPECT_EQ(ScreenRows()[1], c.shown) << c.keys;
    EXPECT_EQ(rt::CsrLin(), 2) << c.keys;
    EXPECT_FALSE(rt::StopArmed()) << c.keys;
  }
}

TEST_F(Prompts, SelMenuTable) {
  struct Case {
    const char* keys;
    const char* valid;
    const char* dflt;
    const char* choice;
    long beeps;
  } cases[] = {
      {"{RET}f", "FBC", "", "F", 1},  // RETURN without a default is invalid
      {"{RET}", "SPF", "S", "S", 0},
      {"x7{RET}", "012", "1", "1", 2},
      {"{HELP}{ROLLUP}o", "CDXFSIQO", "", "O", 2},  // HELP is not "O", ROLL UP not "Q"
      {"ェb", "FBC", "", "B", 1},                   // ェ is 83h 46h: not "F"
      {"{F2}c", "FBC", "", "C", 1},                 // f2 types no text here
  };
  for (const Case& c : cases) {
    Start(c.keys);
    rt::SetKey(2, "F");
    EXPECT_EQ(lib::SELMENU(c.valid, c.dflt), c.choice) << c.keys;
    EXPECT_EQ(Beeps(), c.beeps) << c.keys;
    EXPECT_EQ(rt::CsrLin(), 2) << c.keys;
    EXPECT_FALSE(rt::StopArmed()) << c.keys;
  }
}

TEST_F(Prompts, SelMenuShowsTheDefaultHighlightedAndTheLastKeyTyped) {
  Start("{SNAP dflt}x{SNAP typed}{RET}");
  rt::Color(6);
  EXPECT_EQ(lib::SELMENU("SPF", "S"), "S");
  EXPECT_EQ(SnapRows("dflt")[1], "選択してください  S");
  EXPECT_EQ(SnapRows("typed")[1], "選択してください  X");  // x echoed over the default
  const pc98::TextScreen& t = run->machine().text();
  // "選択してください  " takes 18 columns; the answer is in column 19, in colour 6.
  EXPECT_EQ(t.At(1, 19).ank, 'S');
  EXPECT_EQ(t.At(1, 19).attr, 6);
  EXPECT_EQ(rt::CurrentColor(), 6);
}

TEST_F(Prompts, SelMenuHighlightsTheDefaultWhileItWaits) {
  Start("{SNAP wait}{RET}");
  rt::Color(6);
  // The colour of the default is looked at when the first key is read.
  struct Probe : pc98::Frontend {
    explicit Probe(pc98::Frontend* next) : next(next) {}
    void Pump(pc98::Machine& m, PumpMode mode) override {
      if (mode == PumpMode::kWait && attr < 0) attr = m.text().At(1, 19).attr;
      next->Pump(m, mode);
    }
    pc98::Frontend* next;
    int attr = -1;
  } probe(&run->frontend());
  run->machine().AttachFrontend(&probe);
  EXPECT_EQ(lib::SELMENU("SPF", "S"), "S");
  run->machine().AttachFrontend(&run->frontend());
  EXPECT_EQ(probe.attr, 14);
}

TEST_F(Prompts, StopQuestionDeclinedAtEveryPromptGoesOn) {
  // CTRL+C and STOP at each of the waits that trap them; the answer "n"
  // (or an empty line) makes the question vanish and the prompt go on.
  struct Case {
    const char* keys;
    std::function<void()> ask;
  } cases[] = {
      {"{CTRL-C}n{RET}x", [] { lib::ANYKEY(); }},
      {"{STOP}{RET}x", [] { lib::ANYKEY(); }},
      {"{CTRL-C}no{RET}y", [] { EXPECT_EQ(lib::YESNO("Q"), -1); }},
      {"{STOP}n{RET}y", [] { EXPECT_EQ(lib::YESNO("Q"), -1); }},
      {"{CTRL-C}{RET}f", [] { EXPECT_EQ(lib::SELMENU("FBC", ""), "F"); }},
      {"{STOP}n{RET}f", [] { EXPECT_EQ(lib::SELMENU("FBC", ""), "F"); }},
  };
  for (const Case& c : cases) {
    Start(c.keys);
    WriteHost(a / "QEVTEMP$.$$$", "");
    EXPECT_EQ(run->Run(c.ask), 0) << c.keys;
    const std::string screen = Screen();
    EXPECT_EQ(screen.find(kStopQuestion), std::string::npos) << c.keys << "\n" << screen;
    EXPECT_EQ(screen.find(kStopped), std::string::npos) << c.keys;
    EXPECT_TRUE(fs::exists(a / "QEVTEMP$.$$$")) << c.keys;
  }
}

TEST_F(Prompts, StopQuestionAcceptedAtEveryPromptEndsAndRemovesThePlaceholder) {
  struct Case {
    const char* keys;
    std::function<void()> ask;
  } cases[] = {
      {"{CTRL-C}y{RET}", [] { lib::ANYKEY(); }},
      {"{STOP}Yes{RET}", [] { lib::ANYKEY(); }},
      {"{CTRL-C}y{RET}", [] { (void)lib::YESNO("Q"); }},
      {"{STOP}y{RET}", [] { (void)lib::YESNO("Q"); }},
      {"{CTRL-C}Y{RET}", [] { (void)lib::SELMENU("FBC", ""); }},
      {"{STOP}y{RET}", [] { (void)lib::SELMENU("FBC", ""); }},
      {"{CTRL-C}y{RET}", [] { lib::WAITREADY(); }},
  };
  for (const Case& c : cases) {
    Start(std::string(c.keys) + "{SNAP asked}");
    WriteHost(a / "QEVTEMP$.$$$", "");
    bool returned = false;
    EXPECT_EQ(run->Run([&] {
      c.ask();
      returned = true;
    }),
              0)
        << c.keys;
    EXPECT_FALSE(returned) << c.keys;
    EXPECT_NE(Screen().find(kStopped), std::string::npos) << c.keys;
    EXPECT_FALSE(fs::exists(a / "QEVTEMP$.$$$")) << c.keys;
    EXPECT_GE(Beeps(), 1) << c.keys;
  }
}

TEST_F(Prompts, StopQuestionVanishesAndThePromptStaysWhereItWas) {
  Start("{CTRL-C}{SNAP asked}n{RET}{SNAP back}y");
  rt::Print("first line");
  EXPECT_EQ(lib::YESNO("Delete ?"), -1);
  const auto asked = SnapRows("asked");
  EXPECT_EQ(asked[2], "Delete ?  Yes or No");
  EXPECT_EQ(asked[3], "中止してよろしいですか ?");
  const auto back = SnapRows("back");
  EXPECT_EQ(back[3], "Delete ?  Yes or No");  // asked again on the stop question's line
  EXPECT_EQ(ScreenRows()[3], "Delete ?  Yes or No  Yes");
}

TEST_F(Prompts, StopKeyWaitContinuesAfterTheDeclinedQuestion) {
  Start("{STOP}{SNAP asked}n{RET}{SNAP back}x");
  lib::ANYKEY();
  EXPECT_EQ(SnapRows("asked")[1], kAnyKey);
  EXPECT_EQ(SnapRows("asked")[2], "中止してよろしいですか ?");
  // The wait goes on without the prompt being printed again.
  EXPECT_EQ(Count(Snap("back"), kAnyKey), 1);
  EXPECT_EQ(SnapRows("back")[2], "");
}

TEST_F(Prompts, RealValueAnswers) {
  struct Case {
    const char* keys;
    float dflt;
    float value;
    int bad_chars;
    int out_of_range;
  } cases[] = {
      {"1.5e{RET}", 5.0f, 1.5f, 0, 0},
      {"  -2.25  {RET}", 5.0f, -2.25f, 0, 0},
      {"{RET}", 0.5f, 0.5f, 0, 0},
      {"1,5{RET}3E2{RET}", 5.0f, 300.0f, 1, 0},
      {"abc{RET}x1{RET}.125{RET}", 5.0f, 0.125f, 2, 0},
      {"1e39{RET}7{RET}", 5.0f, 7.0f, 0, 1},
      {"0.1{RET}", 5.0f, 0.1f, 0, 0},
  };
  for (const Case& c : cases) {
    Start(c.keys);
    EXPECT_EQ(lib::DFINREAL("Width", c.dflt), c.value) << c.keys;
    EXPECT_EQ(Count(Screen(), "不適当な文字があります"), c.bad_chars) << c.keys;
    EXPECT_EQ(Count(Screen(), "入力できる範囲を越えています"), c.out_of_range) << c.keys;
    EXPECT_EQ(Beeps(), c.bad_chars + c.out_of_range) << c.keys;
  }
}

TEST_F(Prompts, RealPromptShowsTheDefaultAsANumberItem) {
  Start("{RET}{RET}");
  EXPECT_EQ(lib::DFINREAL("Width", 5.0f), 5.0f);
  EXPECT_EQ(lib::DFINREAL("Shift", -0.5f), -0.5f);
  EXPECT_EQ(ScreenRows()[1], "Width [ 5 ]");
  EXPECT_EQ(ScreenRows()[2], "Shift [-.5 ]");
  Start("2{SNAP typed}{RET}");
  (void)lib::DFINREAL("Width", 5.0f);
  EXPECT_EQ(SnapRows("typed")[1], "Width [ 5 ]  2");
}

TEST_F(Prompts, IntegerValueAnswers) {
  struct Case {
    const char* keys;
    std::int16_t dflt, lo, hi;
    std::int16_t value;
    int bad_chars;
    int out_of_range;
  } cases[] = {
      {"-32768{RET}", 0, 0, 0, -32768, 0, 0},
      {"32767{RET}", 0, 0, 0, 32767, 0, 0},
      {"1.5{RET}2e1{RET}12-3{RET}", 0, 0, 0, 12, 2, 0},
      {"70000{RET}-32769{RET}+8{RET}", 0, 0, 0, 8, 0, 2},
      {"{RET}", 9, 1, 6, 9, 0, 0},  // the default even outside the range
      {"7{RET}0{RET} 6 {RET}", 9, 1, 6, 6, 0, 2},
      {"99999999999999999999{RET}1{RET}", 9, 1, 6, 1, 0, 1},
  };
  for (const Case& c : cases) {
    Start(c.keys);
    std::int16_t lo = c.lo, hi = c.hi;
    EXPECT_EQ(lib::DFININT("Shells", c.dflt, lo, hi), c.value) << c.keys;
    if (c.lo == c.hi) {
      EXPECT_EQ(lo, -32768);
      EXPECT_EQ(hi, 32767);
    } else {
      EXPECT_EQ(lo, c.lo);
      EXPECT_EQ(hi, c.hi);
    }
    EXPECT_EQ(Count(Screen(), "不適当な文字があります"), c.bad_chars) << c.keys;
    EXPECT_EQ(Count(Screen(), "入力できる範囲を越えています"), c.out_of_range) << c.keys;
  }
  Start("{RET}");
  std::int16_t lo = 0, hi = 0;
  (void)lib::DFININT("Shells", 3, lo, hi);
  EXPECT_EQ(ScreenRows()[1], "Shells [ 3 ]");
}

TEST_F(Prompts, TextValueAnswers) {
  struct Case {
    const char* keys;
    const char* value;
    int redo;
  } cases[] = {
      {"{RET}", "Cu foil", 0},
      {"  Fe2O3  {RET}", "Fe2O3", 0},
      {"\"a, b\"{RET}", "a, b", 0},
      {"a,b{RET}c{RET}", "c", 1},
  };
  for (const Case& c : cases) {
    Start(c.keys);
    EXPECT_EQ(lib::DFINTEXT("Sample", "Cu foil"), c.value) << c.keys;
    EXPECT_EQ(Count(Screen(), "?Redo from start"), c.redo) << c.keys;
  }
  EXPECT_EQ(ScreenRows()[1], "Sample [Cu foil]  a,b");
}

TEST_F(Prompts, ShowValBlanksItsFieldAndClampsTheIndex) {
  Start("");
  rt::Array<float> k(1, 3);
  k(1) = 2.5f;
  k(3) = -12.25f;
  rt::Locate(11, 1);
  rt::Print(std::string(80, '#'), rt::kNoEnd);
  EXPECT_EQ(lib::SHOWVAL(11, 1, "k", k, "/A", 1), 1);
  // label, then the number item and the unit; blanks up to column 1+1+2+13.
  EXPECT_EQ(ScreenRows()[11], "k 2.5 /A" + std::string(17 - 8, ' ') + std::string(80 - 17, '#'));
  EXPECT_EQ(rt::CsrLin(), 12);
  // An index past the end reads the last point and is handed back clamped.
  EXPECT_EQ(lib::SHOWVAL(12, 2, "-", k, "", 7), 3);
  EXPECT_EQ(ScreenRows()[12], " --12.25");
  EXPECT_EQ(lib::SHOWVAL(13, 1, "x", k, "", -4), 1);
  // A label and unit near the right edge blank only up to column 80.
  rt::Locate(14, 1);
  rt::Print(std::string(80, '#'), rt::kNoEnd);
  (void)lib::SHOWVAL(14, 60, "label:", k, "unit", 3);
  const std::string row = ScreenRows()[14];
  EXPECT_EQ(row, std::string(59, '#') + "label:-12.25 unit");
}

TEST_F(Prompts, CursorHelpScreenAndWhatItPutsBack) {
  Start("{SNAP help}x");
  run->machine().graphics().Show(true);
  bool hidden_while_waiting = false;
  struct Probe : pc98::Frontend {
    Probe(pc98::Frontend* next, bool* hidden) : next(next), hidden(hidden) {}
    void Pump(pc98::Machine& m, PumpMode mode) override {
      if (mode == PumpMode::kWait) *hidden = !m.graphics().shown();
      next->Pump(m, mode);
    }
    pc98::Frontend* next;
    bool* hidden;
  } probe(&run->frontend(), &hidden_while_waiting);
  run->machine().AttachFrontend(&probe);
  lib::CURHELP(Sjis("[S] → 開始\r[E] → 終了"), 13);
  run->machine().AttachFrontend(&run->frontend());
  const auto rows = SnapRows("help");
  EXPECT_EQ(rows[13], "[S] → 開始");
  EXPECT_EQ(rows[14], "[E] → 終了");
  EXPECT_EQ(rows[15], "[Q] → コマンド入力終了");
  EXPECT_EQ(rows[16], "[HELP] → このヘルプメッセージ          [CTRL]+[C] → プログラム実行中止");
  std::string rule;
  for (int i = 0; i < 13; ++i) rule += "─";
  rule += "  カーソル移動キー  ";
  for (int i = 0; i < 17; ++i) rule += "─";
  EXPECT_EQ(rows[17], rule);
  EXPECT_EQ(rows[18], "        [7],[9] → 50点分");
  EXPECT_EQ(rows[19], "        [4],[6] → 10点分               [H] → 画面の最初");
  EXPECT_EQ(rows[20], "        [1],[3] →  1点分               [Z] →   〃  最後");
  EXPECT_EQ(rows[21], "  左へ─┘   └─右へ");
  EXPECT_EQ(rows[22], "何かキーを押してください");
  EXPECT_TRUE(hidden_while_waiting);
  // Afterwards: the window cleared and back to rows 1..24, colour 2, graphics shown.
  for (int r = 13; r <= 24; ++r) EXPECT_EQ(ScreenRows()[r], "") << r;
  const pc98::TextScreen& t = run->machine().text();
  EXPECT_EQ(t.window_top(), 1);
  EXPECT_EQ(t.window_bottom(), 24);
  EXPECT_EQ(rt::CurrentColor(), 2);
  EXPECT_TRUE(run->machine().graphics().shown());
}

}  // namespace
