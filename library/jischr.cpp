// JISCHR and SMALLTXT: Shift-JIS to JIS row and cell, and the small-set form
// of a label.
#include <cstdint>

#include "library/graphics.h"
#include "runtime/strings.h"

namespace lib {

std::string JISCHR(std::string_view text) {
  // Only a whole double-byte character converts; a lone lead byte or a
  // single-byte character is no JIS code.
  if (rt::CharLen(text, 0) != 2) return std::string(text);
  const int b1 = static_cast<std::uint8_t>(text[0]);
  int b2 = static_cast<std::uint8_t>(text[1]);
  int j1 = b1 < 0xA0 ? (b1 - 0x70) * 2 : (b1 - 0xB0) * 2;
  if (b2 >= 0x80) b2 -= 1;
  if (b2 > 0x9D) {
    b2 -= 0x5E;
  } else {
    j1 -= 1;
  }
  const int j2 = b2 - 0x1F;
  return std::string{static_cast<char>(j1), static_cast<char>(j2)};
}

std::string SMALLTXT(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = rt::CharLen(text, i);
    if (len == 1) {
      out += '\x01';
      out += text[i];
    }
    i += len;
  }
  return out;
}

}  // namespace lib
