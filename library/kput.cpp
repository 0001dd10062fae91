// KPUT and LIOSEG: text and kanji written into the graphics screen.
//
// State: the graphics work segment, looked up by the first KPUT of a run.
#include <cstdint>

#include "runtime/run.h"
#include "library/graphics.h"
#include "runtime/strings.h"

namespace lib {

namespace {

std::int16_t work_segment = 0;

// "1" and "." are drawn one dot narrower, which tightens numeric labels.
int Advance(std::uint8_t c) { return c == '1' || c == '.' ? 7 : 8; }

}  // namespace

std::int16_t LIOSEG() { return kGraphicsWorkSegment; }

void KPUT(std::int16_t x, std::int16_t y, std::string_view text, std::int16_t colour,
          std::int16_t mode) {
  if (work_segment == 0) work_segment = LIOSEG();
  pc98::Machine& m = rt::Machine();
  pc98::Graphics& g = m.graphics();
  const int background = mode == 0 ? pc98::Graphics::kTransparent : mode;
  int px = x;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t len = rt::CharLen(text, i);
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (len == 2) {
      const std::string jis = JISCHR(text.substr(i, 2));
      const auto code = static_cast<std::uint16_t>(static_cast<std::uint8_t>(jis[0]) << 8 |
                                                   static_cast<std::uint8_t>(jis[1]));
      g.DrawGlyph(px, y, m.chars().Kanji(code), colour, background);
      px += 16;
    } else if (b == 0x01) {
      // The next character from the small set; a double-byte one has no
      // small pattern and shows as the set's empty box, taking both bytes.
      std::uint8_t c = ' ';
      std::size_t next = 0;
      if (i + 1 < text.size()) {
        c = static_cast<std::uint8_t>(text[i + 1]);
        next = rt::CharLen(text, i + 1);
      }
      g.DrawGlyph(px, y, m.chars().Small(c), colour, background);
      px += Advance(c);
      i += 1 + next;
      continue;
    } else if (b >= 0x20 && b <= 0xFE) {
      g.DrawGlyph(px, y, m.chars().Ank(b), colour, background);
      px += Advance(b);
    }
    i += len;
  }
}

}  // namespace lib
