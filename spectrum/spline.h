// SPLINE: cubic spline through tabulated points (knot slopes solved from the
// tridiagonal slope equations), evaluated at a list of abscissae.
#pragma once

#include <cstdint>

#include "runtime/array.h"

namespace spectrum {

// End conditions of SPLINE.
inline constexpr std::int16_t kSplineSlopes = 1;     // m(1) = e1, m(n) = en
inline constexpr std::int16_t kSplineCurvature = 2;  // y''(x1) = e1, y''(xn) = en (0, 0: natural)
inline constexpr std::int16_t kSplineParabola = 3;   // m(1)+m(2) = 2 d1 + e1, m(n-1)+m(n) = 2 dn + en

// yq(q1..q2) := the spline through (x(i), y(i)), i = 1..n (n >= 2, x strictly
// ascending), at xq(q1..q2) (ascending).  Single precision throughout.  A
// query below x(1) extrapolates the first interval, one beyond x(n) the last.
// A kind other than 1, 2 or 3 raises run-time error 5 before anything is
// solved.
void SPLINE(const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t n,
            const rt::Array<float>& xq, rt::Array<float>& yq, std::int16_t q1, std::int16_t q2,
            std::int16_t kind, float e1, float en);

}  // namespace spectrum
