// The console and the text screen.
#include "pc98/textscreen.h"

#include <gtest/gtest.h>

#include <string>

#include "pc98/machine.h"

namespace {

using pc98::Cell;
using pc98::TextScreen;

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

TEST(Console, StoresAnkAndDoubleByteCharactersAsJisInTwoCells) {
  TextScreen t;
  t.SetColour(6);
  // "A", 漢 (Shift-JIS 8ABFh, JIS 3441h), Å (EB9Fh, user 7621h), Å^-1 (EBA0h,
  // 7622h), the line glyph 86A2h (JIS 2C24h), the half-width form 8540h (2921h).
  t.Write(Bytes({'A', 0x8A, 0xBF, 0xEB, 0x9F, 0xEB, 0xA0, 0x86, 0xA2, 0x85, 0x40}));
  EXPECT_EQ(t.At(1, 1), (Cell{Cell::Kind::kAnk, 'A', 0, 6}));
  const std::pair<int, std::uint16_t> expect[] = {{2, 0x3441}, {4, 0x7621}, {6, 0x7622}, {8, 0x2C24}, {10, 0x2921}};
  for (auto [col, jis] : expect) {
    EXPECT_EQ(t.At(1, col), (Cell{Cell::Kind::kLeft, 0, jis, 6})) << "column " << col;
    EXPECT_EQ(t.At(1, col + 1), (Cell{Cell::Kind::kRight, 0, jis, 6})) << "column " << col + 1;
  }
  EXPECT_EQ(t.cursor(), (TextScreen::Pos{1, 12}));
}

TEST(Console, ALineOfEightyColumnsAndItsLineEndTakeOneRow) {
  TextScreen t;
  t.Write(std::string(80, 'x') + "\r\n" + "y");
  EXPECT_EQ(t.At(1, 80).ank, 'x');
  EXPECT_EQ(t.At(2, 1).ank, 'y');
  // The same with double-byte glyphs: 40 x 86A2h.
  TextScreen u;
  std::string line;
  for (int i = 0; i < 40; ++i) line += Bytes({0x86, 0xA2});
  u.Write(line);
  EXPECT_EQ(u.cursor(), (TextScreen::Pos{1, 80}));
  EXPECT_TRUE(u.wrap_pending());
  u.Write("\r\nz");
  EXPECT_EQ(u.At(2, 1).ank, 'z');
  // Without a line end the 81st character starts the next row.
  TextScreen w;
  w.Write(std::string(81, 'x'));
  EXPECT_EQ(w.At(2, 1).ank, 'x');
  EXPECT_EQ(w.cursor(), (TextScreen::Pos{2, 2}));
}

TEST(Console, ADoubleByteCharacterNeverSplitsOverTwoRows) {
  TextScreen t;
  t.Write(std::string(79, '-') + Bytes({0x8A, 0xBF}));
  EXPECT_EQ(t.At(1, 80).ank, ' ');
  EXPECT_EQ(t.At(2, 1).kind, Cell::Kind::kLeft);
  EXPECT_EQ(t.At(2, 2).kind, Cell::Kind::kRight);
}

TEST(Console, ControlCharactersMoveTheCursor) {
  struct Case {
    const char* what;
    int row, col;  // start
    bool pending;
    std::uint8_t byte;
    int erow, ecol;
  };
  // Text window rows 3..10.
  const Case cases[] = {
      {"BS in the middle", 5, 10, false, 0x08, 5, 9},
      {"1Dh left in column 1 goes up", 5, 1, false, 0x1D, 4, 80},
      {"left at the window's top-left stays", 3, 1, false, 0x1D, 3, 1},
      {"BS with a wrap pending stays on column 80", 5, 80, true, 0x08, 5, 80},
      {"1Ch right", 5, 10, false, 0x1C, 5, 11},
      {"right in column 80 goes down", 5, 80, false, 0x1C, 6, 1},
      {"right at the window's bottom-right stays", 10, 80, false, 0x1C, 10, 80},
      {"1Eh up", 5, 10, false, 0x1E, 4, 10},
      {"up at the window top stays", 3, 10, false, 0x1E, 3, 10},
      {"1Fh down", 5, 10, false, 0x1F, 6, 10},
      {"down at the window bottom stays", 10, 10, false, 0x1F, 10, 10},
      {"0Bh home", 7, 33, false, 0x0B, 3, 1},
      {"CR", 7, 33, false, 0x0D, 7, 1},
      {"CR with a wrap pending", 7, 80, true, 0x0D, 7, 1},
      {"LF keeps the column", 7, 33, false, 0x0A, 8, 33},
      {"tab to the next stop", 7, 3, false, 0x09, 7, 9},
      {"tab from a stop", 7, 9, false, 0x09, 7, 17},
      {"other control bytes do nothing", 7, 9, false, 0x1B, 7, 9},
  };
  for (const Case& c : cases) {
    TextScreen t;
    t.SetWindow(3, 10);
    t.Locate(c.row, c.pending ? 79 : c.col);
    if (c.pending) t.Write("ab");
    ASSERT_EQ(t.wrap_pending(), c.pending) << c.what;
    t.Put(c.byte);
    EXPECT_EQ(t.cursor(), (TextScreen::Pos{c.erow, c.ecol})) << c.what;
    EXPECT_FALSE(t.wrap_pending()) << c.what;
  }
}

TEST(Console, EraseSequenceWorksOnTheLastColumn) {
  TextScreen t;
  t.Locate(4, 79);
  t.Write("ab\x08 \x08");
  EXPECT_EQ(t.At(4, 79).ank, 'a');
  EXPECT_EQ(t.At(4, 80).ank, ' ');
  EXPECT_EQ(t.cursor(), (TextScreen::Pos{4, 80}));
}

TEST(Console, LineFeedAtTheWindowBottomScrollsOnlyTheWindow) {
  TextScreen t;
  for (int r = 1; r <= 25; ++r) {
    t.Locate(r, 1);
    t.Write(std::string(1, static_cast<char>('A' + r - 1)));
  }
  t.SetWindow(5, 7);
  t.SetColour(2 + 8);
  t.Locate(7, 3);
  t.Write("\nx");
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(t.At(r, 1).ank, 'A' + r - 1) << "row " << r;
  EXPECT_EQ(t.At(5, 1).ank, 'F');
  EXPECT_EQ(t.At(6, 1).ank, 'G');
  EXPECT_EQ(t.At(7, 1), (Cell{Cell::Kind::kAnk, ' ', 0, 2}));  // blank, colour without reverse
  EXPECT_EQ(t.At(7, 3).ank, 'x');
  for (int r = 8; r <= 25; ++r) EXPECT_EQ(t.At(r, 1).ank, 'A' + r - 1) << "row " << r;
}

TEST(Console, ClearEmptiesOnlyTheWindowAndHomesTheCursor) {
  TextScreen t;
  t.Write("top");
  t.SetWindow(2, 24);
  t.Locate(10, 10);
  t.Write("mid\x0C");
  EXPECT_EQ(t.At(1, 1).ank, 't');
  EXPECT_EQ(t.At(10, 10).ank, ' ');
  EXPECT_EQ(t.cursor(), (TextScreen::Pos{2, 1}));
}

TEST(Console, OverwritingHalfADoubleByteCharacterBlanksTheOtherHalf) {
  TextScreen t;
  t.Write(Bytes({0x8A, 0xBF, 0x8A, 0xBF}));
  t.Locate(1, 2);
  t.Write("x");  // over the right half of the first
  EXPECT_EQ(t.At(1, 1).ank, ' ');
  EXPECT_EQ(t.At(1, 1).kind, Cell::Kind::kAnk);
  EXPECT_EQ(t.At(1, 3).kind, Cell::Kind::kLeft);
  t.Write("y");  // over the left half of the second
  EXPECT_EQ(t.At(1, 4), (Cell{Cell::Kind::kAnk, ' ', 0, 7}));
}

TEST(Console, ALoneLeadByteIsShownAndTheNextByteTakenOnItsOwn) {
  TextScreen t;
  t.Write(Bytes({0x8A, '\r', 'Q'}));
  EXPECT_EQ(t.At(1, 1).ank, 'Q');  // 8Ah went to column 1, then CR, then Q over it
  TextScreen u;
  u.Write(Bytes({0x8A, 'A' - 0x30}));  // 11h is no trail byte
  EXPECT_EQ(u.At(1, 1), (Cell{Cell::Kind::kAnk, 0x8A, 0, 7}));
  EXPECT_EQ(u.cursor(), (TextScreen::Pos{1, 2}));
}

TEST(Console, ArgumentsOutsideTheScreenAreRefused) {
  TextScreen t;
  EXPECT_THROW(t.Locate(26, 1), std::out_of_range);
  EXPECT_THROW(t.Locate(1, 81), std::out_of_range);
  EXPECT_THROW(t.SetColour(32), std::out_of_range);
  EXPECT_THROW(t.SetWindow(10, 9), std::out_of_range);
  EXPECT_THROW(t.SetKeyText(11, "x"), std::out_of_range);
  t.SetColour(31);
  EXPECT_EQ(t.colour(), 31);
}

TEST(LabelRow, ShowsTheKeyTextsOnRow25AndShortensTheWindow) {
  TextScreen t;
  t.Locate(25, 1);
  t.Write("under");
  t.SetKeyText(1, "*END");
  t.SetKeyText(2, std::string("*.*\r"));
  t.SetKeyText(3, "ABCDEFGH");
  t.SetKeyText(10, Bytes({0x8E, 0x8E, 0x97, 0xBF, 0x8E, 0x8E, 0x97, 0xBF}));  // 試料試料: 8 columns
  t.ShowKeyRow(true);
  EXPECT_EQ(t.window_bottom(), 24);
  EXPECT_EQ(t.cursor().row, 24);
  const auto row = t.DisplayRow(25);
  EXPECT_EQ(row[0].ank, ' ');
  EXPECT_EQ(row[1], (Cell{Cell::Kind::kAnk, '*', 0, TextScreen::kLabelAttr}));
  EXPECT_EQ(row[7].attr, 7);  // the blank after a label is not reversed
  const std::string lines = t.Utf8Lines();
  const std::string last = lines.substr(lines.rfind('\n', lines.size() - 2) + 1);
  EXPECT_EQ(last,
            std::string(" *END    *.*     ABCDEF") + std::string(1 + 8 * 6 + 1, ' ') + "試料試\n");
  EXPECT_EQ(t.At(25, 1).ank, 'u');  // kept under the labels
  t.ShowKeyRow(false);
  EXPECT_EQ(t.DisplayRow(25)[0].ank, 'u');
  EXPECT_EQ(t.window_bottom(), 25);
}

TEST(TextSnapshot, ShowsTheRowsInUtf8WithTheMachinesOwnCharacters) {
  TextScreen t;
  t.Write(Bytes({0x8A, 0xBF, 0x8E, 0x9A, 0x20, 0xEB, 0x9F, 0xEB, 0xA0, 0x20, 0x86, 0xAE, 0x86, 0xA2, 0x86, 0xB2,
                 0x20, 0xB1, 0x5C}));
  t.Write("\r\n   trailing blanks   ");
  const std::string s = t.Utf8Lines();
  std::string expect = "漢字 ÅÅ⁻¹ ┌─┐ ｱ\\\n   trailing blanks\n";
  for (int i = 3; i <= 25; ++i) expect += "\n";
  EXPECT_EQ(s, expect);
}

TEST(Bell, RingsTheMachinesBeeper) {
  pc98::Machine m;
  m.Print("a\x07" "b\x07");
  EXPECT_EQ(m.beep_count(), 2);
  EXPECT_EQ(m.text().At(1, 2).ank, 'b');
}

}  // namespace
