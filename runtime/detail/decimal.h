// Decimal digits of binary numbers, shared by the number text (numtext.cpp)
// and formatted output (using.cpp).  Internal to the runtime.
#pragma once

#include <string>

namespace rt::detail {

// A decimal number: 0.d1d2...dn x 10^exp, digits without leading or trailing
// zeros (empty for zero).  Non-finite values carry no digits.
struct Decimal {
  bool negative = false;
  bool infinite = false;
  bool nan = false;
  std::string digits;
  int exp = 0;

  bool zero() const { return digits.empty() && !infinite && !nan; }
  bool finite() const { return !infinite && !nan; }
};

// Every digit of the binary value of v (a float widened to double is exact).
Decimal ExactDecimal(double v);
Decimal ExactDecimal(float v);
// The shortest decimal text that reads back as v.
Decimal ShortestDecimal(double v);

// Rounding half away from zero of the digits as they stand (exact digits
// make this the rounding of the binary value itself).
// To n significant digits (n >= 1).
void RoundSignificant(Decimal& d, int n);
// To a multiple of 10^-places.
void RoundPlaces(Decimal& d, int places);

}  // namespace rt::detail
