// The glyph tables behind prnview::Fonts: GNU Unifont bitmaps indexed by
// Unicode code point, and the JIS X 0208 to Unicode table that kanji mode
// looks characters up by.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "pc98/font.h"
#include "tools/prnview/prnview.h"

namespace prnview {

// The machine's pattern type: 8 or 16 dots wide, 16 rows, bit 15 the leftmost dot.
using Glyph = pc98::Glyph;

struct Fonts {
  std::unordered_map<char32_t, Glyph> ank;  // unifont.hex (only the code points the printers use)
  std::unordered_map<char32_t, Glyph> jp;   // unifont_jp.hex
  std::array<char32_t, 94 * 94> jis{};      // [(row-1)*94 + (cell-1)], 0 when unassigned

  // Unicode of JIS code j1 j2 (each 21h..7Eh); 0 when unassigned.
  char32_t JisToUnicode(int j1, int j2) const;
  // The glyph of a character printed in ANK mode (unifont.hex).
  const Glyph* AnkGlyph(char32_t cp) const;
  // The glyph of a character printed in kanji mode (unifont_jp.hex, then unifont.hex).
  const Glyph* KanjiGlyph(char32_t cp) const;
};

}  // namespace prnview
