// The six-shell job the benchmark times: its analytic derivatives against
// central differences, and the fit itself (converged, every parameter within
// its noise-scaled uncertainty of the truth).
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "lsq/nllsfit.h"
#include "tests/lsq/shell_model.h"

namespace {

TEST(SixShells, DerivativesMatchCentralDifferences) {
  std::vector<double> p;
  for (float v : shells::Start()) p.push_back(v);
  double d[shells::kPara], tmp[shells::kPara];
  for (const double k : {2.0, 5.3, 9.7, 16.0}) {
    shells::Chi3(p.data(), k, d);
    for (int j = 0; j < shells::kPara; ++j) {
      const double h = 1e-6 * std::max(1.0, std::fabs(p[j]));
      std::vector<double> a = p, b = p;
      a[j] += h;
      b[j] -= h;
      const double num = (shells::Chi3(a.data(), k, tmp) - shells::Chi3(b.data(), k, tmp)) / (2 * h);
      EXPECT_NEAR(d[j], num, 1e-6 * (1 + std::fabs(num))) << "k " << k << " parameter " << j + 1;
    }
  }
}

TEST(SixShells, FitConvergesToTheTruth) {
  lsq::ResetEngine();
  shells::Fit f;
  lsq::NowhereIo io;
  f.Run(io);
  ASSERT_EQ(f.code, lsq::kConverged);
  const lsq::FitSummary& s = lsq::LastFit();
  EXPECT_EQ(s.nrank, shells::kPara);
  ASSERT_LT(s.stdeve, 1.0f);  // Fsig0 1 is above the noise: Sigx0 is unscaled
  int j = 0;
  for (const auto& shell : shells::Truth())
    for (const double v : shell) {
      ++j;
      const double sd = f.sigx(j) * s.stdeve;
      EXPECT_NEAR(f.x(j), v, sd) << "parameter " << j << " " << f.namex(j);
    }
}

}  // namespace
