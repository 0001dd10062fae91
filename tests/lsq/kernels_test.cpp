// The engine's kernels: eigen-analysis of the error matrix, residual check,
// median, convergence test and the Marquardt scalars, each against an
// independent computation or on both sides of its threshold.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lsq/detail/nlls2.h"
#include "tests/lsq/fit_job.h"

namespace {

using lsq::Matrix;
using lsq::detail::Constants;
using lsq::detail::FVec;
using lsq::detail::IVec;

Constants K() {
  Constants k;
  k.Set();
  return k;
}

// Checks C v = lambda v for every column, V orthonormal, values descending.
void CheckEigen(const std::vector<std::vector<double>>& c, const FVec& d, const Matrix& V) {
  const int n = static_cast<int>(c.size());
  double scale = 0;
  for (const auto& row : c)
    for (double v : row) scale = std::max(scale, std::fabs(v));
  for (int j = 1; j <= n; ++j) {
    if (j > 1) {
      EXPECT_GE(d(j - 1), d(j)) << "eigenvalues not descending";
    }
    double norm = 0;
    for (int i = 1; i <= n; ++i) {
      double cv = 0;
      for (int k = 1; k <= n; ++k) cv += c[i - 1][k - 1] * V(k, j);
      EXPECT_NEAR(cv, d(j) * V(i, j), 2e-6 * scale) << "column " << j << " is not an eigenvector";
      norm += V(i, j) * static_cast<double>(V(i, j));
    }
    EXPECT_NEAR(norm, 1.0, 1e-6);
    for (int l = 1; l < j; ++l) {
      double dot = 0;
      for (int i = 1; i <= n; ++i) dot += V(i, j) * static_cast<double>(V(i, l));
      EXPECT_NEAR(dot, 0.0, 1e-6);
    }
  }
}

int Eig(const std::vector<std::vector<double>>& c, FVec& d, Matrix& V) {
  const int n = static_cast<int>(c.size());
  Matrix C(n, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) C(i, j) = static_cast<float>(c[i - 1][j - 1]);
  d.redim(1, n);
  V.redim(n, n);
  return lsq::detail::EIGSYM(n, C, d, V);
}

// The 2 x 2 error matrix: either ordering of the diagonal, equal diagonals
// with either sign of the covariance, and diagonal matrices.
TEST(EigSym, TwoByTwoEveryCase) {
  const struct {
    double a, b, d, l1, l2;
  } cases[] = {
      {4, 1, 2, 3 + std::sqrt(2.0), 3 - std::sqrt(2.0)},  // c11 > c22
      {2, 1, 4, 3 + std::sqrt(2.0), 3 - std::sqrt(2.0)},  // c11 < c22
      {3, 1, 3, 4, 2},                                    // equal diagonal, c21 > 0
      {3, -1, 3, 4, 2},                                   // equal diagonal, c21 < 0
      {5, 0, 5, 5, 5},                                    // diagonal, equal: no rotation
      {1, 0, 7, 7, 1},                                    // diagonal, ascending
      {7, 0, 1, 7, 1},                                    // diagonal, descending
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(std::to_string(cs.a) + " " + std::to_string(cs.b) + " " + std::to_string(cs.d));
    const std::vector<std::vector<double>> c = {{cs.a, cs.b}, {cs.b, cs.d}};
    FVec d;
    Matrix V;
    EXPECT_EQ(Eig(c, d, V), 0);
    EXPECT_NEAR(d(1), cs.l1, 1e-6);
    EXPECT_NEAR(d(2), cs.l2, 1e-6);
    CheckEigen(c, d, V);
  }
}

TEST(EigSym, OneByOne) {
  FVec d;
  Matrix V;
  EXPECT_EQ(Eig({{2.5}}, d, V), 0);
  EXPECT_EQ(d(1), 2.5f);
  EXPECT_EQ(V(1, 1), 1.0f);
}

// Householder and QL for n >= 3, against the defining equations and the
// trace; a matrix with a repeated eigenvalue and a rank-deficient one.
TEST(EigSym, LargerMatricesAgainstDefinition) {
  std::vector<std::vector<std::vector<double>>> mats;
  mats.push_back({{4, 1, 0.5}, {1, 3, 0.2}, {0.5, 0.2, 2}});
  mats.push_back({{2, 0, 0}, {0, 2, 0}, {0, 0, 5}});
  mats.push_back({{1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}});  // rank 1
  {
    // 6 x 6: C = B B^T with a fixed B.
    const int n = 6;
    std::vector<std::vector<double>> b(n, std::vector<double>(n)), c(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) b[i][j] = std::sin(1.0 + i * 7 + j * 3) + (i == j ? 1.5 : 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) c[i][j] += b[i][k] * b[j][k];
    mats.push_back(c);
  }
  for (const auto& c : mats) {
    SCOPED_TRACE("n=" + std::to_string(c.size()));
    FVec d;
    Matrix V;
    EXPECT_EQ(Eig(c, d, V), 0);
    CheckEigen(c, d, V);
    double trace = 0, sum = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
      trace += c[i][i];
      sum += d(static_cast<int>(i) + 1);
    }
    EXPECT_NEAR(sum, trace, 1e-5 * trace);
  }
}

// Residual check: exact residuals pass, a difference within 16 eps of the
// larger magnitude passes, one just over fails, and so does anything not
// finite.
TEST(Reschk, ToleranceAndNonFinite) {
  const Constants k = K();
  FVec res(5), fobs(5), f(5);
  for (int i = 1; i <= 5; ++i) {
    fobs(i) = 100.0f;
    f(i) = 99.0f;
    res(i) = 1.0f;
  }
  EXPECT_EQ(lsq::detail::RESCHK(k, 5, res, fobs, f), 0);
  const float lim = k.eps16 * 100.0f;
  res(2) = 1.0f + 0.75f * lim;  // inside
  EXPECT_EQ(lsq::detail::RESCHK(k, 5, res, fobs, f), 0);
  res(3) = 1.0f + 1.5f * lim;  // outside
  EXPECT_EQ(lsq::detail::RESCHK(k, 5, res, fobs, f), 1);
  res(4) = std::numeric_limits<float>::quiet_NaN();
  f(5) = std::numeric_limits<float>::infinity();
  EXPECT_EQ(lsq::detail::RESCHK(k, 5, res, fobs, f), 3);
  // The sign convention matters: Res = F - Fobs fails everywhere.
  for (int i = 1; i <= 5; ++i) res(i) = f(i) - fobs(i);
  f(5) = 99.0f;
  EXPECT_EQ(lsq::detail::RESCHK(k, 5, res, fobs, f), 5);
}

TEST(Medres, OddEvenZeroWeights) {
  FVec v(6), w(6);
  const float vals[] = {-3, 1, 4, -1, 5, 9};
  for (int i = 1; i <= 6; ++i) {
    v(i) = vals[i - 1];
    w(i) = 1.0f;
  }
  EXPECT_FLOAT_EQ(lsq::detail::MEDRES(6, v, w), 3.5f);  // |.| sorted 9 5 4 3 1 1 -> (4 + 3) / 2
  w(6) = 0.0f;
  EXPECT_FLOAT_EQ(lsq::detail::MEDRES(6, v, w), 3.0f);  // 5 4 3 1 1 -> 3
  w(1) = 2.0f;                                          // |-3 * 2| = 6
  EXPECT_FLOAT_EQ(lsq::detail::MEDRES(6, v, w), 4.0f);  // 6 5 4 1 1
  for (int i = 1; i <= 6; ++i) w(i) = 0.0f;
  EXPECT_EQ(lsq::detail::MEDRES(6, v, w), 0.0f);
}

TEST(Sortdsc, Descending) {
  FVec v(7);
  const float vals[] = {2, 9, -1, 9, 0, 3.5f, 2};
  for (int i = 1; i <= 7; ++i) v(i) = vals[i - 1];
  lsq::detail::SORTDSC(v, 7);
  const float want[] = {9, 9, 3.5f, 2, 2, 0, -1};
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(v(i), want[i - 1]);
}

// The convergence test on both sides of each of its limits.
TEST(Convtst, EachLimitBothSides) {
  const Constants k = K();
  const float tolf = 3.4526698e-4f, tolaf = 1e-4f, tolxa = 0.01f;
  FVec xx(2), x(2), sig(2);
  x(1) = 1.0f;
  x(2) = 2.0f;
  sig(1) = 0.1f;
  sig(2) = 0.2f;
  auto test = [&](float rsse, float rss0, float d1, float d2) {
    xx(1) = d1;
    xx(2) = d2;
    return lsq::detail::CONVTST(k, rsse, rss0, tolf, tolaf, tolxa, 12, 2, 2, xx, x, sig);
  };
  // Increase beyond 1 + Tolf: never converged, even with no step.
  EXPECT_EQ(test(10.0f * (1 + 2 * tolf), 10.0f, 0, 0), 0);
  // Rsse below Tolaf (Nwe - Nrank) = 1e-3: converged whatever the step.
  EXPECT_EQ(test(0.9e-3f, 1.0e-3f, 5, 5), 1);
  EXPECT_EQ(test(1.1e-3f, 1.2e-3f, 5, 5), 0);
  // Decrease larger than (Rsse + 1) Tolf: not converged.
  EXPECT_EQ(test(10.0f, 10.0f + 11.0f * tolf * 1.01f, 0, 0), 0);
  EXPECT_EQ(test(10.0f, 10.0f + 11.0f * tolf * 0.99f, 0, 0), 1);
  // Step test: |Xx| <= max(Tolxa Xsig, 16 eps |X|).
  EXPECT_EQ(test(10.0f, 10.0f, 0.99e-3f, 1.99e-3f), 1);
  EXPECT_EQ(test(10.0f, 10.0f, 1.01e-3f, 0), 0);
  EXPECT_EQ(test(10.0f, 10.0f, 0, 2.01e-3f), 0);
  sig(1) = 0.0f;  // no uncertainty: the relative limit 16 eps |X| holds
  EXPECT_EQ(test(10.0f, 10.0f, 0.9f * k.eps16, 0), 1);
  EXPECT_EQ(test(10.0f, 10.0f, 1.1f * k.eps16, 0), 0);
}

// The Marquardt scalars against their definitions in double precision.
TEST(MarquardtScalars, Definitions) {
  FVec xx(3), ad(3), awy(3), sig(3), res(4), w(4);
  const float x3[] = {0.5f, -1.25f, 2.0f}, d3[] = {3, 5, 7}, g3[] = {1, -2, 0.5f};
  double pred = 0, s = 0;
  const float alam = 0.125f;
  for (int i = 1; i <= 3; ++i) {
    xx(i) = x3[i - 1];
    ad(i) = d3[i - 1];
    awy(i) = g3[i - 1];
    sig(i) = 0.5f * i;
    pred += x3[i - 1] * (alam * d3[i - 1] * x3[i - 1] + g3[i - 1]);
    s += 0.25 * i * i * d3[i - 1];
  }
  EXPECT_FLOAT_EQ(lsq::detail::PREDRED(3, xx, alam, ad, awy), static_cast<float>(pred));
  EXPECT_FLOAT_EQ(lsq::detail::ALAMCRT(3, sig, ad), static_cast<float>(1 / s));
  const float r4[] = {1, -2, 3, 4}, w4[] = {0.5f, 0.5f, 0, 2};
  for (int i = 1; i <= 4; ++i) {
    res(i) = r4[i - 1];
    w(i) = w4[i - 1];
  }
  EXPECT_FLOAT_EQ(lsq::detail::WRSS(4, res, w), 0.25f + 1.0f + 64.0f);
  // Binding penalty over the bound parameters only.
  IVec lfix(3);
  FVec x0(3), xe(3), sx(3);
  lfix(1) = 1;
  lfix(2) = 0;
  lfix(3) = 1;
  for (int j = 1; j <= 3; ++j) {
    x0(j) = 1.0f;
    xe(j) = 1.0f + 0.5f * j;
    sx(j) = 0.25f;
  }
  EXPECT_FLOAT_EQ(lsq::detail::BINDPEN(3, lfix, x0, xe, sx), 4.0f + 36.0f);
  EXPECT_EQ(lsq::detail::FSIGN(3.0f, 0.0f), 0.0f);
  EXPECT_EQ(lsq::detail::FSIGN(-3.0f, 2.0f), 3.0f);
  EXPECT_EQ(lsq::detail::FSIGN(3.0f, -2.0f), -3.0f);
  EXPECT_EQ(lsq::detail::DSIGN(-3.0, -1.0), -3.0);
}

}  // namespace
