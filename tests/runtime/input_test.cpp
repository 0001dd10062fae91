// Keyboard input: one-item answers and the redo, whole lines, the line
// editor (BS over kanji, across a wrap and a scroll, the length limit), the
// function-key texts, special keys in one-key reads, the poll, the stop
// question's answer, number answers, and bytes that are no characters.
#include "runtime/input.h"

#include <gtest/gtest.h>

#include "pc98/keyboard.h"
#include "run_fixture.h"
#include "runtime/console.h"

namespace {

using runtime_test::Rows;
using runtime_test::RunTest;
using runtime_test::Sjis;

class Input : public RunTest {
 protected:
  const pc98::TextScreen& text() { return run->machine().text(); }
};

TEST_F(Input, OneItemDropsBlanksAndQuotes) {
  struct Case {
    const char* keys;
    const char* item;
  } cases[] = {
      {"  abc  {RET}", "abc"},
      {"\"a, b\"{RET}", "a, b"},
      {"  \"  q  \"  {RET}", "  q  "},
      {"{RET}", ""},
      {"A:\\DATA\\X.CHI{RET}", "A:\\DATA\\X.CHI"},
  };
  for (const Case& c : cases) {
    Start(c.keys);
    EXPECT_EQ(rt::InputItem("]  "), c.item) << c.keys;
  }
}

TEST_F(Input, MoreThanOneItemIsAskedAgainFromThePrompt) {
  Start("a,b{RET}\"x\" y{RET}ok{RET}");
  EXPECT_EQ(rt::InputItem("name "), "ok");
  const auto rows = Rows(run->Screen());
  EXPECT_EQ(rows[1], "name a,b");
  EXPECT_EQ(rows[2], "?Redo from start");
  EXPECT_EQ(rows[3], "name \"x\" y");
  EXPECT_EQ(rows[4], "?Redo from start");
  EXPECT_EQ(rows[5], "name ok");
  EXPECT_EQ(rt::CsrLin(), 6);
}

TEST_F(Input, LineInputTakesTheLineAsTyped) {
  Start(" a, \"b\" {RET}");
  EXPECT_EQ(rt::LineInput("]  "), " a, \"b\" ");
  EXPECT_EQ(Row(1), "]   a, \"b\"");
  EXPECT_EQ(text().cursor(), (pc98::TextScreen::Pos{2, 1}));
}

TEST_F(Input, BackspaceRemovesAWholeKanji) {
  Start("漢字{BS}a{BS}{BS}b表{RET}");
  EXPECT_EQ(rt::LineInput("> "), Sjis("b表"));
  EXPECT_EQ(Row(1), "> b表");
}

TEST_F(Input, BackspaceOverTheWrapPutsTheCursorBackInColumn80) {
  // "ab" in columns 78-79; the kanji does not fit in column 80 and goes to
  // the next row; BS removes it there and the next key lands in column 80.
  Start("ab漢{BS}c{RET}");
  rt::Locate(1, 77);
  EXPECT_EQ(rt::LineInput(">"), "abc");
  EXPECT_EQ(Row(1), std::string(76, ' ') + ">abc");
  EXPECT_EQ(Row(2), "");  // the line end after column 80 takes no extra row
  EXPECT_EQ(rt::CsrLin(), 2);
}

TEST_F(Input, BackspaceAfterTheWindowScrolledErasesTheRightCells) {
  Start("abcdefghij{BS}{BS}{BS}{BS}{BS}X{RET}");
  rt::ViewPrint(1, 2);
  rt::Locate(2, 74);
  EXPECT_EQ(rt::LineInput(">"), "abcdeX");
  // f went to column 80 of row 2, g scrolled the window; after the BS the
  // text is back on one row, which is now row 1.
  EXPECT_EQ(Row(1), std::string(73, ' ') + ">abcdeX");
}

TEST_F(Input, TheLineHoldsAtMost255BytesAndBeepsBeyond) {
  Start(std::string(300, 'x') + "{RET}");
  const long beeps = run->machine().beep_count();
  const std::string line = rt::LineInput("");
  EXPECT_EQ(line, std::string(rt::kMaxLine, 'x'));
  EXPECT_EQ(run->machine().beep_count() - beeps, 300 - 255);
}

TEST_F(Input, AKanjiThatDoesNotFitTheLastByteIsRefused) {
  Start(std::string(254, 'x') + "漢y{RET}");
  const std::string line = rt::LineInput("");
  EXPECT_EQ(line, std::string(254, 'x') + "y");
}

TEST_F(Input, FunctionKeysTypeTheirTextsIntoLinesOnly) {
  Start("{F1}{BS}D{RET}{F2}{F1}");
  rt::SetKey(1, "*EN");
  rt::SetKey(2, "a\rb");  // a CR in a key text ends the line
  EXPECT_EQ(rt::LineInput(""), "*ED");
  EXPECT_EQ(rt::LineInput(""), "a");
  const rt::Key k = rt::GetKey();  // never the text in a one-key read
  EXPECT_TRUE(k.is_special());
  EXPECT_TRUE(k.IsFunctionKey(1));
  EXPECT_FALSE(k.IsFunctionKey(2));
  EXPECT_FALSE(k.Is('*'));
}

TEST_F(Input, SpecialKeysAreNeverTheLettersOfTheirCodes) {
  Start("{HELP}{ROLLUP}{UP}O{CTRL-C}");
  struct Case {
    std::uint8_t code;
    char letter;
  } specials[] = {{pc98::keycode::kHelp, 'O'}, {pc98::keycode::kRollUp, 'Q'}, {pc98::keycode::kUp, 'H'}};
  for (const Case& c : specials) {
    const rt::Key k = rt::GetKey();
    EXPECT_TRUE(k.IsSpecial(c.code));
    EXPECT_FALSE(k.Is(c.letter));
    EXPECT_FALSE(k.Upper().Is(c.letter));
    EXPECT_EQ(k.Text(), std::string({'\0', static_cast<char>(c.code)}));
    EXPECT_NE(k, rt::Key::Char(c.code));
    EXPECT_THROW((void)k.ch(), std::logic_error);
  }
  const rt::Key o = rt::GetKey();
  EXPECT_TRUE(o.Is('O'));
  EXPECT_FALSE(o.IsSpecial(79));
  EXPECT_EQ(o.Text(), "O");
  EXPECT_THROW((void)o.code(), std::logic_error);
  EXPECT_TRUE(rt::GetKey().Is('\x03'));
  EXPECT_EQ(text().cursor(), (pc98::TextScreen::Pos{1, 1}));  // nothing echoed
}

TEST_F(Input, UpperCaseOnlyForLetters) {
  EXPECT_EQ(rt::Key::Char('y').Upper(), rt::Key::Char('Y'));
  EXPECT_EQ(rt::Key::Char('1').Upper(), rt::Key::Char('1'));
  EXPECT_EQ(rt::Key::Char(0xE0).Upper(), rt::Key::Char(0xE0));
}

TEST_F(Input, APollNeverTakesAScriptKey) {
  Start("a");
  EXPECT_FALSE(rt::InKey().has_value());
  EXPECT_TRUE(rt::GetKey().Is('a'));
  run->machine().keyboard().Push(pc98::KeyEvent::Char(27));  // a key that is there
  const auto k = rt::InKey();
  ASSERT_TRUE(k.has_value());
  EXPECT_TRUE(k->Is('\x1b'));
}

TEST_F(Input, TheStopAnswerIsTheFirstCharacterAndTheCursorStaysOnTheLine) {
  Start("yes{RET}{RET}漢{RET}");
  EXPECT_EQ(rt::InputFirstChar("Q ?  "), "y");
  EXPECT_EQ(rt::CsrLin(), 1);
  EXPECT_EQ(rt::Pos(), 9);
  rt::Locate(2, 1);
  EXPECT_EQ(rt::InputFirstChar("Q ?  "), "");
  rt::Locate(3, 1);
  EXPECT_EQ(rt::InputFirstChar(""), Sjis("漢"));
}

TEST_F(Input, NumberAnswers) {
  Start("abc{RET}70000{RET}3.5{RET}{RET} -2.5e1 {RET}1,2{RET}1e39{RET}.25{RET}");
  EXPECT_EQ(rt::InputInt16("n "), 4);  // 3.5 to the even neighbour, after two redos
  EXPECT_EQ(rt::InputNumber("x "), 0.0);
  EXPECT_EQ(rt::InputNumber("x "), -25.0);
  EXPECT_EQ(rt::InputSingle("s "), 0.25f);  // 1,2 and 1e39 asked again
  int redos = 0;
  for (const std::string& r : Rows(run->Screen())) redos += r == "?Redo from start";
  EXPECT_EQ(redos, 4);
}

TEST_F(Input, TheCursorIsShownOnlyWhileALineIsEdited) {
  Start();
  runtime_test::FeedFrontend feed;
  feed.keys = {pc98::KeyEvent::Char('a'), pc98::KeyEvent::Char('\r'), pc98::KeyEvent::Char('k')};
  run->machine().AttachFrontend(&feed);
  EXPECT_EQ(rt::LineInput(""), "a");
  EXPECT_FALSE(text().cursor_visible());
  EXPECT_TRUE(rt::GetKey().Is('k'));
  EXPECT_EQ(feed.cursor_at_wait, (std::vector<bool>{true, true, false}));
  run->machine().AttachFrontend(&run->frontend());
}

TEST_F(Input, BytesThatAreNoCharactersNeverReachTheAnswer) {
  Start();
  runtime_test::FeedFrontend feed;
  using E = pc98::KeyEvent;
  // a lead byte before TAB (no trail byte), NUL, ESC, a cursor key,
  // half-width katakana, a lead byte before RETURN
  feed.keys = {E::Char(0x88), E::Char(9), E::Char('a'), E::Char(0), E::Char(27),
               E::Special(pc98::keycode::kLeft), E::Char(0xB1), E::Char(0x88), E::Char('\r')};
  run->machine().AttachFrontend(&feed);
  const long beeps = run->machine().beep_count();
  EXPECT_EQ(rt::LineInput(""), "a\xB1");
  EXPECT_EQ(run->machine().beep_count() - beeps, 2);
  run->machine().AttachFrontend(&run->frontend());
}

}  // namespace
