// The console: print zones, numbers as items, the wrap at column 80, colours,
// the text window, TAB, the label row, and the statements' errors.
#include "runtime/console.h"

#include <gtest/gtest.h>

#include "error_of.h"
#include "run_fixture.h"
#include "runtime/run.h"

namespace {

using runtime_test::ErrorOf;
using runtime_test::RunTest;

class Console : public RunTest {
 protected:
  void SetUp() override { Start(); }
  const pc98::TextScreen& text() { return run->machine().text(); }
};

// Where the second item lands after the first, printed from a column.
struct ZoneCase {
  int start_col;
  const char* first;
  int row, col;  // of the second item
};

TEST_F(Console, CommaMovesToTheNextFourteenColumnZone) {
  const ZoneCase cases[] = {
      {1, "a", 1, 15},                         // zone 2
      {1, "abcdefghijklm", 1, 15},             // 13 columns: still zone 2
      {1, "abcdefghijklmn", 1, 29},            // 14 columns: the next zone is 3
      {20, "x", 1, 29},
      {60, "x", 1, 71},                        // the last zone
      {70, "x", 2, 1},                         // from column 71 on: a new line
      {71, "x", 2, 1},
      {80, "x", 2, 1},                         // x in column 80: the wrap is pending
  };
  for (const ZoneCase& c : cases) {
    rt::Cls();
    rt::Locate(1, c.start_col);
    rt::Print({c.first, rt::kZone, "Q"}, rt::kNoEnd);
    const auto& t = text();
    EXPECT_EQ(t.cursor(), (pc98::TextScreen::Pos{c.row, c.col + 1})) << c.start_col << " " << c.first;
    EXPECT_EQ(t.At(c.row, c.col).ank, 'Q') << c.start_col << " " << c.first;
    if (c.row == 1) {
      EXPECT_EQ(t.At(1, c.col - 1).ank, ' ');  // the gap is blanks
    }
  }
}

TEST_F(Console, NumbersPrintWithTheirSignPlaceAndOneBlankAfter) {
  rt::Print({1.5f, -2, "z", std::int16_t{7}, 3L, rt::PrintItem::Double(0.1)});
  EXPECT_EQ(Row(1), " 1.5 -2 z 7  3  .1");
  EXPECT_EQ(text().cursor(), (pc98::TextScreen::Pos{2, 1}));
  rt::Print({0.5f, rt::kZone, -0.25f}, rt::kNoEnd);
  EXPECT_EQ(Row(2), " .5" + std::string(11, ' ') + "-.25");
}

TEST_F(Console, ALineOfEightyColumnsThenItsEndTakesOneRow) {
  rt::Print(std::string(80, 'a'));
  rt::Print("next");
  EXPECT_EQ(Row(1), std::string(80, 'a'));
  EXPECT_EQ(Row(2), "next");
  rt::Print(std::string(81, 'b'));  // one more: the 81st goes to the next row
  EXPECT_EQ(Row(3), std::string(80, 'b'));
  EXPECT_EQ(Row(4), "b");
  EXPECT_EQ(text().cursor(), (pc98::TextScreen::Pos{5, 1}));
  rt::Print();
  EXPECT_EQ(text().cursor(), (pc98::TextScreen::Pos{6, 1}));
}

TEST_F(Console, ColoursGoToTheCellsPrintedAfterThem) {
  rt::Color(14);  // yellow reverse
  rt::Print("h", rt::kNoEnd);
  rt::Color(6);
  rt::Print("n", rt::kNoEnd);
  EXPECT_EQ(text().At(1, 1).attr, 14);
  EXPECT_EQ(text().At(1, 2).attr, 6);
  EXPECT_EQ(rt::CurrentColor(), 6);
  EXPECT_EQ(ErrorOf([] { rt::Color(32); }), 5);
  EXPECT_EQ(ErrorOf([] { rt::Color(-1); }), 5);
  EXPECT_EQ(rt::CurrentColor(), 6);
}

TEST_F(Console, TheTextWindowScrollsAlone) {
  rt::Locate(1, 1);
  rt::Print("title");
  rt::Locate(6, 1);
  rt::Print("below");
  rt::ViewPrint(3, 5);
  rt::Cls();
  EXPECT_EQ(rt::CsrLin(), 3);
  for (const char* l : {"L1", "L2", "L3", "L4", "L5"}) rt::Print(l);
  EXPECT_EQ(Row(1), "title");
  EXPECT_EQ(Row(2), "");
  EXPECT_EQ(Row(3), "L4");
  EXPECT_EQ(Row(4), "L5");
  EXPECT_EQ(Row(5), "");
  EXPECT_EQ(Row(6), "below");
  EXPECT_EQ(rt::CsrLin(), 5);
  rt::ViewPrint();
  EXPECT_EQ(text().window_top(), 1);
  EXPECT_EQ(text().window_bottom(), 25);
  EXPECT_EQ(ErrorOf([] { rt::ViewPrint(5, 4); }), 5);
  EXPECT_EQ(ErrorOf([] { rt::ViewPrint(0, 4); }), 5);
}

TEST_F(Console, LocateAndTheCursorQueries) {
  rt::Locate(12, 40);
  EXPECT_EQ(rt::CsrLin(), 12);
  EXPECT_EQ(rt::Pos(), 40);
  rt::Print("ab", rt::kNoEnd);
  EXPECT_EQ(rt::Pos(), 42);
  rt::Locate(25, 80);
  EXPECT_EQ(rt::CsrLin(), 25);
  for (auto [r, c] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}})
    EXPECT_EQ(ErrorOf([r = r, c = c] { rt::Locate(r, c); }), 5) << r << "," << c;
}

TEST_F(Console, TabMovesToAColumnOrToItOnTheNextLine) {
  rt::Print({"ab", rt::Tab{10}, "c", rt::Tab{5}, "d", rt::Spc{3}, "e"});
  EXPECT_EQ(Row(1), "ab       c");
  EXPECT_EQ(Row(2), "    d   e");
}

TEST_F(Console, FunctionKeyTextsAndTheLabelRow) {
  rt::SetKey(1, "*END");
  rt::SetKey(10, "B:\\DATA\\X.CHI");
  EXPECT_EQ(rt::KeyText(10), "B:\\DATA\\X.CHI");  // kept whole, not cut to the label
  rt::KeyOn();
  EXPECT_TRUE(text().key_row_shown());
  EXPECT_EQ(Row(25).substr(0, 6), " *END ");
  EXPECT_EQ(text().window_bottom(), 24);
  rt::KeyOff();
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(ErrorOf([] { rt::SetKey(0, "x"); }), 5);
  EXPECT_EQ(ErrorOf([] { rt::SetKey(11, "x"); }), 5);
}

// A message on row 25 while the labels are off (the last line of a long
// listing, then a message) is not covered when they come on again for the
// next prompt: the window scrolls a line first.
TEST_F(Console, TheLabelRowComingOnKeepsTheLastMessageReadable) {
  rt::KeyOff();
  for (int i = 1; i <= 24; ++i) rt::Print("line " + std::to_string(i));
  rt::Print("message", rt::kNoEnd);
  EXPECT_EQ(rt::CsrLin(), 25);
  rt::KeyOn();
  EXPECT_EQ(Row(24), "message");
  EXPECT_EQ(Row(23), "line 24");
  EXPECT_EQ(rt::CsrLin(), 24);
  EXPECT_EQ(rt::Pos(), 8);
  rt::Print(" and more", rt::kNoEnd);
  EXPECT_EQ(Row(24), "message and more");
  // Elsewhere on the screen nothing moves.
  rt::KeyOff();
  rt::Locate(3, 1);
  rt::KeyOn();
  EXPECT_EQ(Row(24), "message and more");
  EXPECT_EQ(rt::CsrLin(), 3);
}

TEST_F(Console, PrintUsingEndsTheLineAndReportsItsErrorsAtThePlace) {
  rt::PrintUsing("##.##", {1.5f}, rt::kNoEnd);
  rt::PrintUsing(" @", {"ok"});
  EXPECT_EQ(Row(1), " 1.50 ok");
  EXPECT_EQ(text().cursor(), (pc98::TextScreen::Pos{2, 1}));
  rt::Place here("SHOWVAL");
  try {
    rt::PrintUsing("no field", {1.0f});
    FAIL() << "no error";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.code(), 5);
    EXPECT_EQ(e.where(), "SHOWVAL");
  }
}

TEST_F(Console, KanjiAndBadBytesPrintWithoutHarm) {
  rt::Print({runtime_test::Sjis("漢字"), "a"});
  EXPECT_EQ(Row(1), "漢字a");
  rt::Print(std::string("x\0y\x81", 4));  // NUL ignored; a lead byte before CR is one cell
  EXPECT_EQ(Row(2), "xy");
  EXPECT_EQ(text().cursor().row, 3);
}

TEST_F(Console, BeepRingsTheBell) {
  const long before = run->machine().beep_count();
  rt::Beep();
  EXPECT_EQ(run->machine().beep_count(), before + 1);
}

TEST(ConsoleWithoutARun, IsALogicError) { EXPECT_THROW(rt::Print("x"), std::logic_error); }

}  // namespace
