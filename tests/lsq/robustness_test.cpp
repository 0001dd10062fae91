// The engine at its edges: bad input stops the job before any model call, an
// abnormal end hands nothing stale back, the statistics never come from a
// damped factor, values that are not finite are never accepted, and
// convergence is claimed only where it was reached.  Each case checks the
// outcome against an independent computation and prints what it measured.
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lsq/nllsfit.h"
#include "tests/lsq/fit_job.h"

namespace {

using lsqtest::Count;
using lsqtest::Has;
using lsqtest::Job;
using lsqtest::LMat;

class Robust : public ::testing::Test {
 protected:
  void SetUp() override { lsq::ResetEngine(); }
};

const double kNoise[] = {0.11, -0.23, 0.05, 0.31, -0.17, -0.02, 0.26, -0.29, 0.08, -0.1, 0.19, -0.07, 0.02};

void LineData(Job& j) {
  for (int i = 1; i <= j.n; ++i) {
    j.coord(i) = static_cast<float>(i);
    j.fobs(i) = static_cast<float>(1.5 + 0.7 * i + kNoise[i % 13]);
  }
}

double Line(const double* p, double x, double* d) {
  d[0] = 1;
  d[1] = x;
  return p[0] + p[1] * x;
}

double Expo(const double* p, double x, double* d) {
  const double e = std::exp(-p[1] * x);
  d[0] = e;
  d[1] = -p[0] * x * e;
  d[2] = 1;
  return p[0] * e + p[2];
}

double Peak(const double* p, double x, double* d) {
  const double u = (x - p[1]) / p[2], g = std::exp(-u * u);
  d[0] = g;
  d[1] = p[0] * g * 2 * u / p[2];
  d[2] = p[0] * g * 2 * u * u / p[2];
  d[3] = 1;
  return p[0] * g + p[3];
}

// Arrays the caller passed, to see that nothing is handed back.
struct Sentinels {
  explicit Sentinels(Job& j) : j(j) {
    for (int i = 1; i <= j.n; ++i) {
      j.fcal(i) = -11.0f;
      j.fsig(i) = -12.0f;
    }
    for (int k = 1; k <= j.p; ++k) {
      x.push_back(j.x(k));
      s.push_back(j.sigx(k));
    }
  }
  void ExpectUntouched(bool rss_too = true) const {
    for (int i = 1; i <= j.n; ++i) {
      EXPECT_EQ(j.fcal(i), -11.0f);
      EXPECT_EQ(j.fsig(i), -12.0f);
    }
    for (int k = 1; k <= j.p; ++k) {
      EXPECT_EQ(j.x(k), x[k - 1]);
      EXPECT_EQ(j.sigx(k), s[k - 1]);
    }
    if (rss_too) {
      EXPECT_EQ(j.rss, -7.0f);
    }
  }
  Job& j;
  std::vector<float> x, s;
};

// Uncertainties of a model at X from normal equations in long double: the
// square roots of the diagonal of (J^T J / s0^2 + diag(damp D))^-1 times f,
// D being the engine's Marquardt scaling (column sum of squares + 1).
template <class Fn>
std::vector<double> Sigmas(Fn fn, const Job& j, const std::vector<double>& x, double s0,
                           double damp, double f) {
  const int p = j.p;
  LMat rows;
  std::vector<double> d(p);
  for (int i = 1; i <= j.n; ++i) {
    fn(x.data(), j.coord(i), d.data());
    std::vector<long double> r(p);
    for (int k = 0; k < p; ++k) r[k] = d[k] / s0;
    rows.push_back(r);
  }
  LMat g = lsqtest::Normal(rows);
  for (int k = 0; k < p; ++k) g[k][k] += damp * (g[k][k] + 1.0L);
  const LMat c = lsqtest::Inverse(g);
  std::vector<double> out;
  for (int k = 0; k < p; ++k) out.push_back(std::sqrt(static_cast<double>(c[k][k])) * f);
  return out;
}

std::vector<double> Values(const Job& j) {
  std::vector<double> v;
  for (int k = 1; k <= j.p; ++k) v.push_back(j.x(k));
  return v;
}

// Error 165, Error 169, more than 200 parameters, a bound parameter whose
// binding sigma is 0 or negative: the job stops with code 2 before any
// model call and hands nothing back.
TEST_F(Robust, BadParameterSectionStopsTheJob) {
  struct Case {
    const char* name;
    int p;
    int npara;
    int lfix_all;
    int bound_index;
    float bound_sigma;
    const char* message;
  } cases[] = {
      {"no parameters", 2, 0, 0, 0, 0, "%%% Error 165  No Input Parameters (Npara = 0)."},
      {"all fixed", 2, 2, 2, 0, 0, "%%% Error 169   No Independent Variables (Npin = 0)."},
      {"201 parameters", 201, 201, 0, 0, 0, "%%% Error  Too Many Data or Parameters"},
      {"binding sigma 0", 2, 2, 0, 2, 0.0f,
       "%%% Error 167  Binding Sigma Sigx0(  2) of a Bound Parameter Is Not Positive."},
      {"binding sigma < 0", 2, 2, 0, 1, -0.5f,
       "%%% Error 167  Binding Sigma Sigx0(  1) of a Bound Parameter Is Not Positive."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lsq::ResetEngine();
    Job j(10, c.p);
    LineData(j);
    j.npara = static_cast<std::int16_t>(c.npara);
    for (int k = 1; k <= c.p; ++k) {
      j.x(k) = 0.5f;
      j.lfix(k) = static_cast<std::int16_t>(c.lfix_all);
    }
    if (c.bound_index > 0) {
      j.lfix(c.bound_index) = 1;
      j.sigx(c.bound_index) = c.bound_sigma;
    }
    Sentinels keep(j);
    long calls = 0;
    j.Run(lsqtest::MakeModel(
        [](const double* p, double x, double* d) {
          d[0] = 1;
          d[1] = x;
          return p[0] + p[1] * x;
        },
        &calls));
    EXPECT_EQ(j.code, lsq::kAbnormal);
    EXPECT_EQ(calls, 0);
    keep.ExpectUntouched();
    EXPECT_TRUE(Has(j.Screen(), c.message));
    EXPECT_TRUE(Has(j.Listing(), c.message));
    EXPECT_FALSE(Has(j.Listing(), "Start Execution"));
  }
}

// As many parameters as points (n - Nrank = 0): the deviation is undefined
// (Warning 809), the scale is 1, and no number in the listing is infinite or
// not a number.  A perfect fit adds Warning 811 with Aic 0.
TEST_F(Robust, NoDegreeOfFreedomLeft) {
  Job j(2, 2);
  j.coord(1) = 1.0f;
  j.coord(2) = 3.0f;
  j.fobs(1) = 2.0f;
  j.fobs(2) = 5.0f;
  j.fsig0 = 0.5f;
  j.Run(lsqtest::MakeModel(Line));
  EXPECT_EQ(j.code, lsq::kConverged);
  const std::string& out = j.Listing();
  EXPECT_TRUE(Has(out, "%%% Warning 809     Negative Value of Stdev or Stdeve Means Undefined."));
  EXPECT_TRUE(Has(out, "Standard Deviation Recommended=Max(S,1)   1.000000E+00"));
  EXPECT_FALSE(Has(out, "NAN"));
  EXPECT_FALSE(Has(out, "INF"));
  EXPECT_NEAR(j.x(1), 0.5, 1e-5);
  EXPECT_NEAR(j.x(2), 1.5, 1e-5);
  // Unscaled: s0 sqrt(diag((X^T X)^-1)) with X = [1 1; 1 3]: (X^T X)^-1 = [10 -4; -4 2] / 4.
  EXPECT_NEAR(j.sigx(1), 0.5 * std::sqrt(2.5), 1e-5);
  EXPECT_NEAR(j.sigx(2), 0.5 * std::sqrt(0.5), 1e-5);
  std::cout << "[measured] n = Nrank: Sigx0 = " << j.sigx(1) << ", " << j.sigx(2)
            << " (scale 1), no NaN in the listing\n";
}

// A perfect fit (Rss exactly 0): Warning 811 and Aic 0, S 0, recommended 1.
TEST_F(Robust, PerfectFitHasNoAic) {
  Job j(5, 1);
  for (int i = 1; i <= 5; ++i) {
    j.coord(i) = static_cast<float>(i);
    j.fobs(i) = 3.0f;
  }
  j.x(1) = 3.0f;
  j.Run(lsqtest::MakeModel([](const double* p, double, double* d) {
    d[0] = 1;
    return p[0];
  }));
  EXPECT_EQ(j.code, lsq::kConverged);
  EXPECT_EQ(j.rss, 0.0f);
  const std::string& out = j.Listing();
  EXPECT_TRUE(Has(out, "%%% Warning 811   Aic Is Undefined Because the Argument of log Is 0 or Negative."));
  EXPECT_TRUE(Has(out, "Akaike's Aic = n * log(Rss) + 2 * l =  0\n"));
  EXPECT_TRUE(Has(out, "Standard Deviation S = Sqr(Rss/(n-m))   S 0.000000E+00"));
  EXPECT_TRUE(Has(out, "Standard Deviation Recommended=Max(S,1)   1.000000E+00"));
  EXPECT_NEAR(j.sigx(1), 1 / std::sqrt(5.0), 1e-6);
}

// Lcycle -1 (no cycle): the statistics need a decomposition, made at the
// start values; code 1, X unchanged, uncertainties those of the start.
TEST_F(Robust, NoCycleDecomposesAtTheStart) {
  Job j(12, 3);
  for (int i = 1; i <= 12; ++i) {
    j.coord(i) = 0.5f * i;
    j.fobs(i) = static_cast<float>(3 * std::exp(-0.2 * i) + 0.5 + 0.01 * kNoise[i % 13]);
  }
  j.x(1) = 2.5f;
  j.x(2) = 0.35f;
  j.x(3) = 0.4f;
  j.fsig0 = 0.05f;
  j.lcycle = -1;
  long calls = 0;
  j.Run(lsqtest::MakeModel(Expo, &calls));
  EXPECT_EQ(j.code, lsq::kNotConverged);
  EXPECT_EQ(lsq::LastFit().icycle, -1);
  EXPECT_EQ(calls, 1);  // the start; its derivatives serve the decomposition
  EXPECT_TRUE(Has(j.Listing(),
                  ">> The Iteration Has Been Terminated without Convergence at Icycle=Ncycle=-1"));
  EXPECT_EQ(j.x(1), 2.5f);
  EXPECT_EQ(j.x(2), 0.35f);
  const double s = std::sqrt(static_cast<double>(j.rss) / (12 - 3));
  const std::vector<double> want = Sigmas(Expo, j, {2.5, 0.35, 0.4}, 0.05, 0, std::max(s, 1.0));
  for (int k = 1; k <= 3; ++k) {
    EXPECT_GT(j.sigx(k), 0.0f);
    EXPECT_NEAR(j.sigx(k), want[k - 1], 1e-4 * want[k - 1]);
  }
  std::cout << "[measured] Lcycle -1: Sigx0 = " << j.sigx(1) << " " << j.sigx(2) << " "
            << j.sigx(3) << " (before: 0, no decomposition existed)\n";
}

// The statistics come from an undamped decomposition whenever the last one
// was damped, even when the damping was set back to 0 by its update: a
// cycle-limit end (the last trial used Alam 2.8e-6, then a good ratio set it
// to 0) and a convergence on a damped step (a local minimum of a peak fit).
TEST_F(Robust, StatisticsComeFromAnUndampedDecomposition) {
  {
    Job j(12, 3);
    for (int i = 1; i <= 12; ++i) {
      j.coord(i) = 0.5f * i;
      j.fobs(i) = static_cast<float>(3 * std::exp(-0.2 * i) + 0.5 + 0.01 * ((i % 3) - 1));
    }
    j.x(1) = 10.0f;
    j.x(2) = 0.05f;
    j.x(3) = 0.0f;
    j.fsig0 = 0.05f;
    j.nchar = 136;
    j.Run(lsqtest::MakeModel(Expo));
    const lsq::FitSummary& sm = lsq::LastFit();
    ASSERT_EQ(j.code, lsq::kNotConverged);
    ASSERT_GT(sm.alam_step, 0.0f);
    ASSERT_EQ(sm.alam, 0.0f);  // the case the damping after its update missed
    EXPECT_TRUE(sm.final_undamped);
    // The statistics belong to the Jacobian of the last cycle, taken at its
    // start X (old): read it from the final table.
    std::vector<double> xold;
    const std::regex row(R"(\n +\d +P\d +\d +\S+ +(\S+) )");
    const std::string& out = j.Listing();
    for (auto it = std::sregex_iterator(out.begin(), out.end(), row); it != std::sregex_iterator(); ++it)
      xold.push_back(std::stod((*it)[1]));
    ASSERT_GE(xold.size(), 3u);  // the per-cycle table first, the final table last
    xold.erase(xold.begin(), xold.end() - 3);
    const double f = std::max(static_cast<double>(sm.stdeve), 1.0);
    const auto undamped = Sigmas(Expo, j, xold, 0.05, 0, f);
    const auto damped = Sigmas(Expo, j, xold, 0.05, sm.alam_step, f);
    std::cout << "[measured] cycle-limit end, last Alam " << sm.alam_step << ":";
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NEAR(j.sigx(k), undamped[k - 1], 0.01 * undamped[k - 1]);
      std::cout << " Sigx0 " << j.sigx(k) << " (damped factor " << damped[k - 1] << ", "
                << 100 * (1 - damped[k - 1] / undamped[k - 1]) << " % low)";
    }
    std::cout << "\n";
  }
  {
    lsq::ResetEngine();
    Job j(20, 4);
    for (int i = 1; i <= 20; ++i) {
      const double x = 0.5 * i, u = (x - 5.0) / 1.5;
      j.coord(i) = static_cast<float>(x);
      j.fobs(i) = static_cast<float>(2 * std::exp(-u * u) + 0.3 + 0.1 * kNoise[i % 13]);
    }
    j.x(1) = 1.0f;
    j.x(2) = 7.0f;
    j.x(3) = 0.8f;
    j.x(4) = 0.0f;
    j.fsig0 = 0.1f;
    j.Run(lsqtest::MakeModel(Peak));
    const lsq::FitSummary& sm = lsq::LastFit();
    ASSERT_EQ(j.code, lsq::kConverged);
    ASSERT_GT(sm.alam_step, 0.5f);
    EXPECT_TRUE(sm.final_undamped);
    const double f = std::max(static_cast<double>(sm.stdeve), 1.0);
    const auto undamped = Sigmas(Peak, j, Values(j), 0.1, 0, f);
    const auto damped = Sigmas(Peak, j, Values(j), 0.1, sm.alam_step, f);
    std::cout << "[measured] damped convergence, Alam " << sm.alam_step << ":";
    for (int k = 1; k <= 4; ++k) {
      EXPECT_NEAR(j.sigx(k), undamped[k - 1], 0.01 * undamped[k - 1]);
      EXPECT_LT(damped[k - 1], 0.9 * undamped[k - 1]);
      std::cout << " " << j.sigx(k) << " (damped " << damped[k - 1] << ", "
                << 100 * (1 - damped[k - 1] / undamped[k - 1]) << " % low)";
    }
    std::cout << "\n";
  }
}

// Failure 435: the parameters, model values, sum and statistics handed back
// are those of the best accepted point (the end of cycle 1), not of the last
// rejected trial; the messages and code 2 stay.  From its second call on the
// model delivers a wrong derivative (0.001 x^2 for x) and punishes any move of
// b, so every trial of cycle 2 goes uphill.
TEST_F(Robust, FailureHandsBackTheBestAcceptedPoint) {
  Job j(10, 2);
  LineData(j);
  j.fsig0 = 0.2f;
  long calls = 0;
  float b2 = 0;
  lsq::Model lying = [&calls, &b2](std::int16_t& lc, std::int16_t, std::int16_t nd,
                                   const rt::Array<float>& p, const rt::Array<float>& c,
                                   const rt::Array<float>& fo, rt::Array<float>& F,
                                   rt::Array<float>& R, lsq::Matrix& D,
                                   const rt::Array<std::int16_t>&) {
    ++calls;
    if (calls == 2) b2 = p(2);
    // From the third call on, any other b than the one of the second call
    // costs a step of 1 at every point.
    const float jump = calls >= 3 && p(2) != b2 ? 1.0f : 0.0f;
    for (int i = 1; i <= nd; ++i) {
      F(i) = p(1) + p(2) * c(i) + jump;
      R(i) = fo(i) - F(i);
      if (lc != -1) {
        D(i, 1) = 1.0f;
        D(i, 2) = calls >= 2 ? 0.001f * c(i) * c(i) : c(i);
      }
    }
    if (lc != -1) lc = 1;
  };
  j.Run(lying);
  EXPECT_EQ(j.code, lsq::kAbnormal);
  EXPECT_EQ(lsq::LastFit().state, -1);
  const std::string& out = j.Listing();
  EXPECT_TRUE(Has(j.Screen(), "%%% Failure 435  Too Large Alam="));
  EXPECT_TRUE(Has(out, "%%% Failure 435    Too Large Alam( ="));
  EXPECT_TRUE(Has(out, "%%% Failure 343  Abandone the Parameter Refinement and Weight Adjustment"));
  EXPECT_TRUE(Has(out, ">>>>  Fitting with the Marquardt Algorithm Is Abandoned at Icycle =    2"));
  // The best point: the least-squares line (cycle 1 was an exact Gauss-Newton step).
  long double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int i = 1; i <= 10; ++i) {
    sx += j.coord(i);
    sy += j.fobs(i);
    sxx += static_cast<long double>(j.coord(i)) * j.coord(i);
    sxy += static_cast<long double>(j.coord(i)) * j.fobs(i);
  }
  const long double b = (10 * sxy - sx * sy) / (10 * sxx - sx * sx), a = (sy - b * sx) / 10;
  EXPECT_NEAR(j.x(1), static_cast<double>(a), 1e-5);
  EXPECT_NEAR(j.x(2), static_cast<double>(b), 1e-6);
  long double rss = 0;
  for (int i = 1; i <= 10; ++i) {
    const long double r = (j.fobs(i) - a - b * j.coord(i)) / 0.2L;
    rss += r * r;
    EXPECT_NEAR(j.fcal(i), static_cast<double>(a + b * j.coord(i)), 1e-5);
  }
  EXPECT_NEAR(j.rss, static_cast<double>(rss), 1e-5 * static_cast<double>(rss));
  // Its statistics: the Jacobian the model delivered there ([1, 0.001 x^2]).
  const double s = std::sqrt(static_cast<double>(rss) / 8);
  const auto want = Sigmas([](const double*, double x, double* d) {
    d[0] = 1;
    d[1] = 0.001 * x * x;
    return 0.0;
  }, j, {0, 0}, 0.2, 0, std::max(s, 1.0));
  EXPECT_NEAR(j.sigx(1), want[0], 1e-4 * want[0]);
  EXPECT_NEAR(j.sigx(2), want[1], 1e-4 * want[1]);
  // The rejected trials, none of which is handed back, were far off.
  const std::regex trials(R"(Trials((?: +[-0-9.E+]+)+))");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, trials));
  std::cout << "[measured] Failure 435: handed back a=" << j.x(1) << " b=" << j.x(2)
            << " Rss=" << j.rss << " (best point); rejected trial sums:" << m[1] << "\n";
}

// A rejected trial always raises the damping: with a drifting model (every
// evaluation 0.001 higher) at a perfect start the step is 0, so Pred is 0
// and the ratio 0.5; with a tiny second column the critical damping
// underflows to 0 as well.  The trial lines show Alam rising at every
// rejected trial.
TEST_F(Robust, RejectedTrialsAlwaysRaiseTheDamping) {
  for (const bool tiny_column : {false, true}) {
    SCOPED_TRACE(tiny_column ? "critical damping 0" : "Pred 0");
    lsq::ResetEngine();
    Job j(8, 2);
    for (int i = 1; i <= 8; ++i) {
      j.coord(i) = static_cast<float>(i);
      j.fobs(i) = 2.0f * i;
    }
    j.x(1) = 2.0f;
    j.x(2) = 0.0f;
    j.lout0 = 4;
    j.nchar = 136;
    long calls = 0;
    const float scale2 = tiny_column ? 1e-25f : 1.0f;
    lsq::Model drift = [&calls, scale2](std::int16_t& lc, std::int16_t, std::int16_t nd,
                                        const rt::Array<float>& p, const rt::Array<float>& c,
                                        const rt::Array<float>& fo, rt::Array<float>& F,
                                        rt::Array<float>& R, lsq::Matrix& D,
                                        const rt::Array<std::int16_t>&) {
      const float off = 0.001f * static_cast<float>(calls++);
      for (int i = 1; i <= nd; ++i) {
        F(i) = p(1) * c(i) + scale2 * p(2) + off;
        R(i) = fo(i) - F(i);
        if (lc != -1) {
          D(i, 1) = c(i);
          D(i, 2) = scale2;
        }
      }
      if (lc != -1) lc = 1;
    };
    j.Run(drift);
    EXPECT_EQ(j.code, lsq::kAbnormal);  // Failure 435 in the end: no trial can win
    const std::string& out = j.Listing();
    const std::regex line(R"(Ilam =\s*(\d+)  Rsse =\s*(\S+)  Pred =\s*(\S+)  Ratio =\s*(\S+)  Alam =\s*(\S+))");
    std::vector<double> alam;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator();
         ++it) {
      EXPECT_LE(std::stod((*it)[3]), 0.0);  // Pred not above 0: the ratio alone says 0.5
      alam.push_back(std::stod((*it)[5]));
    }
    ASSERT_GE(alam.size(), 3u);
    for (std::size_t k = 1; k < alam.size(); ++k) EXPECT_GT(alam[k], alam[k - 1]);
    EXPECT_GT(alam.front(), 0.0);
    std::cout << "[measured] " << (tiny_column ? "Alamc 0" : "Pred 0") << ": " << alam.size()
              << " trials, Alam " << alam.front() << " .. " << alam.back() << "\n";
  }
}

// Non-finite values: a trial whose model value is not a number is rejected
// and the fit goes on to the minimum; at the start they fail the residual
// check (Error 303); in the Jacobian they end the iteration abnormally.
TEST_F(Robust, NonFiniteValuesAreNeverAccepted) {
  // y = a sqrt(x - c): a first step that takes c beyond the smallest x gives NaN.
  auto root = [](const double* p, double x, double* d) {
    const double u = x - p[1];
    d[0] = std::sqrt(u);
    d[1] = -p[0] / (2 * std::sqrt(u));
    return p[0] * std::sqrt(u);
  };
  {
    Job j(10, 2);
    for (int i = 1; i <= 10; ++i) {
      j.coord(i) = static_cast<float>(i);
      j.fobs(i) = static_cast<float>(2 * std::sqrt(i - 0.9) + 0.01 * kNoise[i % 13]);
    }
    j.x(1) = 1.0f;
    j.x(2) = -3.0f;
    j.fsig0 = 0.01f;
    j.Run(lsqtest::MakeModel(root));
    EXPECT_EQ(j.code, lsq::kConverged);
    EXPECT_TRUE(Has(j.Listing(), "%NAN")) << "no trial went beyond the smallest x";
    EXPECT_NEAR(j.x(1), 2.0, 0.01);
    EXPECT_NEAR(j.x(2), 0.9, 0.02);
    EXPECT_TRUE(std::isfinite(j.rss));
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(std::isfinite(j.fcal(i)));
  }
  {
    lsq::ResetEngine();
    Job j(10, 2);
    for (int i = 1; i <= 10; ++i) {
      j.coord(i) = static_cast<float>(i);
      j.fobs(i) = static_cast<float>(i);
    }
    j.x(1) = 1.0f;
    j.x(2) = 3.5f;  // beyond x = 1, 2, 3
    Sentinels keep(j);
    j.Run(lsqtest::MakeModel(root));
    EXPECT_EQ(j.code, lsq::kAbnormal);
    EXPECT_TRUE(Has(j.Screen(), "%%% Error 303     3 Residuals Don't Match the Definition Res=Fobs-F"));
    keep.ExpectUntouched();
  }
  {
    lsq::ResetEngine();
    Job j(10, 2);
    LineData(j);
    Sentinels keep(j);
    j.Run(lsqtest::MakeModel([](const double* p, double x, double* d) {
      d[0] = 1;
      d[1] = x > 5 ? std::numeric_limits<double>::quiet_NaN() : x;
      return p[0] + p[1] * x;
    }));
    EXPECT_EQ(j.code, lsq::kAbnormal);
    EXPECT_EQ(lsq::LastFit().labn, 3);
    EXPECT_TRUE(Has(j.Screen(), "%%% Abnormal 431  Marquardt Method Is Abandoned at Icycle=   1 (Labn= 3)"));
    EXPECT_TRUE(Has(j.Screen(), "%%% Abnormal 341  Abandone the Fitting Calculation. (Labn= 3)"));
    keep.ExpectUntouched(false);
  }
}

// Convergence at a rank below the number of varied parameters: the dropped
// parameter's uncertainty is shown as undetermined (never 0), handed back as
// kUndetermined, and the code says not converged (it was never refined).
TEST_F(Robust, RankDeficientEndIsNotConvergence) {
  Job j(10, 2);
  LineData(j);
  j.x(1) = 0.1f;
  j.x(2) = 0.2f;
  j.nchar = 136;
  j.Run(lsqtest::MakeModel([](const double* p, double x, double* d) {
    d[0] = x;
    d[1] = x;  // (a + b) x: only the sum is determined
    return (p[0] + p[1]) * x;
  }));
  EXPECT_EQ(j.code, lsq::kNotConverged);
  EXPECT_EQ(lsq::LastFit().nrank, 1);
  EXPECT_TRUE(Has(j.Listing(), "Undetermined"));
  EXPECT_FALSE(Has(j.Listing(), " 0.000000E+00       Free"));
  const int dropped = j.sigx(1) == lsq::kUndetermined ? 1 : 2;
  const int kept = 3 - dropped;
  EXPECT_EQ(j.sigx(dropped), lsq::kUndetermined);
  // The kept one: the one-column fit y = c x, sigma = s0 / |x| scaled by max(S, 1).
  long double sxx = 0, sxy = 0;
  for (int i = 1; i <= 10; ++i) {
    sxx += static_cast<long double>(j.coord(i)) * j.coord(i);
    sxy += static_cast<long double>(j.coord(i)) * j.fobs(i);
  }
  const long double c = sxy / sxx;
  EXPECT_NEAR(j.x(1) + j.x(2), static_cast<double>(c), 1e-5);
  EXPECT_NEAR(j.x(dropped), dropped == 1 ? 0.1 : 0.2, 1e-7);
  long double rss = 0;
  for (int i = 1; i <= 10; ++i) {
    const long double r = j.fobs(i) - c * j.coord(i);
    rss += r * r;
  }
  const double s = std::sqrt(static_cast<double>(rss) / 9);
  EXPECT_NEAR(j.sigx(kept), std::max(s, 1.0) / std::sqrt(static_cast<double>(sxx)), 1e-5);
}

// A job that ends early hands back its own Rss (its last accepted sum), not
// the previous job's; Error 761 from a model that writes Dfin while asked for
// values only.
TEST_F(Robust, EarlyEndHandsBackItsOwnRss) {
  Job first(10, 2);
  LineData(first);
  first.Run(lsqtest::MakeModel(Line));
  ASSERT_EQ(first.code, lsq::kConverged);

  Job j(10, 2);
  LineData(j);
  j.x(1) = 1.0f;
  j.x(2) = 0.5f;
  j.lmodel = 1;
  Sentinels keep(j);
  int calls = 0;
  lsq::Model careless = [&calls](std::int16_t& lc, std::int16_t, std::int16_t nd,
                                 const rt::Array<float>& p, const rt::Array<float>& c,
                                 const rt::Array<float>& fo, rt::Array<float>& F,
                                 rt::Array<float>& R, lsq::Matrix& D,
                                 const rt::Array<std::int16_t>&) {
    for (int i = 1; i <= nd; ++i) {
      F(i) = p(1) + p(2) * c(i);
      R(i) = fo(i) - F(i);
    }
    D(1, 1) = static_cast<float>(100 + calls++);  // whatever Lcalcd asks
    if (lc == 1) lc = 0;
  };
  j.Run(careless);
  EXPECT_EQ(j.code, lsq::kAbnormal);
  EXPECT_TRUE(Has(j.Screen(), "%%% Error 761  Jacobian Matrix Was Destroyed by the Model Subroutine"));
  EXPECT_TRUE(Has(j.Screen(), "             When Lcalcd = -1 and Jpin=  1 calculation Is Stopped. Lskip=4"));
  EXPECT_TRUE(Has(j.Screen(), "Lskip = 4 Labn = 0 Lfail = 0"));
  long double rss = 0;
  for (int i = 1; i <= 10; ++i) {
    const long double r = j.fobs(i) - (1.0L + 0.5L * j.coord(i));
    rss += r * r;
  }
  EXPECT_NE(j.rss, first.rss);
  EXPECT_NEAR(j.rss, static_cast<double>(rss), 1e-5 * static_cast<double>(rss));
  keep.ExpectUntouched(false);
  std::cout << "[measured] early end: Rss " << j.rss << " (own start sum " << static_cast<double>(rss)
            << "; the previous job's was " << first.rss << ")\n";
}

// The user's ESC at the first evaluation or later: Error 999, Error 281 with
// Lskip 10, "%%% Abnormal Termination" on the screen, code 2, nothing
// handed back.
TEST_F(Robust, UserAbortHandsNothingBack) {
  for (const int at : {1, 3}) {
    SCOPED_TRACE("ESC at call " + std::to_string(at));
    lsq::ResetEngine();
    Job j(10, 2);
    LineData(j);
    Sentinels keep(j);
    int calls = 0;
    auto inner = lsqtest::MakeModel(Line);
    lsq::Model esc = [&](std::int16_t& lc, std::int16_t np, std::int16_t nd,
                         const rt::Array<float>& p, const rt::Array<float>& c,
                         const rt::Array<float>& fo, rt::Array<float>& F, rt::Array<float>& R,
                         lsq::Matrix& D, const rt::Array<std::int16_t>& lf) {
      if (++calls == at) {
        lc = 9;
        return;
      }
      inner(lc, np, nd, p, c, fo, F, R, D, lf);
    };
    j.Run(esc);
    EXPECT_EQ(j.code, lsq::kAbnormal);
    EXPECT_TRUE(Has(j.Screen(), "%%% Error 999  Abandone Execution by User Demand"));
    EXPECT_TRUE(Has(j.Screen(), "%%% Error 281  Control Comes Back from CTRLlsf. Lskip =10 Labn = 0 Lfail = 0"));
    EXPECT_TRUE(Has(j.Listing(), "%%% Error 281     Control Comes Back from Subroutine CTRLlsf "
                                 "with the Error Flags Lskip=10 Labn= 0 and Lfail= 0."));
    EXPECT_EQ(j.io.Shown(), "%%% Abnormal Termination\n");
    EXPECT_FALSE(Has(j.Screen(), "Abnormal Termination"));
    keep.ExpectUntouched();
  }
}

// Residuals of the wrong sign: Error 303 with the count, code 2, no
// iteration, nothing handed back.
TEST_F(Robust, WrongResidualsStopAtTheCheck) {
  Job j(10, 2);
  LineData(j);
  j.x(1) = 1.0f;
  Sentinels keep(j);
  long calls = 0;
  lsq::Model wrong = [&calls](std::int16_t& lc, std::int16_t, std::int16_t nd,
                              const rt::Array<float>& p, const rt::Array<float>& c,
                              const rt::Array<float>& fo, rt::Array<float>& F, rt::Array<float>& R,
                              lsq::Matrix&, const rt::Array<std::int16_t>&) {
    ++calls;
    for (int i = 1; i <= nd; ++i) {
      F(i) = p(1) + p(2) * c(i);
      R(i) = F(i) - fo(i);
    }
    (void)lc;
  };
  j.Run(wrong);
  EXPECT_EQ(j.code, lsq::kAbnormal);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Has(j.Screen(), "%%% Error 303    10 Residuals Don't Match the Definition Res=Fobs-F"));
  EXPECT_TRUE(Has(j.Listing(), "%%% Error 303     10 Residuals Calculated by the Model Function "
                               "Subroutine Do Not Match the Definition  Res(i) = Fobs(i) -F(i)."));
  EXPECT_TRUE(Has(j.Listing(), "Calculation of This Job Is to Be Stopped.   Lskip = 3."));
  keep.ExpectUntouched();
}

}  // namespace
