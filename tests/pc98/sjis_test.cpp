// The code points of the machine's character codes: every JIS code and ANK
// byte as iconv's CP932 decodes it, the machine's own rows without one.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>

#include "pc98/sjis.h"

namespace {

// iconv's one code point for a Shift-JIS code of n bytes, 0 for none.
char32_t IconvDecode(iconv_t cd, const char* code, std::size_t n) {
  char in[2] = {code[0], n > 1 ? code[1] : '\0'};
  unsigned char out[16];
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  std::size_t il = n, ol = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || sizeof out - ol != 4) return 0;
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(Sjis, CodePointsAreCp932sExceptTheMachinesOwnRows) {
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int wrong = 0, with_code_point = 0;
  for (int row = 0x21; row <= 0x7E; ++row) {
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      const auto jis = static_cast<std::uint16_t>(row << 8 | cell);
      const std::uint16_t s = pc98::JisToSjis(jis);
      const char code[2] = {static_cast<char>(s >> 8), static_cast<char>(s & 0xFF)};
      const bool ours = (row >= 0x29 && row <= 0x2C) || row == 0x76 || row == 0x77;
      const char32_t want = ours ? 0 : IconvDecode(cd, code, 2);
      if (pc98::JisToUnicode(jis) != want) ++wrong;
      if (want != 0) ++with_code_point;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(with_code_point, 7000);  // JIS X 0208 and NEC's rows
  for (int b = 0; b < 256; ++b) {
    const char code[1] = {static_cast<char>(b)};
    const bool ank = b >= 0x20 && b <= 0xDF && !(b >= 0x7F && b <= 0xA0);
    EXPECT_EQ(pc98::AnkToUnicode(static_cast<std::uint8_t>(b)), ank ? IconvDecode(cd, code, 1) : 0) << b;
  }
  iconv_close(cd);
  // A few by name: the first kanji, the ideographic space, a half-width
  // katakana, the backslash as CP932 has it, a code past the last row.
  EXPECT_EQ(pc98::JisToUnicode(0x3021), U'\u4E9C');
  EXPECT_EQ(pc98::JisToUnicode(0x2121), U'\u3000');
  EXPECT_EQ(pc98::AnkToUnicode(0xB1), U'\uFF71');
  EXPECT_EQ(pc98::AnkToUnicode(0x5C), U'\\');
  EXPECT_EQ(pc98::JisToUnicode(0x7F21), 0u);
  EXPECT_EQ(pc98::JisToUnicode(0x7621), 0u);
}

}  // namespace
