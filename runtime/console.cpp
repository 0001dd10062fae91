// The console: PRINT, PRINT USING, cursor, colour, text window, bell and
// function-key texts on the machine's text screen.
#include "runtime/console.h"

#include <stdexcept>

#include "runtime/detail/print.h"
#include "runtime/detail/state.h"
#include "runtime/error.h"
#include "runtime/numtext.h"

namespace rt {

PrintItem::PrintItem(float x) : PrintItem(Raw{}, STR(x) + " ") {}
PrintItem::PrintItem(int x) : PrintItem(Raw{}, STR(x) + " ") {}
PrintItem::PrintItem(long x) : PrintItem(Raw{}, STR(x) + " ") {}
PrintItem PrintItem::Double(double x) { return PrintItem(Raw{}, STRD(x) + " "); }

namespace detail {

void ConsoleWrite(std::string_view bytes) { Run().machine->Print(bytes); }
void ConsoleLineEnd() { ConsoleWrite("\r\n"); }
void ConsoleFreshLine() {
  const pc98::TextScreen& t = Run().machine->text();
  if (t.cursor().col != 1 || t.wrap_pending()) ConsoleLineEnd();
}

}  // namespace detail

namespace {

constexpr int kCols = pc98::TextScreen::kCols;
// The last print zone starts here; a comma from this column on ends the line.
constexpr int kLastZone = 71;

// The column the next character goes to, 81 while a wrap is pending.
int NextColumn(const pc98::TextScreen& t) { return t.wrap_pending() ? kCols + 1 : t.cursor().col; }

void ConsoleItems(std::span<const PrintItem> items, LineEnd end) {
  detail::Enter();
  pc98::Machine& m = *detail::Run().machine;
  for (const PrintItem& it : items) {
    switch (it.kind()) {
      case PrintItem::Kind::kText:
        m.Print(it.text());
        break;
      case PrintItem::Kind::kZone: {
        const int col = NextColumn(m.text());
        const int next = detail::NextZone(col);
        if (next > kLastZone) {
          m.Print("\r\n");
        } else {
          m.Print(std::string(static_cast<std::size_t>(next - col), ' '));
        }
        break;
      }
      case PrintItem::Kind::kTab: {
        const int target = detail::TabColumn(it.n(), kCols);
        int col = NextColumn(m.text());
        if (col > target) {
          m.Print("\r\n");
          col = 1;
        }
        m.Print(std::string(static_cast<std::size_t>(target - col), ' '));
        break;
      }
      case PrintItem::Kind::kSpc:
        if (it.n() > 0) m.Print(std::string(static_cast<std::size_t>(it.n()), ' '));
        break;
    }
  }
  if (end == kEnd) m.Print("\r\n");
}

template <class F>
void Checked(F&& f) {
  try {
    f();
  } catch (const std::out_of_range&) {
    detail::Raise(5);
  }
}

}  // namespace

void Print(std::initializer_list<PrintItem> items, LineEnd end) {
  ConsoleItems(std::span<const PrintItem>(items.begin(), items.size()), end);
}
void Print(std::span<const PrintItem> items, LineEnd end) { ConsoleItems(items, end); }
void Print(std::string_view text, LineEnd end) {
  const PrintItem item(text);
  ConsoleItems(std::span<const PrintItem>(&item, 1), end);
}
void Print() { ConsoleItems({}, kEnd); }

void PrintUsing(std::string_view format, std::initializer_list<UsingArg> args, LineEnd end) {
  PrintUsing(format, std::span<const UsingArg>(args.begin(), args.size()), end);
}

void PrintUsing(std::string_view format, std::span<const UsingArg> args, LineEnd end) {
  detail::Enter();
  std::string text;
  try {
    text = USING(format, args);
  } catch (const RuntimeError& e) {
    detail::Raise(e.code());
  }
  detail::ConsoleWrite(text);
  if (end == kEnd) detail::ConsoleLineEnd();
}

void Locate(int row, int col) {
  detail::Enter();
  Checked([&] { detail::Run().machine->text().Locate(row, col); });
}

int CsrLin() {
  detail::Enter();
  return detail::Run().machine->text().cursor().row;
}

int Pos() {
  detail::Enter();
  return detail::Run().machine->text().cursor().col;
}

void Color(int attr) {
  detail::Enter();
  Checked([&] { detail::Run().machine->text().SetColour(attr); });
}

int CurrentColor() { return detail::Run().machine->text().colour(); }

void Cls() {
  detail::Enter();
  detail::Run().machine->text().Clear();
}

void ViewPrint(int top, int bottom) {
  detail::Enter();
  Checked([&] { detail::Run().machine->text().SetWindow(top, bottom); });
}

void ViewPrint() { ViewPrint(1, pc98::TextScreen::kRows); }

void Beep() {
  detail::Enter();
  detail::Run().machine->Beep();
}

void SetKey(int n, std::string_view text) {
  detail::Enter();
  if (n < 1 || n > pc98::TextScreen::kKeys) detail::Raise(5);
  detail::Run().machine->text().SetKeyText(n, text);
}

std::string KeyText(int n) {
  if (n < 1 || n > pc98::TextScreen::kKeys) detail::Raise(5);
  return detail::Run().machine->text().KeyText(n);
}

void KeyOn() {
  detail::Enter();
  pc98::TextScreen& t = detail::Run().machine->text();
  // The label row comes over row 25: with the cursor standing there the
  // window scrolls up a line first (the cursor keeps its line), so that the
  // last line written, a message after a long listing, is not covered by
  // what comes next.
  if (!t.key_row_shown() && t.cursor().row == pc98::TextScreen::kRows &&
      t.window_bottom() == pc98::TextScreen::kRows && t.window_top() < pc98::TextScreen::kRows)
    t.Put(0x0A);
  t.ShowKeyRow(true);
}

void KeyOff() {
  detail::Enter();
  detail::Run().machine->text().ShowKeyRow(false);
}

}  // namespace rt
