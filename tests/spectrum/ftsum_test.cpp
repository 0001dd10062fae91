// The direct sum against the same sum formed here term by term in single
// precision with the C library's cosine and sine, at the r values the
// transform lists: for short and long data, r grids from 2 to 2001 points
// (whole blocks of eight and remainders; 2001 points where an error carried along r
// would show), fine and coarse, and uneven k with a phase.  Then every build
// of the sums this processor runs (one per instruction set) against the
// portable build and the kernel before the builds, bit for bit: on the
// benchmark's data, on random set-ups of every shape and on single k points
// where a fused multiply-add would change a value (the real foils'
// integrands are in foil_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "spectrum/detail/ftsum_kernels.h"
#include "spectrum/qevsub.h"
#include "tests/spectrum/arrays.h"
#include "tests/spectrum/ftsum_check.h"

namespace {

using namespace spectrum;

TEST(FtDirectSum, IsTheSinglePrecisionSumOfItsTerms) {
  struct Case {
    int n;
    float rmin, dr, rmax;
    bool phase;
  };
  const Case cases[] = {
      {1, 0.0f, 0.01f, 5.0f, false},   {7, 0.0f, 0.01f, 5.0f, true},
      {10, 0.3f, 0.03f, 6.0f, true},   {401, 0.0f, 0.01f, 5.0f, true},
      {400, 0.0f, 0.01f, 20.0f, true}, {333, 1.234f, 0.001f, 3.234f, false},
      {1999, 0.0f, 0.01f, 20.0f, true}, {20, 0.5f, 0.02f, 0.64f, true},
      {3, 1.0f, 0.01f, 1.01f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " points, r " << c.rmin << " to " << c.rmax);
    // k from energies 30 to 1400 eV above the edge, uneven in k.
    auto k = spectrum_test::Fill(c.n, [&](int i) {
      return std::sqrt((30.0 + 1370.0 * (i - 1) / std::max(c.n - 1, 1)) * 0.2624682);
    });
    auto y = spectrum_test::Fill(c.n, [&](int i) {
      return std::sin(4.9 * k(i) + 0.3) * std::exp(-0.01 * k(i) * k(i)) * (1.0 + 0.1 * k(i)) * 0.05;
    });
    auto phase = spectrum_test::Fill(c.n, [&](int i) { return c.phase ? -2.7 + 0.4 * k(i) - 0.01 * k(i) * k(i) : 0.0; });
    FTHDR h;
    h.rmin = c.rmin;
    h.dr = c.dr;
    const int nR = static_cast<int>(std::lround((c.rmax - c.rmin) / c.dr)) + 1;
    rt::Array<float> r(2001), re(2001), im(2001), mag(2001), pr(kMaxPeaks), pa(kMaxPeaks);
    std::int16_t np = 0;
    ASSERT_EQ(FTDIRECT(h, c.rmax, k, y, phase, 1, static_cast<std::int16_t>(c.n), r, re, im, mag, pr, pa, np),
              FtStatus::kOk);
    ASSERT_EQ(h.nr, nR);
    // Here: the sums as written, term by term with the C library's single
    // precision cosine and sine.  The two differ only where that function's
    // rounding does (a unit in the last place of some terms).
    double scale = 0;  // the size of the terms
    for (int i = 1; i <= c.n; ++i) scale += std::fabs(static_cast<double>(y(i)));
    scale *= 0.5641896;
    int bad = 0;
    for (int j = 1; j <= nR && bad < 5; ++j) {
      const float t = 2.0f * r(j);
      float sc = 0.0f, ss = 0.0f;
      for (int i = 1; i <= c.n; ++i) {
        const float a = k(i) * t + phase(i);
        sc += y(i) * std::cos(a);
        ss += y(i) * std::sin(a);
      }
      const float want_re = 0.5641896f * sc, want_im = 0.5641896f * ss;
      // Four units of single-precision rounding at the size of the terms.
      const double tol = std::ldexp(scale, -22);
      if (std::fabs(re(j) - want_re) > tol || std::fabs(im(j) - want_im) > tol) {
        ++bad;
        ADD_FAILURE() << "r " << r(j) << ": " << re(j) << " " << im(j) << " against " << want_re << " "
                      << want_im;
      }
    }
  }
}

}  // namespace

// The builds in this program and which of them run here; the one FtSums
// takes runs and is the last that does.
TEST(FtSumsBuilds, ThePortableBuildFirstTheChosenOneRuns) {
  using detail::FtKernel;
  const auto built = detail::FtKernelsBuilt();
  ASSERT_FALSE(built.empty());
  EXPECT_EQ(built.front(), FtKernel::kPortable);
  EXPECT_TRUE(detail::FtKernelRuns(FtKernel::kPortable));
  std::string runs, not_here;
  FtKernel last = FtKernel::kPortable;
  for (const FtKernel kernel : built) {
    (detail::FtKernelRuns(kernel) ? runs : not_here) += std::string(" ") + detail::FtKernelName(kernel);
    if (detail::FtKernelRuns(kernel)) last = kernel;
  }
  EXPECT_EQ(detail::FtKernelChosen(), last);
  std::printf("[ builds   ] run here:%s; not here:%s; FtSums takes %s\n", runs.c_str(),
              not_here.empty() ? " none" : not_here.c_str(), detail::FtKernelName(detail::FtKernelChosen()));
#if defined(__x86_64__)
  EXPECT_EQ(built.size(), 4u);
#endif
}

// The benchmark's transform: 400 k points, r 0 to 5 in steps of 0.01.
TEST(FtSumsBuilds, AsBeforeOnTheBenchmarkData) {
  std::vector<float> k(400), y(400), phase(400);
  for (int i = 1; i <= 400; ++i) {
    const float kk = 2.0f + 0.04f * i;
    k[i - 1] = kk;
    y[i - 1] = std::sin(5.1f * kk) * kk * 0.04f;
    phase[i - 1] = -3.1415927f + 0.1f * kk;
  }
  EXPECT_GE(spectrum_test::ExpectEveryBuildAsBefore(k, y, phase, 0, 1000, 501), 1);
}

// Random set-ups: k points from 1 to 2001 (whole and partial groups of the
// builds' four or two), r grids from 1 to 2001 points (whole blocks of eight
// and remainders), steps from 0.00001 to 0.5 A, grids starting below zero,
// at zero and far out; k ranges from 0.3 to 25 per A, even and uneven; no
// phase, a smooth phase, a phase at random up to 50 rad; y smooth, at random,
// with zeros and with tiny values.
TEST(FtSumsBuilds, AsBeforeOnRandomSetUps) {
  struct Shape {
    int n, nR;
  };
  const Shape shapes[] = {{1, 1},     {1, 2},     {2, 3},      {3, 7},      {4, 8},     {5, 9},
                          {6, 16},    {7, 15},    {9, 17},     {13, 25},    {31, 33},   {64, 64},
                          {100, 191}, {255, 2001}, {399, 501}, {400, 501},  {401, 500}, {1000, 7},
                          {1999, 1},  {2001, 2001}, {2, 2001}, {17, 1000}};
  const long steps[] = {1, 7, 100, 1000, 1000, 2000, 3000, 12345, 50000};
  const long starts[] = {0, 0, 1, 30000, -50000, 123456, 2000000, -7};
  std::mt19937 rng(20240);
  auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  int set_ups = 0;
  for (const Shape& sh : shapes) {
    for (int variant = 0; variant < 3; ++variant) {
      const long D = steps[rng() % std::size(steps)];
      const long R0 = starts[rng() % std::size(starts)];
      const double kmin = uni(0.3, 5.0), kmax = kmin + uni(0.1, 20.0);
      const int k_kind = static_cast<int>(rng() % 3), phase_kind = static_cast<int>(rng() % 3),
                y_kind = static_cast<int>(rng() % 3);
      std::vector<double> kk(static_cast<std::size_t>(sh.n));
      for (int i = 0; i < sh.n; ++i) {
        const double u = sh.n > 1 ? static_cast<double>(i) / (sh.n - 1) : 0.0;
        if (k_kind == 0) kk[i] = kmin + (kmax - kmin) * u;                                          // even
        if (k_kind == 1) kk[i] = std::sqrt(kmin * kmin + (kmax * kmax - kmin * kmin) * u);         // even in E
        if (k_kind == 2) kk[i] = uni(kmin, kmax);                                                  // at random
      }
      if (k_kind == 2) std::sort(kk.begin(), kk.end());
      std::vector<float> k(kk.size()), y(kk.size()), phase(kk.size());
      const double a0 = uni(-3, 3), a1 = uni(-1, 1), a2 = uni(-0.02, 0.02), f = uni(1, 10);
      for (std::size_t i = 0; i < kk.size(); ++i) {
        k[i] = static_cast<float>(kk[i]);
        phase[i] = static_cast<float>(phase_kind == 0   ? 0.0
                                      : phase_kind == 1 ? a0 + a1 * kk[i] + a2 * kk[i] * kk[i]
                                                        : uni(-50, 50));
        const double v = y_kind == 0 ? std::sin(f * kk[i] + a0) * kk[i] * 0.05
                         : y_kind == 1 ? uni(-1, 1)
                                       : (rng() % 4 == 0 ? 0.0 : uni(-1, 1) * std::pow(10.0, uni(-30, 2)));
        y[i] = static_cast<float>(v);
      }
      SCOPED_TRACE(testing::Message() << sh.n << " k points " << kmin << "-" << kmax << " (kind " << k_kind
                                      << "), " << sh.nR << " r points from " << R0 << " by " << D
                                      << ", phase kind " << phase_kind << ", y kind " << y_kind);
      EXPECT_GE(spectrum_test::ExpectEveryBuildAsBefore(k, y, phase, R0, D, static_cast<std::size_t>(sh.nR)), 1);
      ++set_ups;
    }
  }
  EXPECT_EQ(set_ups, 3 * static_cast<int>(std::size(shapes)));
}

// Single k points with y = 1 (each r point's sums are then its term) on which
// a fused multiply-add would change a value: at one r point of each, forming
// the correction C h - S d and S h + C d with one rounding, either form of
// the turn along r with one rounding, or the exact-grid angle k T + phase
// with one rounding gives another single-precision number (found by a search
// over 400 000 such points, r 0 to 20 by 0.01, with glibc 2.36 on AVX-512;
// a C library whose cosines differ in a last bit may take a point's
// difference away, never make the test fail).  Every build must give there
// what the previous kernel gives.  (Forming 1 - 0.5 d d with one rounding,
// as the FMA builds do, changes no value: 0.5 d d is exact.)
TEST(FtSumsBuilds, AsBeforeWhereAFusedMultiplyAddWouldDiffer) {
  struct Point {
    const char* fused;
    float k, phase;
  };
  const Point points[] = {
      {"the correction, C h and S h inside the rounding (r point 984)", 0x1.736106p+3f, 0x1.6525d4p+1f},
      {"the turn, C cb and S cb inside the rounding (r point 1981)", 0x1.9281dp+3f, -0x1.a5055p-2f},
      {"the turn, S sb and C sb inside the rounding (r point 1383)", 0x1.e7f778p+3f, -0x1.a022b8p-1f},
      {"the grid angle, k T inside the rounding (r point 934)", 0x1.b4247ep+3f, 0x1.81b954p+1f},
  };
  for (const Point& p : points) {
    SCOPED_TRACE(p.fused);
    const float k[] = {p.k}, y[] = {1.0f}, phase[] = {p.phase};
    EXPECT_GE(spectrum_test::ExpectEveryBuildAsBefore(k, y, phase, 0, 1000, 2001), 1);
  }
}
