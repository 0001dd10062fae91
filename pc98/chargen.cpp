#include "pc98/chargen.h"

#include <stdexcept>

#include "pc98/detail/glyphs.h"
#include "pc98/sjis.h"

namespace pc98 {

CharGen::CharGen(std::shared_ptr<const Font> font)
    : font_(std::move(font)), missing_(detail::MissingGlyph(16)) {
  for (auto& u : user_) u = Glyph{16, 16, {}};
  for (int row = 0x29; row <= 0x2C; ++row) {
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      Glyph& g = own_[static_cast<std::size_t>((row - 0x29) * 94 + (cell - 0x21))];
      if (row <= 0x2A) {
        // Half-width forms: the ANK pattern in the left half of the field.
        const auto ank = static_cast<std::uint8_t>(row == 0x29 ? cell : cell + 0x80);
        g = font_->Ank(ank);
        g.width = 16;
        if (AnkToUnicode(ank) == 0) g = missing_;
      } else if (row == 0x2C && cell >= 0x24 && cell - 0x24 < detail::kLineGlyphs) {
        g = detail::LineGlyph(cell - 0x24);
      } else {
        g = missing_;
      }
    }
  }
}

int CharGen::UserIndex(std::uint16_t jis) {
  const int row = jis >> 8, cell = jis & 0xFF;
  if ((row != 0x76 && row != 0x77) || cell < 0x21 || cell > 0x7E) return -1;
  return (row - 0x76) * 94 + (cell - 0x21);
}

const Glyph& CharGen::Kanji(std::uint16_t jis) const {
  if (const int u = UserIndex(jis); u >= 0) return user_[static_cast<std::size_t>(u)];
  const int row = jis >> 8;
  if (IsValidJis(jis) && row >= 0x29 && row <= 0x2C)
    return own_[static_cast<std::size_t>((row - 0x29) * 94 + ((jis & 0xFF) - 0x21))];
  if (const Glyph* g = font_->Jis(jis)) return *g;
  return missing_;
}

const Glyph& CharGen::Small(std::uint8_t b) const { return detail::SmallGlyph(b); }

void CharGen::DefineUser(std::uint16_t jis, std::span<const std::uint8_t, 32> pattern) {
  const int u = UserIndex(jis);
  if (u < 0) throw std::out_of_range("pc98: not a user-defined character code");
  Glyph g{16, 16, {}};
  for (std::size_t r = 0; r < 16; ++r)
    g.rows[r] = static_cast<std::uint16_t>(pattern[2 * r] << 8 | pattern[2 * r + 1]);
  user_[static_cast<std::size_t>(u)] = g;
  user_defined_.set(static_cast<std::size_t>(u));
}

bool CharGen::IsUserDefined(std::uint16_t jis) const {
  const int u = UserIndex(jis);
  return u >= 0 && user_defined_.test(static_cast<std::size_t>(u));
}

}  // namespace pc98
