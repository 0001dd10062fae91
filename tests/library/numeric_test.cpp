// Numeric helpers: element symbols, extremes, next minimum/maximum, the
// ascending search and the printed value of a single.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "library/numeric.h"

namespace {

rt::Array<float> Arr(std::initializer_list<float> v, int lo = 1) {
  rt::Array<float> a(lo, lo + static_cast<int>(v.size()) - 1);
  int i = lo;
  for (float x : v) a(i++) = x;
  return a;
}

TEST(AtomicNo, NormalisesTheSymbolInPlace) {
  struct Case {
    const char* in;
    int z;
    const char* out;
  };
  const Case cases[] = {
      {"cu", 29, "Cu"}, {" FE ", 26, "Fe"}, {"Fe", 26, "Fe"}, {"o", 8, "O "},
      {"O ", 8, "O "},  {"lr", 103, "Lr"}, {"h", 1, "H "},   {"Xx", 0, "Xx"},
      {"abc", 0, "ABC"}, {"", 0, ""},      {"k", 19, "K "},  {"3", 0, "3 "},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    EXPECT_EQ(lib::ATOMICNO(s), c.z) << c.in;
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(AtomicNo, EveryElementRoundTripsThroughItsSymbol) {
  for (std::int16_t z = 1; z <= 103; ++z) {
    std::string s = lib::ELEMSYM(z);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(lib::ATOMICNO(s), z) << s;
  }
  EXPECT_EQ(lib::ELEMSYM(0), "");
  EXPECT_EQ(lib::ELEMSYM(104), "");
  EXPECT_EQ(lib::ELEMSYM(-3), "");
  EXPECT_EQ(lib::ELEMSYM(6), "C ");
  EXPECT_EQ(lib::ELEMSYM(26), "Fe");
  EXPECT_EQ(lib::ELEMSYM(103), "Lr");
}

TEST(MinMax, ExtremesKeepTheFirstOfEqualValues) {
  const auto a = Arr({1, 3, 3, 2});
  EXPECT_EQ(lib::MAXPOS(a, 1, 4), 2);
  const auto b = Arr({5, 1, 1});
  EXPECT_EQ(lib::MINPOS(b, 1, 3), 2);
  EXPECT_EQ(lib::MAXPOS(a, 3, 2), 3);  // i2 < i1 gives i1
  EXPECT_EQ(lib::MINPOS(a, 2, 4), 4);
}

TEST(MinMax, RangeClampsTheIndicesAndHandsThemBack) {
  const auto a = Arr({4, -2, 7, 0}, 0);  // bounds 0..3
  float lo = 0, hi = 0;
  std::int16_t i1 = -5, i2 = 40;
  lib::MINMAX(lo, hi, a, i1, i2);
  EXPECT_EQ(i1, 0);
  EXPECT_EQ(i2, 3);
  EXPECT_EQ(lo, -2.0f);
  EXPECT_EQ(hi, 7.0f);
  std::int16_t j1 = 2, j2 = 3;
  lib::MINMAX(lo, hi, a, j1, j2);
  EXPECT_EQ(lo, 0.0f);
  EXPECT_EQ(hi, 7.0f);
}

TEST(MinMax, PointsThatAreNoFiniteNumberAreLeftOut) {
  const float nan = std::nanf(""), inf = INFINITY;
  struct Case {
    std::vector<float> v;
    float lo, hi;
  } cases[] = {
      {{nan, 2, -1, inf}, -1, 2},
      {{3, -inf, nan, 5}, 3, 5},
      {{nan, inf, -inf}, 0, 0},  // none finite: an empty range at 0
  };
  for (const Case& c : cases) {
    rt::Array<float> a(static_cast<int>(c.v.size()));
    for (std::size_t i = 0; i < c.v.size(); ++i) a(static_cast<int>(i) + 1) = c.v[i];
    float lo = 9, hi = 9;
    std::int16_t i1 = 1, i2 = static_cast<std::int16_t>(c.v.size());
    lib::MINMAX(lo, hi, a, i1, i2);
    EXPECT_EQ(lo, c.lo);
    EXPECT_EQ(hi, c.hi);
  }
}

TEST(NextDipPeak, TurnsAreFoundOnlyBeforeTheEnd) {
  auto a = Arr({3, 2, 1, 1, 2});
  EXPECT_EQ(lib::NEXTDIP(a, 1, 5), 1);  // the rise at 5 would be needed, i2 reached first
  auto b = Arr({3, 2, 1, 1, 2, 5});
  EXPECT_EQ(lib::NEXTDIP(b, 1, 6), 4);  // last point of the level bottom
  auto falling = Arr({9, 8, 7, 6, 5, 4});
  EXPECT_EQ(lib::NEXTPEAK(falling, 1, 6), 1);
  auto wave = Arr({0, 1, 2, 2, 1, 0, 1, 3, 1});
  EXPECT_EQ(lib::NEXTPEAK(wave, 1, 9), 4);  // last point of a level top
  EXPECT_EQ(lib::NEXTDIP(wave, 1, 9), 6);
  EXPECT_EQ(lib::NEXTPEAK(wave, 4, 9), 4);  // the top at i2 - 1 needs a(i2): not reported
  auto longer = Arr({0, 1, 2, 2, 1, 0, 1, 3, 1, 0});
  EXPECT_EQ(lib::NEXTPEAK(longer, 4, 10), 8);
  EXPECT_EQ(lib::NEXTPEAK(wave, 8, 9), 8);
  EXPECT_EQ(lib::NEXTDIP(wave, 7, 7), 7);  // nothing to walk
}

TEST(SearchP, BracketsEndsAndModes) {
  const auto a = Arr({1, 2, 3, 4});
  struct Case {
    float v;
    int mode;
    int want;
  };
  const Case cases[] = {
      {2.5f, 1, 3}, {2.5f, -1, 2}, {2.5f, 0, 3}, {2.4f, 0, 2}, {2.6f, 0, 3},
      {0.0f, 1, 1}, {0.0f, -1, 1}, {0.0f, 0, 1}, {9.0f, 1, 4}, {9.0f, -1, 4},
      {9.0f, 0, 4}, {3.0f, 1, 3}, {3.0f, -1, 3}, {1.0f, -1, 1}, {4.0f, 1, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lib::SEARCHP(a, c.v, 1, 4, static_cast<std::int16_t>(c.mode)), c.want)
        << c.v << " mode " << c.mode;
}

TEST(SearchP, StretchIsOrderedAndClampedToTheArray) {
  const auto a = Arr({1, 2, 3, 4, 5, 6, 7});
  for (int mode = -1; mode <= 1; ++mode) {
    EXPECT_EQ(lib::SEARCHP(a, 4.5f, 6, 2, mode), lib::SEARCHP(a, 4.5f, 2, 6, mode));
    EXPECT_EQ(lib::SEARCHP(a, 6.5f, 3, 99, mode), mode < 0 ? 6 : 7);
  }
  EXPECT_EQ(lib::SEARCHP(a, 0.5f, 3, 5, 1), 3);  // below the stretch: its first index
  EXPECT_EQ(lib::SEARCHP(a, 9.0f, 3, 5, -1), 5);
  EXPECT_EQ(lib::SEARCHP(a, 3.5f, 4, 4, 1), 4);  // one element
}

TEST(SearchP, AgreesWithALinearScanOnAnUnevenGrid) {
  rt::Array<float> a(1, 300);
  for (int i = 1; i <= 300; ++i) a(i) = 0.01f * static_cast<float>(i * i) + 0.5f * i;
  for (int t = 0; t < 2000; ++t) {
    const float v = -5.0f + 0.37f * static_cast<float>(t);
    int first_ge = 300, last_le = 1;
    for (int i = 300; i >= 1; --i)
      if (a(i) >= v) first_ge = i;
    for (int i = 1; i <= 300; ++i)
      if (a(i) <= v) last_le = i;
    ASSERT_EQ(lib::SEARCHP(a, v, 1, 300, 1), first_ge) << v;
    ASSERT_EQ(lib::SEARCHP(a, v, 1, 300, -1), last_le) << v;
    const int nearest = (a(first_ge) - v < v - a(last_le)) || v - a(last_le) == a(first_ge) - v
                            ? first_ge
                            : last_le;
    ASSERT_EQ(lib::SEARCHP(a, v, 1, 300, 0), nearest) << v;
  }
}

TEST(Sng2Dbl, GivesTheDecimalTheSingleIsPrintedAs) {
  EXPECT_EQ(lib::SNG2DBL(0.1f), 0.1);
  EXPECT_NE(static_cast<double>(0.1f), 0.1);
  EXPECT_EQ(lib::SNG2DBL(2.5f), 2.5);
  EXPECT_EQ(lib::SNG2DBL(-0.3f), -0.3);
  EXPECT_EQ(lib::SNG2DBL(1234.567f), 1234.567);
  EXPECT_EQ(lib::SNG2DBL(1.0e-7f), 1.0e-7);
  EXPECT_EQ(lib::SNG2DBL(3.0e12f), 3.0e12);
  EXPECT_EQ(lib::SNG2DBL(0.0f), 0.0);
}

}  // namespace
