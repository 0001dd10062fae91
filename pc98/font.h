// Character patterns: the Glyph type and the patterns loaded from Debian's
// unifont package.
//
// unifont.hex and unifont_jp.hex hold one glyph per line, "XXXX:bits", the key
// being the Unicode code point; 32 hex digits are an 8 x 16 glyph, 64 a
// 16 x 16 glyph, rows top first, most significant bit leftmost.
// unifont_jp.hex draws the CJK ideographs in the Japanese style (JIS X 0208
// shapes).  The ANK patterns (8 x 16) are taken from unifont.hex by the
// Unicode of each ANK byte; the kanji and full-width symbols (16 x 16) from
// unifont_jp.hex by the Unicode of each JIS code (CP932, through iconv).  A
// full-width JIS character whose unifont glyph is only 8 dots wide (Greek,
// Cyrillic, a few symbols) is centred in its 16-dot field.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace pc98 {

inline constexpr const char* kDefaultFontDir = "/usr/share/unifont";

// A character pattern: width 8 or 16 dots, height up to 16 rows.  Each row is
// 16 bits with the leftmost dot in the most significant bit; an 8-dot glyph
// uses the high byte.
struct Glyph {
  std::uint8_t width = 8;
  std::uint8_t height = 16;
  std::array<std::uint16_t, 16> rows{};
  bool operator==(const Glyph&) const = default;
};

// A font file missing or unreadable; the message names the file and the
// Debian package to install.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A set of Unicode code points, one bit each: the glyphs a reader wants.
class CodePoints {
 public:
  void Add(char32_t cp);
  bool Has(char32_t cp) const {
    const std::size_t w = cp / 64;
    return w < bits_.size() && (bits_[w] >> (cp % 64) & 1u) != 0;
  }

 private:
  std::vector<std::uint64_t> bits_;
};

// Reads a unifont .hex file from in (file names it in the messages) and hands
// every glyph whose code point is in want to take(cp, glyph): 8 dots wide for
// 32 hex digits, 16 for 64, 16 rows.  Lines that are not "XXXX:bits" are
// passed over; a wanted glyph of another length or with a non-hex digit
// throws FontError.  The file is read whole and scanned in place; only the
// wanted lines are decoded.  Opening the file, and what a missing one means,
// is the caller's.
void ReadUnifontHex(std::istream& in, const std::filesystem::path& file, const CodePoints& want,
                    const std::function<void(char32_t, const Glyph&)>& take);

class Font {
 public:
  // Loads dir/unifont.hex and dir/unifont_jp.hex.  The patterns never change
  // after loading, so one load per folder serves every machine of the process.
  static std::shared_ptr<const Font> Load(const std::filesystem::path& dir = kDefaultFontDir);

  // The 8 x 16 pattern of an ANK byte (blank for bytes without a character).
  const Glyph& Ank(std::uint8_t b) const { return ank_[b]; }
  // The 16 x 16 pattern of a JIS code, nullptr when unifont has none.
  const Glyph* Jis(std::uint16_t jis) const;

 private:
  Font() = default;
  std::array<Glyph, 256> ank_{};
  std::vector<Glyph> kanji_;       // 94 x 94, by (row - 21h) * 94 + (cell - 21h)
  std::vector<std::uint8_t> have_;  // same index
};

}  // namespace pc98
