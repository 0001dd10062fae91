// The machine's glyphs as the build read them from the unifont files
// (pc98/mkfont), so that a start does not parse 7.5 MB of text: used only
// while the files it came from are unchanged (same folder, sizes and
// modification times).
#pragma once

#include <cstdint>

#include "pc98/font.h"

namespace pc98::detail {

struct EmbeddedFont {
  const char* dir;                 // the folder of the two files
  std::uintmax_t size[2];          // unifont.hex, unifont_jp.hex
  std::int64_t mtime[2];           // their last_write_time, in file-clock ticks
  const Glyph* ank;                // 256, by ANK byte
  const Glyph* kanji;              // 94 x 94, by (row - 21h) * 94 + (cell - 21h)
  const std::uint8_t* have;        // 94 x 94: 1 where unifont has the character
};

// The font the build made, or nullptr when the build found no font files.
const EmbeddedFont* EmbeddedUnifont();

}  // namespace pc98::detail
