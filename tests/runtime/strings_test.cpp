// Text helpers: Shift-JIS walking, trimming, upper case, VAL, CINT, INT, INSTR.
#include "runtime/strings.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/runtime/error_of.h"

namespace {

using runtime_test::ErrorOf;

TEST(Strings, LeadBytesAndCharacterLength) {
  for (int b = 0; b < 256; ++b) {
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(rt::IsLeadByte(static_cast<std::uint8_t>(b)), lead) << b;
  }
  const std::string s = "A\x82\xa0\xcc\x83\x40";  // A, あ, half-width ﾌ, ァ
  EXPECT_EQ(rt::CharLen(s, 0), 1u);
  EXPECT_EQ(rt::CharLen(s, 1), 2u);
  EXPECT_EQ(rt::CharLen(s, 3), 1u);  // half-width kana are single bytes
  EXPECT_EQ(rt::CharLen(s, 4), 2u);
  EXPECT_EQ(rt::CharLen(s, 6), 0u);  // past the end
  EXPECT_EQ(rt::CharLen("\x82", 0), 1u);       // a lead byte at the end
  EXPECT_EQ(rt::CharLen("\x82,", 0), 1u);      // no trail byte: the comma stays a comma
  EXPECT_EQ(rt::CharLen("\x82\r\n", 0), 1u);
  EXPECT_EQ(rt::CharLen(std::string("\x82\0", 2), 0), 1u);
  EXPECT_EQ(rt::CharLen("\x82\x7f", 0), 1u);   // 7Fh is no trail byte
  EXPECT_EQ(rt::CharLen("\xfc\xfc", 0), 2u);
}

TEST(Strings, Trim) {
  const struct {
    const char* in;
    const char* l;
    const char* r;
    const char* both;
  } cases[] = {
      {"", "", "", ""},
      {"   ", "", "", ""},
      {"  ab c  ", "ab c  ", "  ab c", "ab c"},
      {"\x81\x40 x\x81\x40", "x\x81\x40", "\x81\x40 x", "x"},  // double-byte blank 8140h
      {"\x81\x40\x81\x40", "", "", ""},
      // 8140h preceded by a lead byte is the trail of another character:
      // "\x81\x81" is one character, then "\x40" is "@".
      {"\x81\x81\x40", "\x81\x81\x40", "\x81\x81\x40", "\x81\x81\x40"},
      // ...and 20h after a lead byte is no trail byte, so it is a blank.
      {"\x82 ", "\x82 ", "\x82", "\x82"},
      {"\t x\t ", "\t x\t ", "\t x\t", "\t x\t"},  // only blanks are trimmed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rt::LTrim(c.in), c.l) << c.in;
    EXPECT_EQ(rt::RTrim(c.in), c.r) << c.in;
    EXPECT_EQ(rt::Trim(c.in), c.both) << c.in;
  }
  const std::string nul("\0 a \0", 5);
  EXPECT_EQ(rt::Trim(nul), nul);  // NUL is no blank
  const std::string big = std::string(100000, ' ') + "x" + std::string(100000, ' ');
  EXPECT_EQ(rt::Trim(big), "x");
}

TEST(Strings, UpperCaseLeavesTrailBytes) {
  EXPECT_EQ(rt::UCase("abc XyZ 09"), "ABC XYZ 09");
  // 8261h is a double-byte character whose trail byte is "a".
  EXPECT_EQ(rt::UCase("a\x82\x61z"), "A\x82\x61Z");
  EXPECT_EQ(rt::UCase("\xe0\x7a"), "\xe0\x7a");
  EXPECT_EQ(rt::UCase("\xe9\xa0"), "\xe9\xa0");  // no high-byte letters are changed
  EXPECT_EQ(rt::UCase("\x82"), "\x82");
}

TEST(Strings, ValTakesTheLongestNumericPrefix) {
  const struct {
    const char* in;
    double v;
  } cases[] = {
      {"1.5e", 1.5},
      {"12-3", 12},
      {"  -3.5E+2x", -350},
      {"+7", 7},
      {".5", 0.5},
      {"5.", 5},
      {"-.25e1", -2.5},
      {"1e5", 1e5},
      {"1E-3", 1e-3},
      {"2.5D2", 250},
      {"1e+", 1},
      {"1.2.3", 1.2},
      {"", 0},
      {"abc", 0},
      {".", 0},
      {"-", 0},
      {"- 5", 0},
      {"\t 42", 42},
      {"0.1", 0.1},
      {"1e-400", 0},
      {"0.000001e-320", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::Val(c.in), c.v) << "\"" << c.in << "\"";
  // Beyond the range of a double: the largest one, keeping the sign.
  EXPECT_EQ(rt::Val("1e999"), std::numeric_limits<double>::max());
  EXPECT_EQ(rt::Val("-1e999"), -std::numeric_limits<double>::max());
  EXPECT_EQ(rt::Val("1e99999999999999999999"), std::numeric_limits<double>::max());
  EXPECT_EQ(rt::Val("0.0001e-99999999999999999999"), 0.0);
  // Long texts: many digits still read to the nearest double.
  EXPECT_EQ(rt::Val("0." + std::string(5000, '0') + "1e5001"), 1.0);
  EXPECT_EQ(rt::Val(std::string(400, '9')), std::numeric_limits<double>::max());
  EXPECT_EQ(rt::Val(std::string("7\0" "5", 3)), 7);
  EXPECT_EQ(rt::NumberPrefix("-3.5E+2x"), 7u);
  EXPECT_EQ(rt::NumberPrefix(" 1"), 0u);
}

TEST(Strings, CIntRoundsTiesToEven) {
  const struct {
    double x;
    long r;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
               {2.4999, 2}, {2.5001, 3}, {55.88, 56}, {-7.2, -7}, {1e15 + 0.5, 1000000000000000}};
  for (const auto& c : cases) EXPECT_EQ(rt::CInt(c.x), c.r) << c.x;
  EXPECT_EQ(ErrorOf([] { rt::CInt(1e19); }), 6);
  EXPECT_EQ(ErrorOf([] { rt::CInt(std::nan("")); }), 6);
}

TEST(Strings, CInt16OverflowIsError6) {
  EXPECT_EQ(rt::CInt16(32767.4), 32767);
  EXPECT_EQ(rt::CInt16(-32768.5), -32768);  // ties to even stays inside
  EXPECT_EQ(rt::CInt16(-0.4), 0);
  EXPECT_EQ(ErrorOf([] { rt::CInt16(32767.5); }), 6);
  EXPECT_EQ(ErrorOf([] { rt::CInt16(-32769); }), 6);
  EXPECT_EQ(ErrorOf([] { rt::CInt16(70000); }), 6);
  EXPECT_EQ(ErrorOf([] { rt::CInt16(std::numeric_limits<double>::infinity()); }), 6);
}

TEST(Strings, IntIsFloor) {
  EXPECT_EQ(rt::Int(2.7), 2);
  EXPECT_EQ(rt::Int(-2.3), -3);
  EXPECT_EQ(rt::Int(-2.0), -2);
  EXPECT_EQ(rt::Int(0.0), 0);
  EXPECT_EQ(rt::Int(1e20), 1e20);
}

TEST(Strings, InStrIsCharacterAware) {
  EXPECT_EQ(rt::InStr("ABCABC", "BC"), 2u);
  EXPECT_EQ(rt::InStr("ABCABC", "BC", 3), 5u);
  EXPECT_EQ(rt::InStr("ABCABC", "X"), 0u);
  EXPECT_EQ(rt::InStr("ABC", "", 2), 2u);
  EXPECT_EQ(rt::InStr("ABC", "", 4), 0u);
  EXPECT_EQ(rt::InStr("", ""), 0u);
  EXPECT_EQ(rt::InStr("ABC", "ABCD"), 0u);
  EXPECT_EQ(rt::InStr("ABC", "C", 99), 0u);
  // "@" (40h) as the trail byte of 8340h is never found; a real one is.
  EXPECT_EQ(rt::InStr("\x83\x40", "@"), 0u);
  EXPECT_EQ(rt::InStr("\x83\x40@", "@"), 3u);
  // A match may not end inside a character: 82h alone is not in "\x82\xa0".
  EXPECT_EQ(rt::InStr("\x82\xa0", "\x82"), 0u);
  EXPECT_EQ(rt::InStr("x\x82\xa0", "\x82\xa0"), 2u);
  // A start inside a double-byte character moves to the next character.
  EXPECT_EQ(rt::InStr("\x82\x61\x61", "\x61", 2), 3u);
  EXPECT_EQ(rt::InStr(".EXE", ".EXE"), 1u);
  EXPECT_EQ(ErrorOf([] { rt::InStr("abc", "a", 0); }), 5);
}

}  // namespace
