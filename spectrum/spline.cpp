// SPLINE: cubic spline in slope form with three kinds of end condition.
#include "spectrum/spline.h"

#include "runtime/error.h"

namespace spectrum {

void SPLINE(const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t n,
            const rt::Array<float>& xq, rt::Array<float>& yq, std::int16_t q1, std::int16_t q2,
            std::int16_t kind, float e1, float en) {
  if (kind < 1 || kind > 3) throw rt::RuntimeError(5, "SPLINE");
  if (n < 2) throw rt::RuntimeError(5, "SPLINE");
  // Work arrays, all starting at zero (the end rows rely on it).
  rt::Array<float> h(n), a(n), c(n), b(n), p(n), q(n), r(n), m(n);
  for (int i = 2; i <= n; ++i) h(i) = x(i) - x(i - 1);

  // Interior knots: a(i) m(i-1) + 2 m(i) + c(i) m(i+1) = b(i).
  for (int i = 2; i <= n - 1; ++i) {
    a(i) = h(i + 1) / (h(i + 1) + h(i));
    c(i) = h(i) / (h(i) + h(i + 1));
    b(i) = 3.0f * (a(i) * (y(i) - y(i - 1)) / h(i) + c(i) * (y(i + 1) - y(i)) / h(i + 1));
  }
  const float d1 = (y(2) - y(1)) / h(2);
  const float dn = (y(n) - y(n - 1)) / h(n);
  switch (kind) {
    case kSplineSlopes:
      b(1) = 2.0f * e1;
      c(1) = 0.0f;
      b(n) = 2.0f * en;
      a(n) = 0.0f;
      break;
    case kSplineCurvature:
      b(1) = 3.0f * d1 - 0.5f * h(2) * e1;
      c(1) = 1.0f;
      b(n) = 3.0f * dn + 0.5f * h(n) * en;
      a(n) = 1.0f;
      break;
    default:  // kSplineParabola
      b(1) = 4.0f * d1 + 2.0f * e1;
      c(1) = 2.0f;
      b(n) = 4.0f * dn + 2.0f * en;
      a(n) = 2.0f;
      break;
  }

  // Forward elimination (c(n) stays 0), then back substitution.
  p(1) = 2.0f;
  q(1) = -c(1) / 2.0f;
  r(1) = b(1) / 2.0f;
  for (int i = 2; i <= n; ++i) {
    p(i) = a(i) * q(i - 1) + 2.0f;
    q(i) = -c(i) / p(i);
    r(i) = (b(i) - a(i) * r(i - 1)) / p(i);
  }
  m(n) = r(n);
  for (int i = n - 1; i >= 1; --i) m(i) = q(i) * m(i + 1) + r(i);

  // Evaluation: the interval g (x(g-1)..x(g)) moves forward to the first knot
  // at or above the query; a query beyond the last knot takes the last
  // interval.
  int g = 2;
  for (int v = q1; v <= q2; ++v) {
    const float xv = xq(v);
    int j = g;
    while (j <= n && x(j) < xv) ++j;
    g = j <= n ? j : n;
    const float hg = h(g);
    const float P = x(g) - xv;
    const float Q = xv - x(g - 1);
    yq(v) = (P * Q * (m(g - 1) * P - m(g) * Q) +
             (P * P * (hg + 2.0f * Q) * y(g - 1) + Q * Q * (hg + 2.0f * P) * y(g)) / hg) /
            (hg * hg);
  }
}

}  // namespace spectrum
