// JISCHR and SMALLTXT: Shift-JIS to JIS row and cell, and the small-set form
// of a label.
#include <cstdint>

#include "library/graphics.h"
#include "pc98/sjis.h"
#include "runtime/strings.h"

namespace lib {

std::string JISCHR(std::string_view text) {
  // Only a whole double-byte character converts; a lone lead byte or a
  // single-byte character is no JIS code.
  if (rt::CharLen(text, 0) != 2) return std::string(text);
  const std::uint16_t jis =
      pc98::SjisToJis(static_cast<std::uint8_t>(text[0]), static_cast<std::uint8_t>(text[1]));
  return std::string{static_cast<char>(jis >> 8), static_cast<char>(jis & 0xFF)};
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
