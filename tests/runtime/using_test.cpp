// Formatted output: number fields, exponent fields, the "%" mark, text
// fields, literals, reuse of the format and Shift-JIS formats.
#include "runtime/using.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/error.h"
#include "tests/runtime/error_of.h"

namespace {

using rt::USING;

struct Case {
  const char* fmt;
  rt::UsingArg arg;
  const char* text;
};

void Check(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(USING(c.fmt, {c.arg}), c.text) << "format \"" << c.fmt << "\"";
}

TEST(Using, FixedFields) {
  Check({
      {"####", 12, "  12"},
      {"####", 0, "   0"},
      {"####", -123, "-123"},
      {"####", 2.5, "   3"},     // half away from zero
      {"####", -2.5, "  -3"},
      {"####", 3.5f, "   4"},
      {"##.##", 0.78, " 0.78"},  // the zero before the point where it fits
      {"##.##", -0.5, "-0.50"},
      {"#.##", -0.5, "-.50"},    // no place left for the zero
      {".##", 0.5, ".50"},
      {"#.##", 0.999, "1.00"},
      {"###.##", 987.654, "987.65"},
      {"##.##", 10.2, "10.20"},
      {"####.", 12, "  12."},
      {"####.#####", 100, " 100.00000"},
      {"####.#####", -100.0f, "-100.00000"},
      {"##.##", -0.001, " 0.00"},  // a value rounded to zero has no sign
      {"##.##", -0.005, "-0.01"},
  });
}

TEST(Using, RoundingFromTheValuesDecimalForm) {
  Check({
      // A single is rounded from its exact binary value...
      {"##.##", 0.125f, " 0.13"},               // exact tie
      {"##.##", 2.675f, " 2.67"},               // 2.67499995231...
      {"###.######", 100.1f, "100.099998"},     // 100.09999847412...
      {"#.########", 0.1f, "0.10000000"},
      {"#.##########", 0.1f, "0.1000000015"},   // .100000001490116...
      // ...a double from its shortest decimal text.
      {"##.##", 2.675, " 2.68"},
      {"##.##", 0.125, " 0.13"},
      {"#.##########", 0.1, "0.1000000000"},
      {"##.######", 1.0 / 3.0, " 0.333333"},
  });
}

TEST(Using, OverflowIsPrintedWholeWithPercent) {
  Check({
      {"##.##", 111.22f, "%111.22"},
      {"##.##", 123.456, "%123.46"},
      {".##", 0.999, "%1.00"},  // rounding makes it too wide
      {"####", 12345, "%12345"},
      {"####", -1234, "%-1234"},
      {".##", -0.5, "%-.50"},
      {"###", std::int16_t{-32768}, "%-32768"},
      {"#", 1e30f, "%1000000015047466219876688855040"},  // every digit of the single
      {"##.##", std::numeric_limits<double>::infinity(), "%INF"},
      {"##.##", -std::numeric_limits<float>::infinity(), "%-INF"},
      {"##.##^^^^", std::numeric_limits<double>::quiet_NaN(), "%NAN"},
  });
}

TEST(Using, ExponentFields) {
  Check({
      {"##.######^^^^", 1.5f, " 1.500000E+00"},
      {"##.######^^^^", -1.5f, "-1.500000E+00"},
      {"##.######^^^^", 0.0f, " 0.000000E+00"},
      {"##.######^^^^", -1234.5f, "-1.234500E+03"},
      {"##.######^^^^", 1e-10f, " 1.000000E-10"},
      {"##.######^^^^", 0.1f, " 1.000000E-01"},
      {"##.######^^^^", 9.9999999, " 1.000000E+01"},  // the rounding carries into the exponent
      {"##.######^^^^", 1e-40f, " 9.999946E-41"},
      {"##.#####^^^^", 123456.0f, " 1.23456E+05"},
      {"##.####^^^^", 0.000123456, " 1.2346E-04"},
      {"##.#######^^^^", 2.0 / 3.0, " 6.6666667E-01"},
      {"##.##^^^^", 234.56, " 2.35E+02"},
      {".####^^^^", 888888, ".8889E+06"},  // no sign position
      {".####^^^^", -5, "%-.5000E+01"},
      {"###.##^^^^", 1.5, " 15.00E-01"},  // two digits before the point
      {"###.##^^^^", -1.5, "-15.00E-01"},
      {"###.##^^^^", 0, "  0.00E+00"},
      {"##.######^^^^", 1e100, "%1.000000E+100"},
      {"##.######^^^^", -2.5e-300, "%-2.500000E-300"},
  });
}

TEST(Using, TextFields) {
  Check({
      {"&                &", "Alpha", "Alpha             "},
      {"&&", "Fe", "Fe"},
      {"&&", "Cu2", "Cu"},
      {"&&", "O", "O "},
      {"& &", "", "   "},
      {"@", "whole text", "whole text"},
      {"!", "Yes", "Y"},
      {"!", "", " "},
      {"[&&]", "\x82\xa0X", "[\x82\xa0]"},   // a double-byte character fits whole
      {"[&&]", "X\x82\xa0", "[X ]"},         // never cut inside one
      {"[& &]", "X\x82\xa0", "[X\x82\xa0]"},
      {"!", "\x82\xa0X", "\x82\xa0"},
  });
}

TEST(Using, LoneAmpersandIsOrdinary) {
  // "& B" has no closing ampersand: no field at all in "A & B".
  EXPECT_EQ(USING("A & B", {}), "A & B");
  EXPECT_THROW(USING("A & B", {"x"}), rt::RuntimeError);
}

TEST(Using, LiteralsAndReuse) {
  EXPECT_EQ(USING("Table of Initial Parameters_.      Npara =###     Npin =###", {5, 12}),
            "Table of Initial Parameters.      Npara =  5     Npin = 12");
  EXPECT_EQ(USING("at#####_-th Cycle_.", {3}), "at    3-th Cycle.");
  EXPECT_EQ(USING("Tollam _* Alamc", {}), "Tollam * Alamc");
  EXPECT_EQ(USING("@(#)@", {"+", 2, "\x88\xea\x92\xe8"}), "+(2)\x88\xea\x92\xe8");
  // Items left at the end of the format: it starts again.
  EXPECT_EQ(USING(" ##.######^^^^", {1.0f, -2.0f, 300.0f}),
            "  1.000000E+00 -2.000000E+00  3.000000E+02");
  EXPECT_EQ(USING("#### ##.######^^^^", {1, 0.5f, 2, 0.25f}),
            "   1  5.000000E-01   2  2.500000E-01");
  // Items used up: ordinary characters up to the next field, then stop.
  EXPECT_EQ(USING("x=## y=## z=##", {1, 2}), "x= 1 y= 2 z=");
  EXPECT_EQ(USING("##  Fixed", {7}), " 7  Fixed");
  EXPECT_EQ(USING("abc ## def", {}), "abc ");
  // A lone "." or "^" is an ordinary character.
  EXPECT_EQ(USING("a. ^^^^ #", {1}), "a. ^^^^ 1");
  // "_" at the very end stays.
  EXPECT_EQ(USING("#_", {1}), "1_");
}

TEST(Using, Errors) {
  EXPECT_EQ(runtime_test::ErrorOf([] { USING("no field here", {1}); }), 5);
  EXPECT_EQ(runtime_test::ErrorOf([] { USING("##", {"text"}); }), 13);
  EXPECT_EQ(runtime_test::ErrorOf([] { USING("&&", {1.5f}); }), 13);
}

TEST(Using, ShiftJisTrailBytesAreNoFieldCharacters) {
  // 8340h (trail byte 40h, "@"), 835Fh (5Fh, "_"), 835Eh (5Eh, "^").
  EXPECT_EQ(USING("\x83\x40 ##", {5}), "\x83\x40  5");
  EXPECT_EQ(USING("\x83\x5F##", {7}), "\x83\x5F 7");
  EXPECT_EQ(USING("#\x83\x5E^^^", {7}), "7\x83\x5E^^^");
  // The row heading of the shell-parameter screen (kanji, half-width kana).
  const std::string fmt =
      "\x8f\x89\x8a\xfa\x92\x6c  \x8b\x7a\x8e\xfb\x8c\xb4\x8e\x71 &&  k"
      "                            \xcc\xa7\xb2\xd9 &      &   #######KB Free";
  EXPECT_EQ(USING(fmt, {"Fe", "SAMPLE", 1234}),
            "\x8f\x89\x8a\xfa\x92\x6c  \x8b\x7a\x8e\xfb\x8c\xb4\x8e\x71 Fe  k"
            "                            \xcc\xa7\xb2\xd9 SAMPLE        1234KB Free");
}

TEST(Using, BadInputNeverCrashes) {
  // A lead byte at the end, NUL bytes, a very long format and a long text.
  EXPECT_EQ(USING("##\x82", {1}), " 1\x82");
  const std::string nul("a\0#", 3);
  EXPECT_EQ(USING(nul, {4}), std::string("a\0" "4", 3));
  const std::string wide(100000, '#');
  const std::string out = USING(wide, {1.5f});
  EXPECT_EQ(out.size(), wide.size());
  EXPECT_EQ(out.back(), '2');
  const std::string longtext(100000, 'x');
  EXPECT_EQ(USING("&  &", {longtext}), "xxxx");
  EXPECT_EQ(USING("@", {longtext}).size(), longtext.size());
  EXPECT_EQ(USING("[&&]", {"\x82"}), "[\x82 ]");  // a stray lead byte counts as one byte
  const double tiny = std::numeric_limits<double>::denorm_min();
  EXPECT_EQ(USING("#.##", {tiny}), "0.00");
}

}  // namespace
