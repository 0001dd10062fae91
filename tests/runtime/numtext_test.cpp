// Number text without a format: the free form of singles, doubles and
// integers, both sides of each limit of the plain form.
#include "runtime/numtext.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

struct SingleCase {
  float x;
  const char* text;
};

TEST(NumText, SingleTable) {
  const SingleCase cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {0.5f, " .5"},
      {-0.5f, "-.5"},
      {0.1f, " .1"},  // exact value .100000001490116...
      {1.0f, " 1"},
      {-12.0f, "-12"},
      {123.5f, " 123.5"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {2.04f, " 2.04"},
      {0.01f, " .01"},      // exact 9.99999977...E-03: the rounding carries
      {1e-6f, " .000001"},  // exact 9.99999997...E-07: carries too
      // Upper limit of the plain form: seven digit positions.
      {1234567.0f, " 1234567"},
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {15000000.0f, " 1.5E+07"},
      {-10000000.0f, "-1E+07"},
      {1e10f, " 1E+10"},
      // Ties of the exact value round away from zero.
      {1234568.5f, " 1234569"},
      {10000005.0f, " 1.000001E+07"},
      {16777215.0f, " 1.677722E+07"},
      // Lower limit: at most seven positions after the point.
      {1e-7f, " .0000001"},
      {2e-7f, " .0000002"},
      {-1e-7f, "-.0000001"},
      {1e-8f, " 1E-08"},
      {1.5e-7f, " 1.5E-07"},
      {9.9999997e-8f, " 9.999999E-08"},
      {1.234567e-6f, " 1.234567E-06"},
      {0.05f, " .05"},
      {0.0123f, " .0123"},
      {0.1234567f, " .1234567"},
      {0.01234567f, " 1.234567E-02"},
      {1.0f / 30.0f, " 3.333334E-02"},  // exact .0333333350718...
      {0.001234567f, " 1.234567E-03"},
      {-1.5e-10f, "-1.5E-10"},
      // Extremes of single precision.
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {1e-40f, " 9.999946E-41"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::STR(c.x), c.text) << "x = " << c.x;
}

TEST(NumText, NonFiniteIsClearText) {
  EXPECT_EQ(rt::STR(std::numeric_limits<float>::infinity()), " INF");
  EXPECT_EQ(rt::STR(-std::numeric_limits<float>::infinity()), "-INF");
  EXPECT_EQ(rt::STR(std::numeric_limits<float>::quiet_NaN()), " NAN");
}

TEST(NumText, Integers) {
  EXPECT_EQ(rt::STR(5), " 5");
  EXPECT_EQ(rt::STR(0), " 0");
  EXPECT_EQ(rt::STR(-12), "-12");
  EXPECT_EQ(rt::STR(static_cast<std::int16_t>(-32768)), "-32768");
  EXPECT_EQ(rt::STR(std::numeric_limits<int>::min()), "-2147483648");
  EXPECT_EQ(rt::STR(70000L), " 70000");
}

TEST(NumText, DoubleTable) {
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {0.0, " 0"},
      {0.1, " .1"},
      {-2.5, "-2.5"},
      {1.0 / 3.0, " .3333333333333333"},
      {2.0 / 3.0, " .6666666666666666"},  // exact .66666666666666662965...
      {9999999999999998.0, " 9999999999999998"},
      {1e16, " 1D+16"},
      {1e-15, " .000000000000001"},
      {1e-16, " .0000000000000001"},  // exact 9.99999999999999979D-17 carries
      {1e-17, " 1D-17"},
      {1.5e-16, " 1.5D-16"},
      {1e300, " 1D+300"},
      {-4.9406564584124654e-324, "-4.940656458412465D-324"},
      {2.04f, " 2.039999961853027"},  // a single widened keeps its binary value
  };
  for (const auto& c : cases) EXPECT_EQ(rt::STRD(c.x), c.text) << "x = " << c.x;
}

// Second method: the C library's correctly rounded "%.6e" gives the seven
// digits (it differs from ours only on exact ties, which are skipped), and
// the plain form is rebuilt from those digits and the rule of positions.
std::string Reference(float x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(x));
  std::string s(buf);
  const bool neg = s[0] == '-';
  if (neg) s.erase(0, 1);
  std::string digits = s.substr(0, 1) + s.substr(2, 6);
  const int x10 = std::atoi(s.c_str() + s.find('e') + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  const int e = x10 + 1;  // 0.digits x 10^e
  std::string out = neg ? "-" : " ";
  if (e > 0 && e <= 7) {
    if (n <= e) return out + digits + std::string(e - n, '0');
    return out + digits.substr(0, e) + "." + digits.substr(e);
  }
  if (e <= 0 && n - e <= 7) return out + "." + std::string(-e, '0') + digits;
  out += digits.substr(0, 1);
  if (n > 1) out += "." + digits.substr(1);
  char ex[16];
  std::snprintf(ex, sizeof ex, "E%c%02d", x10 < 0 ? '-' : '+', x10 < 0 ? -x10 : x10);
  return out + ex;
}

bool ExactTie(float x) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%.150e", static_cast<double>(x));
  std::string s(buf);
  const auto p = s.find('.');
  const std::string rest = s.substr(p + 7, s.find('e') - p - 7);  // digits after the seventh
  return rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
}

TEST(NumText, RandomSinglesAgreeWithSecondMethod) {
  std::mt19937 gen(12345);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    const std::uint32_t bits = gen();
    float x;
    std::memcpy(&x, &bits, 4);
    if (!std::isfinite(x) || x == 0.0f || ExactTie(x)) continue;
    ASSERT_EQ(rt::STR(x), Reference(x)) << "bits " << std::hex << bits;
    ++checked;
  }
  // Also values near the limits, where the form changes.
  for (float base : {1e-8f, 1e-7f, 1e-6f, 1e-2f, 1.0f, 1e6f, 1e7f}) {
    float x = base;
    for (int k = 0; k < 2000; ++k) x = std::nextafter(x, 0.0f);
    for (int k = 0; k < 4000; ++k, x = std::nextafter(x, 1e30f)) {
      if (ExactTie(x)) continue;
      ASSERT_EQ(rt::STR(x), Reference(x)) << x;
      ASSERT_EQ(rt::STR(-x), Reference(-x)) << -x;
    }
  }
  EXPECT_GT(checked, 150000);
}

}  // namespace
