// The machine's own patterns, drawn by code: the line glyphs of row 2Ch, the
// small character set and the picture of a code without a pattern.
#pragma once

#include <cstdint>

#include "pc98/font.h"

namespace pc98::detail {

// Line glyph n of the 86A2h.. run (n = 0 is 86A2h, the shape of U+2500 + n),
// 0 <= n < kLineGlyphs.
inline constexpr int kLineGlyphs = 0x4C;
Glyph LineGlyph(int n);

// The small character set: 8 dots wide, 8 rows high (a 5 x 7 figure in
// columns 1-5, rows 0-6).
const Glyph& SmallGlyph(std::uint8_t b);

// A hollow box: what a code without a pattern shows.
Glyph MissingGlyph(int width);

}  // namespace pc98::detail
