// The shell tables: defaults of a new shell, the tie check, the conversion
// to the fit vector and back (sigma's squares and ratios, the refusals and
// the reports of non-positive results), the parameter names, the
// resolution of the ties and the chain rule of the derivative columns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curvefit/model.h"
#include "curvefit/shellpar.h"
#include "tests/curvefit/fit_fixture.h"
#include "tests/library/console_fixture.h"

namespace {

using namespace curvefit;
using fittest::Set;
using libtest::Count;

class ShellPar : public libtest::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    Start("");
  }
  ShellTables t;
};

TEST_F(ShellPar, NewShellsGetTheDefaultsOrCopyTheShellBefore) {
  t[kColR](1).link = 7;
  t[kColR](1).value = 9.5f;
  t[kColB](1).cond = kSum;
  SHELLDEF(t, 1);
  const float want[] = {2.0f, 4.8f, 0.5f, 0.05f, 0.0f, 0.0f};
  for (int c = 0; c < kColumns; ++c) {
    EXPECT_EQ(t[c](1).init, want[c]) << c;
    EXPECT_EQ(t[c](1).cond, kFree) << c;
  }
  EXPECT_EQ(t[kColR](1).link, 7);  // link and value are kept
  EXPECT_EQ(t[kColR](1).value, 9.5f);

  Set(t, kColSigma, 1, 0.07f, kBound);
  Set(t, kColDE0, 2, 3.0f, kDiff, 3);
  t[kColDE0](2).value = 1.25f;
  SHELLDEF(t, 3);  // copies shell 2 whole, condition, partner and values included
  EXPECT_EQ(t[kColDE0](3).init, 3.0f);
  EXPECT_EQ(t[kColDE0](3).cond, kDiff);
  EXPECT_EQ(t[kColDE0](3).link, 3);
  EXPECT_EQ(t[kColDE0](3).value, 1.25f);
  SHELLDEF(t, 2);
  EXPECT_EQ(t[kColSigma](2).init, 0.07f);
  EXPECT_EQ(t[kColSigma](2).cond, kBound);
}

TEST_F(ShellPar, TieCheck) {
  struct Case {
    const char* what;
    int nshell;
    std::vector<std::pair<std::int16_t, std::int16_t>> records;  // cond, link per shell
    std::int16_t want;
  };
  const Case cases[] = {
      {"one shell, free", 1, {{kFree, 0}}, 0},
      {"one shell, constant", 1, {{kConstant, 0}}, 0},
      {"one shell, a tie", 1, {{kSum, 1}}, -1},
      {"one shell, a tie beyond nshell is not looked at", 1, {{kFree, 0}, {kSum, 9}}, 0},
      {"partner 1", 3, {{kFree, 0}, {kRatio, 1}, {kDiff, 1}}, 0},
      {"partner constant", 2, {{kConstant, 0}, {kSum, 1}}, 0},
      {"partner 0", 3, {{kFree, 0}, {kSum, 0}, {kFree, 0}}, -1},
      {"partner beyond nshell", 3, {{kFree, 0}, {kSum, 4}, {kFree, 0}}, -1},
      {"itself", 3, {{kFree, 0}, {kDiff, 2}, {kFree, 0}}, -1},
      {"a tied partner", 3, {{kFree, 0}, {kRatio, 1}, {kSum, 2}}, -1},
      {"a bound partner", 2, {{kBound, 0}, {kDiff, 1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParTable table(6);
    for (std::size_t i = 0; i < c.records.size(); ++i) {
      table(static_cast<int>(i + 1)).cond = c.records[i].first;
      table(static_cast<int>(i + 1)).link = c.records[i].second;
    }
    Start("");
    const long beeps = Beeps();
    EXPECT_EQ(CONDCHECK(table, static_cast<std::int16_t>(c.nshell)), c.want);
    const bool told = Screen().find("不正なパラメータ条件が\nあります。") != std::string::npos;
    EXPECT_EQ(told, c.want == -1);
    EXPECT_EQ(Beeps() - beeps, c.want == -1 ? 1 : 0);
  }
}

TEST_F(ShellPar, ToTheFitVectorAndBack) {
  for (std::int16_t s = 1; s <= 3; ++s) SHELLDEF(t, s);
  // Shell 1: R and sigma free, B bound, the rest constant.  Shell 2: R free,
  // sigma ratio 2.0 to shell 1, B sum, dE0 bound.  Shell 3: sigma
  // difference 0.02 to shell 1, C3 free.
  for (int c = 0; c < kColumns; ++c)
    for (int s = 1; s <= 3; ++s) t[c](s).cond = kConstant;
  Set(t, kColR, 1, 2.1f, kFree);
  Set(t, kColB, 1, 8.0f, kBound);
  Set(t, kColSigma, 1, 0.06f, kFree);
  Set(t, kColR, 2, 2.6f, kFree);
  Set(t, kColB, 2, 10.0f, kSum, 1);
  Set(t, kColSigma, 2, 2.0f, kRatio, 1);
  Set(t, kColDE0, 2, 1.5f, kBound);
  Set(t, kColSigma, 3, 0.02f, kDiff, 1);
  Set(t, kColC3, 3, -3.0f, kFree);
  Set(t, kColEta, 3, 0.45f, kConstant);

  rt::Array<float> X;
  rt::Array<std::int16_t> cond;
  std::int16_t npara = 0;
  ASSERT_EQ(TOINTERNAL(t, 3, X, cond, npara), -1);
  ASSERT_EQ(npara, 6);
  ASSERT_EQ(X.ubound(), 6);
  // Numbered shell by shell, R B eta sigma dE0 C3 within a shell.
  const float want_x[] = {2.1f, 8.0f, 0.36f, 2.6f, 1.5f, -3.0f};
  const std::int16_t want_c[] = {kFree, kBound, kFree, kFree, kBound, kFree};
  for (int j = 1; j <= 6; ++j) {
    EXPECT_FLOAT_EQ(X(j), want_x[j - 1]) << j;
    EXPECT_EQ(cond(j), want_c[j - 1]) << j;
  }
  EXPECT_EQ(t[kColR](1).link, 1);
  EXPECT_EQ(t[kColSigma](1).link, 3);
  EXPECT_EQ(t[kColC3](3).link, 6);
  EXPECT_EQ(t[kColB](2).link, 1);  // a partner stays a partner
  // Sigma in fit-vector form: 100 sigma^2, an R constant squared only.
  EXPECT_FLOAT_EQ(t[kColSigma](1).init, 0.36f);
  EXPECT_FLOAT_EQ(t[kColSigma](2).init, 4.0f);
  EXPECT_FLOAT_EQ(t[kColSigma](3).init, 0.04f);
  EXPECT_FLOAT_EQ(t[kColSigma](2).init, 4.0f);
  EXPECT_EQ(t[kColEta](3).value, 0.45f);  // a constant's value is set here

  std::vector<std::string> names;
  rt::Array<std::string> namex(npara);
  PARNAMES(t, 3, namex);
  EXPECT_EQ(namex.storage(), (std::vector<std::string>{"R[1]/A", "B[1]", "100Sigma[1]^2/A^2", "R[2]/A",
                                                        "deltaE0[2]/eV", "10000C3[3]/radA^3"}));

  // A fit's result: 100 sigma_1^2 = 0.25 (sigma 0.05).
  X(3) = 0.25f;
  TODISPLAY(t, 3, X, npara);
  EXPECT_FLOAT_EQ(t[kColSigma](1).value, 0.05f);
  EXPECT_FLOAT_EQ(t[kColSigma](2).value, 0.10f);  // sigma_2 = 2 sigma_1
  EXPECT_NEAR(t[kColSigma](3).value, std::sqrt(0.0025 + 0.0004), 1e-7);
  EXPECT_FLOAT_EQ(t[kColB](2).value, 2.0f);  // 10 - 8
  EXPECT_FLOAT_EQ(t[kColSigma](1).init, 0.06f);  // the values entered, again
  EXPECT_FLOAT_EQ(t[kColSigma](2).init, 2.0f);
  EXPECT_FLOAT_EQ(t[kColSigma](3).init, 0.02f);
  EXPECT_EQ(Count(Screen(), "以下になりました"), 0);
}

TEST_F(ShellPar, NonPositiveResultsAreReportedAndKept) {
  SHELLDEF(t, 1);
  SHELLDEF(t, 2);
  rt::Array<float> X;
  rt::Array<std::int16_t> cond;
  std::int16_t npara = 0;
  ASSERT_EQ(TOINTERNAL(t, 2, X, cond, npara), -1);
  ASSERT_EQ(npara, 12);
  X(3) = -0.02f;  // eta of shell 1
  X(4) = -0.25f;  // 100 sigma^2 of shell 1
  X(10) = 0.0f;   // 100 sigma^2 of shell 2
  const long beeps = Beeps();
  TODISPLAY(t, 2, X, npara);
  EXPECT_FLOAT_EQ(t[kColSigma](1).value, -0.05f);
  EXPECT_EQ(t[kColEta](1).value, -0.02f);
  EXPECT_EQ(t[kColSigma](2).value, 0.0f);
  EXPECT_FALSE(std::signbit(t[kColSigma](2).value));
  const std::string s = Screen();
  EXPECT_NE(s.find("ηが0以下になりました。 シェル 1"), std::string::npos);
  EXPECT_NE(s.find("σ2乗が0以下になりました。 シェル 1"), std::string::npos);
  EXPECT_NE(s.find("σ2乗が0以下になりました。 シェル 2"), std::string::npos);
  EXPECT_EQ(Count(s, "ηが0以下"), 1);
  EXPECT_EQ(Beeps() - beeps, 3);
}

TEST_F(ShellPar, RefusedConversionsChangeNothing) {
  SHELLDEF(t, 1);
  SHELLDEF(t, 2);
  Set(t, kColEta, 2, -0.1f);
  rt::Array<float> X(1);
  X(1) = 42.0f;
  rt::Array<std::int16_t> cond;
  std::int16_t npara = 99;
  EXPECT_EQ(TOINTERNAL(t, 2, X, cond, npara), 0);
  EXPECT_NE(Screen().find("不正なηがあります。"), std::string::npos);
  EXPECT_EQ(t[kColSigma](1).init, 0.05f);
  EXPECT_EQ(X.ubound(), 1);
  EXPECT_EQ(npara, 99);

  Set(t, kColEta, 2, 0.1f);
  Set(t, kColDE0, 2, 1.0f, kSum, 2);  // its own partner
  EXPECT_EQ(TOINTERNAL(t, 2, X, cond, npara), 0);
  EXPECT_EQ(t[kColSigma](1).init, 0.05f);

  // Everything constant: converted, no parameters, X left as it was, and
  // the constants take their values (a simulation of the start values).
  Set(t, kColDE0, 2, 1.0f, kConstant);
  for (int c = 0; c < kColumns; ++c) t[c](1).cond = t[c](2).cond = kConstant;
  EXPECT_EQ(TOINTERNAL(t, 2, X, cond, npara), -1);
  EXPECT_EQ(npara, 0);
  EXPECT_EQ(X(1), 42.0f);
  EXPECT_FLOAT_EQ(t[kColSigma](1).init, 0.25f);
  TODISPLAY(t, 2, X, npara);
  EXPECT_FLOAT_EQ(t[kColSigma](1).init, 0.05f);
  EXPECT_FLOAT_EQ(t[kColSigma](1).value, 0.05f);
}

TEST_F(ShellPar, TiesResolveAndMoveTheirPartnersColumn) {
  ParTable table(6);
  table(1) = {2.0f, kFree, 1, 0.0f};
  table(2) = {5.0f, kSum, 1, 0.0f};
  table(3) = {0.5f, kRatio, 1, 0.0f};
  table(4) = {0.3f, kDiff, 1, 0.0f};
  table(5) = {7.0f, kConstant, 0, 7.0f};
  table(6) = {1.0f, kDiff, 5, 0.0f};
  rt::Array<float> X(1);
  X(1) = 2.5f;
  PARRESOLVE(table, 6, X);
  EXPECT_EQ(table(1).value, 2.5f);
  EXPECT_EQ(table(2).value, 2.5f);  // 5 - 2.5
  EXPECT_EQ(table(3).value, 1.25f);
  EXPECT_FLOAT_EQ(table(4).value, 2.8f);
  EXPECT_EQ(table(5).value, 7.0f);  // constants are not touched
  EXPECT_EQ(table(6).value, 8.0f);

  const std::int16_t want_col[] = {1, 1, 1, 1, 0, 0};
  const double want_acc[] = {0.2, -0.2, 0.1, 0.2, 0.0, 0.2};  // from d = 0.2
  for (std::int16_t s = 1; s <= 6; ++s) {
    EXPECT_EQ(PARCOL(table, s), want_col[s - 1]) << s;
    double acc = 0.0;
    DERIVTIE(table(s), acc, 0.2);
    EXPECT_NEAR(acc, want_acc[s - 1], 1e-15) << s;
  }
}

TEST_F(ShellPar, DataNorm) {
  rt::Array<float> y(5);
  const float v[] = {3.0f, 4.0f, 12.0f, -5.0f, 1.0f};
  for (int i = 1; i <= 5; ++i) y(i) = v[i - 1];
  EXPECT_EQ(DATANORM(y, 1, 2), 5.0f);
  EXPECT_EQ(DATANORM(y, 3, 4), 13.0f);
  EXPECT_EQ(DATANORM(y, 4, 3), 0.0f);
}

}  // namespace
