// The shell model: values against the EXAFS equation evaluated here from a
// FEFF path file, analytic derivatives (ties included) against central
// differences of a double-precision evaluation written here, the engine's
// protocol (values only, derivatives, ESC before and after), the bounds and
// the points below the edge shift, the simulation kernel, and fits of
// synthetic data through the real engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curvefit/lsqio.h"
#include "curvefit/model.h"
#include "curvefit/shellpar.h"
#include "lsq/nllsfit.h"
#include "pc98/keyboard.h"
#include "spectrum/spline.h"
#include "tests/curvefit/exafs_ref.h"
#include "tests/curvefit/fit_fixture.h"

namespace {

using curvefit::kBound;
using curvefit::kColB;
using curvefit::kColC3;
using curvefit::kColDE0;
using curvefit::kColEta;
using curvefit::kColR;
using curvefit::kColSigma;
using curvefit::kConstant;
using curvefit::kDiff;
using curvefit::kFree;
using curvefit::kRatio;
using curvefit::kSum;
using fittest::Set;

using fittest::Call;
using fittest::Grid;
using fittest::Resolve;

class ShellModel : public fittest::FitTest {
 protected:
  // Cu K edge: absorber Cu, shells O, Cu, Cu on the curved-wave tables.
  void Cu3(curvefit::ShellModel& m) {
    m.absfile = "TLAPHHS1.PAR";
    m.abselem = "Cu";
    m.nshell = 3;
    const char* scat[] = {"O ", "Cu", "Cu"};
    for (int j = 1; j <= 3; ++j) {
      m.scat(j) = scat[j - 1];
      m.phase(j) = "SWK25SPH.PAR";
      m.amp(j) = "SWK25AMP.PAR";
    }
  }
};

TEST_F(ShellModel, ValuesAreTheExafsEquationOfTheFeffPathFile) {
  REQUIRE_SHARED_DATA();
  StartWithTables();
  curvefit::ShellModel m;
  m.absfile = m.phase(1) = m.amp(1) = "feff0001.dat";
  m.abselem = m.scat(1) = "Cu";
  m.nshell = 1;
  Load(m);
  const fittest::FeffRows rows = fittest::ReadFeffRows(fittest::FeffDir() / "feff0001.dat");
  ASSERT_GE(rows.k.size(), 59u);

  // N S0^2 = 12 x 0.9, R = reff, sigma^2 = 0.0064, lambda(k) = k / eta.
  const double N = 12.0, S02 = 0.9, R = 2.5478, sigma = 0.08, eta = 0.4;
  auto exafs = [&](double k, double mag, double phase) {
    const double lambda = k / eta;
    return k * k * k * N * S02 * mag / (k * R * R) * std::exp(-2 * k * k * sigma * sigma) *
           std::exp(-2 * R / lambda) * std::sin(2 * k * R + phase);
  };

  struct Case {
    double de0;
    std::vector<double> ks;
  };
  // On the file's own k points (2 to 17.8, no shift: the table values
  // themselves), and between them with a shift of 3 eV, where the table
  // columns are interpolated here by the spectrum program's natural spline.
  std::vector<double> knots;
  for (double k : rows.k)
    if (k >= 2.0 && k <= 17.8) knots.push_back(k);
  const Case cases[] = {{0.0, knots}, {3.0, Grid(3.0, 17.5, 0.037)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.de0);
    curvefit::ShellTables& t = m.tables;
    curvefit::SHELLDEF(t, 1);
    Set(t, kColR, 1, static_cast<float>(R));
    Set(t, kColB, 1, static_cast<float>(N * S02));
    Set(t, kColEta, 1, static_cast<float>(eta));
    Set(t, kColSigma, 1, static_cast<float>(sigma));
    Set(t, kColDE0, 1, static_cast<float>(c.de0));
    Set(t, kColC3, 1, 0.0f, kConstant);
    rt::Array<float> X;
    rt::Array<std::int16_t> cond;
    std::int16_t npara = 0;
    ASSERT_EQ(curvefit::TOINTERNAL(t, 1, X, cond, npara), -1);
    ASSERT_EQ(npara, 5);

    Call call(c.ks);
    EXPECT_EQ(call.Run(m, X, npara, -1), -1);
    // The table columns at the shifted k, by an independent spline.
    const int nk = static_cast<int>(rows.k.size());
    rt::Array<float> fx(nk), fphc(nk), fmag(nk), fpha(nk);
    for (int i = 1; i <= nk; ++i) {
      fx(i) = static_cast<float>(rows.k[static_cast<std::size_t>(i - 1)]);
      fphc(i) = static_cast<float>(rows.phc[static_cast<std::size_t>(i - 1)]);
      fmag(i) = static_cast<float>(rows.mag[static_cast<std::size_t>(i - 1)]);
      fpha(i) = static_cast<float>(rows.pha[static_cast<std::size_t>(i - 1)]);
    }
    const int n = call.n;
    rt::Array<float> kq(n), phc(n), mag(n), pha(n);
    for (int i = 1; i <= n; ++i) {
      const double k = c.ks[static_cast<std::size_t>(i - 1)];
      kq(i) = static_cast<float>(std::sqrt(k * k - 0.2624682 * c.de0));
    }
    spectrum::SPLINE(fx, fphc, static_cast<std::int16_t>(nk), kq, phc, 1, static_cast<std::int16_t>(n),
                     spectrum::kSplineCurvature, 0.0f, 0.0f);
    spectrum::SPLINE(fx, fmag, static_cast<std::int16_t>(nk), kq, mag, 1, static_cast<std::int16_t>(n),
                     spectrum::kSplineCurvature, 0.0f, 0.0f);
    spectrum::SPLINE(fx, fpha, static_cast<std::int16_t>(nk), kq, pha, 1, static_cast<std::int16_t>(n),
                     spectrum::kSplineCurvature, 0.0f, 0.0f);
    double biggest = 0, worst = 0;
    for (int i = 1; i <= n; ++i) {
      const double k = c.ks[static_cast<std::size_t>(i - 1)];
      const double kp = std::sqrt(k * k - 0.2624682 * c.de0);
      // k^3 weight on the data's k, the rest on k'.
      const double want = exafs(kp, mag(i), phc(i) + pha(i)) * (k * k * k) / (kp * kp * kp);
      biggest = std::max(biggest, std::abs(want));
      worst = std::max(worst, std::abs(call.f(i) - want));
    }
    EXPECT_GT(biggest, 0.5);
    EXPECT_LT(worst, 2e-5 * biggest) << "largest " << biggest;
    curvefit::TODISPLAY(t, 1, X, npara);
  }
}

TEST_F(ShellModel, AnalyticDerivativesMatchCentralDifferencesWithTies) {
  StartWithTables();
  curvefit::ShellModel m;
  Cu3(m);
  Load(m);
  curvefit::ShellTables& t = m.tables;
  for (std::int16_t s = 1; s <= 3; ++s) curvefit::SHELLDEF(t, s);
  // Shell 1 all free; shell 2 tied to shell 1 in four ways; shell 3 with a
  // bound B, an edge shift of its own and a ratio tie of sigma.
  const float s1[] = {1.95f, 4.5f, 0.35f, 0.07f, 2.0f, 1.5f};
  const float s2[] = {2.55f, 0.5f, 0.1f, 0.16f, 1.0f, -0.8f};
  const std::int16_t c2[] = {kFree, kRatio, kDiff, kSum, kConstant, kFree};
  const float s3[] = {3.6f, 9.0f, 0.3f, 1.2f, -1.5f, 0.4f};
  const std::int16_t c3[] = {kFree, kBound, kConstant, kRatio, kFree, kSum};
  for (int c = 0; c < 6; ++c) {
    Set(t, c, 1, s1[c]);
    Set(t, c, 2, s2[c], c2[c], 1);
    Set(t, c, 3, s3[c], c3[c], 1);
  }
  rt::Array<float> X;
  rt::Array<std::int16_t> cond;
  std::int16_t npara = 0;
  ASSERT_EQ(curvefit::TOINTERNAL(t, 3, X, cond, npara), -1);
  ASSERT_EQ(npara, 6 + 2 + 3);

  const std::vector<double> ks = Grid(2.5, 16.0, 0.05);
  Call call(ks);
  ASSERT_EQ(call.Run(m, X, npara, 0), 1);
  const exafsref::Theory ref = Reference(m);
  fittest::ExpectValuesAndDerivatives(call, t, 3, X, npara, ks, [&ref](const auto& shells, double k) {
    return exafsref::Chi3(ref, shells, k);
  });
  curvefit::TODISPLAY(t, 3, X, npara);
}

TEST_F(ShellModel, ValuesOnlyDerivativesAndTheEscapeKey) {
  StartWithTables();
  curvefit::ShellModel m;
  Cu3(m);
  m.nshell = 1;
  Load(m);
  curvefit::SHELLDEF(m.tables, 1);
  rt::Array<float> X;
  rt::Array<std::int16_t> cond;
  std::int16_t npara = 0;
  ASSERT_EQ(curvefit::TOINTERNAL(m.tables, 1, X, cond, npara), -1);
  Call call(Grid(3.0, 12.0, 0.5));
  call.dfin.redim(call.n, npara);
  call.dfin(1, 1) = 7.0f;

  // -1: values only, Dfin untouched.
  EXPECT_EQ(call.Run(m, X, npara, -1), -1);
  EXPECT_EQ(call.dfin(1, 1), 7.0f);
  const std::vector<float> values(call.f.storage());
  EXPECT_NE(values[3], 0.0f);
  // 0: values and derivatives, 1 back.
  EXPECT_EQ(call.Run(m, X, npara, 0), 1);
  EXPECT_NE(call.dfin(1, 1), 7.0f);
  EXPECT_EQ(call.f.storage(), values);

  auto push = [&](std::uint8_t c) { run->machine().keyboard().Push(pc98::KeyEvent::Char(c)); };
  // ESC waiting before: 9, nothing computed.
  for (int i = 1; i <= call.n; ++i) call.f(i) = -1.0f;
  push(27);
  EXPECT_EQ(call.Run(m, X, npara, 0), 9);
  EXPECT_EQ(call.f(4), -1.0f);
  // Another key first is taken and ignored; the ESC behind it is seen
  // after the evaluation, whose values stay.
  push('a');
  push(27);
  EXPECT_EQ(call.Run(m, X, npara, -1), 9);
  EXPECT_EQ(call.f.storage(), values);
  // A key other than ESC alone changes nothing.
  push('x');
  EXPECT_EQ(call.Run(m, X, npara, 0), 1);
  EXPECT_EQ(call.f.storage(), values);
  EXPECT_FALSE(rt::InKey().has_value());
  curvefit::TODISPLAY(m.tables, 1, X, npara);
}

TEST_F(ShellModel, BoundsAndPointsBelowTheEdgeShift) {
  StartWithTables();
  curvefit::ShellModel m;
  Cu3(m);
  m.nshell = 1;
  Load(m);
  const std::vector<double> ks = Grid(1.0, 10.0, 0.1);  // 0.2624682 dE0 = 16: k' from k = 4 on
  auto eval = [&](float R, float sigma100, float eta, float de0, Call& call) {
    curvefit::ShellTables& t = m.tables;
    curvefit::SHELLDEF(t, 1);
    for (int c = 0; c < 6; ++c) t[c](1).cond = kConstant;
    t[kColB](1).cond = kFree;  // two parameters, so that derivatives come out
    t[kColR](1).cond = kFree;
    rt::Array<float> X(2);
    X(1) = R;
    X(2) = 8.0f;
    t[kColR](1).link = 1;
    t[kColB](1).link = 2;
    t[kColEta](1).value = eta;
    t[kColSigma](1).value = sigma100;
    t[kColDE0](1).value = de0;
    t[kColC3](1).value = 0.0f;
    return call.Run(m, X, 2, 0);
  };
  // R = 0 evaluates as R = 1e-6; 100 sigma^2 of -20 and -10 both at the floor -0.1.
  Call a(ks), b(ks);
  eval(0.0f, 0.5f, 0.3f, 0.0f, a);
  eval(1e-6f, 0.5f, 0.3f, 0.0f, b);
  EXPECT_EQ(a.f.storage(), b.f.storage());
  eval(2.5f, -20.0f, 0.3f, 0.0f, a);
  eval(2.5f, -10.0f, 0.3f, 0.0f, b);
  EXPECT_EQ(a.f.storage(), b.f.storage());

  // A shift of 16 / 0.2624682 eV: the points below k = 4 give nothing, nor
  // do their derivatives, whatever the sign of eta; above, the model is on.
  const float de0 = 16.0f / 0.2624682f;
  for (float eta : {0.3f, 0.0f, -2.0f}) {
    SCOPED_TRACE(eta);
    Call c(ks);
    eval(2.5f, 0.5f, eta, de0, c);
    for (int i = 1; i <= c.n; ++i) {
      ASSERT_TRUE(std::isfinite(c.f(i)));
      if (ks[static_cast<std::size_t>(i - 1)] < 3.99) {
        EXPECT_EQ(c.f(i), 0.0f) << i;
        EXPECT_EQ(c.dfin(i, 1), 0.0f);
        EXPECT_EQ(c.dfin(i, 2), 0.0f);
      }
    }
    EXPECT_NE(c.f(c.n), 0.0f);
  }
  // A shift beyond the last point: nothing anywhere, and no square root of
  // a negative number.
  Call d(ks);
  eval(2.5f, 0.5f, -1.0f, 500.0f, d);
  for (int i = 1; i <= d.n; ++i) EXPECT_EQ(d.f(i), 0.0f);

  // The shifted wave numbers: the first point not below the shift on.
  rt::Array<float> k(4), kq(4);
  const float grid[] = {1.0f, 2.0f, 3.0f, 4.0f};
  for (int i = 1; i <= 4; ++i) k(i) = grid[i - 1];
  EXPECT_EQ(curvefit::SHIFTK(k, 1, 4, 5.0f / 0.2624682f, kq), 3);  // k0 = sqrt(5)
  EXPECT_EQ(kq(1), 1e-7f);
  EXPECT_EQ(kq(2), 1e-7f);
  EXPECT_NEAR(kq(3), 2.0, 1e-6);
  EXPECT_EQ(curvefit::SHIFTK(k, 2, 4, -3.0f / 0.2624682f, kq), 1);  // a negative shift: k' > k everywhere
  EXPECT_NEAR(kq(1), std::sqrt(7.0), 1e-6);
  EXPECT_EQ(curvefit::SHIFTK(k, 1, 4, 0.0f, kq), 1);
  EXPECT_EQ(kq(4), 4.0f);
  EXPECT_EQ(curvefit::SHIFTK(k, 1, 4, 100.0f, kq), 5);
}

TEST_F(ShellModel, SimulationComputesTheModelOverTheRangeAndTurnsTheTablesBack) {
  StartWithTables();
  curvefit::ShellModel m;
  Cu3(m);
  m.nshell = 2;
  curvefit::ShellTables& t = m.tables;
  curvefit::SHELLDEF(t, 1);
  curvefit::SHELLDEF(t, 2);
  Set(t, kColR, 2, 2.55f);
  Set(t, kColSigma, 2, 0.02f, kDiff, 1);
  const int n = 300;
  rt::Array<float> k(n), obs(n), calc(n);
  for (int i = 1; i <= n; ++i) k(i) = 0.05f * static_cast<float>(i);
  const std::int16_t i1 = 40, i2 = 290;
  float residual = -1.0f;
  ASSERT_TRUE(curvefit::SIMCALC(m, "K ", k, obs, calc, i1, i2, residual));
  EXPECT_EQ(calc(i1 - 1), 0.0f);  // outside the range nothing is written
  EXPECT_EQ(calc(i2 + 1), 0.0f);
  // Display form again, and the simulated values are the model's.
  EXPECT_FLOAT_EQ(t[kColSigma](1).init, 0.05f);
  EXPECT_FLOAT_EQ(t[kColSigma](2).init, 0.02f);
  EXPECT_NEAR(t[kColSigma](2).value, std::sqrt(0.05 * 0.05 + 0.02 * 0.02), 1e-6);
  const exafsref::Theory ref = Reference(m);
  std::vector<exafsref::Shell> shells = {{2.0, 4.8, 0.5, 0.25, 0.0, 0.0}, {2.55, 4.8, 0.5, 0.29, 0.0, 0.0}};
  double biggest = 0, worst = 0;
  for (int p = i1; p <= i2; ++p) {
    const double want = exafsref::Chi3(ref, shells, k(p));
    biggest = std::max(biggest, std::abs(want));
    worst = std::max(worst, std::abs(calc(p) - want));
  }
  EXPECT_LT(worst, 1e-5 * biggest);
  // obs all zero: residual 0 (no division by nothing).
  EXPECT_EQ(residual, 0.0f);
  // The simulation as data: residual 0; half of it: 1.
  for (int p = i1; p <= i2; ++p) obs(p) = calc(p);
  ASSERT_TRUE(curvefit::SIMCALC(m, "K ", k, obs, calc, i1, i2, residual));
  EXPECT_EQ(residual, 0.0f);
  for (int p = i1; p <= i2; ++p) obs(p) = 2.0f * calc(p);
  ASSERT_TRUE(curvefit::SIMCALC(m, "K ", k, obs, calc, i1, i2, residual));
  EXPECT_NEAR(residual, 0.5, 1e-6);

  // A refused conversion: false, its message, the tables untouched.
  Set(t, kColR, 2, 2.55f, kSum, 2);
  EXPECT_FALSE(curvefit::SIMCALC(m, "K ", k, obs, calc, i1, i2, residual));
  EXPECT_NE(Screen().find("不正なパラメータ条件が"), std::string::npos);
  EXPECT_FLOAT_EQ(t[kColSigma](1).init, 0.05f);
}

// One fit through the engine on the model; returns the code.
std::int16_t Fit(curvefit::ShellModel& m, const rt::Array<float>& k, const rt::Array<float>& obs, std::int16_t i1,
                 std::int16_t i2, lsq::Io& io, float& rss) {
  rt::Array<float> X;
  rt::Array<std::int16_t> cond;
  std::int16_t npara = 0;
  if (curvefit::TOINTERNAL(m.tables, m.nshell, X, cond, npara) != -1) return -99;
  rt::Array<std::string> named(i1, i2), namex(npara);
  rt::Array<float> fsig(i1, i2), fcal(i1, i2), sigx(npara), stx(npara), tolx(npara);
  curvefit::PARNAMES(m.tables, m.nshell, namex);
  std::int16_t code = 0;
  rss = 0.0f;
  lsq::NLLSFIT("EXAFS Curve-Fitting  Data File TEST.CHI", named, obs, fsig, fcal, k, i1, i2, namex, X, cond, sigx,
               stx, tolx, npara, 1.0f, 2, 4, 3, 5, 0, 80, rss, code, curvefit::BindModel(m), io);
  curvefit::TODISPLAY(m.tables, m.nshell, X, npara);
  return code;
}

TEST_F(ShellModel, SyntheticDataFitBackToTheirShellParameters) {
  StartWithTables();
  curvefit::ShellModel m;
  Cu3(m);
  m.nshell = 2;
  m.scat(1) = "Cu";
  Load(m);
  const exafsref::Theory ref = Reference(m);
  // Truth in fit-vector form: Cu at 2.55 and 3.61 A, the second shell's
  // edge shift tied to the first's.
  const std::vector<exafsref::Shell> truth = {{2.553, 10.2, 0.28, 0.72, 3.1, 0.0}, {3.612, 4.9, 0.30, 1.05, 3.1, 0.0}};
  const int n = 320;
  rt::Array<float> k(n), obs(n);
  for (int i = 1; i <= n; ++i) {
    k(i) = 3.0f + 0.04f * static_cast<float>(i - 1);
    obs(i) = static_cast<float>(exafsref::Chi3(ref, truth, k(i)));
  }
  curvefit::ShellTables& t = m.tables;
  curvefit::SHELLDEF(t, 1);
  curvefit::SHELLDEF(t, 2);
  const float start[2][6] = {{2.50f, 8.0f, 0.35f, 0.080f, 1.0f, 0.0f}, {3.56f, 4.0f, 0.35f, 0.090f, 0.0f, 0.0f}};
  for (int s = 0; s < 2; ++s)
    for (int c = 0; c < 6; ++c) Set(t, c, s + 1, start[s][c]);
  Set(t, kColC3, 1, 0.0f, kConstant);
  Set(t, kColC3, 2, 0.0f, kConstant);
  Set(t, kColDE0, 2, 0.0f, kDiff, 1);
  lsq::TextIo io;
  float rss = 0.0f;
  const std::int16_t code = Fit(m, k, obs, 1, static_cast<std::int16_t>(n), io, rss);
  EXPECT_EQ(code, 0) << io.Channel(io.screen_channel());
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s + 1);
    const exafsref::Shell& w = truth[static_cast<std::size_t>(s)];
    EXPECT_NEAR(t[kColR](s + 1).value, w[0], 2e-4);
    EXPECT_NEAR(t[kColB](s + 1).value, w[1], 2e-3 * w[1]);
    EXPECT_NEAR(t[kColEta](s + 1).value, w[2], 2e-3);
    EXPECT_NEAR(t[kColSigma](s + 1).value, std::sqrt(w[3]) / 10, 2e-4);
    EXPECT_NEAR(t[kColDE0](s + 1).value, w[4], 2e-2);
  }
  EXPECT_LT(rss, 1e-3);
}

}  // namespace
