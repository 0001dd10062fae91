// The window's close button wherever a program waits: once the program has
// opened its printer channel (the first thing every program does), a close
// at a typed prompt or at an unarmed key wait (graph screens, the conditions
// list) asks the stop question; No goes on with the wait, Yes ends the
// program as the stop question's Yes does everywhere.
#include <gtest/gtest.h>

#include "library/printer.h"
#include "library/prompts.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/stop.h"
#include "tests/library/console_fixture.h"

namespace {

using libtest::ConsoleTest;
using libtest::Count;
using libtest::StepFrontend;
using pc98::KeyEvent;
namespace fs = libtest::fs;

const std::string kQuestion = "中止してよろしいですか ?";
const std::string kStopped = "実行を中止します。";

class Close : public ConsoleTest {
 protected:
  // A run with the printer going to a file, PRNOPEN done, and keys fed one
  // at a wait.
  void Open(std::deque<KeyEvent> keys) {
    rt::HeadlessSetup setup;
    setup.printer = (a / "printer.out").string();
    Start("", setup);
    lib::PRNOPEN();
    feed.keys = std::move(keys);
    run->machine().AttachFrontend(&feed);
  }
  void TearDown() override {
    if (run) run->machine().AttachFrontend(&run->frontend());
    ConsoleTest::TearDown();
  }
  static std::deque<KeyEvent> Typed(const std::string& s) {
    std::deque<KeyEvent> k;
    for (char c : s) k.push_back(KeyEvent::Char(static_cast<std::uint8_t>(c)));
    return k;
  }
  static std::deque<KeyEvent> Then(std::deque<KeyEvent> a, const std::deque<KeyEvent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  StepFrontend feed;
};

TEST_F(Close, AtATypedPromptNoGoesOnWithThePrompt) {
  // Closed before typing and again in the middle of the number.
  Open(Then(Then({KeyEvent::Close()}, Typed("n\r1")), Then({KeyEvent::Close()}, Typed("N\r.5\r"))));
  EXPECT_FLOAT_EQ(lib::DFINREAL("k step", 0.05f), 1.5f);
  EXPECT_EQ(Count(Screen(), kQuestion), 0);  // each question blanked after No
  EXPECT_EQ(Count(Screen(), kStopped), 0);
  EXPECT_EQ(feed.keys.size(), 0u);
}

TEST_F(Close, AtAnUnarmedKeyWaitNoGoesOnWithTheWait) {
  Open(Then({KeyEvent::Close()}, Typed("n\rq")));
  EXPECT_FALSE(rt::StopArmed());
  EXPECT_TRUE(rt::GetKey().Is('q'));
  EXPECT_EQ(Count(Screen(), kStopped), 0);
}

// After No the text screen is exactly as it was: the rows (also one the
// question's line would have scrolled away at the foot of the text window),
// the cursor, the colour and the text window; the wait then goes on.
TEST_F(Close, NoLeavesTheTextScreenAsItWas) {
  const struct {
    const char* what;
    int top, bottom, row;  // the text window, the cursor's row
  } cases[] = {{"at the foot of the window", 1, 24, 24}, {"inside a window", 9, 24, 12}, {"above it", 9, 20, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(Then({KeyEvent::Close()}, Typed("n\rq")));
    rt::ViewPrint(1, 25);
    for (int r = 1; r <= 24; ++r) {
      rt::Locate(r, 1);
      rt::Print("row " + std::to_string(r), rt::kNoEnd);
    }
    rt::ViewPrint(c.top, c.bottom);
    rt::Color(14);
    rt::Locate(c.row, 9);
    const pc98::TextScreen& screen = run->machine().text();
    const std::string before = Screen();
    EXPECT_TRUE(rt::GetKey().Is('q'));
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(rt::CsrLin(), c.row);
    EXPECT_EQ(rt::Pos(), 9);
    EXPECT_EQ(rt::CurrentColor(), 14);
    EXPECT_EQ(screen.window_top(), c.top);
    EXPECT_EQ(screen.window_bottom(), c.bottom);
    EXPECT_EQ(feed.keys.size(), 0u);
  }
}

TEST_F(Close, YesEndsTheProgramAndRemovesThePlaceholder) {
  Open(Then({KeyEvent::Close()}, Typed("y\r")));
  ASSERT_TRUE(fs::exists(a / "QEVTEMP$.$$$"));
  EXPECT_EQ(run->Run([] { (void)lib::DFINREAL("k step", 0.05f); }), 0);
  EXPECT_NE(Screen().find(kQuestion), std::string::npos);
  EXPECT_NE(Screen().find(kStopped), std::string::npos);
  EXPECT_FALSE(fs::exists(a / "QEVTEMP$.$$$"));
}

// STOP itself keeps its meaning: unarmed it breaks the program.
TEST_F(Close, TheStopKeyStillBreaksAnUnarmedWait) {
  Open(Then({KeyEvent::Stop()}, Typed("x")));
  EXPECT_EQ(run->Run([] { (void)rt::GetKey(); }), 0);
  EXPECT_NE(Screen().find("*Break*"), std::string::npos);
  EXPECT_EQ(Count(Screen(), kQuestion), 0);
}

}  // namespace
