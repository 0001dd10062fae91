// Helpers of the header boxes (PRNRECX, PRNRECF) and the conditions list:
// fields from a data file made fit to show, and one inner box line printed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>
#include <span>

#include "runtime/console.h"
#include "runtime/strings.h"
#include "spectrum/dlgtext.h"

namespace spectrum::detail {

// A text field of a data file as a box shows it: every byte keeps its
// column; control bytes (00h-1Fh, 7Fh) and a lead byte whose second byte the
// field cut off are shown blank.
inline std::string Shown(std::string_view raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size();) {
    const std::size_t len = rt::CharLen(raw, i);
    const auto b = static_cast<std::uint8_t>(raw[i]);
    if (len == 2)
      out += raw.substr(i, 2);
    else if (b < 0x20 || b == 0x7F || rt::IsLeadByte(b))
      out += ' ';
    else
      out += raw[i];
    i += len;
  }
  return out;
}

// The first n bytes of s, never ending in half a double-byte character (a
// character that does not fit is left out and the rest padded with blanks).
inline std::string LeftBytes(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = rt::CharLen(s, i);
    if (out.size() + len > n) break;
    out += s.substr(i, len);
    i += len;
  }
  out.resize(n, ' ');
  return out;
}

// One inner line of an 80-column box: the vertical line glyph, the items,
// a tab to column 79 and the vertical line glyph again.
inline void BoxLine(std::initializer_list<rt::PrintItem> items) {
  std::vector<rt::PrintItem> all;
  all.reserve(items.size() + 3);
  all.emplace_back(dlgtext::kVertical);
  all.insert(all.end(), items.begin(), items.end());
  all.emplace_back(rt::Tab{79});
  all.emplace_back(dlgtext::kVertical);
  rt::Print(std::span<const rt::PrintItem>(all));
}

// n copies of the horizontal line glyph.
inline std::string Rule(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += dlgtext::kHorizontal;
  return s;
}

}  // namespace spectrum::detail
