// The console: PRINT and PRINT USING on the text screen, the cursor, the
// colour, the text window, the bell and the function-key texts.
//
//   rt::Print({"Rss =", rss});                 // "Rss = 1.5 " and a line end
//   rt::Print({"a", rt::kZone, "b"}, rt::kNoEnd);  // b in the next print zone
//   rt::PrintUsing("##.###", {x});             // formatted, with a line end
//   rt::Locate(25, 1); rt::Color(14);
//
// PRINT rules.  A text item is printed as it stands; a number as its number
// text (numtext.h: a leading blank or "-") followed by one blank.  Items of
// one list follow each other directly (the ";" of the language); kZone (the
// ",") moves to the next print zone: zones start every 14 columns (1, 15, 29,
// 43, 57, 71), the gap is filled with blanks, and from column 71 on the
// line ends instead.  Tab(n) moves to column n with blanks (to column n of
// the next line when the cursor is already past it); Spc(n) prints n blanks.
// A list ends with a line end (CR LF) unless kNoEnd is given.  A line that
// fills column 80 and then ends takes one row: the console's pending wrap
// (pc98/textscreen.h).
//
// Every call here first looks for the STOP key (stop.h).  A row, column,
// colour or window outside the screen is run-time error 5.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "runtime/using.h"

namespace rt {

struct Zone {};
inline constexpr Zone kZone{};
struct Tab {
  int col;
};
struct Spc {
  int n;
};

enum class LineEnd { kEnd, kNoEnd };
inline constexpr LineEnd kEnd = LineEnd::kEnd;
inline constexpr LineEnd kNoEnd = LineEnd::kNoEnd;

// One item of a PRINT list.  Doubles print with double precision's number
// text only when asked for with PrintItem::Double (a float expression that
// became a double by accident must not change the printed digits); bool and
// char are refused so that neither prints as a number by accident.
class PrintItem {
 public:
  enum class Kind : std::uint8_t { kText, kZone, kTab, kSpc };

  PrintItem(std::string_view s) : kind_(Kind::kText), text_(s) {}
  PrintItem(const std::string& s) : kind_(Kind::kText), text_(s) {}
  PrintItem(const char* s) : kind_(Kind::kText), text_(s) {}
  PrintItem(float x);
  PrintItem(int x);
  PrintItem(long x);
  PrintItem(std::int16_t x) : PrintItem(static_cast<int>(x)) {}
  PrintItem(double) = delete;
  PrintItem(bool) = delete;
  PrintItem(char) = delete;
  PrintItem(Zone) : kind_(Kind::kZone) {}
  PrintItem(Tab t) : kind_(Kind::kTab), n_(t.col) {}
  PrintItem(Spc s) : kind_(Kind::kSpc), n_(s.n) {}
  static PrintItem Double(double x);

  Kind kind() const { return kind_; }
  // The bytes of a text or number item (number text with its trailing blank).
  const std::string& text() const { return text_; }
  int n() const { return n_; }

 private:
  struct Raw {};
  PrintItem(Raw, std::string s) : kind_(Kind::kText), text_(std::move(s)) {}
  Kind kind_;
  std::string text_;
  int n_ = 0;
};

// PRINT on the screen.
void Print(std::initializer_list<PrintItem> items, LineEnd end = kEnd);
void Print(std::span<const PrintItem> items, LineEnd end = kEnd);
void Print(std::string_view text, LineEnd end = kEnd);
void Print();  // an empty line: the line end alone
// PRINT USING on the screen (using.h for the format), then the line end.
void PrintUsing(std::string_view format, std::initializer_list<UsingArg> args, LineEnd end = kEnd);
void PrintUsing(std::string_view format, std::span<const UsingArg> args, LineEnd end = kEnd);

// LOCATE row, column (1-25, 1-80).  The cursor may stand outside the text window.
void Locate(int row, int col);
// CSRLIN and POS: the cursor's row and column.  After a character in column
// 80 (wrap pending) the cursor is still on that row, column 80.
int CsrLin();
int Pos();
// COLOR: 0-7 black, blue, green, cyan, red, magenta, yellow, white; +8
// reverse, +16 blinking.
void Color(int attr);
int CurrentColor();
// CLS: clears the text window, cursor to its top row, column 1.
void Cls();
// VIEW PRINT: the rows that scroll (1 <= top <= bottom <= 25; while the
// label row is shown the window ends at row 24 at the latest).
void ViewPrint(int top, int bottom);
void ViewPrint();  // the whole screen
// BEEP.
void Beep();

// KEY n, text: the text function key n (1-10) types into line input.
void SetKey(int n, std::string_view text);
std::string KeyText(int n);
// KEY ON / KEY OFF: the label row on row 25.  KEY ON with the cursor on
// row 25 scrolls the window up a line first, the cursor with it, so that
// the line written last stays readable.
void KeyOn();
void KeyOff();

}  // namespace rt
