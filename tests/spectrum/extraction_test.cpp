// EXAFS extraction on a normalised spectrum made from a known background
// and a known chi: the polynomial, the smoothing and its stop rules, both
// mu0 corrections and the fallbacks to the polynomial.
#include <gtest/gtest.h>

#include <cmath>

#include "spectrum/qevsub.h"
#include "tests/spectrum/arrays.h"

namespace {

using namespace spectrum;

constexpr double kE0 = 9000.0;

double ChiTrue(double k) {
  // Two shells, damped, as a metal foil gives.
  return (0.9 * std::sin(2 * 2.5 * k + 0.3) + 0.35 * std::sin(2 * 4.4 * k - 0.9)) *
         std::exp(-2 * 0.006 * k * k) / (k * k);
}
double Mu0True(double k) { return 1.02 - 0.012 * k + 0.0004 * k * k; }

struct Spectrum {
  int n = 0;
  rt::Array<float> E{2001}, mu{2001}, k{2001}, chi{2001};
  // Normalised mu(E) from below the edge to kmax, steps of 0.5 eV up to 40 eV
  // above the edge, then of 0.04 1/A in k.
  explicit Spectrum(double kmax, double amp = 1.0) {
    double e = kE0 - 30.0;
    while (true) {
      const double x = e - kE0;
      const double kk = x > 0 ? std::sqrt(0.2624682 * x) : 0.0;
      if (kk > kmax) break;
      ++n;
      E(n) = static_cast<float>(e);
      mu(n) = static_cast<float>(x <= 0 ? 0.05 : Mu0True(kk) * (1.0 + amp * (kk > 0.5 ? ChiTrue(kk) : 0.0)));
      if (x < 40.0) {
        e += 0.5;
      } else {
        const double kn = kk + 0.04;
        e = kE0 + kn * kn / 0.2624682;
      }
    }
  }
};

CONDREC Conditions(std::int16_t method) {
  CONDREC c;
  CONDSTART(c);
  c.EXTMETH = method;
  c.SPOINT = 11;
  return c;
}

TEST(Extraction, MovesTheArraysAndCutsAtK20) {
  Spectrum s(21.0);
  CONDREC cond = Conditions(2);
  std::int16_t N = static_cast<std::int16_t>(s.n);
  const rt::Array<float> E0 = s.E;
  const std::int16_t start = 70;
  const ExtrResult r = ChiExtrAuto(cond, static_cast<float>(kE0), s.E, s.mu, s.k, s.chi, start, N);
  ASSERT_EQ(r.status, ExtrStatus::kOk);
  EXPECT_LE(s.k(N), 20.0f);
  EXPECT_GT(std::sqrt((E0(start + N) - kE0) * 0.2624682), 20.0 - 1e-6);
  for (int u = 1; u <= N; u += 17) {
    EXPECT_EQ(s.E(u), E0(u + start - 1) - static_cast<float>(kE0));
    EXPECT_EQ(s.k(u), std::sqrt(s.E(u) * 0.2624682f));
  }
  EXPECT_EQ(r.passes, 0);  // method 2: no smoothing, but the width is recorded
  EXPECT_FLOAT_EQ(r.smooth_width, 11 * 0.05f);
  EXPECT_EQ(r.select.outcome, Mu0Outcome::kPolynomial);
  EXPECT_EQ(r.N, N);
}

TEST(Extraction, PolynomialIsTheWeightedLeastSquaresOfMu) {
  Spectrum s(16.0, 0.0);  // no oscillation: mu is exactly the polynomial background
  CONDREC cond = Conditions(2);
  cond.ORDER = 2;
  std::int16_t N = static_cast<std::int16_t>(s.n);
  const ExtrResult r = ChiExtrAuto(cond, static_cast<float>(kE0), s.E, s.mu, s.k, s.chi, 80, N);
  ASSERT_EQ(r.status, ExtrStatus::kOk);
  EXPECT_NEAR(r.poly.coef(0), 1.02, 1e-4);
  EXPECT_NEAR(r.poly.coef(1), -0.012, 1e-5);
  EXPECT_NEAR(r.poly.coef(2), 0.0004, 1e-6);
  for (int i = 1; i <= N; ++i) EXPECT_NEAR(s.chi(i), 0.0, 2e-6);
  // mu never reaches 1.0 here after k = 1.7: the fit starts at the first point with mu >= 1.
  EXPECT_GE(s.mu(r.poly.f), 1.0f);
}

TEST(Extraction, BothMatsubayashiMethodsRecoverChi) {
  for (std::int16_t method : {0, 1}) {
    Spectrum s(16.0);
    CONDREC cond = Conditions(method);
    std::int16_t N = static_cast<std::int16_t>(s.n);
    const ExtrResult r = ChiExtrAuto(cond, static_cast<float>(kE0), s.E, s.mu, s.k, s.chi, 75, N);
    ASSERT_EQ(r.status, ExtrStatus::kOk);
    EXPECT_EQ(r.select.outcome, method == 0 ? Mu0Outcome::kEnvelope : Mu0Outcome::kMidpoint);
    EXPECT_GT(r.passes, 0);
    EXPECT_EQ(r.passes % 10, 0);  // whole cycles
    EXPECT_GT(r.select.nmax, 5);
    // The grid: whole steps of 0.05 from the first at or above k(1).
    EXPECT_FLOAT_EQ(cond.GRIDSTART, static_cast<float>(std::ceil(s.k(1) / 0.05f)) * 0.05f);
    EXPECT_LE(cond.GRIDEND, s.k(N));
    double err = 0, amp = 0;
    int count = 0;
    for (int i = 1; i <= N; ++i) {
      if (s.k(i) < 3.0f || s.k(i) > 14.0f) continue;
      const double t = ChiTrue(s.k(i)) * s.k(i) * s.k(i) * s.k(i);
      err += std::pow(s.chi(i) * s.k(i) * s.k(i) * s.k(i) - t, 2);
      amp += t * t;
      ++count;
    }
    // k^3 chi within 15 % (rms) of the true one between 3 and 14 1/A.
    EXPECT_LT(std::sqrt(err / amp), 0.15) << "method " << method;
    // chi oscillates about zero: its mean over the range is small against its size.
    double mean = 0;
    for (int i = 1; i <= N; ++i)
      if (s.k(i) >= 3.0f && s.k(i) <= 14.0f) mean += s.chi(i) * std::pow(s.k(i), 3);
    EXPECT_LT(std::fabs(mean / count), 0.05 * std::sqrt(amp / count)) << "method " << method;
  }
}

TEST(Extraction, PassLimitAndStopRules) {
  Spectrum s(16.0);
  CONDREC cond = Conditions(0);
  cond.STMAX = 10;  // one cycle
  std::int16_t N = static_cast<std::int16_t>(s.n);
  ExtrResult r = ChiExtrAuto(cond, static_cast<float>(kE0), s.E, s.mu, s.k, s.chi, 75, N);
  EXPECT_EQ(r.passes, 10);
  EXPECT_EQ(r.cycles, 1);
  SmoothGaps g;
  g.mingap = 26;
  g.maxgap = 200;
  EXPECT_TRUE(SmoothAutoStop(g, 17));  // m = 5: 2 x 26 >= 3 x 17
  g.mingap = 25;
  EXPECT_FALSE(SmoothAutoStop(g, 17));
  g.maxgap = 62;  // 5 x 25 >= 2 x 62
  EXPECT_TRUE(SmoothAutoStop(g, 17));
  EXPECT_EQ(SmoothStopRule(10, 10, 1, g, 17), SmoothDecision::kStop);
  g.maxgap = 200;
  EXPECT_EQ(SmoothStopRule(20, 100, 0, g, 17), SmoothDecision::kGoOn);
  EXPECT_EQ(SmoothStopRule(20, 100, 1, g, 17), SmoothDecision::kGoOn);
  EXPECT_EQ(SmoothStopRule(20, 100, 2, g, 17), SmoothDecision::kStop);
  EXPECT_EQ(SmoothStopRule(20, 100, 3, g, 17), SmoothDecision::kAsk);
}

TEST(Extraction, GridOfThePart) {
  // k(1) = 1.003 and k(N) = 19.99 with dk = 0.05: from 1.05 to 19.95, 379 points.
  auto k = spectrum_test::Fill(500, [](int i) { return 1.003 + (19.99 - 1.003) * (i - 1) / 499.0; });
  auto chi = spectrum_test::Fill(500, [&](int i) { return std::sin(3 * k(i)); });
  SmoothState s;
  ASSERT_EQ(SmoothBegin(s, k, chi, 500, 11, 0.05f, 12.0f), SmoothSetup::kOk);
  EXPECT_EQ(s.npts, 379);
  EXPECT_FLOAT_EQ(s.gk(1), 1.05f);
  EXPECT_FLOAT_EQ(s.gk(s.npts), 19.95f);
  EXPECT_FLOAT_EQ(s.gk(s.iK), 12.0f);
  EXPECT_EQ(s.X, 17);
  // Extrema of sin(3k) from k = 1: spacing pi/3 / 0.05 ~ 21 grid points.
  const SmoothGaps g = SmoothExtremaGaps(s);
  ASSERT_GT(g.at.size(), 10u);
  EXPECT_GE(g.mingap, 20);
  EXPECT_LE(g.maxgap, 22);
  for (std::size_t i = 1; i < g.at.size(); ++i) EXPECT_NE(g.is_max[i], g.is_max[i - 1]);
}

TEST(Extraction, FallbacksKeepThePolynomialMu0) {
  struct Case {
    std::int16_t spoint;
    double kmax;
    double amp;
    SmoothSetup setup;
    Mu0Outcome outcome;
  };
  const Case cases[] = {
      {53, 16.0, 1.0, SmoothSetup::kBadSpoint, Mu0Outcome::kPolynomial},  // width outside 5..51
      {3, 16.0, 1.0, SmoothSetup::kBadSpoint, Mu0Outcome::kPolynomial},
      {51, 2.1, 1.0, SmoothSetup::kFewPoints, Mu0Outcome::kPolynomial},  // grid shorter than the window
      {11, 16.0, 0.0, SmoothSetup::kOk, Mu0Outcome::kFewExtrema},         // nothing oscillates
  };
  for (const Case& c : cases) {
    Spectrum s(c.kmax, c.amp);
    CONDREC cond = Conditions(0);
    cond.SPOINT = c.spoint;
    cond.ORDER = 2;
    std::int16_t N = static_cast<std::int16_t>(s.n);
    const ExtrResult r = ChiExtrAuto(cond, static_cast<float>(kE0), s.E, s.mu, s.k, s.chi, 75, N);
    ASSERT_EQ(r.status, ExtrStatus::kOk) << c.spoint;
    EXPECT_EQ(r.smooth_setup, c.setup) << c.spoint;
    EXPECT_EQ(r.select.outcome, c.outcome) << c.spoint;
    for (int i = 1; i <= N; ++i) {
      const double mu0 = r.poly.coef(0) + r.poly.coef(1) * s.k(i) + r.poly.coef(2) * s.k(i) * s.k(i);
      ASSERT_NEAR(s.chi(i), (s.mu(i) - mu0) / mu0, 1e-5) << c.spoint;
    }
  }
  // Too many extrema for the lists: a smoothed curve with more than 99 maxima.
  const int npts = 1901;
  auto gk = spectrum_test::Fill(npts, [](int i) { return 1.0 + 0.01 * (i - 1); });
  auto gy = spectrum_test::Fill(npts, [&](int i) { return std::sin(2 * M_PI * gk(i) / 0.15); });
  Spectrum s(19.0);
  std::int16_t N = static_cast<std::int16_t>(s.n);
  rt::Array<float> mu0(2001);
  for (int i = 1; i <= N; ++i) mu0(i) = 1.0f;
  for (std::int16_t method : {0, 1}) {
    const Mu0Select sel = MU0SELCT(method, s.k, s.mu, s.chi, mu0, N, gk, gy, npts);
    EXPECT_EQ(sel.outcome, Mu0Outcome::kManyExtrema);
    EXPECT_EQ(mu0(N / 2), 1.0f);  // untouched
  }
  // Too few points for the polynomial.
  Spectrum t(1.5);
  CONDREC c6 = Conditions(0);
  c6.ORDER = 6;
  std::int16_t M = static_cast<std::int16_t>(t.n);
  EXPECT_EQ(ChiExtrAuto(c6, static_cast<float>(kE0), t.E, t.mu, t.k, t.chi, static_cast<std::int16_t>(t.n - 7), M).status,
            ExtrStatus::kTooFewPoints);
}

TEST(Extraction, MidpointsOfOneMaximumAndOneMinimum) {
  // Nodes (1.0, 0), the midpoint, (k(N), 0): a spline of three nodes.
  rt::Array<float> maxk(102), maxy(102), mink(102), miny(102);
  maxk(2) = 3.0f, maxy(2) = 0.4f, mink(2) = 4.0f, miny(2) = -0.2f;
  auto k = spectrum_test::Fill(100, [](int i) { return 0.1 * i; });
  rt::Array<float> mu0(100), S;
  ASSERT_TRUE(MU0MIDPT(maxk, maxy, 1, mink, miny, 1, k, mu0, 100, S));
  EXPECT_NEAR(S(35), 0.1, 1e-6);   // at the midpoint k = 3.5: (0.4 - 0.2) / 2
  EXPECT_NEAR(S(10), 0.0, 1e-6);   // at (1.0, 0)
  EXPECT_NEAR(S(100), 0.0, 1e-6);  // at (k(N), 0)
  EXPECT_EQ(mu0(5), 0.0f);          // below k = 1: the polynomial stays
  EXPECT_NEAR(mu0(35), 0.1 / (3.5 * 3.5 * 3.5), 1e-7);
}

}  // namespace
