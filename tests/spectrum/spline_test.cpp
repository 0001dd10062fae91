// SPLINE against an independent solve of the slope equations (dense
// elimination in long double), and the reproductions its end conditions
// promise.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/error.h"
#include "spectrum/spline.h"
#include "tests/spectrum/arrays.h"

namespace {

using spectrum::SPLINE;
using spectrum_test::Fill;

// The spline of the given end condition built independently: knot slopes
// from the full linear system (Gaussian elimination with pivoting), then the
// Hermite cubic of the interval; beyond the ends the end intervals.
struct RefSpline {
  std::vector<long double> x, y, m;
  RefSpline(const std::vector<long double>& xs, const std::vector<long double>& ys, int kind,
            long double e1, long double en)
      : x(xs), y(ys), m(xs.size()) {
    const std::size_t n = x.size();
    std::vector<std::vector<long double>> A(n, std::vector<long double>(n + 1, 0.0L));
    auto h = [&](std::size_t i) { return x[i] - x[i - 1]; };
    auto d = [&](std::size_t i) { return (y[i] - y[i - 1]) / h(i); };
    for (std::size_t i = 1; i + 1 < n; ++i) {  // continuity of the second derivative
      A[i][i - 1] = h(i + 1);
      A[i][i] = 2 * (h(i) + h(i + 1));
      A[i][i + 1] = h(i);
      A[i][n] = 3 * (h(i + 1) * d(i) + h(i) * d(i + 1));
    }
    if (kind == 1) {
      A[0][0] = 1;
      A[0][n] = e1;
      A[n - 1][n - 1] = 1;
      A[n - 1][n] = en;
    } else if (kind == 2) {  // y'' at the ends
      A[0][0] = 2;
      A[0][1] = 1;
      A[0][n] = 3 * d(1) - h(1) * e1 / 2;
      A[n - 1][n - 2] = 1;
      A[n - 1][n - 1] = 2;
      A[n - 1][n] = 3 * d(n - 1) + h(n - 1) * en / 2;
    } else {
      A[0][0] = 1;
      A[0][1] = 1;
      A[0][n] = 2 * d(1) + e1;
      A[n - 1][n - 2] = 1;
      A[n - 1][n - 1] = 1;
      A[n - 1][n] = 2 * d(n - 1) + en;
    }
    for (std::size_t c = 0; c < n; ++c) {
      std::size_t p = c;
      for (std::size_t r = c + 1; r < n; ++r)
        if (std::fabs(A[r][c]) > std::fabs(A[p][c])) p = r;
      std::swap(A[c], A[p]);
      for (std::size_t r = 0; r < n; ++r) {
        if (r == c) continue;
        const long double f = A[r][c] / A[c][c];
        for (std::size_t k = c; k <= n; ++k) A[r][k] -= f * A[c][k];
      }
    }
    for (std::size_t i = 0; i < n; ++i) m[i] = A[i][n] / A[i][i];
  }
  long double operator()(long double v) const {
    std::size_t g = 1;
    while (g + 1 < x.size() && x[g] < v) ++g;
    const long double h = x[g] - x[g - 1], t = (v - x[g - 1]) / h;
    const long double h00 = (1 + 2 * t) * (1 - t) * (1 - t), h10 = t * (1 - t) * (1 - t);
    const long double h01 = t * t * (3 - 2 * t), h11 = t * t * (t - 1);
    return h00 * y[g - 1] + h10 * h * m[g - 1] + h01 * y[g] + h11 * h * m[g];
  }
};

TEST(Spline, AgreesWithAnIndependentSolveForEveryEndCondition) {
  // Uneven knots of a smooth curve.
  const std::vector<double> xs = {0.3, 0.9, 1.2, 2.0, 2.4, 3.5, 4.1, 5.0};
  std::vector<long double> X, Y;
  for (double v : xs) {
    X.push_back(static_cast<float>(v));
    Y.push_back(static_cast<float>(std::sin(v) + 0.1 * v * v));
  }
  const int n = static_cast<int>(xs.size());
  auto x = Fill(n, [&](int i) { return X[i - 1]; });
  auto y = Fill(n, [&](int i) { return Y[i - 1]; });
  // Queries in ascending order from below the first knot to beyond the last.
  const int nq = 60;
  auto xq = Fill(nq, [](int i) { return -0.2 + 0.1 * (i - 1); });
  for (int kind = 1; kind <= 3; ++kind) {
    const float e1 = kind == 2 ? 0.0f : 0.4f, en = kind == 2 ? -1.0f : -0.3f;
    const RefSpline ref(X, Y, kind, e1, en);
    rt::Array<float> yq(nq);
    SPLINE(x, y, static_cast<std::int16_t>(n), xq, yq, 1, nq, static_cast<std::int16_t>(kind), e1, en);
    for (int q = 1; q <= nq; ++q)
      EXPECT_NEAR(yq(q), static_cast<double>(ref(xq(q))), 2e-5) << "kind " << kind << " at " << xq(q);
  }
}

TEST(Spline, BeyondTheLastKnotTheLastIntervalIsExtrapolated) {
  // Queries that all lie beyond x(n): no query has reached a knot before.
  auto x = spectrum_test::Arr({0, 1, 2, 3});
  auto y = spectrum_test::Arr({0, 1, 0, 1});
  std::vector<long double> X = {0, 1, 2, 3}, Y = {0, 1, 0, 1};
  const RefSpline ref(X, Y, 2, 0, 0);
  auto xq = spectrum_test::Arr({3.5f, 4.0f});
  rt::Array<float> yq(2);
  SPLINE(x, y, 4, xq, yq, 1, 2, 2, 0, 0);
  EXPECT_NEAR(yq(1), static_cast<double>(ref(3.5L)), 1e-5);
  EXPECT_NEAR(yq(2), static_cast<double>(ref(4.0L)), 1e-5);
}

TEST(Spline, EndConditionsReproduceWhatTheyPromise) {
  // Two knots, end slopes: the cubic with those slopes.
  {
    auto x = spectrum_test::Arr({1, 3});
    auto y = spectrum_test::Arr({2, 5});
    auto xq = Fill(9, [](int i) { return 0.5 + 0.375 * (i - 1); });
    rt::Array<float> yq(9);
    SPLINE(x, y, 2, xq, yq, 1, 9, 1, -1.0f, 4.0f);
    // Hermite cubic through (1, 2) slope -1 and (3, 5) slope 4.
    for (int q = 1; q <= 9; ++q) {
      const double t = (xq(q) - 1.0) / 2.0;
      const double v = (1 + 2 * t) * (1 - t) * (1 - t) * 2 + t * (1 - t) * (1 - t) * 2 * -1.0 +
                       t * t * (3 - 2 * t) * 5 + t * t * (t - 1) * 2 * 4.0;
      EXPECT_NEAR(yq(q), v, 1e-5);
    }
  }
  // Two knots, natural: the straight line.
  {
    auto x = spectrum_test::Arr({1, 3});
    auto y = spectrum_test::Arr({2, 5});
    auto xq = spectrum_test::Arr({0, 2, 4});
    rt::Array<float> yq(3);
    SPLINE(x, y, 2, xq, yq, 1, 3, 2, 0, 0);
    EXPECT_NEAR(yq(1), 0.5, 1e-6);
    EXPECT_NEAR(yq(2), 3.5, 1e-6);
    EXPECT_NEAR(yq(3), 6.5, 1e-6);
  }
  // A parabola: kind 3 with e = 0, and kind 2 with its true second derivative.
  auto par = [](double v) { return 0.5 * v * v - 2.0 * v + 1.0; };
  auto x = spectrum_test::Arr({-1, 0, 0.5, 2, 2.5, 4});
  auto y = Fill(6, [&](int i) { return par(x(i)); });
  auto xq = Fill(41, [](int i) { return -1.5 + 0.15 * (i - 1); });
  rt::Array<float> yq(41);
  SPLINE(x, y, 6, xq, yq, 1, 41, 3, 0, 0);
  for (int q = 1; q <= 41; ++q) EXPECT_NEAR(yq(q), par(xq(q)), 1e-5) << xq(q);
  SPLINE(x, y, 6, xq, yq, 1, 41, 2, 1.0f, 1.0f);
  for (int q = 1; q <= 41; ++q) EXPECT_NEAR(yq(q), par(xq(q)), 1e-5) << xq(q);
  // A cubic with its true end slopes.
  auto cub = [](double v) { return v * v * v - v; };
  auto yc = Fill(6, [&](int i) { return cub(x(i)); });
  SPLINE(x, yc, 6, xq, yq, 1, 41, 1, 2.0f, 47.0f);
  for (int q = 1; q <= 41; ++q) EXPECT_NEAR(yq(q), cub(xq(q)), 2e-4) << xq(q);
}

TEST(Spline, AnUnknownEndConditionIsAnIllegalFunctionCall) {
  auto x = spectrum_test::Arr({0, 1, 2});
  auto y = spectrum_test::Arr({0, 1, 4});
  rt::Array<float> yq(3);
  for (std::int16_t kind : {0, 4, -1}) {
    try {
      SPLINE(x, y, 3, x, yq, 1, 3, kind, 0, 0);
      FAIL() << "kind " << kind;
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.code(), 5);
    }
  }
}

}  // namespace
