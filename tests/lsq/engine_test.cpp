// The entry NLLSFIT: return codes, the data window, the listing channel and
// width, the error scale, binding conditions, numerical derivatives, the
// guarded allocation and the control block that lives for the run.  Fitted
// values and uncertainties are checked against closed forms or normal
// equations in long double.
#include <cmath>
#include <cstdint>
#include <limits>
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

class Engine : public ::testing::Test {
 protected:
  void SetUp() override { lsq::ResetEngine(); }
};

// y = a + b x on x = 1..n with a fixed, uneven noise pattern.
void LineData(Job& j, double a = 1.5, double b = 0.7) {
  const double noise[] = {0.11, -0.23, 0.05, 0.31, -0.17, -0.02, 0.26, -0.29, 0.08, -0.1};
  for (int i = 1; i <= j.n; ++i) {
    j.coord(i) = static_cast<float>(i);
    j.fobs(i) = static_cast<float>(a + b * i + noise[(i - 1) % 10]);
  }
}

lsq::Model Line(long* calls = nullptr) {
  return lsqtest::MakeModel(
      [](const double* p, double x, double* d) {
        d[0] = 1;
        d[1] = x;
        return p[0] + p[1] * x;
      },
      calls);
}

// Weighted (and optionally bound) line fit in long double: solution,
// covariance (J^T J / s0^2 + binding)^-1, and the residual sums.
struct LineFit {
  long double a = 0, b = 0, caa = 0, cbb = 0, cab = 0, rsse = 0;
};
LineFit SolveLine(const Job& j, float s0, bool bind_b = false, double b0 = 0, double sb = 1) {
  LMat g(2, std::vector<long double>(2, 0.0L));
  long double r0 = 0, r1 = 0;
  const long double w = 1.0L / (static_cast<long double>(s0) * s0);
  for (int i = 1; i <= j.n; ++i) {
    const long double x = j.coord(i), y = j.fobs(i);
    g[0][0] += w;
    g[0][1] += w * x;
    g[1][1] += w * x * x;
    r0 += w * y;
    r1 += w * x * y;
  }
  if (bind_b) {
    g[1][1] += 1.0L / (sb * sb);
    r1 += b0 / (sb * sb);
  }
  g[1][0] = g[0][1];
  const LMat c = lsqtest::Inverse(g);
  LineFit f;
  f.a = c[0][0] * r0 + c[0][1] * r1;
  f.b = c[1][0] * r0 + c[1][1] * r1;
  f.caa = c[0][0];
  f.cbb = c[1][1];
  f.cab = c[0][1];
  for (int i = 1; i <= j.n; ++i) {
    const long double r = (j.fobs(i) - f.a - f.b * j.coord(i)) / s0;
    f.rsse += r * r;
  }
  if (bind_b) f.rsse += (f.b - b0) * (f.b - b0) / (sb * sb);
  return f;
}

// A model linear in its parameters: the first (undamped) trial reaches the
// minimum, cycle 2 confirms it.  Values, uncertainties (scaled by max(S, 1):
// not scaled below 1, scaled above), Rss, Fcal and the codes.
TEST_F(Engine, LinearModelConvergesInCycleTwo) {
  for (const float s0 : {0.05f, 1.0f}) {
    SCOPED_TRACE("Fsig0 " + std::to_string(s0));
    lsq::ResetEngine();
    Job j(10, 2);
    LineData(j);
    j.fsig0 = s0;
    long calls = 0;
    j.Run(Line(&calls));
    const LineFit f = SolveLine(j, s0);
    EXPECT_EQ(j.code, lsq::kConverged);
    EXPECT_EQ(lsq::LastFit().icycle, 2);
    EXPECT_EQ(lsq::LastFit().state, 1);
    EXPECT_EQ(calls, 3);  // start, one trial per cycle; the derivatives come with the values
    EXPECT_NEAR(j.x(1), static_cast<double>(f.a), 1e-5);
    EXPECT_NEAR(j.x(2), static_cast<double>(f.b), 1e-6);
    const double s = std::sqrt(static_cast<double>(f.rsse) / (j.n - 2));
    const double scale = std::max(s, 1.0);
    EXPECT_EQ(s > 1.0, s0 < 0.1f);  // one case each side of 1
    EXPECT_NEAR(j.sigx(1), std::sqrt(static_cast<double>(f.caa)) * scale,
                1e-5 * std::sqrt(static_cast<double>(f.caa)) * scale);
    EXPECT_NEAR(j.sigx(2), std::sqrt(static_cast<double>(f.cbb)) * scale,
                1e-5 * std::sqrt(static_cast<double>(f.cbb)) * scale);
    EXPECT_NEAR(j.rss, static_cast<double>(f.rsse), 1e-5 * static_cast<double>(f.rsse));
    for (int i = 1; i <= j.n; ++i)
      EXPECT_NEAR(j.fcal(i), static_cast<double>(f.a + f.b * i), 1e-5);
  }
}

// One fixed parameter: code -1, its value and its Sigx0 stay as passed.
TEST_F(Engine, FixedParameterGivesMinusOne) {
  Job j(10, 3);
  LineData(j);
  j.x(1) = 1.0f;
  j.x(2) = 0.3f;
  j.x(3) = 0.0f;
  j.lfix(2) = 2;
  j.sigx(2) = 0.123f;
  auto m = lsqtest::MakeModel([](const double* p, double x, double* d) {
    d[0] = 1;
    d[1] = x;
    d[2] = x * x;
    return p[0] + p[1] * x + p[2] * x * x;
  });
  j.Run(m);
  EXPECT_EQ(j.code, lsq::kConvergedWithFixed);
  EXPECT_EQ(j.x(2), 0.3f);
  EXPECT_EQ(j.sigx(2), 0.123f);
  EXPECT_GT(j.sigx(1), 0.0f);
  EXPECT_GT(j.sigx(3), 0.0f);
  EXPECT_TRUE(Has(j.Listing(), "Fixed"));
}

// Points Idata1..Idata2 inside longer arrays that start at 0: only that
// window is read, and only that window of Fcal and Fsig is written.
TEST_F(Engine, OnlyTheDataWindowIsReadAndWritten) {
  Job ref(10, 2);
  LineData(ref);
  ref.Run(Line());
  lsq::ResetEngine();

  Job j(10, 2);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  j.fobs.redim(0, 19);
  j.coord.redim(0, 19);
  j.fsig.redim(0, 19);
  j.fcal.redim(0, 19);
  j.named.redim(0, 19);
  for (int i = 0; i <= 19; ++i) {
    j.fobs(i) = nan;
    j.coord(i) = nan;
    j.fsig(i) = -5.0f;
    j.fcal(i) = -6.0f;
  }
  for (int i = 1; i <= 10; ++i) {
    j.fobs(i + 5) = ref.fobs(i);
    j.coord(i + 5) = ref.coord(i);
  }
  j.idata1 = 6;
  j.idata2 = 15;
  j.Run(Line());
  EXPECT_EQ(j.code, lsq::kConverged);
  EXPECT_EQ(j.x(1), ref.x(1));
  EXPECT_EQ(j.x(2), ref.x(2));
  for (int i = 0; i <= 19; ++i) {
    const bool inside = i >= 6 && i <= 15;
    if (inside) {
      EXPECT_EQ(j.fcal(i), ref.fcal(i - 5));
      EXPECT_EQ(j.fsig(i), ref.fsig(i - 5));
    } else {
      EXPECT_EQ(j.fcal(i), -6.0f) << i;
      EXPECT_EQ(j.fsig(i), -5.0f) << i;
    }
  }
  // A window outside the caller's arrays is a subscript error before
  // anything is read or written.
  lsq::ResetEngine();
  Job bad(10, 2);
  LineData(bad);
  bad.idata2 = 11;
  EXPECT_THROW(bad.Run(Line()), rt::RuntimeError);
  EXPECT_EQ(bad.code, 99);
}

// Lout1 0: everything once, on the screen channel, at 80 columns whatever
// Nchar says; with a listing channel a width below 80 becomes 80.
TEST_F(Engine, ListingChannelAndWidth) {
  Job j(10, 2);
  LineData(j);
  j.lout1 = 0;
  j.nchar = 136;
  j.Run(Line());
  EXPECT_EQ(j.code, lsq::kConverged);
  const std::string& out = j.Screen();
  EXPECT_TRUE(Has(out, "Output   Lout1    1  Nchar   80"));
  EXPECT_EQ(Count(out, "Table of Fundamental Statistics"), 1);
  EXPECT_FALSE(Has(out, "[[["));  // the banner belongs to a separate listing
  EXPECT_TRUE(j.io.Channel(5).empty());
  for (std::size_t a = 0, b; a < out.size(); a = b + 1) {
    b = out.find('\n', a);
    EXPECT_LE(b - a, 80u) << out.substr(a, b - a);
  }

  lsq::ResetEngine();
  Job k(10, 2);
  LineData(k);
  k.nchar = 60;
  k.Run(Line());
  EXPECT_TRUE(Has(k.Listing(), "Output   Lout1    5  Nchar   80"));
  EXPECT_TRUE(Has(k.Listing(), "[[[   Test Job   ]]]"));
  // The screen channel gets the messages only: none in a clean fit.
  EXPECT_TRUE(k.Screen().empty());
}

// Fsig0 not above 0: weights 1, the Data line shows 1.0.
TEST_F(Engine, ErrorScaleNotAboveZeroIsOne) {
  Job ref(10, 2);
  LineData(ref);
  ref.Run(Line());
  for (const float s0 : {0.0f, -2.0f}) {
    lsq::ResetEngine();
    Job j(10, 2);
    LineData(j);
    j.fsig0 = s0;
    j.Run(Line());
    EXPECT_TRUE(Has(j.Listing(), "Data       Mdata    10  Lweit    0  Fsig0 1.000000E+00"));
    EXPECT_EQ(j.x(1), ref.x(1));
    EXPECT_EQ(j.sigx(2), ref.sigx(2));
    EXPECT_EQ(j.rss, ref.rss);
  }
}

// A bound parameter: its binding row pulls it toward its start value with
// weight 1/Sigx0 (augmented normal equations); a tiny sigma pins it there.
TEST_F(Engine, BoundParameterFollowsItsBindingRow) {
  for (const double sb : {0.02, 1e-5}) {
    SCOPED_TRACE("sigma " + std::to_string(sb));
    lsq::ResetEngine();
    Job j(10, 2);
    LineData(j);
    j.fsig0 = 0.2f;
    j.x(2) = 0.5f;  // b0
    j.lfix(2) = 1;
    j.sigx(2) = static_cast<float>(sb);
    j.Run(Line());
    const LineFit f = SolveLine(j, 0.2f, true, 0.5f, static_cast<float>(sb));
    EXPECT_EQ(j.code, lsq::kConverged);
    EXPECT_NEAR(j.x(1), static_cast<double>(f.a), 2e-5);
    EXPECT_NEAR(j.x(2), static_cast<double>(f.b), 2e-6);
    const double s = std::sqrt(static_cast<double>(f.rsse) / (j.n - 2));
    const double scale = std::max(s, 1.0);
    EXPECT_NEAR(j.sigx(1), std::sqrt(static_cast<double>(f.caa)) * scale,
                1e-4 * std::sqrt(static_cast<double>(f.caa)) * scale);
    EXPECT_NEAR(j.sigx(2), std::sqrt(static_cast<double>(f.cbb)) * scale,
                1e-4 * std::sqrt(static_cast<double>(f.cbb)) * scale);
    EXPECT_NEAR(j.rss, static_cast<double>(f.rsse), 1e-5 * static_cast<double>(f.rsse));
    if (sb < 1e-3) {
      EXPECT_NEAR(j.x(2), 0.5, 1e-5);
    }
  }
}

// Numerical derivatives (Lmodel other than 2): the forward differences reach
// the same minimum; the model sees Lcalcd -1 once per free parameter and cycle.
TEST_F(Engine, NumericalDerivatives) {
  auto expo = [](const double* p, double x, double* d) {
    const double e = std::exp(-p[1] * x);
    d[0] = e;
    d[1] = -p[0] * x * e;
    d[2] = 1;
    return p[0] * e + p[2];
  };
  Job ref(12, 3);
  for (int i = 1; i <= 12; ++i) {
    ref.coord(i) = 0.5f * i;
    ref.fobs(i) = static_cast<float>(3 * std::exp(-0.4 * 0.5 * i) + 0.5 + 0.01 * ((i % 3) - 1));
  }
  ref.x(1) = 2;
  ref.x(2) = 0.3f;
  ref.x(3) = 0.3f;
  ref.fsig0 = 0.01f;
  ref.Run(lsqtest::MakeModel(expo));
  ASSERT_EQ(ref.code, lsq::kConverged);

  lsq::ResetEngine();
  Job j = ref;
  for (int k = 1; k <= 3; ++k) j.x(k) = k == 1 ? 2.0f : 0.3f;
  j.io = lsq::TextIo();
  j.lmodel = 1;
  long values_only = 0;
  auto inner = lsqtest::MakeModel(expo);
  lsq::Model numeric = [&](std::int16_t& lc, std::int16_t np, std::int16_t nd,
                           const rt::Array<float>& xe, const rt::Array<float>& c,
                           const rt::Array<float>& fo, rt::Array<float>& f, rt::Array<float>& r,
                           lsq::Matrix& dfin, const rt::Array<std::int16_t>& lf) {
    if (lc == -1) ++values_only;
    std::int16_t mine = -1;  // this model never delivers derivatives
    inner(mine, np, nd, xe, c, fo, f, r, dfin, lf);
  };
  j.Run(numeric);
  EXPECT_EQ(j.code, lsq::kConverged);
  EXPECT_EQ(values_only, 3L * lsq::LastFit().icycle);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NEAR(j.x(k), ref.x(k), 0.02 * ref.sigx(k));
    EXPECT_NEAR(j.sigx(k), ref.sigx(k), 0.01 * ref.sigx(k));
  }
}

// 5000 points and 4 parameters: A and Q need 5004 x 4 elements, over 16383:
// the matrix step fails, Error 271, code 2, the model is never called.
TEST_F(Engine, TooManyElementsSkipsTheFit) {
  Job j(5000, 4);
  for (int i = 1; i <= 5000; ++i) {
    j.coord(i) = static_cast<float>(i);
    j.fobs(i) = 1.0f;
  }
  for (int k = 1; k <= 4; ++k) j.x(k) = 7.0f;
  long calls = 0;
  j.Run(lsqtest::MakeModel([](const double*, double, double* d) {
    for (int k = 0; k < 4; ++k) d[k] = 1;
    return 1.0;
  }, &calls));
  EXPECT_EQ(j.code, lsq::kAbnormal);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(j.x(1), 7.0f);
  EXPECT_EQ(j.rss, -7.0f);
  const std::string& scr = j.Screen();
  EXPECT_TRUE(Has(scr, "%%% Error  Too Many Data or Parameters"));
  EXPECT_TRUE(Has(scr, "%%% Bug 241  logic for the Memory Allocation Has a Bug for This Special Case."));
  EXPECT_TRUE(Has(scr, "Least Squares Fitting Is Skipped Due to the Lack of the Working Space."));
  EXPECT_TRUE(Has(scr, "%%% Error 271  since Lskip=1 Due to Some Previous Error, Fitting is Skipped."));
  EXPECT_TRUE(Has(j.Listing(), "%%% Error 271   since Lskip=1 Due to Some Previous Error, "
                               "Least-squares Fitting with CTRLlsf is Skipped."));
}

// Little free memory: the message names the first array that does not fit
// with the bytes required and free; the job is skipped with Error 197.
TEST_F(Engine, OutOfMemoryNamesTheArray) {
  Job j(10, 2);
  LineData(j);
  j.io.free_bytes = 4000;  // Lfix, Ip, Intoex (400 bytes each) fit; Rsses does not
  long calls = 0;
  j.Run(Line(&calls));
  EXPECT_EQ(j.code, lsq::kAbnormal);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Has(j.Screen(),
                  "%%% Error  Out of Memory for array Rsses.  Required  2848 bytes  Free  2800 bytes"));
  EXPECT_TRUE(Has(j.Screen(), "%%% Error 197  Fitting is Skipped Because the Working Area is Too Small."));
  EXPECT_TRUE(Has(j.Listing(), "%%% Error 197"));
}

// A job after a larger one: every array is re-dimensioned to the new sizes.
TEST_F(Engine, SmallerJobAfterALargerOne) {
  Job big(10, 3);
  LineData(big);
  big.Run(lsqtest::MakeModel([](const double* p, double x, double* d) {
    d[0] = 1;
    d[1] = x;
    d[2] = x * x;
    return p[0] + p[1] * x + p[2] * x * x;
  }));
  ASSERT_EQ(big.code, lsq::kConverged);
  Job small(6, 2);
  LineData(small);
  small.Run(Line());
  const LineFit f = SolveLine(small, 1.0f);
  EXPECT_EQ(small.code, lsq::kConverged);
  EXPECT_NEAR(small.x(2), static_cast<double>(f.b), 1e-6);
}

// Every block that has a wide and a narrow form, on both sides of its width.
TEST_F(Engine, WidthThresholds) {
  struct Form {
    const char* block;
    int wide_from;
    std::string wide, narrow;
  };
  const std::string header80 = "-----  Icycle =    1  " + std::string(58, '-');  // 80 columns
  const Form forms[] = {
      {"initial table", 124, "Ipara Ipin    Namex$             X (initial)  Lfix0",
       "Ipara Ipin Namex$           X (initial) Lfix0  Sigx0"},
      {"cycle table", 116, "Ipara  Namex$              Ipin    X (old)",
       "Ipara  Ipin     X(old)     +    Delta X"},
      {"final table", 126, "Ipara  Namex$            Ipin  X (initial)      X (old)",
       "Ipara  Namex$          Ipin   X (initial)\n"},
      {"cycle header", 126, "-----  Icycle =    1  -----  Rsse at Start =",
       header80 + "\n       Rsse at Start ="},
      {"trial line", 130, "  Alamc =", "\n                Alam ="},
      {"residuals with Sigma(cald)", 136, "W(eff)/w    Sigma(cald)",
       "    Coord        F Obs.     Sigma(obsd)"},
  };
  for (const int nchar : {115, 116, 123, 124, 125, 126, 129, 130, 135, 136}) {
    lsq::ResetEngine();
    Job j(10, 2);
    LineData(j);
    j.x(2) = 5.0f;  // far enough for several cycles
    j.lout0 = 4;
    j.lstat0 = 6;
    j.nchar = static_cast<std::int16_t>(nchar);
    j.Run(Line());
    ASSERT_EQ(j.code, lsq::kConverged);
    for (const Form& f : forms) {
      SCOPED_TRACE(std::string(f.block) + " at " + std::to_string(nchar));
      const bool wide = nchar >= f.wide_from;
      EXPECT_EQ(Has(j.Listing(), f.wide), wide);
      EXPECT_EQ(Has(j.Listing(), f.narrow), !wide);
    }
  }
  // Without Sigma(cald) the residual listing turns wide from 126.
  for (const int nchar : {125, 126}) {
    lsq::ResetEngine();
    Job j(10, 2);
    LineData(j);
    j.lout0 = 4;
    j.nchar = static_cast<std::int16_t>(nchar);
    j.Run(Line());
    EXPECT_EQ(Has(j.Listing(), "Res/Sigma       W(eff)/w\n"), nchar == 126);
    EXPECT_EQ(Has(j.Listing(), "    Coord        F Obs."), nchar == 125);
  }
}

// The control block: derived from the first job's problem words, kept by a
// later job with other words, the tolerances and message words set again.
TEST_F(Engine, ControlBlockLivesForTheRun) {
  Job j(10, 2);
  LineData(j);
  j.Run(Line());
  const lsq::ControlBlock& c = lsq::Control();
  EXPECT_EQ(c.Ncycle, 50);
  EXPECT_EQ(c.Nmcycl, 10);
  EXPECT_EQ(c.Lmonit, 3);
  EXPECT_EQ(c.Lmflow, 1);
  EXPECT_EQ(c.Lmpara, 2);
  EXPECT_EQ(c.Lmcalc, -1);
  for (auto w : {c.Ltrace, c.Lpxx, c.Lpmodl, c.Lpa, c.Lplin, c.Lpnol}) EXPECT_EQ(w, -1);
  EXPECT_EQ(c.PrintNo, 3);
  EXPECT_EQ(c.Lstat, 5);
  EXPECT_EQ(c.Lstat1, 1);
  EXPECT_EQ(c.Lcovar, 1);
  EXPECT_EQ(c.Lsigxd, 1);
  EXPECT_EQ(c.Lsigf, -1);
  EXPECT_EQ(c.Lmess, 2);
  EXPECT_EQ(c.Lppd, 4);
  EXPECT_EQ(c.Lpflow, 2);
  EXPECT_FLOAT_EQ(c.Tolf, 3.4526698e-4f);
  EXPECT_FLOAT_EQ(c.Tolaf, 1e-4f);
  EXPECT_FLOAT_EQ(c.Tolxa, 0.01f);
  EXPECT_FLOAT_EQ(c.Tollam, 10.0f);
  EXPECT_TRUE(Has(j.Listing(), "Monitor    Lmonit    3  Lmflow   1  Lmpara   2  Lmcalc -1  "
                               "Lmres  -1  Nmcycl 10"));

  Job k(10, 2);
  LineData(k);
  k.lcycle = 2;
  k.lout0 = 8;
  k.lstat0 = 3;
  k.Run(Line());
  EXPECT_EQ(c.Ncycle, 50);
  EXPECT_EQ(c.Lmonit, 3);
  EXPECT_EQ(c.Ltrace, -1);
  EXPECT_EQ(c.Lstat, 5);
  EXPECT_EQ(c.Lsigf, -1);
  EXPECT_EQ(c.Lmess, 3);  // message words follow every job's Lout0
  EXPECT_EQ(c.Lpflow, 3);
  EXPECT_FLOAT_EQ(c.Tolf, 3.4526698e-4f);

  lsq::ResetEngine();
  EXPECT_EQ(lsq::Control().Ncycle, 0);
}

}  // namespace
