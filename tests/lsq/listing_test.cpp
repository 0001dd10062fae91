// The listing as golden text at 80 and 136 columns (date and time masked):
// problem and control-data lines, the initial table, cycle lines, the final
// table, statistics, covariance, correlation and eigen-analysis, and with
// Lout0 4 / Lstat0 6 the trial lines, the screen banners and the wide
// residual listing with Sigma(cald).  The fit itself is checked against
// Gauss-Newton in long double, so the golden numbers are known good.
//
// LSQ_UPDATE_GOLDEN=1 rewrites the golden files.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lsq/nllsfit.h"
#include "tests/lsq/fit_job.h"
#include "tests/support/shared_data.h"

namespace {

using lsqtest::Job;
using lsqtest::LMat;

constexpr float kS0 = 0.01f;       // error scale
constexpr float kC0 = 0.45f;       // offset start value, bound
constexpr float kCSigma = 0.05f;   // its binding sigma

// F = a exp(-b (x - d)) + c; d is fixed.
double Model(const double* p, double x, double* g) {
  const double e = std::exp(-p[1] * (x - p[3]));
  g[0] = e;
  g[1] = -p[0] * (x - p[3]) * e;
  g[2] = 1;
  g[3] = p[0] * p[1] * e;
  return p[0] * e + p[2];
}

void Prepare(Job& j) {
  const double noise[] = {0.6, -1.1, 0.3, 1.4, -0.8, -0.1, 1.2, -1.3, 0.4, -0.5, 0.9, -0.2};
  for (int i = 1; i <= j.n; ++i) {
    const double x = 0.5 * i;
    j.coord(i) = static_cast<float>(x);
    j.fobs(i) = static_cast<float>(3 * std::exp(-0.4 * x) + 0.5 + 0.01 * noise[i - 1]);
    j.named(i) = "P" + std::to_string(i);
  }
  j.title = "Decay with Offset";
  j.namex(1) = "Amplitude";
  j.namex(2) = "Decay (1/x)";
  j.namex(3) = "Offset";
  j.namex(4) = "Shift";
  j.x(1) = 1.0f;
  j.x(2) = 1.5f;
  j.x(3) = kC0;
  j.x(4) = 0.0f;
  j.lfix(3) = 1;
  j.sigx(3) = kCSigma;
  j.lfix(4) = 2;
  j.fsig0 = kS0;
  j.io.date = "MM-DD-YYYY";
  j.io.time = "hh:mm:ss";
}

// The minimum of sum ((y - F) / s0)^2 + ((c - c0) / sc)^2 by Gauss-Newton in
// long double, its covariance and residual sum.
struct Reference {
  std::vector<long double> x;
  LMat cov;
  long double rss = 0;
};
Reference Solve(const Job& j) {
  std::vector<double> b = {3.0, 0.4, 0.5, 0.0};
  Reference r;
  for (int it = 0; it < 60; ++it) {
    LMat g(3, std::vector<long double>(3, 0.0L));
    std::vector<long double> rhs(3, 0.0L);
    long double rss = 0;
    double d[4];
    for (int i = 1; i <= j.n; ++i) {
      const long double res = (j.fobs(i) - Model(b.data(), j.coord(i), d)) / kS0;
      rss += res * res;
      for (int a = 0; a < 3; ++a) {
        rhs[a] += d[a] / kS0 * res;
        for (int c = 0; c < 3; ++c) g[a][c] += d[a] / kS0 * (d[c] / kS0);
      }
    }
    const long double bres = (kC0 - b[2]) / kCSigma;
    rss += bres * bres;
    g[2][2] += 1.0L / (kCSigma * kCSigma);
    rhs[2] += bres / kCSigma;
    r.cov = lsqtest::Inverse(g);
    r.rss = rss;
    for (int a = 0; a < 3; ++a) {
      long double s = 0;
      for (int c = 0; c < 3; ++c) s += r.cov[a][c] * rhs[c];
      b[a] += static_cast<double>(s);
    }
  }
  r.x.assign(b.begin(), b.end());
  return r;
}

std::string Golden(const std::string& name) {
  return (testsupport::SourceDir() / "tests" / "lsq" / "golden" / name).string();
}

void CompareGolden(const std::string& name, const std::string& text) {
  const std::string path = Golden(name);
  if (std::getenv("LSQ_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary) << text;
    std::cout << "rewrote " << path << "\n";
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing golden file " << path;
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string want = ss.str();
  if (want == text) return;
  // Name the first line that differs.
  std::istringstream a(want), b(text);
  std::string la, lb;
  int line = 0;
  while (true) {
    ++line;
    const bool ga = static_cast<bool>(std::getline(a, la));
    const bool gb = static_cast<bool>(std::getline(b, lb));
    if (!ga && !gb) break;
    if (la != lb || ga != gb) {
      ADD_FAILURE() << name << " differs at line " << line << ":\n  golden: " << la
                    << "\n  now:    " << lb;
      return;
    }
  }
}

class Listing : public ::testing::Test {
 protected:
  void SetUp() override { lsq::ResetEngine(); }
};

// The fit behind the golden text: values, uncertainties, Rss and the code
// against the long-double reference.
TEST_F(Listing, TheFitIsRight) {
  Job j(12, 4);
  Prepare(j);
  j.Run(lsqtest::MakeModel(Model));
  ASSERT_EQ(j.code, lsq::kConvergedWithFixed);
  const Reference r = Solve(j);
  const double s = std::sqrt(static_cast<double>(r.rss) / (12 - 3));
  const double f = std::max(s, 1.0);
  for (int k = 0; k < 3; ++k) {
    const double sd = std::sqrt(static_cast<double>(r.cov[k][k])) * f;
    EXPECT_NEAR(j.x(k + 1), static_cast<double>(r.x[k]), 0.01 * sd);
    EXPECT_NEAR(j.sigx(k + 1), sd, 1e-3 * sd);
  }
  EXPECT_NEAR(j.rss, static_cast<double>(r.rss), 1e-5 * static_cast<double>(r.rss));
  EXPECT_EQ(j.x(4), 0.0f);
  // The start is not the answer, and the first step overshoots.
  EXPECT_GT(std::fabs(1.0 - static_cast<double>(r.x[0])), 100 * std::sqrt(static_cast<double>(r.cov[0][0])));
}

// The job's problem words at 80 and 136 columns; Lout0 4 and Lstat0 6 at 136:
// trial lines, the banners on the screen channel and the wide residual
// listing with Sigma(cald) (the screen channel follows the listing).
TEST_F(Listing, GoldenText) {
  const struct {
    const char* file;
    std::int16_t nchar, lout0, lstat0;
    bool screen;
  } cases[] = {
      {"fit80.txt", 80, 3, 5, false},
      {"fit136.txt", 136, 3, 5, false},
      {"trials136.txt", 136, 4, 6, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    lsq::ResetEngine();
    Job j(12, 4);
    Prepare(j);
    j.nchar = c.nchar;
    j.lout0 = c.lout0;
    j.lstat0 = c.lstat0;
    j.Run(lsqtest::MakeModel(Model));
    std::string text = j.Listing();
    if (c.screen) text += "----- screen channel -----\n" + j.Screen();
    CompareGolden(c.file, text);
  }
}

}  // namespace
