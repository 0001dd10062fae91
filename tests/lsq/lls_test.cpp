// Linear least squares (pivoted modified Gram-Schmidt): solution, rank, rough
// condition number and covariance against normal equations in long double.
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "lsq/detail/nlls2.h"
#include "tests/lsq/fit_job.h"

namespace {

using lsq::Matrix;
using lsq::detail::Constants;
using lsq::detail::FVec;
using lsq::detail::IVec;
using lsq::detail::Lister;
using lsq::detail::LlsLevels;
using lsqtest::LMat;

// A reproducible pseudo-random number in [-1, 1).
struct Lcg {
  std::uint32_t s = 12345;
  float Next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
  }
};

struct Lls {
  Lls(int m, int n) : m(m), n(n), A(m, n), Q(m, n), R(n, n), Y(m), Yd(m), Xx(n), Xsig(n), Ip(n),
                      Qn(n) {
    k.Set();
  }
  int m, n;
  Matrix A, Q, R;
  FVec Y, Yd, Xx, Xsig;
  IVec Ip;
  FVec Qn;
  Constants k;
  lsq::TextIo io;
  lsq::detail::LlsResult res;

  void Solve(LlsLevels lv = {}) {
    const Lister L(&io, 1, 1, 80);
    res = lsq::detail::LinearLS(L, lv, k, A, m, n, Y, Q, R, Ip, Qn, Yd, Xx, Xsig);
  }
  LMat Rows() const {
    LMat rows(m, std::vector<long double>(n));
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j) rows[i][j] = A(i + 1, j + 1);
    return rows;
  }
};

// Well-conditioned problems of several shapes: solution, residual,
// uncertainties, covariance and the rough condition number.
TEST(LinearLS, MatchesNormalEquationsInLongDouble) {
  const struct {
    int m, n;
  } shapes[] = {{6, 1}, {12, 4}, {40, 7}, {9, 9}};
  for (const auto& s : shapes) {
    SCOPED_TRACE("m=" + std::to_string(s.m) + " n=" + std::to_string(s.n));
    Lls t(s.m, s.n);
    Lcg g;
    for (int i = 1; i <= s.m; ++i) {
      for (int j = 1; j <= s.n; ++j) t.A(i, j) = g.Next() + (i == j ? 2.0f : 0.0f);
      t.Y(i) = g.Next();
    }
    t.Solve();
    ASSERT_EQ(t.res.Labn, 0);
    EXPECT_EQ(t.res.Nrank, s.n);
    const LMat rows = t.Rows();
    const LMat C = lsqtest::Inverse(lsqtest::Normal(rows));
    // x = C A^T y
    std::vector<long double> aty(s.n, 0.0L), x(s.n, 0.0L);
    for (int i = 0; i < s.m; ++i)
      for (int j = 0; j < s.n; ++j) aty[j] += rows[i][j] * t.Y(i + 1);
    for (int a = 0; a < s.n; ++a)
      for (int b = 0; b < s.n; ++b) x[a] += C[a][b] * aty[b];
    for (int j = 0; j < s.n; ++j) {
      EXPECT_NEAR(t.Xx(j + 1), static_cast<double>(x[j]), 2e-6 * (1 + std::fabs(x[j])));
      EXPECT_NEAR(t.Xsig(j + 1), std::sqrt(static_cast<double>(C[j][j])),
                  2e-6 * std::sqrt(static_cast<double>(C[j][j])));
    }
    // Yd ends as the residual y - A x.
    for (int i = 0; i < s.m; ++i) {
      long double r = t.Y(i + 1);
      for (int j = 0; j < s.n; ++j) r -= rows[i][j] * x[j];
      EXPECT_NEAR(t.Yd(i + 1), static_cast<double>(r), 1e-5);
    }
    // Covariance (mode 1) in internal numbering, lower triangle.
    Matrix Cm(s.m, s.n);
    FVec sig(s.n);
    lsq::detail::RINVCOV(1, s.n, t.res.Nrank, t.R, t.Ip, Cm, sig);
    for (int a = 0; a < s.n; ++a)
      for (int b = 0; b <= a; ++b)
        EXPECT_NEAR(Cm(a + 1, b + 1), static_cast<double>(C[a][b]),
                    2e-6 * std::sqrt(static_cast<double>(C[a][a] * C[b][b])));
    // The rough condition number is 1/sin of the angle between the last
    // pivot column and the span of the others: Cond^2 = |a_l|^2 C(l, l).
    if (s.n == 1) {
      EXPECT_EQ(t.res.Cond, 1.0f);
    } else {
      const int l = t.Ip(s.n) - 1;
      long double nl = 0;
      for (int i = 0; i < s.m; ++i) nl += rows[i][l] * rows[i][l];
      const double expect = std::sqrt(static_cast<double>(nl * C[l][l]));
      EXPECT_NEAR(t.res.Cond, expect, 1e-4 * expect);
      EXPECT_GE(t.res.Cond, 1.0f);
    }
  }
}

// Two identical columns: rank 1, Cond 524288 (1 / 16 eps), the second gets
// step 0 and uncertainty 0; the first is the one-column solution.
TEST(LinearLS, IdenticalColumnsGiveRankOne) {
  Lls t(5, 2);
  const float col[] = {1, 2, 3, 4, 5};
  for (int i = 1; i <= 5; ++i) {
    t.A(i, 1) = col[i - 1];
    t.A(i, 2) = col[i - 1];
    t.Y(i) = 2.0f * col[i - 1] + (i % 2 == 0 ? 0.1f : -0.1f);
  }
  t.Solve({0, 0, 2});
  EXPECT_EQ(t.res.Labn, 0);
  EXPECT_EQ(t.res.Nrank, 1);
  EXPECT_EQ(t.res.Cond, 524288.0f);
  const int kept = t.Ip(1), dropped = t.Ip(2);
  EXPECT_EQ(t.Xx(dropped), 0.0f);
  EXPECT_EQ(t.Xsig(dropped), 0.0f);
  // One column: x = (a.y)/(a.a), sigma = 1/|a|.
  double ay = 0, aa = 0;
  for (int i = 1; i <= 5; ++i) {
    ay += col[i - 1] * static_cast<double>(t.Y(i));
    aa += col[i - 1] * col[i - 1];
  }
  EXPECT_NEAR(t.Xx(kept), ay / aa, 1e-6);
  EXPECT_NEAR(t.Xsig(kept), 1 / std::sqrt(aa), 1e-7);
  // With the flow level at 2 the rank warning is printed.
  EXPECT_TRUE(lsqtest::Has(t.io.Channel(1),
                           "%%% Warning 507  Rank of the Jacobian Matrix A (Nrank=  1) Is < Npin=  2"));
  EXPECT_TRUE(lsqtest::Has(t.io.Channel(1),
                           "               Rough Estimate of Condition Number Cond(A) >= 524288"));
}

// A zero column is never chosen; when only it is left, the rank stops there.
TEST(LinearLS, ZeroColumnIsDroppedLast) {
  Lls t(4, 3);
  const float a1[] = {1, 0, 1, 0}, a3[] = {0, 1, 0, 2};
  for (int i = 1; i <= 4; ++i) {
    t.A(i, 1) = a1[i - 1];
    t.A(i, 2) = 0.0f;
    t.A(i, 3) = a3[i - 1];
    t.Y(i) = static_cast<float>(i);
  }
  t.Solve();
  EXPECT_EQ(t.res.Nrank, 2);
  EXPECT_EQ(t.Ip(3), 2);
  EXPECT_EQ(t.Xx(2), 0.0f);
  EXPECT_EQ(t.Xsig(2), 0.0f);
  EXPECT_NEAR(t.Xx(1), 2.0, 1e-6);   // (1 + 3) / 2
  EXPECT_NEAR(t.Xx(3), 2.0, 1e-6);   // (2 + 8) / 5
}

// All columns below 2^-63: rank 0, Labn 2, Abnormal 505 with 2^-63 shown,
// and no solution.
TEST(LinearLS, AllZeroMatrixIsAbnormal505) {
  Lls t(3, 2);
  for (int i = 1; i <= 3; ++i) t.Y(i) = 1.0f;
  t.Xx(1) = 42.0f;
  t.Solve();
  EXPECT_EQ(t.res.Nrank, 0);
  EXPECT_EQ(t.res.Labn, 2);
  EXPECT_EQ(t.Xx(1), 42.0f);
  const std::string& out = t.io.Channel(1);
  EXPECT_TRUE(lsqtest::Has(
      out, "%%% Abnormal 505  All the Norm of Column Vectors of A < 1.084202E-19 Nrank=0"));
  EXPECT_TRUE(lsqtest::Has(
      out, "                  Parameter Refinement Is Terminated, and the Run Is Stopped."));
  EXPECT_TRUE(lsqtest::Has(out, "Jacobian Matrix A."));
}

// Pivot ties: the first candidate in the current order wins.
TEST(LinearLS, PivotTiesKeepTheOrder) {
  Lls t(3, 3);
  for (int i = 1; i <= 3; ++i) t.A(i, i) = 2.0f;  // three orthogonal columns, equal norms
  t.Solve();
  EXPECT_EQ(t.Ip(1), 1);
  EXPECT_EQ(t.Ip(2), 2);
  EXPECT_EQ(t.Ip(3), 3);
  EXPECT_EQ(t.res.Cond, 1.0f);
}

// A matrix that is not finite is refused (Labn 3) instead of being solved.
TEST(LinearLS, NonFiniteMatrixIsRefused) {
  Lls t(3, 2);
  for (int i = 1; i <= 3; ++i) {
    t.A(i, 1) = 1.0f;
    t.A(i, 2) = static_cast<float>(i);
  }
  t.A(2, 2) = std::nanf("");
  t.Solve();
  EXPECT_EQ(t.res.Labn, 3);
}

}  // namespace
