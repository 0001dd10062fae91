// SEARCHP: position of a value in an ascending stretch of an array.  Every
// grid lookup of the suite goes through it.
#include <algorithm>

#include "library/numeric.h"

namespace lib {

std::int16_t SEARCHP(const rt::Array<float>& a, float v, std::int16_t i1, std::int16_t i2,
                     std::int16_t mode) {
  int lo = std::max<int>(std::min(i1, i2), a.lbound());
  int hi = std::min<int>(std::max(i1, i2), a.ubound());
  if (hi < lo) return static_cast<std::int16_t>(lo);  // nothing to search
  int mid = hi;
  while (mid != lo) {
    if (v <= a(lo)) return static_cast<std::int16_t>(lo);
    if (v >= a(hi)) return static_cast<std::int16_t>(hi);
    if (a(mid) == v) return static_cast<std::int16_t>(mid);
    if (a(mid) > v)
      hi = mid;
    else
      lo = mid;
    mid = (lo + hi) / 2;
  }
  // Bracket found: a(lo) < v < a(hi), hi = lo + 1 (or one element).
  if (mode > 0) return static_cast<std::int16_t>(hi);
  if (mode < 0) return static_cast<std::int16_t>(lo);
  return static_cast<std::int16_t>(v - a(lo) < a(hi) - v ? lo : hi);
}

}  // namespace lib
