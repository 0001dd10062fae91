// KOV's shell: the model with the mean free path and the constant phase
// against KORU's shell and a double-precision evaluation written here
// (values, every analytic partial with ties, the points below the edge
// shift), and its shell table: the defaults, the lambda <-> 1/lambda
// conversion of values and tie constants, the refusals, the parameter
// names and the cell check of lambda.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curvefit-variant/kov.h"
#include "curvefit/model.h"
#include "curvefit/shellpar.h"
#include "curvefit/shellscreens.h"
#include "tests/curvefit/exafs_ref.h"
#include "tests/curvefit/fit_fixture.h"

namespace {

using curvefit::kBound;
using curvefit::kConstant;
using curvefit::kDiff;
using curvefit::kFree;
using curvefit::kRatio;
using curvefit::kSum;
using fittest::Call;
using fittest::Grid;
using fittest::Resolve;
using fittest::Set;

constexpr int kColLambda = 2, kColPhi0 = 5;

class Kov : public fittest::FitTest {
 protected:
  // Cu K edge: absorber Cu, n shells on the curved-wave tables.
  void CuShells(curvefit::ShellModel& m, std::int16_t n) {
    StartWithTables();
    m.absfile = "TLAPHHS1.PAR";
    m.abselem = "Cu";
    m.nshell = n;
    const char* scat[] = {"Cu", "O ", "Cu"};
    for (int j = 1; j <= n; ++j) {
      m.scat(j) = scat[j - 1];
      m.phase(j) = "SWK25SPH.PAR";
      m.amp(j) = "SWK25AMP.PAR";
    }
    Load(m);
  }
  // The model of m's tables (display form) at ks with the given shell
  // kind and conversions; X left in x.
  static std::vector<float> Values(curvefit::ShellModel& m, const curvefit::ShellKind& kind,
                                   curvefit::ToInternalFn to_internal, curvefit::ToDisplayFn to_display,
                                   const std::vector<double>& ks) {
    rt::Array<float> X;
    rt::Array<std::int16_t> cond;
    std::int16_t npara = 0;
    EXPECT_EQ(to_internal(m.tables, m.nshell, X, cond, npara), -1);
    Call call(ks, kind);
    call.Run(m, X, npara, -1);
    to_display(m.tables, m.nshell, X, npara);
    std::vector<float> f;
    for (int i = 1; i <= call.n; ++i) f.push_back(call.f(i));
    return f;
  }
};

// phi0 = 0 and 1/lambda = 0: KORU's shell with eta = 0 and C3 = 0; a mean
// free path multiplies it by exp(-2 R / lambda) at every k alike, and
// doubling 1/lambda multiplies it by that factor once more.
TEST_F(Kov, ReducesToKorusShellAndDampsAlikeAtEveryK) {
  // One model for both shells: the loaders read a table once for the run.
  curvefit::ShellModel m;
  CuShells(m, 1);
  curvefit::ShellModel& koru = m;
  curvefit::ShellModel& kov = m;
  const float R = 2.54f, B = 9.0f, sigma = 0.085f, de0 = -1.5f;
  const std::vector<double> ks = Grid(2.5, 16.0, 0.05);
  curvefit::SHELLDEF(koru.tables, 1);
  for (auto [c, v] : {std::pair{0, R}, {1, B}, {2, 0.0f}, {3, sigma}, {4, de0}, {5, 0.0f}})
    Set(koru.tables, c, 1, v);
  const std::vector<float> plain =
      Values(koru, curvefit::KoruShell(), curvefit::TOINTERNAL, curvefit::TODISPLAY, ks);

  kov::SHELLDEF(kov.tables, 1);
  for (const float lambda : {1e30f, 6.0f, 3.0f}) {
    SCOPED_TRACE(lambda);
    for (auto [c, v] : {std::pair{0, R}, {1, B}, {2, lambda}, {3, sigma}, {4, de0}, {5, 0.0f}})
      Set(kov.tables, c, 1, v);
    const std::vector<float> damped = Values(kov, kov::KovShell(), kov::TOINTERNAL, kov::TODISPLAY, ks);
    const double factor = std::exp(-2.0 * R / lambda);
    for (std::size_t i = 0; i < ks.size(); ++i)
      ASSERT_NEAR(damped[i], factor * plain[i], 2e-6 * std::fabs(plain[i]) + 1e-6) << ks[i];
  }
}

// Every analytic partial (R, B, 1/lambda, 100 sigma^2, dE0, phi0), with S,
// R and D ties, against central differences of the evaluation here; the
// phi0 partial of a shell is its contribution with the cosine for the sine.
TEST_F(Kov, AnalyticDerivativesMatchCentralDifferencesWithTies) {
  curvefit::ShellModel m;
  CuShells(m, 3);
  curvefit::ShellTables& t = m.tables;
  for (std::int16_t s = 1; s <= 3; ++s) kov::SHELLDEF(t, s);
  const float s1[] = {2.52f, 8.5f, 6.0f, 0.08f, 1.0f, 0.3f};
  const float s2[] = {1.95f, 0.5f, 2.0f, 0.16f, -1.0f, -0.4f};
  const std::int16_t c2[] = {kFree, kRatio, kDiff, kSum, kConstant, kFree};
  const float s3[] = {3.6f, 9.0f, 2.0f, 1.3f, -1.5f, 0.2f};
  const std::int16_t c3[] = {kFree, kBound, kRatio, kRatio, kFree, kSum};
  for (int c = 0; c < 6; ++c) {
    Set(t, c, 1, s1[c]);
    Set(t, c, 2, s2[c], c2[c], 1);
    Set(t, c, 3, s3[c], c3[c], 1);
  }
  rt::Array<float> X;
  rt::Array<std::int16_t> cond;
  std::int16_t npara = 0;
  ASSERT_EQ(kov::TOINTERNAL(t, 3, X, cond, npara), -1);
  ASSERT_EQ(npara, 6 + 2 + 3);
  EXPECT_FLOAT_EQ(X(3), 1.0f / 6.0f);  // 1/lambda of shell 1

  const std::vector<double> ks = Grid(2.5, 16.0, 0.05);
  Call call(ks, kov::KovShell());
  ASSERT_EQ(call.Run(m, X, npara, 0), 1);
  const exafsref::Theory ref = Reference(m);
  fittest::ExpectValuesAndDerivatives(call, t, 3, X, npara, ks, [&ref](const auto& shells, double k) {
    return exafsref::Chi3Lambda(ref, shells, k);
  });

  std::vector<double> x0(static_cast<std::size_t>(npara));
  for (int j = 1; j <= npara; ++j) x0[static_cast<std::size_t>(j - 1)] = X(j);
  // Shell 1's phi0 (column 6, shell 2's phi0 is its own column 9, shell
  // 3's is a sum with shell 1's): the partial with the cosine.
  const auto shells = Resolve(t, 3, x0);
  double scale = 0, err = 0;
  for (int i = 1; i <= call.n; ++i) {
    const double k = ks[static_cast<std::size_t>(i - 1)];
    double d = 0;
    for (int j : {0, 2}) {
      exafsref::Shell q = shells[static_cast<std::size_t>(j)];
      q[kColPhi0] += M_PI / 2;  // sin(x + pi/2) = cos(x)
      exafsref::Theory one;
      one.absorber = ref.absorber;
      one.phase = {ref.phase[static_cast<std::size_t>(j)]};
      one.amp = {ref.amp[static_cast<std::size_t>(j)]};
      d += (j == 0 ? 1.0 : -1.0) * exafsref::Chi3Lambda(one, {q}, k);  // shell 3: S tie
    }
    scale = std::max(scale, std::abs(d));
    err = std::max(err, std::abs(call.dfin(i, 6) - d));
  }
  EXPECT_LT(err, 1e-4 * scale);
  kov::TODISPLAY(t, 3, X, npara);
}

// Points below a positive edge shift contribute nothing and move nothing,
// as in KORU's model.
TEST_F(Kov, PointsBelowAPositiveEdgeShiftContributeNothing) {
  curvefit::ShellModel m;
  CuShells(m, 1);
  kov::SHELLDEF(m.tables, 1);
  for (auto [c, v] : {std::pair{0, 2.5f}, {1, 8.0f}, {2, 6.0f}, {3, 0.08f}, {4, 40.0f}, {5, 0.2f}})
    Set(m.tables, c, 1, v, c == 1 ? kConstant : kFree);
  rt::Array<float> X;
  rt::Array<std::int16_t> cond;
  std::int16_t npara = 0;
  ASSERT_EQ(kov::TOINTERNAL(m.tables, 1, X, cond, npara), -1);
  const std::vector<double> ks = Grid(0.5, 8.0, 0.1);
  Call call(ks, kov::KovShell());
  ASSERT_EQ(call.Run(m, X, npara, 1), 1);
  const double shift = std::sqrt(0.2624682 * 40.0);
  int below = 0;
  for (int i = 1; i <= call.n; ++i) {
    if (ks[static_cast<std::size_t>(i - 1)] > shift) continue;
    ++below;
    EXPECT_EQ(call.f(i), 0.0f);
    for (int c = 1; c <= npara; ++c) EXPECT_EQ(call.dfin(i, c), 0.0f);
  }
  EXPECT_GT(below, 20);
  EXPECT_NE(call.f(call.n), 0.0f);
  kov::TODISPLAY(m.tables, 1, X, npara);
}

// The defaults of a new shell, lambda and its tie constants into the fit
// vector and back, the refusals of a lambda not above 0, the names.
TEST_F(Kov, ShellTableConvertsLambdaAndItsTieConstants) {
  StartWithTables();
  curvefit::ShellTables t;
  kov::SHELLDEF(t, 1);
  const float init[] = {2.0f, 4.8f, 5.0f, 0.05f, 0.0f, 0.0f};
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(t[c](1).init, init[c]) << c;
    EXPECT_EQ(t[c](1).cond, c == 1 ? kConstant : kFree) << c;
  }
  kov::SHELLDEF(t, 2);
  kov::SHELLDEF(t, 3);
  Set(t, kColLambda, 2, 2.0f, kRatio, 1);  // lambda_2 = 2 lambda_1
  Set(t, kColLambda, 3, 10.0f, kDiff, 1);  // 1/lambda_3 = 1/lambda_1 + 1/10
  rt::Array<float> X;
  rt::Array<std::int16_t> cond;
  std::int16_t npara = 0;
  ASSERT_EQ(kov::TOINTERNAL(t, 3, X, cond, npara), -1);
  EXPECT_FLOAT_EQ(X(t[kColLambda](1).link), 0.2f);  // lambda 5.0 enters as 0.2
  EXPECT_FLOAT_EQ(t[kColLambda](2).init, 0.5f);
  EXPECT_FLOAT_EQ(t[kColLambda](3).init, 0.1f);
  rt::Array<std::string> names(npara);
  kov::PARNAMES(t, 3, names);
  EXPECT_EQ(names(1), "R[1]/A");
  EXPECT_EQ(names(2), "1/Lambda[1]/(1/A)");
  EXPECT_EQ(names(3), "100Sigma[1]^2/A^2");
  EXPECT_EQ(names(4), "deltaE0[1]/eV");
  EXPECT_EQ(names(5), "Phi0[1]/rad");

  // A fitted 0.25 shows as 4.0; the ties hold and the constants come back.
  X(t[kColLambda](1).link) = 0.25f;
  kov::TODISPLAY(t, 3, X, npara);
  EXPECT_FLOAT_EQ(t[kColLambda](1).value, 4.0f);
  EXPECT_FLOAT_EQ(t[kColLambda](2).value, 8.0f);
  EXPECT_NEAR(t[kColLambda](3).value, 1.0 / (0.25 + 0.1), 1e-6);
  EXPECT_FLOAT_EQ(t[kColLambda](1).init, 5.0f);
  EXPECT_FLOAT_EQ(t[kColLambda](2).init, 2.0f);
  EXPECT_FLOAT_EQ(t[kColLambda](3).init, 10.0f);

  // A fitted 1/lambda not above 0: reported and shown as 0.
  ASSERT_EQ(kov::TOINTERNAL(t, 1, X, cond, npara), -1);
  X(t[kColLambda](1).link) = -0.01f;
  kov::TODISPLAY(t, 1, X, npara);
  EXPECT_EQ(t[kColLambda](1).value, 0.0f);
  EXPECT_NE(Screen().find("1/λが0以下になりました。 シェル 1"), std::string::npos) << Screen();

  // lambda 0 or below, as a start value or a constant, refuses; nothing
  // is converted.
  for (const float bad : {0.0f, -3.0f}) {
    Set(t, kColLambda, 1, bad, kConstant);
    Set(t, 3, 1, 0.05f);
    EXPECT_EQ(kov::TOINTERNAL(t, 1, X, cond, npara), 0);
    EXPECT_EQ(t[kColLambda](1).init, bad);
    EXPECT_EQ(t[3](1).init, 0.05f);
  }
  EXPECT_NE(Screen().find("不正なλがあります。"), std::string::npos);
}

// The cell editor with KOV's form: lambda 0, -1 and 1E-39 (whose 1/lambda
// is beyond single precision) are refused with a beep, 3.5 is taken; phi0
// takes a negative value.
TEST_F(Kov, CellEditorRefusesALambdaNotAboveZero) {
  StartWithTables("F0{RET}-1{RET}1E-39{RET}3.5{RET}F-0.7{RET}");
  rt::Array<std::int16_t> columns(0, 6);
  for (int c = 0; c <= 6; ++c) columns(c) = curvefit::kCellColumns[static_cast<std::size_t>(c)];
  curvefit::SHELLPAR lambda{5.0f, kFree, 0, 0.0f}, phi0{0.0f, kFree, 0, 0.0f};
  const long beeps = Beeps();
  const curvefit::ShellForm& form = kov::KovForm();
  curvefit::CELLEDIT(form, lambda, form.cell_format[kColLambda], columns, kColLambda, 1, 1);
  EXPECT_EQ(lambda.init, 3.5f);
  EXPECT_EQ(Beeps() - beeps, 3);
  curvefit::CELLEDIT(form, phi0, form.cell_format[kColPhi0], columns, kColPhi0, 1, 1);
  EXPECT_EQ(phi0.init, -0.7f);
  EXPECT_EQ(Beeps() - beeps, 3);
}

// sigma enters the fit as 100 sigma^2: a value whose square is beyond
// single precision (1E20, 3E38) would come back as an infinity and is
// refused like a negative one; 1E18 (100 sigma^2 = 1E38) is taken.
TEST_F(Kov, CellEditorRefusesASigmaWhoseSquareOverflows) {
  StartWithTables("F1E20{RET}3E38{RET}-0.1{RET}0.08{RET}F1E18{RET}");
  rt::Array<std::int16_t> columns(0, 6);
  for (int c = 0; c <= 6; ++c) columns(c) = curvefit::kCellColumns[static_cast<std::size_t>(c)];
  curvefit::SHELLPAR sigma{0.05f, kFree, 0, 0.0f};
  const long beeps = Beeps();
  const curvefit::ShellForm& form = kov::KovForm();
  curvefit::CELLEDIT(form, sigma, form.cell_format[3], columns, 3, 1, 1);
  EXPECT_EQ(sigma.init, 0.08f);
  EXPECT_EQ(Beeps() - beeps, 3);
  curvefit::CELLEDIT(form, sigma, form.cell_format[3], columns, 3, 1, 1);
  EXPECT_EQ(sigma.init, 1e18f);
  EXPECT_EQ(Beeps() - beeps, 3);
}

}  // namespace
