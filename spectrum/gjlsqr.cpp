// GJLSQR: polynomial least squares by Gauss-Jordan elimination.
#include "spectrum/gjlsqr.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace spectrum {

namespace {

// The weight x^W of a single-precision x, rounded to single as the sums take
// it.  Up to the fifth power by products: x x is exact in double, x^3 and
// x^4 are rounded once, x^5 twice.  These need not be the doubles the C
// library's pow gives: glibc's pow is not correctly rounded, and differs
// from x x x for about one float in 400 to 600, from (x x)(x x) for one in
// 1000 and from (x x)(x x) x for one in four.  Rounded to single, each
// equals pow's for every finite float of either sign, as a search over all
// of them showed with both of glibc's builds of pow (FMA and plain; the
// test KernelsAsBefore.DISABLED_WeightsByProductsAsPowForEveryFloat).  x^4
// and x^5 of a value that is no finite number, and other powers, from pow
// itself.
float Weight(double x, int W) {
  switch (W) {
    case 0: return 1.0f;
    case 1: return static_cast<float>(x);
    case 2: return static_cast<float>(x * x);
    case 3: return static_cast<float>(x * x * x);
    case 4:
      if (std::isfinite(x)) {
        const double x2 = x * x;
        return static_cast<float>(x2 * x2);
      }
      break;
    case 5:
      if (std::isfinite(x)) {
        const double x2 = x * x;
        return static_cast<float>(x2 * x2 * x);
      }
      break;
    default: break;
  }
  return static_cast<float>(std::pow(x, W));
}

// The augmented normal matrix N (M + 1 rows of M + 2) from the points, a
// point at a time: N(j, l) = N(l, j) the sum of x^j x^l w, N(j, M + 1) the
// sum of y x^j w.  Each sum takes the points in their order, as a sum per
// element would.  s ((M + 1) x (M + 1)), rhs and p (M + 1 each) are the
// caller's, s and rhs zero.
[[gnu::always_inline]] inline void NormalSums(const float* x, const float* y, int rows, int M, int W, double* s,
                                              double* rhs, double* p, double* N) {
  const int n1 = M + 1;
  for (int r = 0; r < rows; ++r) {
    const double xi = x[r];
    p[0] = 1.0;
#pragma GCC unroll 8
    for (int j = 1; j <= M; ++j) p[j] = xi * p[j - 1];
    const double w = Weight(xi, W);
    const double yi = y[r];
#pragma GCC unroll 8
    for (int j = 0; j <= M; ++j) {
#pragma GCC unroll 8
      for (int l = j; l <= M; ++l) s[j * n1 + l] += p[j] * p[l] * w;
      rhs[j] += yi * p[j] * w;
    }
  }
  const int nc = M + 2;
  for (int j = 0; j <= M; ++j) {
    for (int l = j; l <= M; ++l) N[j * nc + l] = N[l * nc + j] = s[j * n1 + l];
    N[j * nc + M + 1] = rhs[j];
  }
}

// The orders the programs use (1 to 6), with the sums on the stack and the
// loops unrolled, so that the sums stay in registers.
template <int M>
void NormalMatrixOf(const float* x, const float* y, int rows, int W, double* N) {
  double s[(M + 1) * (M + 1)] = {};
  double rhs[M + 1] = {};
  double p[M + 1];
  NormalSums(x, y, rows, M, W, s, rhs, p, N);
}

// Any other order.
void NormalMatrixOf(const float* x, const float* y, int rows, int M, int W, double* N) {
  const auto n1 = static_cast<std::size_t>(M + 1);
  std::vector<double> s(n1 * n1, 0.0), rhs(n1, 0.0), p(n1);
  NormalSums(x, y, rows, M, W, s.data(), rhs.data(), p.data(), N);
}

}  // namespace

void GJLSQR(rt::Array<float>& coef, const rt::Array<float>& x, const rt::Array<float>& y,
            std::int16_t i1, std::int16_t i2, std::int16_t M, std::int16_t W) {
  const int cols = M + 1;
  const int rows = i2 >= i1 ? i2 - i1 + 1 : 0;
  // Augmented normal matrix N(0..M, 0..M+1).
  const int nc = M + 2;
  std::vector<double> N(static_cast<std::size_t>(std::max(cols, 0)) * std::max(nc, 0), 0.0);
  auto at = [&](int j, int l) -> double& { return N[static_cast<std::size_t>(j) * nc + l]; };
  if (rows > 0) {
    // Every point is read: an index outside x (or y) is error 9 before
    // anything is summed.
    const float* xp = &x(i1);
    (void)x(i2);
    if (M >= 0) {
      const float* yp = &y(i1);
      (void)y(i2);
      switch (M) {
        case 1: NormalMatrixOf<1>(xp, yp, rows, W, N.data()); break;
        case 2: NormalMatrixOf<2>(xp, yp, rows, W, N.data()); break;
        case 3: NormalMatrixOf<3>(xp, yp, rows, W, N.data()); break;
        case 4: NormalMatrixOf<4>(xp, yp, rows, W, N.data()); break;
        case 5: NormalMatrixOf<5>(xp, yp, rows, W, N.data()); break;
        case 6: NormalMatrixOf<6>(xp, yp, rows, W, N.data()); break;
        default: NormalMatrixOf(xp, yp, rows, M, W, N.data()); break;
      }
    }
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

}  // namespace spectrum
