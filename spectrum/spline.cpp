// SPLINE: cubic spline in slope form with three kinds of end condition.
#include "spectrum/spline.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/error.h"

namespace spectrum {

namespace {

// Four floats: four queries of one interval.
typedef float F4 __attribute__((vector_size(16)));

}  // namespace

void SPLINE(const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t n,
            const rt::Array<float>& xq, rt::Array<float>& yq, std::int16_t q1, std::int16_t q2,
            std::int16_t kind, float e1, float en) {
  if (kind < 1 || kind > 3) throw rt::RuntimeError(5, "SPLINE");
  if (n < 2) throw rt::RuntimeError(5, "SPLINE");
  // Every knot is read: an index outside x or y is error 9 before anything
  // is solved.  X(i) = x(i), Y(i) = y(i).
  const float* x1 = &x(1);
  const float* y1 = &y(1);
  (void)x(n), (void)y(n);
  auto X = [x1](int i) { return x1[i - 1]; };
  auto Y = [y1](int i) { return y1[i - 1]; };
  // Work arrays h, a, c, b, p, q, r, m (index 1..n), all starting at zero
  // (the end rows rely on it).
  const auto len = static_cast<std::size_t>(n) + 1;
  std::vector<float> work(8 * len, 0.0f);
  float* h = work.data();
  float* a = h + len;
  float* c = a + len;
  float* b = c + len;
  float* p = b + len;
  float* q = p + len;
  float* r = q + len;
  float* m = r + len;
  for (int i = 2; i <= n; ++i) h[i] = X(i) - X(i - 1);

  // Interior knots: a(i) m(i-1) + 2 m(i) + c(i) m(i+1) = b(i).
  for (int i = 2; i <= n - 1; ++i) {
    a[i] = h[i + 1] / (h[i + 1] + h[i]);
    c[i] = h[i] / (h[i] + h[i + 1]);
    b[i] = 3.0f * (a[i] * (Y(i) - Y(i - 1)) / h[i] + c[i] * (Y(i + 1) - Y(i)) / h[i + 1]);
  }
  const float d1 = (Y(2) - Y(1)) / h[2];
  const float dn = (Y(n) - Y(n - 1)) / h[n];
  switch (kind) {
    case kSplineSlopes:
      b[1] = 2.0f * e1;
      c[1] = 0.0f;
      b[n] = 2.0f * en;
      a[n] = 0.0f;
      break;
    case kSplineCurvature:
      b[1] = 3.0f * d1 - 0.5f * h[2] * e1;
      c[1] = 1.0f;
      b[n] = 3.0f * dn + 0.5f * h[n] * en;
      a[n] = 1.0f;
      break;
    default:  // kSplineParabola
      b[1] = 4.0f * d1 + 2.0f * e1;
      c[1] = 2.0f;
      b[n] = 4.0f * dn + 2.0f * en;
      a[n] = 2.0f;
      break;
  }

  // Forward elimination (c(n) stays 0), then back substitution.
  p[1] = 2.0f;
  q[1] = -c[1] / 2.0f;
  r[1] = b[1] / 2.0f;
  for (int i = 2; i <= n; ++i) {
    p[i] = a[i] * q[i - 1] + 2.0f;
    q[i] = -c[i] / p[i];
    r[i] = (b[i] - a[i] * r[i - 1]) / p[i];
  }
  m[n] = r[n];
  for (int i = n - 1; i >= 1; --i) m[i] = q[i] * m[i + 1] + r[i];

  // Evaluation: the interval g (x(g-1)..x(g)) moves forward to the first knot
  // at or above the query; a query beyond the last knot takes the last
  // interval.
  int g = 2;
  auto advance = [&](float xv) {
    int j = g;
    while (j <= n && X(j) < xv) ++j;
    g = j <= n ? j : n;
  };
  // The value at xv in the interval k: one query (a float) or four of one
  // interval (F4, each lane the same operations in the same order).
  auto value = [&](int k, auto xv) {
    const float hg = h[k];
    const auto P = X(k) - xv;
    const auto Q = xv - X(k - 1);
    return (P * Q * (m[k - 1] * P - m[k] * Q) +
            (P * P * (hg + 2.0f * Q) * Y(k - 1) + Q * Q * (hg + 2.0f * P) * Y(k)) / hg) /
           (hg * hg);
  };
  // The queries inside xq and yq from storage, four of one interval at a
  // time (each lane the operations of value in its order); the knots are
  // read after every store, as before, should yq be x or y.
  int v = q1;
  const int lo = std::max(xq.lbound(), yq.lbound());
  const int last = q1 >= lo ? std::min<int>(q2, std::min(xq.ubound(), yq.ubound())) : q1 - 1;
  const float* xqs = xq.data();
  float* yqs = yq.data();
  auto XQ = [&](int i) { return xqs[i - xq.lbound()]; };
  auto YQ = [&](int i) -> float& { return yqs[i - yq.lbound()]; };
  if (&yq != &x && &yq != &y) {
    for (; v + 3 <= last; v += 4) {
      float xv[4];
      int gs[4];
      for (int l = 0; l < 4; ++l) {
        xv[l] = XQ(v + l);
        advance(xv[l]);
        gs[l] = g;
      }
      if (gs[0] != gs[3]) {
        for (int l = 0; l < 4; ++l) YQ(v + l) = value(gs[l], xv[l]);
        continue;
      }
      F4 xv4;
      std::memcpy(&xv4, &xqs[v - xq.lbound()], sizeof xv4);
      const F4 res = value(g, xv4);
      std::memcpy(&YQ(v), &res, sizeof res);
    }
  }
  for (; v <= last; ++v) {
    const float xv = XQ(v);
    advance(xv);
    YQ(v) = value(g, xv);
  }
  // Beyond (or before) the arrays: each index checked, the first outside
  // being error 9 where it always was.
  for (; v <= q2; ++v) {
    const float xv = xq(v);
    advance(xv);
    yq(v) = value(g, xv);
  }
}

}  // namespace spectrum
