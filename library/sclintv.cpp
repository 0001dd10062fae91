// SCLINTV and DECADE: tick intervals of 1, 2 or 5 times a power of ten.
#include <cmath>

#include "library/graphics.h"
#include "runtime/strings.h"

namespace lib {

float DECADE(float x) {
  const float ax = std::fabs(x);
  // No power of ten belongs to 0 (flat data) or to an infinite value.
  if (!(ax > 0.0f) || !std::isfinite(ax)) return 1.0f;
  // 2.3025851 = ln 10: the exponent of the decade from the natural logarithm.
  const float e = std::floor(std::log(ax) / 2.3025851f);
  const float p = static_cast<float>(std::pow(10.0, static_cast<double>(e)));
  // The logarithm may land just beside a whole number.
  const float r = ax / p;
  if (r >= 10.0f) return p * 10.0f;
  if (r <= 0.1f) return p * 0.1f;
  return p;
}

float SCLINTV(float range) {
  if (!std::isfinite(range)) return 0.1f;
  const float p = DECADE(range);
  // n = the number of decades p needed to cover range, rounded up.
  const float q = -range / p;
  const long n = rt::CInt(-rt::Int(q));
  if (n > 5) return p;
  if (n >= 3) return p * 0.5f;
  if (n == 2) return p * 0.2f;
  return p * 0.1f;
}

}  // namespace lib
