// The numeric kernels of the background, extraction and range stages as
// they were before they were made faster, kept as they were: the tests hold
// the kernels of spectrum/ to these numbers, bit for bit, on random inputs.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "library/numeric.h"
#include "runtime/array.h"
#include "runtime/error.h"
#include "runtime/strings.h"
#include "spectrum/qevphio.h"
#include "spectrum/qevsub.h"
#include "spectrum/spline.h"

namespace kernels_previous {

using spectrum::BkgRegions;
using spectrum::BkgResult;
using spectrum::BkgStatus;
using spectrum::SgMatrix;
using spectrum::kSplineCurvature;
using spectrum::kSplineParabola;
using spectrum::kSplineSlopes;

namespace detail {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline bool Finite(double v) { return std::isfinite(v); }

typedef float F4 __attribute__((vector_size(16)));
inline F4 Load4(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline double Power(double x, int W) {
  switch (W) {
    case 0: return 1.0;
    case 1: return x;
    case 2: return x * x;
    case 3: return x * x * x;
    default: return std::pow(x, W);
  }
}

}  // namespace detail

using detail::F4;
using detail::Finite;
using detail::kNaN;
using detail::Load4;
using detail::Power;

inline void SGSMOOTH(const rt::Array<float>& a, rt::Array<float>& b, std::int16_t n, const SgMatrix& C,
              std::int16_t m, std::int16_t& counter) {
  constexpr int kMaxHalfWidth = 63;
  if (m < 1 || m > kMaxHalfWidth || n < 2 * m + 1 || C.half_width() != m)
    throw rt::RuntimeError(5, "SGSMOOTH");
  if (counter >= 0) ++counter;
  // Index checks once for the whole range, then raw storage.
  (void)a(1), (void)a(n), (void)b(1), (void)b(n);
  const float* A = a.data();
  float* B = b.data();
  const int la = a.lbound(), lb = b.lbound();
  auto pa = [&](int i) { return A[i - la]; };
  auto pb = [&](int i) -> float& { return B[i - lb]; };
  float centre[kMaxHalfWidth + 1];
  for (int j = 0; j <= m; ++j) centre[j] = C(0, j);
  // Interior: each symmetric pair folded into one multiply-add; four points
  // at a time, each point's sum still taken in the order of j.
  int i = m + 1;
  for (; i + 3 <= n - m; i += 4) {
    const float* c = A + (i - la);
    F4 s = Load4(c) * centre[0];
    for (int j = 1; j <= m; ++j) s += (Load4(c - j) + Load4(c + j)) * centre[j];
    std::memcpy(B + (i - lb), &s, sizeof s);
  }
  for (; i <= n - m; ++i) {
    float s = pa(i) * centre[0];
    for (int j = 1; j <= m; ++j) s += (pa(i - j) + pa(i + j)) * centre[j];
    pb(i) = s;
  }
  // The first and last m points: the least-squares end rows, mirrored at the end.
  for (int i = 1; i <= m; ++i) {
    const int r = i - m - 1;
    float s = 0.0f;
    for (int j = -m; j <= m; ++j) s += C(r, j) * pa(j + m + 1);
    pb(i) = s;
    s = 0.0f;
    for (int j = -m; j <= m; ++j) s += C(r, j) * pa(n - m - j);
    pb(n - i + 1) = s;
  }
}

inline void RESAMPLE(const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t i1,
              std::int16_t i2, rt::Array<float>& gx, rt::Array<float>& gy, float start, float step,
              std::int16_t count) {
  if (i2 - i1 + 1 < 6 || count < 1) return;
  // The grid in whole units of 1e-5.
  const long S = rt::CInt(start * 100000.0f);
  const long T = rt::CInt(step * 100000.0f);
  const int last_window = i2 - 5;
  auto limit = [&](int w) -> float {
    if (w == last_window) return start + (static_cast<float>(count) - 0.5f) * step;
    return (x(w) + x(w + 5)) / 2.0f;
  };
  int w = i1;
  float produced = 0.0f;  // the grid abscissa produced last
  for (int n = 1; n <= count; ++n) {
    const double xg = static_cast<double>(S + static_cast<long>(n - 1) * T) / 100000.0;
    if (n > 1)
      while (w < last_window && limit(w) < produced) ++w;
    // Constant term of the least-squares quadratic in dx = x - xg.
    double S1 = 0, S2 = 0, S3 = 0, S4 = 0, Y0 = 0, Y1 = 0, Y2 = 0;
    for (int kk = w; kk <= w + 4; ++kk) {
      const double dx = static_cast<double>(x(kk)) - xg;
      const double yy = y(kk);
      const double dx2 = dx * dx;
      S1 += dx;
      S2 += dx2;
      S3 += dx2 * dx;
      S4 += dx2 * dx2;
      Y0 += yy;
      Y1 += yy * dx;
      Y2 += yy * dx2;
    }
    const double A = S1 * S3 - S2 * S2;
    const double B = S1 * S4 - S2 * S3;
    const double D = S2 * S4 - S3 * S3;
    gy(n) = static_cast<float>((Y2 * A - Y1 * B + Y0 * D) /
                               ((5.0 * S2 - S1 * S1) * S4 - (5.0 * S3 - S1 * S2) * S3 + S2 * A));
    gx(n) = static_cast<float>(xg);
    produced = gx(n);
  }
}

inline void GJLSQR(rt::Array<float>& coef, const rt::Array<float>& x, const rt::Array<float>& y,
            std::int16_t i1, std::int16_t i2, std::int16_t M, std::int16_t W) {
  const int cols = M + 1;
  const int rows = i2 >= i1 ? i2 - i1 + 1 : 0;
  // Power matrix P(i, 0..M) and weights w(i) = x(i)^W (single).
  std::vector<double> P(static_cast<std::size_t>(rows) * cols);
  std::vector<float> w(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    const double xi = x(i1 + r);
    double* pr = &P[static_cast<std::size_t>(r) * cols];
    pr[0] = 1.0;
    for (int j = 1; j <= M; ++j) pr[j] = xi * pr[j - 1];
    w[r] = static_cast<float>(Power(xi, W));
  }
  // Augmented normal matrix N(0..M, 0..M+1).
  const int nc = M + 2;
  std::vector<double> N(static_cast<std::size_t>(cols) * nc, 0.0);
  auto at = [&](int j, int l) -> double& { return N[static_cast<std::size_t>(j) * nc + l]; };
  for (int j = 0; j <= M; ++j) {
    for (int l = j; l <= M; ++l) {
      double s = 0.0;
      for (int r = 0; r < rows; ++r) {
        const double* pr = &P[static_cast<std::size_t>(r) * cols];
        s += pr[j] * pr[l] * static_cast<double>(w[r]);
      }
      at(j, l) = s;
      at(l, j) = s;
    }
    double s = 0.0;
    for (int r = 0; r < rows; ++r)
      s += static_cast<double>(y(i1 + r)) * P[static_cast<std::size_t>(r) * cols + j] *
           static_cast<double>(w[r]);
    at(j, M + 1) = s;
  }
  // Gauss-Jordan elimination, rows in order, no pivoting.
  for (int j = 0; j <= M; ++j) {
    const double piv = at(j, j);
    for (int l = j + 1; l <= M + 1; ++l) at(j, l) /= piv;
    for (int l = 0; l <= M; ++l) {
      if (l == j) continue;
      const double f = at(l, j);
      for (int k = j + 1; k <= M + 1; ++k) at(l, k) -= f * at(j, k);
    }
  }
  for (int j = 0; j <= M; ++j) coef(j) = static_cast<float>(at(j, M + 1));
}

inline void SPLINE(const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t n,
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

inline void VICSUMS(double& S3, double& S4, double& S6, double& S7, double& S8, double& Sy, double& S3y,
             double& S4y, const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t s,
             std::int16_t e) {
  S3 = S4 = S6 = S7 = S8 = Sy = S3y = S4y = 0.0;
  for (int i = s; i <= e; ++i) {
    const double xi = x(i), yi = y(i);
    const double x3 = xi * xi * xi;
    const double x4 = x3 * xi;
    S3 += x3;
    S4 += x4;
    S6 += x3 * x3;
    S7 += x3 * x4;
    S8 += x4 * x4;
    Sy += yi;
    S3y += x3 * yi;
    S4y += x4 * yi;
  }
}

inline void VIC3FIT(double& A, double& B, double& C, const rt::Array<float>& x,
             const rt::Array<float>& y, std::int16_t s, std::int16_t e, std::int16_t ms,
             std::int16_t me, double c, std::int16_t& flag) {
  auto degenerate = [&] {
    flag = -1;
    C = kNaN;
  };
  if (e - s + 1 < 2 || me - ms + 1 < 2) return degenerate();
  double S3, S4, S6, S7, S8, Sy, S3y, S4y;
  VICSUMS(S3, S4, S6, S7, S8, Sy, S3y, S4y, x, y, s, e);
  double T3, T4, T6, T7, T8, Ty, T3y, T4y;  // the monitor sums (primed)
  VICSUMS(T3, T4, T6, T7, T8, Ty, T3y, T4y, x, y, ms, me);
  // Pre-edge combinations.
  const double P1 = S3 * S7 - S4 * S6;
  const double P2 = S4 * S7 - S3 * S8;
  const double P3 = S6 * S8 - S7 * S7;
  const double Q1 = S3y * S8 - S4y * S7;
  const double Q2 = S4y * S6 - S3y * S7;
  // Monitor combinations.
  const double P1m = T3 * T7 - T4 * T6;
  const double P2m = T4 * T7 - T3 * T8;
  const double U = T3 + c * T4;
  const double V = T6 + c * (2.0 * T7 + c * T8);
  const double W = T3y + c * T4y;
  const double nm = me - ms + 1;
  // Joint terms.
  const double K = P1m - c * P2m;
  const double G1 = c * P2 - P1;
  const double G0 = c * Q1 - Q2;
  const double M = U * U - nm * V;
  const double den = P3 * M - G1 * K;
  if (P3 == 0.0 || M == 0.0 || den == 0.0 || !Finite(P3 * M) || !Finite(den)) return degenerate();
  if (flag == 0) {
    const double F = G1 * K / (M * P3);
    if (!Finite(F)) return degenerate();
    if (std::fabs(F) >= 1.0) {
      flag = -1;
      C = F;
      return;
    }
    flag = 0;
  }
  // The fixed point of the alternating two-region fit.
  const double Cs = (G0 * K + (W * U - Ty * V) * P3) / den;
  const double As = (Cs * P2 + Q1) / P3;
  const double Bs = (Cs * P1 + Q2) / P3;
  if (!Finite(Cs) || !Finite(As) || !Finite(Bs)) return degenerate();
  A = As;
  B = Bs;
  C = Cs;
}

inline BkgResult BkgCompute(const rt::Array<float>& E, const rt::Array<float>& lambda,
                     const rt::Array<float>& mu, std::int16_t N, float ymin, float ymax,
                     const BkgRegions& g, double c, std::int16_t e0_hand, float e0_value) {
  BkgResult r;
  rt::Array<float> w(N);
  // First solve on mu centred on its mid height.
  const double ymid = (static_cast<double>(ymax) + ymin) * 0.5;
  for (int i = 1; i <= N; ++i) w(i) = static_cast<float>(mu(i) - ymid);
  double A = 0, B = 0, C = 0;
  std::int16_t flag = 0;
  VIC3FIT(A, B, C, lambda, w, g.bs, g.be, g.ms, g.me, c, flag);
  if (flag != 0) {
    r.status = BkgStatus::kBadRegions;
    r.factor = C;
    return r;
  }
  C += ymid;
  r.first = {A, B, C};
  // Refinement on the residual, at most ten passes.
  for (int pass = 0; pass < 10; ++pass) {
    for (int i = 1; i <= N; ++i) {
      const double l = lambda(i);
      w(i) = static_cast<float>(mu(i) - ((B * l + A) * l * l * l + C));
    }
    double dA = 0, dB = 0, dC = 0;
    flag = 1;
    VIC3FIT(dA, dB, dC, lambda, w, g.bs, g.be, g.ms, g.me, c, flag);
    if (flag == -1) {  // cannot happen for regions that passed; kept sound all the same
      r.status = BkgStatus::kBadRegions;
      r.factor = kNaN;
      return r;
    }
    r.passes.push_back({dA, dB, dC});
    A += dA;
    B += dB;
    C += dC;
    if (std::fabs(dC) < std::fabs(C * 1e-7)) break;
  }
  r.A = A;
  r.B = B;
  r.C = C;
  // The background and the spectrum without it.
  r.background.redim(N);
  r.mu.redim(N);
  r.ymin_graph = ymin;
  for (int i = 1; i <= N; ++i) {
    const double l = lambda(i);
    r.background(i) = static_cast<float>((B * l + A) * l * l * l + C);
    r.ymin_graph = std::min(r.ymin_graph, r.background(i));
    r.mu(i) = mu(i) - r.background(i);
  }
  std::int16_t one = 1, n = N;
  lib::MINMAX(r.ymin, r.ymax, r.mu, one, n);
  // Edge at half height, unless given by hand.
  if (e0_hand == 0) {
    const std::int16_t lo = static_cast<std::int16_t>(std::min<int>(g.be + 1, N));
    const std::int16_t hi = static_cast<std::int16_t>(std::max<int>(lo, g.ms - 1));
    const std::int16_t j = lib::MAXPOS(r.mu, lo, hi);
    const std::int16_t kk = spectrum::HALFSRCH(r.mu, lo, j, r.ymax / 2.0f);
    r.e0_half = E(kk);
  } else {
    r.e0_half = e0_value;
  }
  r.edge = spectrum::EDGEJUMP(E, lambda, r.mu, r.e0_half, N, e0_hand);
  r.status = r.edge.ok ? BkgStatus::kOk : BkgStatus::kBadJump;
  return r;
}

}  // namespace kernels_previous
