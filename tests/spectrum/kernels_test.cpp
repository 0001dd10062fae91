// The smoothing, resampling, least-squares, spline and background kernels
// against their forms before they were made faster
// (tests/spectrum/kernels_previous.h), bit for bit, on random inputs: sizes
// around every grouping the new forms use, arrays with other lower bounds,
// values from tiny to huge, and indices outside the arrays (the same error 9
// at the same point, the same values written before it).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "runtime/error.h"
#include "spectrum/ftsum.h"
#include "spectrum/gjlsqr.h"
#include "spectrum/qevphio.h"
#include "spectrum/qevsub.h"
#include "spectrum/spline.h"
#include "tests/spectrum/kernels_previous.h"

namespace {

using namespace spectrum;
namespace previous = kernels_previous;

// The same float: the same bits, or both no number (the payload of a NaN is
// not what any result carries).
bool Same(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) ||
         (std::isnan(a) && std::isnan(b));
}
bool Same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
         (std::isnan(a) && std::isnan(b));
}

void ExpectSame(const rt::Array<float>& want, const rt::Array<float>& got, const std::string& what) {
  ASSERT_EQ(want.lbound(), got.lbound()) << what;
  ASSERT_EQ(want.ubound(), got.ubound()) << what;
  for (int i = want.lbound(); i <= want.ubound(); ++i)
    ASSERT_TRUE(Same(want(i), got(i))) << what << " (" << i << "): " << want(i) << " before, " << got(i) << " now";
}

// The run-time error a call raised, or none.
std::optional<int> ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::RuntimeError& e) {
    return e.code();
  }
  return std::nullopt;
}

struct Random {
  std::mt19937 rng;
  explicit Random(unsigned seed) : rng(seed) {}
  double Uni(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
  int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
  // A value of the given kind: noise, a smooth curve with noise, or values
  // spread over many decades with zeros of both signs among them.
  float Value(int kind, int i) {
    switch (kind) {
      case 0: return static_cast<float>(Uni(-1, 1));
      case 1: return static_cast<float>(std::sin(0.13 * i) * (1 + 0.01 * i) + Uni(-0.01, 0.01));
      default: {
        const int r = Int(0, 9);
        if (r == 0) return 0.0f;
        if (r == 1) return -0.0f;
        return static_cast<float>((Int(0, 1) ? 1 : -1) * std::pow(10.0, Uni(-30, 30)));
      }
    }
  }
};

rt::Array<float> RandomArray(Random& g, int lo, int hi, int kind) {
  rt::Array<float> a(lo, hi);
  for (int i = lo; i <= hi; ++i) a(i) = g.Value(kind, i);
  return a;
}

// Ascending abscissae from x0 with steps about dx (some equal neighbours).
rt::Array<float> Ascending(Random& g, int lo, int hi, double x0, double dx) {
  rt::Array<float> a(lo, hi);
  double x = x0;
  for (int i = lo; i <= hi; ++i) {
    a(i) = static_cast<float>(x);
    if (g.Int(0, 40) != 0) x += dx * g.Uni(0.2, 1.8);
  }
  return a;
}

// ---------------------------------------------------------------------------

TEST(KernelsAsBefore, SmoothingPasses) {
  Random g(11);
  SgMatrix C;
  SGCOEF(C, 3);
  for (int m : {1, 2, 3, 4, 5, 7, 12, 25, 40, 63}) {
    // The weights of the half-width, or (for the widest the pass takes) any.
    SgMatrix Cm;
    if (m <= 40) {
      SGCOEF(Cm, static_cast<std::int16_t>(m));
    } else {
      Cm.redim(m);
      for (int i = -m; i <= 0; ++i)
        for (int j = -m; j <= m; ++j) Cm(i, j) = static_cast<float>(g.Uni(-0.2, 0.2));
    }
    for (int t = 0; t < 12; ++t) {
      // Interior lengths around the groups of eight and four points.
      const int n = 2 * m + 1 + (t < 9 ? t : g.Int(9, 700));
      const int lo = t % 3 == 0 ? 1 : (t % 3 == 1 ? 0 : -5);
      rt::Array<float> a = RandomArray(g, lo, n + g.Int(0, 3), t % 3), want(lo, n + 2), got(lo, n + 2);
      std::int16_t c1 = 0, c2 = 0;
      for (int pass = 0; pass < 3; ++pass) {
        previous::SGSMOOTH(a, want, static_cast<std::int16_t>(n), Cm, static_cast<std::int16_t>(m), c1);
        SGSMOOTH(a, got, static_cast<std::int16_t>(n), Cm, static_cast<std::int16_t>(m), c2);
        ASSERT_NO_FATAL_FAILURE(ExpectSame(want, got, "m " + std::to_string(m) + " n " + std::to_string(n)));
        a = got;
      }
      EXPECT_EQ(c1, c2);
    }
  }
  // A pass written over its own input.
  for (int n : {7, 15, 16, 23, 100}) {
    rt::Array<float> a1 = RandomArray(g, 1, n, 1), a2 = a1;
    std::int16_t c = -1;
    previous::SGSMOOTH(a1, a1, static_cast<std::int16_t>(n), C, 3, c);
    SGSMOOTH(a2, a2, static_cast<std::int16_t>(n), C, 3, c);
    ExpectSame(a1, a2, "in place");
  }
  // Arrays shorter than the pass: error 9 from both, nothing written.
  rt::Array<float> a = RandomArray(g, 1, 20, 0), b1(1, 30), b2(1, 30);
  std::int16_t c = -1;
  EXPECT_EQ(ErrorOf([&] { previous::SGSMOOTH(a, b1, 25, C, 3, c); }), 9);
  EXPECT_EQ(ErrorOf([&] { SGSMOOTH(a, b2, 25, C, 3, c); }), 9);
  ExpectSame(b1, b2, "after error 9");
}

TEST(KernelsAsBefore, Resampling) {
  Random g(12);
  for (int t = 0; t < 300; ++t) {
    const int lo = t % 4 == 0 ? 0 : 1;
    const int hi = lo + g.Int(5, 500);
    const double dx = g.Uni(0.005, 0.3);
    const rt::Array<float> x = Ascending(g, lo, hi, g.Uni(0, 3), dx), y = RandomArray(g, lo, hi, t % 3);
    const int i1 = g.Int(lo, std::max(lo, hi - 8)), i2 = g.Int(i1 + 5, hi);
    const float step = static_cast<float>(dx * g.Uni(0.3, 3));
    const float start = x(i1) + static_cast<float>(g.Uni(-2, 2) * step);
    const int count = g.Int(1, 2 * (i2 - i1) + 3);
    // Outputs sometimes shorter than the grid: error 9 after what was
    // written before it.
    const int out = t % 10 == 0 ? g.Int(1, count) : count;
    rt::Array<float> gx1(out), gy1(out), gx2(out), gy2(out);
    const auto e1 = ErrorOf([&] {
      previous::RESAMPLE(x, y, static_cast<std::int16_t>(i1), static_cast<std::int16_t>(i2), gx1, gy1, start,
                         step, static_cast<std::int16_t>(count));
    });
    const auto e2 = ErrorOf([&] {
      RESAMPLE(x, y, static_cast<std::int16_t>(i1), static_cast<std::int16_t>(i2), gx2, gy2, start, step,
               static_cast<std::int16_t>(count));
    });
    EXPECT_EQ(e1, e2) << t;
    ASSERT_NO_FATAL_FAILURE(ExpectSame(gx1, gx2, "grid " + std::to_string(t)));
    ASSERT_NO_FATAL_FAILURE(ExpectSame(gy1, gy2, "values " + std::to_string(t)));
  }
  // The grid or the values written over the points.
  for (int t = 0; t < 8; ++t) {
    rt::Array<float> x1 = Ascending(g, 1, 80, 1.0, 0.05), y1 = RandomArray(g, 1, 80, 1), x2 = x1, y2 = y1;
    rt::Array<float> o1(80), o2(80);
    auto run = [&](auto resample, rt::Array<float>& x, rt::Array<float>& y, rt::Array<float>& o) {
      if (t % 4 == 0) resample(x, y, 1, 80, x, o, 1.02f, 0.05f, 60);
      if (t % 4 == 1) resample(x, y, 1, 80, o, y, 1.02f, 0.05f, 60);
      if (t % 4 == 2) resample(x, y, 1, 80, y, x, 0.98f, 0.04f, 70);
      if (t % 4 == 3) resample(x, y, 1, 80, x, y, 1.0f, 0.05f, 75);
    };
    run([](auto&&... a) { previous::RESAMPLE(a...); }, x1, y1, o1);
    run([](auto&&... a) { RESAMPLE(a...); }, x2, y2, o2);
    ExpectSame(x1, x2, "x, written over");
    ExpectSame(y1, y2, "y, written over");
    ExpectSame(o1, o2, "the other output");
  }
  // A source range reaching outside x or y: each index checked where it is
  // read, the same error at the same point.
  for (int t = 0; t < 40; ++t) {
    const rt::Array<float> x = Ascending(g, 1, 60, 1.0, 0.05), y = RandomArray(g, 1, 40 + t % 25, 1);
    rt::Array<float> gx1(200), gy1(200), gx2(200), gy2(200);
    const auto e1 = ErrorOf([&] { previous::RESAMPLE(x, y, 1, 60, gx1, gy1, 1.0f, 0.02f, 150); });
    const auto e2 = ErrorOf([&] { RESAMPLE(x, y, 1, 60, gx2, gy2, 1.0f, 0.02f, 150); });
    EXPECT_EQ(e1, e2);
    ExpectSame(gx1, gx2, "grid, short y");
    ExpectSame(gy1, gy2, "values, short y");
  }
}

TEST(KernelsAsBefore, LeastSquaresPolynomials) {
  Random g(13);
  // Abscissae where glibc's pow and the products of x^4 or x^5 differ in
  // double (about one float in 1000, and one in four): the weights, rounded
  // to single, are the same.
  std::vector<float> hard;
  while (hard.size() < 600) {
    const float f = static_cast<float>(g.Uni(0.3, 25));
    const double x = f, x2 = x * x;
    volatile double vx = x;
    if (std::pow(vx, 4) != x2 * x2 || (hard.size() % 2 == 0 && std::pow(vx, 5) != x2 * x2 * x)) hard.push_back(f);
  }
  for (int t = 0; t < 160; ++t) {
    const int n = g.Int(2, 600);
    rt::Array<float> x(n), y = RandomArray(g, 1, n, t % 2);
    for (int i = 1; i <= n; ++i)
      x(i) = t % 4 == 0 ? static_cast<float>(g.Uni(-3, 3))
                        : (t % 4 == 1 ? hard[static_cast<std::size_t>(i) % hard.size()]
                                      : static_cast<float>(0.5 + 19.5 * i / n));
    const int M = t % 9, W = (t / 9) % 8;
    const int i1 = g.Int(1, n), i2 = t % 17 == 0 ? i1 - 1 : g.Int(i1, n);
    rt::Array<float> c1(0, M), c2(0, M);
    previous::GJLSQR(c1, x, y, static_cast<std::int16_t>(i1), static_cast<std::int16_t>(i2),
                     static_cast<std::int16_t>(M), static_cast<std::int16_t>(W));
    GJLSQR(c2, x, y, static_cast<std::int16_t>(i1), static_cast<std::int16_t>(i2), static_cast<std::int16_t>(M),
           static_cast<std::int16_t>(W));
    ASSERT_NO_FATAL_FAILURE(ExpectSame(c1, c2, "M " + std::to_string(M) + " W " + std::to_string(W)));
  }
  // Points outside x or y: error 9 from both.
  const rt::Array<float> x = Ascending(g, 1, 30, 1, 0.1), y = RandomArray(g, 1, 20, 1);
  rt::Array<float> c(0, 3);
  EXPECT_EQ(ErrorOf([&] { previous::GJLSQR(c, x, y, 5, 25, 3, 2); }), 9);
  EXPECT_EQ(ErrorOf([&] { GJLSQR(c, x, y, 5, 25, 3, 2); }), 9);
  EXPECT_EQ(ErrorOf([&] { GJLSQR(c, y, x, 5, 25, 3, 2); }), 9);
}

// What GJLSQR's weights rely on: x^3, x^4 and x^5 by products, rounded to
// single, are pow's rounded to single, for floats of every exponent and both
// signs (x = bits of every stride-th float).  The DISABLED_ form tries every
// finite float (about a minute; --gtest_also_run_disabled_tests).
void ExpectWeightsAsPow(std::uint32_t stride) {
  std::uint64_t tried = 0, bad = 0;
  for (std::uint64_t u = 0; u < 0x7f800000u; u += stride) {
    for (const std::uint32_t sign : {0u, 0x80000000u}) {
      const float f = std::bit_cast<float>(static_cast<std::uint32_t>(u) | sign);
      const double x = f, x2 = x * x;
      volatile double vx = x;
      bad += !Same(static_cast<float>(x2 * x), static_cast<float>(std::pow(vx, 3))) +
             !Same(static_cast<float>(x2 * x2), static_cast<float>(std::pow(vx, 4))) +
             !Same(static_cast<float>(x2 * x2 * x), static_cast<float>(std::pow(vx, 5)));
      ++tried;
    }
  }
  EXPECT_EQ(bad, 0u) << "of " << tried << " floats";
}
TEST(KernelsAsBefore, WeightsByProductsAsPow) { ExpectWeightsAsPow(4093); }
TEST(KernelsAsBefore, DISABLED_WeightsByProductsAsPowForEveryFloat) { ExpectWeightsAsPow(1); }

TEST(KernelsAsBefore, Splines) {
  Random g(14);
  for (int t = 0; t < 240; ++t) {
    const int n = g.Int(2, 60);
    const rt::Array<float> x = [&] {
      rt::Array<float> a = Ascending(g, 1, n, g.Uni(-2, 2), g.Uni(0.05, 2));
      for (int i = 2; i <= n; ++i)
        if (!(a(i) > a(i - 1))) a(i) = std::nextafter(a(i - 1), 1e30f);
      return a;
    }();
    const rt::Array<float> y = RandomArray(g, 1, n, t % 2);
    const int lo = t % 5 == 0 ? 0 : 1, q2 = lo + g.Int(0, 400);
    // Queries ascending through and beyond the knots (many in one interval),
    // now and then out of order.
    rt::Array<float> xq = Ascending(g, lo, q2, x(1) - 1.0, (x(n) - x(1) + 2.0) / (q2 - lo + 1));
    if (t % 7 == 0)
      for (int i = lo; i <= q2; ++i) xq(i) = static_cast<float>(g.Uni(x(1) - 1, x(n) + 1));
    const int q1 = g.Int(lo, q2);
    const int kind = 1 + t % 3;
    const float e1 = static_cast<float>(g.Uni(-2, 2)), en = static_cast<float>(g.Uni(-2, 2));
    // The results sometimes shorter than the queries: error 9 where the
    // first index outside is met, after the values before it.
    const int yhi = t % 6 == 0 ? g.Int(q1, q2) : q2;
    rt::Array<float> y1(lo, yhi), y2(lo, yhi);
    const auto s1 = ErrorOf([&] {
      previous::SPLINE(x, y, static_cast<std::int16_t>(n), xq, y1, static_cast<std::int16_t>(q1),
                       static_cast<std::int16_t>(q2), static_cast<std::int16_t>(kind), e1, en);
    });
    const auto s2 = ErrorOf([&] {
      SPLINE(x, y, static_cast<std::int16_t>(n), xq, y2, static_cast<std::int16_t>(q1), static_cast<std::int16_t>(q2),
             static_cast<std::int16_t>(kind), e1, en);
    });
    EXPECT_EQ(s1, s2) << t;
    ASSERT_NO_FATAL_FAILURE(ExpectSame(y1, y2, "spline " + std::to_string(t)));
  }
  // The queries' own array as the results, and knots outside x or y.
  rt::Array<float> x = Ascending(g, 1, 12, 0, 1), y = RandomArray(g, 1, 12, 1);
  rt::Array<float> q1 = Ascending(g, 1, 50, -0.5, 0.25), q2 = q1;
  previous::SPLINE(x, y, 12, q1, q1, 1, 50, kSplineCurvature, 0, 0);
  SPLINE(x, y, 12, q2, q2, 1, 50, kSplineCurvature, 0, 0);
  ExpectSame(q1, q2, "queries overwritten by their values");
  // The values written over the knots' abscissae or ordinates.
  for (int which = 0; which < 2; ++which) {
    rt::Array<float> xa(60), ya = RandomArray(g, 1, 60, 1);
    for (int i = 1; i <= 60; ++i) xa(i) = 0.3f * static_cast<float>(i);
    rt::Array<float> xb = xa, yb = ya;
    const rt::Array<float> q = Ascending(g, 1, 60, 0.31, 0.01);  // many queries an interval
    previous::SPLINE(xa, ya, 12, q, which ? ya : xa, 1, 60, kSplineParabola, 0.5f, -0.5f);
    SPLINE(xb, yb, 12, q, which ? yb : xb, 1, 60, kSplineParabola, 0.5f, -0.5f);
    ExpectSame(xa, xb, "knots' x written over");
    ExpectSame(ya, yb, "knots' y written over");
  }
  rt::Array<float> out(50);
  EXPECT_EQ(ErrorOf([&] { previous::SPLINE(x, y, 14, q1, out, 1, 50, 1, 0, 0); }), 9);
  EXPECT_EQ(ErrorOf([&] { SPLINE(x, y, 14, q1, out, 1, 50, 1, 0, 0); }), 9);
}

// A measured absorption of Victoreen form with an edge and noise, on
// lambda = 12398.43 / E.
struct Spectrum {
  int N;
  rt::Array<float> E, lambda, mu;
  Spectrum(Random& g, int n) : N(n), E(n), lambda(n), mu(n) {
    const double e0 = g.Uni(4000, 12000), a = g.Uni(-3, 3), b = g.Uni(-3, 3), c = g.Uni(-1, 2);
    const double jump = g.Uni(0.05, 3), lo = e0 - g.Uni(100, 400), hi = e0 + g.Uni(200, 1500);
    for (int i = 1; i <= n; ++i) {
      const double e = lo + (hi - lo) * (i - 1) / (n - 1), l = 12398.43 / e;
      E(i) = static_cast<float>(e);
      lambda(i) = static_cast<float>(12398.43f / E(i));
      const double bkg = (b * l + a) * l * l * l * 1e-3 + c;
      const double edge = e > e0 ? jump * (1 + 0.1 * std::sin(std::sqrt(0.26 * (e - e0)) * 5)) : 0;
      mu(i) = static_cast<float>(bkg + edge + g.Uni(-0.002, 0.002));
    }
  }
};

void ExpectSameFit(const BkgResult& a, const BkgResult& b) {
  EXPECT_EQ(a.status, b.status);
  EXPECT_TRUE(Same(a.factor, b.factor));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Same(a.first[static_cast<std::size_t>(i)], b.first[static_cast<std::size_t>(i)]));
  ASSERT_EQ(a.passes.size(), b.passes.size());
  for (std::size_t p = 0; p < a.passes.size(); ++p)
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(Same(a.passes[p][i], b.passes[p][i])) << "pass " << p;
  EXPECT_TRUE(Same(a.A, b.A) && Same(a.B, b.B) && Same(a.C, b.C));
  ExpectSame(a.background, b.background, "background");
  ExpectSame(a.mu, b.mu, "mu less background");
  EXPECT_TRUE(Same(a.ymin_graph, b.ymin_graph) && Same(a.e0_half, b.e0_half) && Same(a.ymin, b.ymin) &&
              Same(a.ymax, b.ymax));
  EXPECT_EQ(a.edge.ok, b.edge.ok);
  EXPECT_EQ(a.edge.ps, b.edge.ps);
  EXPECT_EQ(a.edge.pe, b.edge.pe);
  EXPECT_EQ(a.edge.walk_end, b.edge.walk_end);
  EXPECT_TRUE(Same(a.edge.A2, b.edge.A2) && Same(a.edge.B2, b.edge.B2) && Same(a.edge.E0, b.edge.E0) &&
              Same(a.edge.jump, b.edge.jump));
}

TEST(KernelsAsBefore, BackgroundFits) {
  Random g(15);
  for (int t = 0; t < 150; ++t) {
    const Spectrum s(g, g.Int(20, 800));
    const int N = s.N;
    BkgRegions r;
    // Regions as the automatic rules give them, at random, of one point,
    // overlapping, and now and then reaching past N (error 9).
    r.bs = static_cast<std::int16_t>(g.Int(1, N / 4));
    r.be = static_cast<std::int16_t>(t % 11 == 0 ? r.bs : g.Int(r.bs + 1, N / 3));
    r.ms = static_cast<std::int16_t>(t % 13 == 0 ? g.Int(1, N / 3) : g.Int(N / 2, N - 2));
    r.me = static_cast<std::int16_t>(t % 17 == 0 ? N + g.Int(1, 5) : g.Int(r.ms + 1, N));
    float ymin = s.mu(1), ymax = s.mu(1);
    for (int i = 1; i <= N; ++i) ymin = std::min(ymin, s.mu(i)), ymax = std::max(ymax, s.mu(i));
    const double c = t % 9 == 0 ? g.Uni(-50, 50) : g.Uni(-0.2, 0.2);
    const std::int16_t hand = t % 5 == 0 ? 1 : 0;
    const float e0 = s.E(N / 3);
    BkgResult a, b;
    const auto e1 = ErrorOf([&] {
      a = previous::BkgCompute(s.E, s.lambda, s.mu, static_cast<std::int16_t>(N), ymin, ymax, r, c, hand, e0);
    });
    const auto e2 = ErrorOf([&] {
      b = BkgCompute(s.E, s.lambda, s.mu, static_cast<std::int16_t>(N), ymin, ymax, r, c, hand, e0);
    });
    EXPECT_EQ(e1, e2) << t;
    SCOPED_TRACE(t);
    ExpectSameFit(a, b);
  }
}

TEST(KernelsAsBefore, VictoreenFitsWithEveryFlag) {
  Random g(16);
  for (int t = 0; t < 200; ++t) {
    const Spectrum s(g, g.Int(20, 400));
    rt::Array<float> y = RandomArray(g, 1, s.N, t % 3);
    const auto s1 = static_cast<std::int16_t>(g.Int(1, 10)), e = static_cast<std::int16_t>(g.Int(s1, s.N / 2));
    const auto ms = static_cast<std::int16_t>(g.Int(s.N / 2, s.N)), me = static_cast<std::int16_t>(g.Int(ms, s.N));
    const double c = g.Uni(-2, 2);
    double A1 = 1, B1 = 2, C1 = 3, A2 = 1, B2 = 2, C2 = 3;
    std::int16_t f1 = static_cast<std::int16_t>(t % 3 - 1), f2 = f1;
    previous::VIC3FIT(A1, B1, C1, s.lambda, t % 2 ? y : s.mu, s1, e, ms, me, c, f1);
    VIC3FIT(A2, B2, C2, s.lambda, t % 2 ? y : s.mu, s1, e, ms, me, c, f2);
    EXPECT_EQ(f1, f2);
    EXPECT_TRUE(Same(A1, A2) && Same(B1, B2) && Same(C1, C2)) << t;
  }
}

// The grid FtSums hands back is FtGridR's, point for point.
TEST(KernelsAsBefore, TransformGrid) {
  Random g(17);
  for (int t = 0; t < 40; ++t) {
    const long R0 = g.Int(-200000, 2000000), D = g.Int(1, 50000);
    const std::size_t nR = static_cast<std::size_t>(g.Int(1, 2001));
    std::vector<float> k{2.0f, 3.0f}, y{0.5f, -0.25f}, phase{0.0f, 0.1f}, re(nR), im(nR), r(nR);
    FtSums(k, y, phase, R0, D, re, im, r);
    for (std::size_t j = 0; j < nR; ++j)
      ASSERT_TRUE(Same(r[j], FtGridR(R0, D, static_cast<long>(j)))) << R0 << " " << D << " " << j;
  }
}

}  // namespace
