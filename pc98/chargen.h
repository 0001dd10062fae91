// The character generator: every pattern the text screen and the graphics
// character drawing use.
//
//   Ank(b)    8 x 16, the ANK byte b (unifont; half-width katakana included)
//   Kanji(j)  16 x 16 by JIS code j: a user-defined character when j is in
//             rows 76h-77h, the machine's own rows 29h-2Ch (see sjis.h), else
//             unifont_jp; a code without a pattern shows a hollow box, an
//             undefined user character is blank
//   Small(b)  8 x 8, the small character set of the 9-dot label bands
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <span>

#include "pc98/font.h"

namespace pc98 {

class CharGen {
 public:
  explicit CharGen(std::shared_ptr<const Font> font);

  const Glyph& Ank(std::uint8_t b) const { return font_->Ank(b); }
  const Glyph& Kanji(std::uint16_t jis) const;
  const Glyph& Small(std::uint8_t b) const;

  // Defines the user character jis (rows 76h and 77h, cells 21h-7Eh; any
  // other code throws std::out_of_range) from 32 bytes: 16 rows of two bytes
  // (left 8 dots, then right 8 dots, most significant bit leftmost), top row
  // first.
  void DefineUser(std::uint16_t jis, std::span<const std::uint8_t, 32> pattern);
  bool IsUserDefined(std::uint16_t jis) const;

 private:
  static int UserIndex(std::uint16_t jis);  // -1 outside the user rows
  std::shared_ptr<const Font> font_;
  std::array<Glyph, 4 * 94> own_{};     // rows 29h-2Ch
  std::array<Glyph, 2 * 94> user_{};    // rows 76h-77h
  std::bitset<2 * 94> user_defined_;
  Glyph missing_;
};

}  // namespace pc98
