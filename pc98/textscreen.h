// The text screen: 80 x 25 cells, the cursor, the colour attribute, the text
// window (the rows that scroll), the function-key texts and their label row,
// and the console that interprets the bytes a program prints.
//
// Rows and columns count from 1.  A cell holds an ANK byte or one half of a
// double-byte character (its JIS code, see sjis.h), with an attribute:
//   attribute = colour (0-7: black, blue, green, cyan, red, magenta, yellow,
//               white) + 8 for reverse video + 16 for blinking.
//
// The console (Put/Write) takes Shift-JIS bytes:
//   - 20h-7Eh, A0h-DFh and 80h, FDh-FFh: one ANK cell;
//   - a lead byte (81h-9Fh, E0h-FCh) and its trail byte: one double-byte
//     character in two cells (85xxh/86xxh line glyphs and the user characters
//     EB9Fh/EBA0h included).  A double-byte character never splits over two
//     lines: in column 80 it goes to the next line.  A lead byte followed by
//     a byte that cannot be a trail byte is shown as an ANK cell;
//   - 07h bell, 08h and 1Dh cursor left, 1Ch right, 1Eh up, 1Fh down, 09h tab
//     (to the next column 8n + 1), 0Ah line feed (down one row, scrolling the
//     text window at its bottom row; the column stays), 0Bh home (window top,
//     column 1), 0Ch clear (the text window, cursor home), 0Dh carriage
//     return; every other control byte and 7Fh are ignored.
//   A character written in column 80 leaves the cursor there with a wrap
//   pending: the next character goes to column 1 of the next line, while
//   CR, LF and the cursor moves cancel it.  So a line of exactly 80 columns
//   followed by CR LF takes one row, not two.  Cursor left with a wrap
//   pending only cancels it (the cursor stays on column 80), so the erase
//   sequence 08h 20h 08h works on the last column too.  Cursor left in
//   column 1 goes to column 80 of the row above (not above the window top);
//   cursor right in column 80 to column 1 of the row below (not below the
//   window bottom); up and down stop at the window's rows.  None of them
//   scrolls.
//
// Cells cleared by clearing or scrolling become blanks in the current colour
// without reverse or blink.  Overwriting one half of a double-byte character
// blanks its other half.
//
// The label row: while it is shown, row 25 displays the ten function-key
// labels in place of its cells, and the text window ends at row 24 at the
// latest.  Label n (1-10) takes columns 8n-7 .. 8n: a blank, the first six
// columns of key n's text in reverse white (control characters as blanks), a
// blank.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pc98 {

struct Cell {
  enum class Kind : std::uint8_t { kAnk, kLeft, kRight };  // kLeft/kRight: halves of a double-byte character
  Kind kind = Kind::kAnk;
  std::uint8_t ank = ' ';  // kAnk: the byte
  std::uint16_t jis = 0;   // kLeft/kRight: the JIS code (in both halves)
  std::uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kKeys = 10;
  static constexpr std::uint8_t kLabelAttr = 7 + 8;

  TextScreen();

  // The console.  The bell (07h) calls the handler set by SetBell.
  void Put(std::uint8_t b);
  void Write(std::string_view bytes);
  void SetBell(std::function<void()> bell) { bell_ = std::move(bell); }

  struct Pos {
    int row = 1;
    int col = 1;
    bool operator==(const Pos&) const = default;
  };
  Pos cursor() const { return cur_; }
  bool wrap_pending() const { return wrap_; }
  // Row 1-25, column 1-80 (anything else throws std::out_of_range); cancels a
  // pending wrap.  The cursor may stand outside the text window.
  void Locate(int row, int col);
  // The cursor mark is drawn only while visible (line input shows it).
  void SetCursorVisible(bool on) { cursor_visible_ = on; }
  bool cursor_visible() const { return cursor_visible_; }

  // Attribute 0-31 for the characters written from now on (std::out_of_range otherwise).
  void SetColour(int attr);
  int colour() const { return attr_; }

  // The text window: rows top..bottom, 1 <= top <= bottom <= 25 (else
  // std::out_of_range).  A cursor outside the new window moves to its top row,
  // column 1; one inside stays.
  void SetWindow(int top, int bottom);
  int window_top() const;
  int window_bottom() const;  // as in force: at most 24 while the label row is shown
  // Clears the text window and puts the cursor on its top row, column 1.
  void Clear();

  // Function-key texts (n = 1..10, Shift-JIS bytes), and the label row.
  void SetKeyText(int n, std::string_view sjis);
  const std::string& KeyText(int n) const;
  void ShowKeyRow(bool on);
  bool key_row_shown() const { return key_row_; }

  // The cell as stored (row 25 keeps its cells under the label row).
  const Cell& At(int row, int col) const;
  // A row as the screen shows it (row 25 is the label row while it is shown).
  std::array<Cell, kCols> DisplayRow(int row) const;
  // The 25 rows as the screen shows them, in UTF-8 (sjis.h), trailing blanks
  // removed, each ended by "\n".
  std::string Utf8Lines() const;

 private:
  Cell& cell(int row, int col) { return cells_[static_cast<std::size_t>((row - 1) * kCols + (col - 1))]; }
  void Store(int row, int col, const Cell& c);
  void PutAnk(std::uint8_t b);
  void PutDouble(std::uint16_t jis);
  void LineFeed();
  void ScrollUp();
  void ClearRows(int top, int bottom);
  int last_row() const { return key_row_ ? kRows - 1 : kRows; }
  Cell Blank() const;

  std::array<Cell, kRows * kCols> cells_{};
  Pos cur_;
  bool wrap_ = false;
  int lead_ = -1;  // a lead byte waiting for its trail byte
  int attr_ = 7;
  int top_ = 1;
  int bottom_ = kRows;
  bool cursor_visible_ = false;
  bool key_row_ = false;
  std::array<std::string, kKeys> keys_{};
  std::function<void()> bell_;
};

}  // namespace pc98
