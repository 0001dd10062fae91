// PRNHELP: the value read-out beside the graphs and the help screen of the
// graph cursors.
#include <algorithm>
#include <string>

#include "library/detail/texts.h"
#include "library/graphics.h"
#include "library/prompts.h"
#include "runtime/console.h"

namespace lib {

namespace {
constexpr int kCols = 80;
// The widest number text without a format string with its trailing blank
// ("-1.234567E+01 ") less one: the read-out keeps that many columns free
// beyond the label and the unit.
constexpr int kValueColumns = 13;
constexpr int kHelpColour = 6;
constexpr int kStatusColour = 2;
}  // namespace

std::int16_t SHOWVAL(std::int16_t row, std::int16_t col, const std::string& label, const rt::Array<float>& a,
                     const std::string& unit, std::int16_t i) {
  // An index outside the array is clamped to its bounds (and handed back).
  if (a.size() > 0) i = static_cast<std::int16_t>(std::clamp<int>(i, a.lbound(), a.ubound()));
  rt::Locate(row, col);
  rt::Print(label, rt::kNoEnd);
  const int after_label = std::min<int>(col + static_cast<int>(label.size()), kCols);
  const int last = std::min<int>(col + static_cast<int>(label.size() + unit.size()) + kValueColumns, kCols);
  if (last >= after_label) rt::Print(std::string(static_cast<std::size_t>(last - after_label + 1), ' '), rt::kNoEnd);
  rt::Locate(row, after_label);
  if (a.size() > 0) {
    rt::Print({a(i), unit});
  } else {
    rt::Print(unit);
  }
  return i;
}

void CURHELP(const std::string& keys, std::int16_t row) {
  rt::ViewPrint(row, 25);
  rt::Color(kHelpColour);
  GRPDISP(0);
  rt::Locate(row, 1);
  // The caller's key lines are joined by CR; each one is a line of its own.
  std::string lines;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    lines += keys[i];
    if (keys[i] == '\r' && (i + 1 >= keys.size() || keys[i + 1] != '\n')) lines += '\n';
  }
  rt::Print(lines);
  namespace t = detail::text;
  for (const char* line : {t::kHelpQuit, t::kHelpHelp, t::kHelpRule, t::kHelp79, t::kHelp46, t::kHelp13,
                           t::kHelpArrows})
    rt::Print(line);
  ANYKEY();
  rt::Cls();
  rt::ViewPrint(1, 24);
  rt::Color(kStatusColour);
  GRPDISP(1);
}

}  // namespace lib
