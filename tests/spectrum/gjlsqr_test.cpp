// GJLSQR against the weighted normal equations solved independently in long
// double with pivoting.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "spectrum/gjlsqr.h"
#include "tests/spectrum/arrays.h"

namespace {

std::vector<long double> Reference(const rt::Array<float>& x, const rt::Array<float>& y, int i1,
                                   int i2, int M, int W) {
  const int n = M + 1;
  std::vector<std::vector<long double>> A(n, std::vector<long double>(n + 1, 0.0L));
  for (int i = i1; i <= i2; ++i) {
    const long double xi = x(i), w = std::pow(static_cast<long double>(x(i)), W);
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) A[r][c] += w * std::pow(xi, r + c);
      A[r][n] += w * std::pow(xi, r) * static_cast<long double>(y(i));
    }
  }
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(A[r][c]) > std::fabs(A[p][c])) p = r;
    std::swap(A[c], A[p]);
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const long double f = A[r][c] / A[c][c];
      for (int k = c; k <= n; ++k) A[r][k] -= f * A[c][k];
    }
  }
  std::vector<long double> coef(n);
  for (int i = 0; i < n; ++i) coef[i] = A[i][n] / A[i][i];
  return coef;
}

TEST(Gjlsqr, MatchesTheNormalEquationsForEveryOrderAndWeight) {
  // Normalised absorption above an edge against k, as the extraction fits it.
  const int n = 300;
  auto k = spectrum_test::Fill(n, [](int i) { return 1.0 + 0.05 * i; });
  auto mu = spectrum_test::Fill(n, [&](int i) {
    const double kk = k(i);
    return 1.0 + 0.02 * kk - 0.001 * kk * kk + 0.05 * std::sin(2 * 2.5 * kk) / (kk * kk);
  });
  for (int M = 1; M <= 6; ++M) {
    for (int W = 0; W <= 5; ++W) {
      rt::Array<float> coef(0, M);
      spectrum::GJLSQR(coef, k, mu, 5, n, static_cast<std::int16_t>(M), static_cast<std::int16_t>(W));
      const auto ref = Reference(k, mu, 5, n, M, W);
      // Compare the fitted curves (the coefficients of high orders are ill-conditioned).
      for (int i = 5; i <= n; i += 7) {
        long double a = 0, b = 0;
        for (int j = M; j >= 0; --j) {
          a = a * k(i) + coef(j);
          b = b * k(i) + ref[j];
        }
        EXPECT_NEAR(static_cast<double>(a), static_cast<double>(b), 2e-4) << "M " << M << " W " << W;
      }
    }
  }
}

TEST(Gjlsqr, PointsOnALineGiveThatLine) {
  auto x = spectrum_test::Fill(10, [](int i) { return 0.5 * i; });
  auto y = spectrum_test::Fill(10, [&](int i) { return 3.0 - 2.0 * x(i); });
  rt::Array<float> c(0, 1);
  spectrum::GJLSQR(c, x, y, 1, 10, 1, 0);
  EXPECT_NEAR(c(0), 3.0, 1e-6);
  EXPECT_NEAR(c(1), -2.0, 1e-6);
  // Weights do not move an exact fit.
  spectrum::GJLSQR(c, x, y, 2, 9, 1, 3);
  EXPECT_NEAR(c(0), 3.0, 1e-5);
  EXPECT_NEAR(c(1), -2.0, 1e-5);
}

}  // namespace
