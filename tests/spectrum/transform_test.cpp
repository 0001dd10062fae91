// The Fourier transform: the direct sum against the analytic transform of a
// sine, peaks, the r grid, the k range from the energies, and the stage.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>

#include "spectrum/qevsub.h"
#include "tests/spectrum/arrays.h"

namespace {

using namespace spectrum;
using C = std::complex<long double>;

// (1/sqrt(pi)) integral over [k1, k2] of A sin(2 k R + phi) e^{i 2 r k} dk, in closed form.
C Analytic(long double A, long double R, long double phi, long double r, long double k1, long double k2) {
  auto I = [&](long double a) -> C {  // integral of e^{i a k}
    if (std::fabs(a) < 1e-12L) return C(k2 - k1, 0);
    return (std::exp(C(0, a * k2)) - std::exp(C(0, a * k1))) / C(0, a);
  };
  const C s = (std::exp(C(0, phi)) * I(2 * R + 2 * r) - std::exp(C(0, -phi)) * I(2 * r - 2 * R)) / C(0, 2);
  return A * s / std::sqrt(static_cast<long double>(M_PI));
}

FTHDR Grid(float rmin, float dr) {
  FTHDR h;
  h.rmin = rmin;
  h.dr = dr;
  return h;
}

struct Out {
  rt::Array<float> r{2001}, re{2001}, im{2001}, mag{2001}, pr{kMaxPeaks}, pa{kMaxPeaks};
  std::int16_t np = 0;
};

TEST(FtDirect, TransformOfASineIsItsAnalyticForm) {
  const int n = 601;
  auto k = spectrum_test::Fill(n, [](int i) { return 3.0 + 0.02 * (i - 1); });  // 3 .. 15
  const double A = 0.7, R = 2.5, phi = 0.4;
  auto y = spectrum_test::Fill(n, [&](int i) { return A * std::sin(2 * k(i) * R + phi); });
  rt::Array<float> phase(n);
  std::int16_t i1 = 1, i2 = n;
  ASSERT_TRUE(FTWINDOW(k, y, 3.0f, 15.0f, 0.0f, i1, i2));
  FTHDR h = Grid(0.0f, 0.01f);
  Out o;
  ASSERT_EQ(FTDIRECT(h, 5.0f, k, y, phase, i1, i2, o.r, o.re, o.im, o.mag, o.pr, o.pa, o.np), FtStatus::kOk);
  ASSERT_EQ(h.nr, 501);
  const double peak = std::abs(Analytic(A, R, phi, R, 3, 15));
  for (int j = 1; j <= 501; ++j) {
    const C want = Analytic(A, R, phi, o.r(j), 3, 15);
    EXPECT_NEAR(o.re(j), static_cast<double>(want.real()), 2e-3 * peak) << o.r(j);
    EXPECT_NEAR(o.im(j), static_cast<double>(want.imag()), 2e-3 * peak) << o.r(j);
    EXPECT_NEAR(o.mag(j), static_cast<double>(std::abs(want)), 2e-3 * peak);
  }
  // The highest peak is at R; the list is sorted by height.
  ASSERT_GE(o.np, 1);
  EXPECT_NEAR(o.pr(1), R, 0.005);
  for (int p = 2; p <= o.np; ++p) EXPECT_GE(o.pa(p - 1), o.pa(p));
  EXPECT_EQ(FtCursorStart(o.r, h.nr, o.pr, o.np), 251);
}

TEST(FtDirect, ThePhaseCorrectionMovesThePeakBackToTheDistance) {
  const int n = 500;
  auto k = spectrum_test::Fill(n, [](int i) { return 2.0 + 0.025 * i; });
  // A phase shift -0.5 k moves the uncorrected peak 0.25 A down.
  auto y = spectrum_test::Fill(n, [&](int i) { return std::sin(2 * k(i) * 2.6 - 0.5 * k(i)); });
  auto corr = spectrum_test::Fill(n, [&](int i) { return -0.5 * k(i); });
  rt::Array<float> none(n);
  std::int16_t i1 = 1, i2 = n;
  ASSERT_TRUE(FTWINDOW(k, y, 3.0f, 14.0f, 20.0f, i1, i2));
  for (const auto* phase : {&none, &corr}) {
    FTHDR h = Grid(0.0f, 0.01f);
    Out o;
    ASSERT_EQ(FTDIRECT(h, 6.0f, k, y, *phase, i1, i2, o.r, o.re, o.im, o.mag, o.pr, o.pa, o.np), FtStatus::kOk);
    EXPECT_NEAR(o.pr(1), phase == &none ? 2.35 : 2.6, 0.015);
  }
}

TEST(FtDirect, TheRGridIsBuiltInWholeUnits) {
  const int n = 50;
  auto k = spectrum_test::Fill(n, [](int i) { return 2.0 + 0.1 * i; });
  auto y = spectrum_test::Fill(n, [&](int i) { return std::sin(5 * k(i)); });
  rt::Array<float> phase(n);
  struct Case {
    float rmin, dr, rmax;
    int nR;
  };
  const Case cases[] = {{0.0f, 0.01f, 5.0f, 501}, {0.3f, 0.03f, 6.0f, 191}, {0.0f, 0.01f, 20.0f, 2001}};
  for (const Case& c : cases) {
    FTHDR h = Grid(c.rmin, c.dr);
    Out o;
    ASSERT_EQ(FTDIRECT(h, c.rmax, k, y, phase, 1, n, o.r, o.re, o.im, o.mag, o.pr, o.pa, o.np), FtStatus::kOk);
    EXPECT_EQ(h.nr, c.nR);
    for (int j = 1; j <= c.nR; ++j) {
      const long R0 = std::lround(c.rmin * 100000.0), D = std::lround(c.dr * 100000.0);
      ASSERT_EQ(o.r(j), static_cast<float>((R0 + (j - 1) * D) / 100000.0)) << j;
    }
  }
  FTHDR last = Grid(0.0f, 0.01f);
  Out o;
  FTDIRECT(last, 5.0f, k, y, phase, 1, n, o.r, o.re, o.im, o.mag, o.pr, o.pa, o.np);
  EXPECT_EQ(o.r(501), 5.0f);  // no drift from repeated addition
  // Distance ranges the arrays cannot hold, or that hold fewer than two points, are refused.
  for (auto [rmin, dr, rmax] : {std::array<float, 3>{0.0f, 0.01f, 20.02f}, std::array<float, 3>{0.0f, 0.0f, 5.0f},
                                std::array<float, 3>{1.0f, 0.01f, 1.004f}, std::array<float, 3>{0.0f, -0.01f, 5.0f}}) {
    FTHDR h = Grid(rmin, dr);
    h.nr = 77;
    EXPECT_EQ(FTDIRECT(h, rmax, k, y, phase, 1, n, o.r, o.re, o.im, o.mag, o.pr, o.pa, o.np),
              FtStatus::kBadRPoints)
        << rmin << " " << dr << " " << rmax;
    EXPECT_EQ(h.nr, 77);
  }
}

TEST(FtDirect, AMagnitudeThatOnlyFallsHasNoPeak) {
  const int n = 100;
  auto k = spectrum_test::Fill(n, [](int i) { return 2.0 + 0.1 * i; });
  auto y = spectrum_test::Fill(n, [](int) { return 0.01; });  // all at r = 0
  rt::Array<float> phase(n);
  FTHDR h = Grid(0.0f, 0.001f);
  Out o;
  ASSERT_EQ(FTDIRECT(h, 0.2f, k, y, phase, 1, n, o.r, o.re, o.im, o.mag, o.pr, o.pa, o.np), FtStatus::kOk);
  EXPECT_EQ(o.np, 0);
  EXPECT_EQ(FtCursorStart(o.r, h.nr, o.pr, o.np), 1);
}

TEST(FtPrepare, TheRangeIsKFrom1To20AboveTheEdgeShift) {
  auto x = spectrum_test::Fill(2000, [](int i) { return 1.0 * i; });  // E - E0, 1 .. 2000 eV
  rt::Array<float> k(2000);
  for (float de0 : {0.0f, 5.0f}) {
    std::int16_t N = 2000, ip = 0;
    ASSERT_TRUE(FtPrepare(x, k, N, de0, ip));
    EXPECT_EQ(x(ip), 4.0f + de0);  // first x >= dE0 + 3.809986
    EXPECT_EQ(x(N), 1523.0f + de0);  // last x <= dE0 + 1523.994
    EXPECT_FLOAT_EQ(k(ip), std::sqrt((x(ip) - de0) * 0.2624682f));
  }
  std::int16_t N = 3, ip = 0;
  EXPECT_FALSE(FtPrepare(x, k, N, 0.0f, ip));  // nothing at or above k = 1
  EXPECT_EQ(N, 3);
}

TEST(FtStage, AutomaticRangeAndHeaderFields) {
  // chi of one shell at 2.5 A over E - E0 from 1 to 1400 eV.
  const int n = 700;
  rt::Array<float> x(2001), k(2001), chi(2001), r(2001), re(2001), im(2001), mag(2001);
  for (int i = 1; i <= n; ++i) {
    x(i) = 2.0f * i;
    const double kk = std::sqrt(0.2624682 * x(i));
    chi(i) = static_cast<float>(0.5 * std::sin(2 * kk * 2.5 + 0.2) * std::exp(-0.01 * kk * kk) / kk);
  }
  FTHDR h;
  SetField(h.absorber, "Cu");
  SetField(h.edge, "K ");
  SetField(h.scatterer, "3");
  SetField(h.amplitude, "*k3");
  h.dr = 0.01f;
  CONDREC cond;
  CONDSTART(cond);
  PhAmpTables tables;
  std::int16_t N = n;
  const FtResult res = FtStageAuto(h, cond, tables, nullptr, x, k, chi, r, re, im, mag, N);
  ASSERT_EQ(res.status, FtStatus::kOk);
  EXPECT_EQ(h.nr, 501);
  EXPECT_EQ(h.window, "HM");
  EXPECT_EQ(h.taper_pct, 20.0f);
  EXPECT_GE(h.kmin, 2.1f);
  EXPECT_LT(h.kmin, 3.0f);
  EXPECT_GT(h.kmax, 15.0f);
  EXPECT_EQ(h.kmin, Round5(h.kmin));
  EXPECT_NEAR(res.peakR(1), 2.5, 0.02);  // the -pi of the K edge does not move |FT|
  EXPECT_EQ(N, n);                        // 1400 eV is below k = 20
}

}  // namespace
