// MAXPOS, MINPOS and MINMAX: extremes and range of a stretch of a curve.
#include "library/numeric.h"

namespace lib {

std::int16_t MAXPOS(const rt::Array<float>& a, std::int16_t i1, std::int16_t i2) {
  std::int16_t best = i1;
  float top = a(i1);
  for (int i = i1 + 1; i <= i2; ++i) {
    if (a(i) > top) {
      top = a(i);
      best = static_cast<std::int16_t>(i);
    }
  }
  return best;
}

std::int16_t MINPOS(const rt::Array<float>& a, std::int16_t i1, std::int16_t i2) {
  std::int16_t best = i1;
  float bottom = a(i1);
  for (int i = i1 + 1; i <= i2; ++i) {
    if (a(i) < bottom) {
      bottom = a(i);
      best = static_cast<std::int16_t>(i);
    }
  }
  return best;
}

void MINMAX(float& lo, float& hi, const rt::Array<float>& a, std::int16_t& i1, std::int16_t& i2) {
  if (i1 < a.lbound()) i1 = static_cast<std::int16_t>(a.lbound());
  if (i2 > a.ubound()) i2 = static_cast<std::int16_t>(a.ubound());
  lo = hi = a(i1);
  for (int i = i1 + 1; i <= i2; ++i) {
    if (a(i) > hi)
      hi = a(i);
    else if (a(i) < lo)
      lo = a(i);
  }
}

}  // namespace lib
