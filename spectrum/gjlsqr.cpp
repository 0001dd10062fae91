// GJLSQR: polynomial least squares by Gauss-Jordan elimination.
#include "spectrum/gjlsqr.h"

#include <cmath>
#include <vector>

namespace spectrum {

namespace {

// x^W for a single-precision x: up to the cube by products, which are the
// correctly rounded powers (the square of a single-precision value is exact
// in double, the cube rounded once), as pow gives them; beyond, pow.
double Power(double x, int W) {
  switch (W) {
    case 0: return 1.0;
    case 1: return x;
    case 2: return x * x;
    case 3: return x * x * x;
    default: return std::pow(x, W);
  }
}

}  // namespace

void GJLSQR(rt::Array<float>& coef, const rt::Array<float>& x, const rt::Array<float>& y,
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

}  // namespace spectrum
