// MAXPOS, MINPOS and MINMAX: extremes and range of a stretch of a curve.
#include <cmath>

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
  // Points that are no finite number are left out of the range (0 to 0
  // when none is), so that a graph of them still has an axis.
  lo = hi = std::isfinite(a(i1)) ? a(i1) : 0.0f;
  bool any = std::isfinite(a(i1));
  for (int i = i1 + 1; i <= i2; ++i) {
    const float v = a(i);
    if (!std::isfinite(v)) continue;
    if (!any) {
      lo = hi = v;
      any = true;
    } else if (v > hi) {
      hi = v;
    } else if (v < lo) {
      lo = v;
    }
  }
}

}  // namespace lib
