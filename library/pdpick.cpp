// NEXTDIP and NEXTPEAK: the next local minimum or maximum of a curve.
//
// Both walk from i1 towards i2 and never read a(i2): a turn is reported only
// when the point after it still lies before i2.  The result i1 tells the
// caller that no further extremum exists.
#include "library/numeric.h"

namespace lib {

std::int16_t NEXTDIP(const rt::Array<float>& a, std::int16_t i1, std::int16_t i2) {
  int i = i1;
  // Descent: rising or level points until the first fall.
  do {
    ++i;
    if (i >= i2) return i1;
  } while (a(i - 1) <= a(i));
  // Bottom: falling or level points until the first rise.
  do {
    ++i;
    if (i >= i2) return i1;
  } while (a(i - 1) >= a(i));
  return static_cast<std::int16_t>(i - 1);
}

std::int16_t NEXTPEAK(const rt::Array<float>& a, std::int16_t i1, std::int16_t i2) {
  int i = i1;
  do {
    ++i;
    if (i >= i2) return i1;
  } while (a(i - 1) >= a(i));
  do {
    ++i;
    if (i >= i2) return i1;
  } while (a(i - 1) <= a(i));
  return static_cast<std::int16_t>(i - 1);
}

}  // namespace lib
