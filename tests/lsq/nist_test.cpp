// The NIST StRD nonlinear regression problems through NLLSFIT with analytic
// derivatives, from both starts, against the certified values, standard
// deviations and residual sums.  The error scale handed to the engine is the
// certified residual standard deviation (never below the single-precision
// resolution of the data), so that the engine's absolute tolerance and its
// uncertainties mean what they mean for data of known error.  Cycle limit
// 200 (Lcycle 5).
//
// Where the algorithm cannot reach a problem from a start, the engine must
// say so (code 1 or 2): those cases are listed with the reason.  Every other
// case must converge (code 0) to the certified values.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "lsq/nllsfit.h"
#include "tests/lsq/nist_models.h"
#include "tests/support/shared_data.h"

namespace {

struct Known {
  const char* name;
  int start;
  std::int16_t code;
  const char* reason;
};

// Reached by no Marquardt run in single precision from these starts.
const Known kKnown[] = {
    {"MGH17", 1, 2,
     "b5 runs to where exp(-b5 x) vanishes: rank 3 of 5, then no trial can win (Failure 435)"},
    {"MGH09", 1, 1,
     "follows the degenerate valley (b3, b4 growing together, the model's far asymptote) to the "
     "cycle limit"},
    {"MGH10", 1, 2, "b3 runs away: rank 2 of 3, then no trial can win (Failure 435)"},
    {"Lanczos2", 1, 2,
     "the error scale is only 4 single-precision units of the data: its rounding noise stops the "
     "iteration 0.9 sd short along the ill-conditioned direction (Failure 435)"},
    {"Bennett5", 1, 1,
     "curved, ill-conditioned valley (rough Cond 2e4): the damped steps crawl; cycle limit"},
    {"Bennett5", 2, 2,
     "curved, ill-conditioned valley: the damped steps stall 1 sd short (Failure 435)"},
};

const Known* FindKnown(const std::string& name, int start) {
  for (const Known& k : kKnown)
    if (name == k.name && start == k.start) return &k;
  return nullptr;
}

// Digits of agreement (log relative error), capped at 9.
double Lre(double got, double want) {
  const double e = std::fabs(got - want);
  if (e == 0) return 9;
  return std::min(9.0, -std::log10(e / std::fabs(want)));
}

TEST(NistStrd, EveryProblemFromBothStarts) {
  REQUIRE_SHARED_DATA();
  lsq::NowhereIo io;
  std::printf("%-9s %5s %4s %6s %7s %10s %6s %6s  %s\n", "problem", "start", "code", "cycles",
              "digits", "dist/sd", "sd dig", "Rss dg", "note");
  for (const std::string& name : nist::Names()) {
    const nist::Problem pr =
        nist::Read((testsupport::SharedData() / "nist" / (name + ".dat")).string(), name);
    ASSERT_GT(pr.p, 0) << name;
    // The file read whole: residual deviation, sum and n - p agree.  (Rat43's
    // "Degrees of Freedom" line says 9 for 15 - 4; its deviation uses 11.)
    const int dof = static_cast<int>(pr.y.size()) - pr.p;
    ASSERT_NEAR(pr.resid_sd * pr.resid_sd * dof / pr.rss, 1.0, 1e-8) << name;
    // How many single-precision units of the data the error scale is.
    double ymax = 0;
    for (std::size_t i = 0; i < pr.y.size(); ++i)
      ymax = std::max(ymax, std::fabs(nist::Response(pr, static_cast<int>(i))));
    const double units = pr.resid_sd / (ymax * 0x1p-23);
    for (int start = 1; start <= 2; ++start) {
      SCOPED_TRACE(name + " start " + std::to_string(start));
      lsq::ResetEngine();
      const nist::Outcome o = nist::Fit(pr, start, io);
      double digits = 9, dist = 0, sd_digits = 9, abs_err = 0;
      for (int k = 0; k < pr.p; ++k) {
        digits = std::min(digits, Lre(o.b[k], pr.cert[k]));
        dist = std::max(dist, std::fabs(o.b[k] - pr.cert[k]) / pr.cert_sd[k]);
        sd_digits = std::min(sd_digits, Lre(o.sd[k], pr.cert_sd[k]));
        abs_err = std::max(abs_err, std::fabs(o.b[k] - pr.cert[k]));
      }
      const double rss_digits = Lre(o.rss_data, pr.rss);
      const Known* known = FindKnown(name, start);
      std::printf("%-9s %5d %4d %6d %7.2f %10.3g %6.2f %6.2f  %s\n", name.c_str(), start, o.code,
                  o.cycles, digits, dist, sd_digits, rss_digits,
                  known != nullptr ? "known: see the table in the test" : "");
      if (known != nullptr) {
        EXPECT_EQ(o.code, known->code) << known->reason;
        EXPECT_NE(o.code, lsq::kConverged) << known->reason;
        continue;
      }
      ASSERT_EQ(o.code, lsq::kConverged);
      if (name == "Lanczos1") {
        // Certified Rss 1.4e-25: far below what single-precision data hold,
        // so its standard deviations mean nothing here; the values agree to
        // an absolute bound and the sum to the data's own resolution.
        EXPECT_LE(abs_err, 2e-3);
        EXPECT_GE(digits, 3.5);
        EXPECT_LE(o.rss_data, static_cast<double>(pr.y.size()) * std::pow(ymax * 0x1p-23, 2));
        continue;
      }
      EXPECT_LE(dist, 0.05) << "converged away from the certified values";
      EXPECT_GE(digits, 2.0);
      EXPECT_GE(sd_digits, 2.0) << "standard deviations";
      // With an error scale of a few hundred single-precision units the sum
      // itself moves with the rounding of the data.
      if (units > 100) {
        EXPECT_GE(rss_digits, 3.0) << "residual sum";
      }
    }
  }
  for (const Known& k : kKnown) std::printf("known: %s start %d: %s\n", k.name, k.start, k.reason);
}

}  // namespace
