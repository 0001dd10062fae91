// Background, edge and normalisation: the Victoreen table, the two-region
// fit against the iteration it solves, the automatic regions and the whole
// stage on a spectrum made from the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "library/numeric.h"
#include "spectrum/qevsub.h"
#include "tests/spectrum/arrays.h"

namespace {

using namespace spectrum;
using spectrum_test::Fill;

// ---------------------------------------------------------------------------
// VICTOREN.PAR

std::string Table() {
  std::string t = "Victoreen Constant C1,D1 (test table)\r\n";
  for (int z = 1; z <= 30; ++z) {
    std::string sym = lib::ELEMSYM(static_cast<std::int16_t>(z));
    if (sym[1] == ' ') sym.resize(1);
    t += sym + ",";
    if (z < 6) {
      t += " 0, 0, 0, 0\r\n";  // light elements: nothing covered
    } else if (z == 26) {
      t += " 120.5, 24.0, 10.5, 0.5\r\n";  // Fe: K only (two pairs)
    } else if (z == 27) {
      t += " 50.0, 7.0, 50.0, 3.0, 2.0, 0.1, 1.5, 0.05, 1.0, 0.02\r\n";  // Cp = C at K
    } else {
      t += " " + std::to_string(100 + z) + ", 40, 15, 1.2, 3.5, 0.3, 2.8, 0.2, 1.1, 0.05\r\n";
    }
  }
  return t;
}

TEST(Victoreen, ShapeRatioFromTheNeighbouringPairs) {
  const std::string t = Table();
  // Cu (29), K: pairs (129, 40) above K and (15, 1.2) K to L1.
  VictResult r = VictRatioFromText(t, 29, "K ");
  ASSERT_EQ(r.status, VictStatus::kOk);
  EXPECT_DOUBLE_EQ(r.c, -(40.0 - 1.2) / (129.0 - 15.0));
  // L1: pairs 2 and 3; L3: pairs 4 and 5.
  r = VictRatioFromText(t, 29, "L1");
  EXPECT_DOUBLE_EQ(r.c, -(1.2 - 0.3) / (15.0 - 3.5));
  r = VictRatioFromText(t, 29, "L3");
  EXPECT_DOUBLE_EQ(r.c, -(0.2 - 0.05) / (2.8 - 1.1));
  r = VictRatioFromText(t, 26, "K ");
  EXPECT_DOUBLE_EQ(r.c, -(24.0 - 0.5) / (120.5 - 10.5));
}

TEST(Victoreen, EdgesTheTableDoesNotCoverAreRefused) {
  const std::string t = Table();
  struct Case {
    int z;
    const char* edge;
    VictStatus want;
  };
  const Case cases[] = {
      {1, "K ", VictStatus::kCannotAnalyse},   // zeros: a light element
      {27, "K ", VictStatus::kCannotAnalyse},  // Cp = C
      {26, "L1", VictStatus::kCannotAnalyse},  // the line ends before the pair: never the next line
      {29, "M1", VictStatus::kCannotAnalyse},  // no such edge
      {0, "K ", VictStatus::kCannotAnalyse},   // unknown element
      {31, "K ", VictStatus::kBadTable},       // no line for it
  };
  for (const Case& c : cases)
    EXPECT_EQ(VictRatioFromText(t, static_cast<std::int16_t>(c.z), c.edge).status, c.want)
        << c.z << " " << c.edge;
  EXPECT_EQ(VictRatioFromText("Wrong table\r\nH, 1, 1\r\n", 1, "K ").status, VictStatus::kBadTable);
  // An element line out of place.
  std::string shifted = Table();
  shifted.insert(shifted.find("\r\n") + 2, "Xx, 1, 1, 1, 1\r\n");
  EXPECT_EQ(VictRatioFromText(shifted, 29, "K ").status, VictStatus::kBadTable);
}

TEST(Victoreen, TheTableIsReadOnceForTheSameElementAndEdge) {
  VictCache cache;
  int loads = 0;
  const VictLoader load = [&] {
    ++loads;
    return Table();
  };
  std::string sym = "cu";
  EXPECT_EQ(VICTPAR(sym, "K ", cache, load).status, VictStatus::kOk);
  EXPECT_EQ(sym, "Cu");
  std::string again = "Cu";
  const VictResult r = VICTPAR(again, "K ", cache, load);
  EXPECT_EQ(r.status, VictStatus::kOk);
  EXPECT_DOUBLE_EQ(r.c, -(40.0 - 1.2) / (129.0 - 15.0));
  EXPECT_EQ(loads, 1);
  std::string other = "Cu";
  VICTPAR(other, "L1", cache, load);
  EXPECT_EQ(loads, 2);
  std::string unknown = "Qq";
  EXPECT_EQ(VICTPAR(unknown, "K ", cache, load).status, VictStatus::kCannotAnalyse);
  EXPECT_EQ(loads, 2);  // nothing to look up
}

// ---------------------------------------------------------------------------
// The two-region fit

// The iteration the closed form is the fixed point of: for a given C fit A, B
// to the pre-edge; with B - cA carried over fit C and the slope along x^3 +
// c x^4 to the monitor; repeat.  Solved with 2x2 normal equations in long
// double.
struct Iteration {
  const rt::Array<float>& x;
  const rt::Array<float>& y;
  int s, e, ms, me;
  double c;
  long double A = 0, B = 0, C = 0;
  void Step() {
    long double a11 = 0, a12 = 0, a22 = 0, b1 = 0, b2 = 0;
    for (int i = s; i <= e; ++i) {
      const long double u = std::pow((long double)x(i), 3), v = std::pow((long double)x(i), 4),
                        t = y(i) - C;
      a11 += u * u, a12 += u * v, a22 += v * v, b1 += u * t, b2 += v * t;
    }
    long double d = a11 * a22 - a12 * a12;
    A = (b1 * a22 - b2 * a12) / d;
    B = (a11 * b2 - a12 * b1) / d;
    const long double beta = B - c * A;
    long double n = 0, su = 0, suu = 0, sy = 0, suy = 0;
    for (int i = ms; i <= me; ++i) {
      const long double x3 = std::pow((long double)x(i), 3), x4 = x3 * x(i);
      const long double u = x3 + c * x4, t = y(i) - beta * x4;
      n += 1, su += u, suu += u * u, sy += t, suy += u * t;
    }
    d = n * suu - su * su;
    C = (sy * suu - su * suy) / d;
  }
};

TEST(Vic3Fit, ClosedFormIsTheFixedPointOfTheAlternatingFits) {
  const int n = 200;
  auto x = Fill(n, [](int i) { return 1.6 - 0.004 * i; });  // wavelengths, descending
  auto y = Fill(n, [&](int i) {
    const double l = x(i);
    const double bg = 0.8 * l * l * l - 0.15 * l * l * l * l + 0.3;
    return i > 60 ? bg + 0.9 * (l * l * l - 0.27 * l * l * l * l) + 0.01 * std::sin(i) : bg +
                                                                                          0.01 * std::cos(i);
  });
  const double c = -0.27;
  double A = 0, B = 0, C = 0;
  std::int16_t flag = 0;
  VIC3FIT(A, B, C, x, y, 1, 50, 120, 200, c, flag);
  ASSERT_EQ(flag, 0);
  Iteration it{x, y, 1, 50, 120, 200, c};
  long double prev_err = 0;
  for (int step = 0; step < 400; ++step) {
    it.Step();
    const long double err = it.C - C;
    if (step > 5 && std::fabs(prev_err) > 1e-9) {
      // The error shrinks by the factor F of the test each step.
      double F = 0;
      double Cf = 0;
      std::int16_t f2 = 0;
      // F itself is only handed back when |F| >= 1; recompute it from two steps instead.
      (void)Cf;
      (void)f2;
      F = static_cast<double>(err / prev_err);
      EXPECT_LT(std::fabs(F), 1.0);
    }
    prev_err = err;
  }
  EXPECT_NEAR(static_cast<double>(it.C), C, 1e-9 * (1 + std::fabs(C)));
  EXPECT_NEAR(static_cast<double>(it.A), A, 1e-8 * (1 + std::fabs(A)));
  EXPECT_NEAR(static_cast<double>(it.B), B, 1e-8 * (1 + std::fabs(B)));
}

TEST(Vic3Fit, UnsuitableAndDegenerateRegionsSetTheFlag) {
  const int n = 200;
  auto x = Fill(n, [](int i) { return 2.0 - 0.005 * i; });
  auto y = Fill(n, [](int i) { return 0.1 * i; });
  // A short monitor region inside the pre-edge: the iteration diverges, |F| >= 1.
  double A = 7, B = 8, C = 0;
  std::int16_t flag = 0;
  VIC3FIT(A, B, C, x, y, 1, 50, 11, 20, -0.27, flag);
  EXPECT_EQ(flag, -1);
  EXPECT_GE(std::fabs(C), 1.0);
  EXPECT_EQ(A, 7.0);  // A and B not written
  EXPECT_EQ(B, 8.0);
  // Verify the factor with the iteration: the error grows by about F per step.
  Iteration it{x, y, 1, 50, 11, 20, -0.27};
  it.C = 1.0;
  it.Step();
  const long double c1 = it.C;
  it.Step();
  const long double c2 = it.C;
  it.Step();
  const long double c3 = it.C;
  EXPECT_NEAR(static_cast<double>((c3 - c2) / (c2 - c1)), C, 1e-6 * std::fabs(C));
  // With a flag other than 0 the test is skipped.
  flag = 1;
  VIC3FIT(A, B, C, x, y, 1, 50, 11, 20, -0.27, flag);
  EXPECT_EQ(flag, 1);
  EXPECT_TRUE(std::isfinite(C));
  // Regions of one point, or all points equal: never a result that passes.
  for (auto [s, e, ms, me] : {std::array<int, 4>{1, 1, 100, 150}, std::array<int, 4>{1, 50, 100, 100}}) {
    flag = 0;
    VIC3FIT(A, B, C, x, y, static_cast<std::int16_t>(s), static_cast<std::int16_t>(e),
            static_cast<std::int16_t>(ms), static_cast<std::int16_t>(me), -0.27, flag);
    EXPECT_EQ(flag, -1);
    EXPECT_TRUE(std::isnan(C));
  }
  auto flat = Fill(n, [](int) { return 1.5; });
  flag = 0;
  VIC3FIT(A, B, C, flat, y, 1, 50, 100, 150, -0.27, flag);
  EXPECT_EQ(flag, -1);
}

TEST(Vic2Fit, RecoversTheTwoTermCurve) {
  auto x = Fill(40, [](int i) { return 1.0 + 0.01 * i; });
  auto y = Fill(40, [&](int i) { return 0.25 + 2.0 * std::pow(x(i), 3) - 0.5 * std::pow(x(i), 4); });
  double A = 0, B = 0;
  VIC2FIT(A, B, x, y, 0.25f, 3, 38);
  EXPECT_NEAR(A, 2.0, 2e-4);
  EXPECT_NEAR(B, -0.5, 2e-4);
}

// ---------------------------------------------------------------------------
// A measured spectrum made from the model

struct Model {
  static constexpr double A = 0.8, B = -0.15, C = 0.3, J = 1.0, c = -0.27, E0 = 8980.0;
  int n = 0;
  rt::Array<float> E{2001}, lambda{2001}, mu{2001};
  // Energies from 8700 eV in steps of 2 eV (or 5 eV above 9100), up to e_last.
  explicit Model(double e_last) {
    double e = 8700.0;
    while (e <= e_last + 1e-9) {
      ++n;
      E(n) = static_cast<float>(e);
      lambda(n) = 12398.43f / E(n);
      const double l = lambda(n);
      // A raised-cosine step 10 eV wide centred on E0: exactly 0 below, 1 above.
      const double t = std::clamp((e - (E0 - 5.0)) / 10.0, 0.0, 1.0);
      const double step = 0.5 - 0.5 * std::cos(M_PI * t);
      mu(n) = static_cast<float>(A * l * l * l + B * l * l * l * l + C +
                                 J * step * (l * l * l + c * l * l * l * l));
      e += e < 9100.0 ? 2.0 : 5.0;
    }
  }
  static double Jump(double e) {
    const double l = 12398.43f / static_cast<float>(e);
    return J * (l * l * l + c * l * l * l * l);
  }
};

TEST(Background, AModelSpectrumIsSolvedAtTheFirstPass) {
  Model m(10200.0);  // 1220 eV above the edge
  SPECHDR hdr;
  SetField(hdr.absorber, "cu");
  SetField(hdr.edge, "K ");
  CONDREC cond;
  CONDSTART(cond);
  cond.MEASURED = -1;
  cond.VICRATIO = Model::c;
  std::int16_t N = static_cast<std::int16_t>(m.n);
  const BkgRun run = BkgNormAuto(hdr, cond, m.lambda, m.E, m.mu, N);
  ASSERT_EQ(run.status, BkgStatus::kOk);
  EXPECT_EQ(hdr.absorber, "Cu");
  EXPECT_NEAR(run.fit.A, Model::A, 1e-4);
  EXPECT_NEAR(run.fit.B, Model::B, 1e-4);
  EXPECT_NEAR(run.fit.C, Model::C, 1e-4);
  EXPECT_NEAR(run.fit.first[2], Model::C, 1e-4);
  // The refinement only moves the result at the rounding level of single
  // data (the 1e-7 stop itself needs exact data to fire at the first pass).
  ASSERT_GE(run.fit.passes.size(), 1u);
  ASSERT_LE(run.fit.passes.size(), 10u);
  for (const auto& p : run.fit.passes) EXPECT_LT(std::fabs(p[2]), 1e-5 * Model::C);
  // Regions: pre-edge to E0est - 56 eV (29^2 / 15), monitor E0+700..E0+1000.
  EXPECT_EQ(run.regions.bs, 1);
  EXPECT_LE(m.E(run.regions.be), cond.E0EST - 56.0f);
  EXPECT_GT(m.E(run.regions.be + 1), cond.E0EST - 56.0f);
  EXPECT_GE(m.E(run.regions.ms), cond.E0EST + 700.0f);
  EXPECT_LE(m.E(run.regions.me), cond.E0EST + 1000.0f);
  EXPECT_NEAR(cond.E0EST, Model::E0, 2.0);
  // E0 at half the jump, the jump of the model, the normalised post edge.
  EXPECT_NEAR(hdr.e0_ev, Model::E0, 0.05);
  EXPECT_NEAR(hdr.jump, Model::Jump(Model::E0), 2e-4 * Model::Jump(Model::E0));
  EXPECT_EQ(hdr.vc, "VC");
  EXPECT_FLOAT_EQ(hdr.vic_a, static_cast<float>(run.fit.A));
  for (int i = 1; i <= N; ++i) {
    if (m.E(i) > Model::E0 + 10) {
      EXPECT_NEAR(m.mu(i), Model::Jump(m.E(i)) / Model::Jump(Model::E0), 2e-4) << m.E(i);
    } else if (m.E(i) < Model::E0 - 10) {
      EXPECT_NEAR(m.mu(i), 0.0, 2e-4) << m.E(i);
    }
  }
  EXPECT_EQ(cond.PRESTART, m.E(run.regions.bs));
  EXPECT_EQ(cond.MONEND, m.E(run.regions.me));
  EXPECT_GE(cond.POSTSTART, run.fit.e0_half + 500.0f);
  EXPECT_LE(cond.POSTEND, run.fit.e0_half + 700.0f);
  // The chi start: the point after the first point at or above E0.
  EXPECT_GT(m.E(run.chistart - 1), hdr.e0_ev - 1e-3f);
  EXPECT_LE(m.E(run.chistart - 2), hdr.e0_ev);
  EXPECT_GE(m.E(run.xanes_lo), hdr.e0_ev - 30.0f);
  EXPECT_LE(m.E(run.xanes_hi), hdr.e0_ev + 70.0f);
}

TEST(Background, UnsuitableRegionsChangeNothing) {
  Model m(10200.0);
  const auto mu0 = m.mu;
  BkgRegions g{1, 50, 11, 20};  // the monitor inside the pre-edge
  const BkgResult r = BkgCompute(m.E, m.lambda, m.mu, static_cast<std::int16_t>(m.n), 0.0f, 3.0f, g,
                                 Model::c, 0, 0.0f);
  EXPECT_EQ(r.status, BkgStatus::kBadRegions);
  EXPECT_GE(std::fabs(r.factor), 1.0);
  BkgRegions one{1, 1, 300, 340};
  EXPECT_EQ(BkgCompute(m.E, m.lambda, m.mu, static_cast<std::int16_t>(m.n), 0.0f, 3.0f, one, Model::c, 0,
                       0.0f)
                .status,
            BkgStatus::kBadRegions);
  EXPECT_EQ(m.mu.storage(), mu0.storage());
}

TEST(Background, AJumpThatIsNotPositiveSendsBackToTheRegions) {
  // An "edge" that falls: the post-edge curve lies below zero.
  Model m(10200.0);
  for (int i = 1; i <= m.n; ++i) {
    const double l = m.lambda(i);
    const double bg = Model::A * l * l * l + Model::B * l * l * l * l + Model::C;
    m.mu(i) = static_cast<float>(m.E(i) > Model::E0 ? bg - 0.5 * l * l * l : bg);
  }
  BkgRegions g{1, 100, 250, 300};
  const BkgResult r = BkgCompute(m.E, m.lambda, m.mu, static_cast<std::int16_t>(m.n), -5.0f, 5.0f, g,
                                 Model::c, 0, 0.0f);
  EXPECT_EQ(r.status, BkgStatus::kBadJump);
  EXPECT_FALSE(r.edge.ok);
}

TEST(Background, AnEdgeSetByHandStaysAndTheJumpIsTakenThere) {
  Model m(10200.0);
  BkgRegions g;
  float E0 = Model::E0;
  std::string sym = "Cu";
  BKGAUTO(m.E, E0, g.bs, g.be, static_cast<std::int16_t>(m.n), sym, "K ");
  MONIAUTO(m.E, E0, g.ms, g.me, static_cast<std::int16_t>(m.n));
  const BkgResult r = BkgCompute(m.E, m.lambda, m.mu, static_cast<std::int16_t>(m.n), 0.0f, 3.0f, g,
                                 Model::c, 1, 8990.0f);
  ASSERT_EQ(r.status, BkgStatus::kOk);
  EXPECT_EQ(r.edge.E0, 8990.0f);
  EXPECT_FALSE(r.edge.crossing);
  EXPECT_NEAR(r.edge.jump, Model::Jump(8990.0), 2e-4);
}

// ---------------------------------------------------------------------------
// Automatic regions, edge estimate, half-height walk, chi start

TEST(Regions, PreEdgeEndsBelowTheEdgeByZSquaredOver15OrOver100) {
  auto E = Fill(600, [](int i) { return 8700.0 + 1.0 * i; });
  struct Case {
    const char* sym;
    const char* edge;
    float offset;
  };
  const Case cases[] = {{"Cu", "K ", 56.0f}, {"Cu", "L3", 8.0f}, {"Fe", "K ", 45.0f}, {"Pt", "L1", 60.0f}};
  for (const Case& c : cases) {
    std::int16_t bs = 0, be = 0;
    std::string sym = c.sym;
    BKGAUTO(E, 9000.0f, bs, be, 600, sym, c.edge);
    EXPECT_EQ(bs, 1);
    EXPECT_EQ(E(be), 9000.0f - c.offset) << c.sym << " " << c.edge;
  }
  // Raised to 4; kept once set.
  std::int16_t bs = 0, be = 0;
  std::string sym = "Cu";
  BKGAUTO(E, 8720.0f, bs, be, 600, sym, "K ");
  EXPECT_EQ(be, 4);
  bs = 7, be = 90;
  BKGAUTO(E, 9000.0f, bs, be, 600, sym, "K ");
  EXPECT_EQ(bs, 7);
  EXPECT_EQ(be, 90);
}

TEST(Regions, MonitorByTheRangeAboveTheEdge) {
  auto E = Fill(2000, [](int i) { return 8000.0 + 1.0 * i; });  // to 10000
  std::int16_t ms = 0, me = 0;
  MONIAUTO(E, 10000.0f - 1200.0f, ms, me, 2000);  // 1200 eV above
  EXPECT_EQ(E(ms), 8800.0f + 700.0f);
  EXPECT_EQ(E(me), 8800.0f + 1000.0f);
  ms = me = 0;
  MONIAUTO(E, 10000.0f - 950.0f, ms, me, 2000);  // 950 eV: the last 300 eV
  EXPECT_EQ(E(ms), 9700.0f);
  EXPECT_EQ(me, 2000);
  ms = me = 0;
  MONIAUTO(E, 10000.0f - 600.0f, ms, me, 2000);  // below 900: the last third
  EXPECT_EQ(E(ms), (2.0f * 10000.0f + 9400.0f) / 3.0f);
  EXPECT_EQ(me, 2000);
}

TEST(EdgeEstimate, HalfHeightOfTheSteepestRise) {
  for (double e0 : {7112.0, 7150.5, 7300.0}) {
    auto E = Fill(400, [](int i) { return 7000.0 + 2.5 * i; });
    auto mu = Fill(400, [&](int i) { return 0.2 + std::atan((E(i) - e0) / 3.0) / M_PI - 0.0001 * i; });
    const std::int16_t i = EDGEEST(E, mu, 400);
    EXPECT_NEAR(E(i), e0, 2.5) << e0;
  }
}

TEST(HalfSearch, StaysInsideItsRange) {
  auto a = spectrum_test::Arr({0, 1, 2, 3, 4, 5});
  EXPECT_EQ(HALFSRCH(a, 1, 6, 2.5f), 4);
  EXPECT_EQ(HALFSRCH(a, 1, 6, -1.0f), 1);  // all at or above
  EXPECT_EQ(HALFSRCH(a, 2, 6, 9.0f), 7);   // none at or above: the point after hi
  EXPECT_EQ(HALFSRCH(a, 3, 3, 2.0f), 3);
}

TEST(ChiStart, ZeroAndStartsAtOrBelowTheEdgeMoveAboveIt) {
  auto E = spectrum_test::Arr({10, 20, 30, 40, 50, 60});
  EXPECT_EQ(ChiStartRule(E, 25.0f, 6, 0), 4);  // first >= 25 is 3; the point after
  EXPECT_EQ(ChiStartRule(E, 30.0f, 6, 2), 4);  // E0 on a point: the second point above
  EXPECT_EQ(ChiStartRule(E, 30.0f, 6, 5), 5);  // above E0: kept
  EXPECT_EQ(ChiStartRule(E, 60.0f, 6, 0), 6);  // never past the data
  EXPECT_EQ(ChiStartRule(E, 25.0f, 6, 99), 6);
}

}  // namespace
