// The direct sum against the same sum formed here term by term in single
// precision with the C library's cosine and sine, at the r values the
// transform lists: for short and long data, r grids from 2 to 2001 points
// (whole blocks of eight and remainders; 2001 points where an error carried along r
// would show), fine and coarse, and uneven k with a phase.
#include <gtest/gtest.h>

#include <cmath>

#include "spectrum/qevsub.h"
#include "tests/spectrum/arrays.h"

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
