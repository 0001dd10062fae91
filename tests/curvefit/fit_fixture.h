// Helpers of the fitting-core tests: a headless run whose drive A holds the
// shipped theory tables (and the FEFF path files of ../shared/data when
// present) in \PARMETER\, the module state reset around each test, the
// tables of a model loaded through the real loaders, and the loaded knots
// handed to the reference evaluation.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "curvefit/feffset.h"
#include "curvefit/model.h"
#include "curvefit/tables.h"
#include "library/theory.h"
#include "lsq/nllsfit.h"
#include "tests/curvefit/exafs_ref.h"
#include "tests/library/console_fixture.h"
#include "tests/support/scratch.h"
#include "tests/support/feff_rows.h"
#include "tests/support/shared_data.h"

namespace fittest {

namespace fs = std::filesystem;

inline fs::path Shipped() { return testsupport::SourceDir() / "data" / "PARMETER"; }
inline fs::path FeffDir() { return testsupport::SharedData() / "feff"; }

using testsupport::FeffRows;
using testsupport::ReadFeffRows;

// The DOS name under which a FEFF file of the folder is copied (the long
// names are no 8.3 names).
inline std::string DosName(const std::string& file) {
  if (file == "feff_feo01.dat") return "FEO01.DAT";
  if (file == "feff_FeO_215.dat") return "FEO215.DAT";
  if (file == "feff0001_feff85L_withSCF.dat") return "CU85L.DAT";
  return file;
}

class FitTest : public libtest::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    Reset();
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    Reset();
  }
  static void Reset() {
    lib::detail::ResetParfile();
    curvefit::detail::ResetKosub1();
    curvefit::detail::ResetFeffset();
    lsq::ResetEngine();
  }
  // A run with the tables (and FEFF files) in A:\PARMETER\.
  void StartWithTables(const std::string& keys = "", rt::HeadlessSetup setup = {}) {
    fs::create_directories(a / "PARMETER");
    for (const auto& e : fs::directory_iterator(Shipped()))
      if (e.path().extension() == ".PAR")
        testsupport::CopyWritable(e.path(), a / "PARMETER" / e.path().filename());
    if (fs::is_directory(FeffDir()))
      for (const auto& e : fs::directory_iterator(FeffDir()))
        if (e.path().extension() == ".dat")
          testsupport::CopyWritable(e.path(), a / "PARMETER" / DosName(e.path().filename().string()));
    Start(keys, std::move(setup));
  }
  // The model's theory tables loaded from its choices (K edge).
  static void Load(curvefit::ShellModel& m, std::int16_t isKL1 = -1) {
    curvefit::TheoryTables& th = m.theory;
    curvefit::LOADABSPH(m.absfile, m.abselem, th.absorber.x, th.absorber.y, th.absorber.s, th.absorber.h,
                        th.absorber.n, isKL1);
    for (std::int16_t j = 1; j <= m.nshell; ++j) {
      curvefit::LOADPHASE(m.phase(j), m.scat(j), th.phase.x, th.phase.y, th.phase.s, th.phase.h, th.phase.n(j), j);
      curvefit::LOADAMP(m.amp(j), m.scat(j), th.amp.x, th.amp.y, th.amp.s, th.amp.h, th.amp.n(j), j);
    }
  }
  // The knots and slopes the loaders left, for the reference evaluation.
  static exafsref::Theory Reference(const curvefit::ShellModel& m) {
    exafsref::Theory r;
    const curvefit::TheoryTables& th = m.theory;
    for (int i = 1; i <= th.absorber.n; ++i) {
      r.absorber.x.push_back(th.absorber.x(i));
      r.absorber.y.push_back(th.absorber.y(i));
      r.absorber.s.push_back(th.absorber.s(i));
    }
    for (int j = 1; j <= m.nshell; ++j) {
      exafsref::Table p, q;
      for (int i = 1; i <= th.phase.n(j); ++i) {
        p.x.push_back(th.phase.x(i, j));
        p.y.push_back(th.phase.y(i, j));
        p.s.push_back(th.phase.s(i, j));
      }
      for (int i = 1; i <= th.amp.n(j); ++i) {
        q.x.push_back(th.amp.x(i, j));
        q.y.push_back(th.amp.y(i, j));
        q.s.push_back(th.amp.s(i, j));
      }
      r.phase.push_back(p);
      r.amp.push_back(q);
    }
    return r;
  }
};

// Sets one record of the tables (display form).
inline void Set(curvefit::ShellTables& t, int col, int shell, float init, std::int16_t cond = curvefit::kFree,
                std::int16_t link = 0) {
  curvefit::SHELLPAR& r = t[col](shell);
  r.init = init;
  r.cond = cond;
  r.link = link;
}

// The arrays of one model call.
struct Call {
  explicit Call(const std::vector<double>& ks, const curvefit::ShellKind& shell = curvefit::KoruShell())
      : n(static_cast<int>(ks.size())), kind(&shell) {
    coord.redim(1, n);
    fobs.redim(1, n);
    f.redim(1, n);
    res.redim(1, n);
    for (int i = 1; i <= n; ++i) coord(i) = static_cast<float>(ks[static_cast<std::size_t>(i - 1)]);
  }
  std::int16_t Run(curvefit::ShellModel& m, const rt::Array<float>& x, std::int16_t npara, std::int16_t lcalcd) {
    if (dfin.rows() != n || dfin.cols() != npara) dfin.redim(n, npara);
    lfix.redim(1, std::max<int>(npara, 1));
    curvefit::MODELFN(*kind, m, lcalcd, npara, static_cast<std::int16_t>(n), x, coord, fobs, f, res, dfin, lfix);
    return lcalcd;
  }
  int n;
  const curvefit::ShellKind* kind;
  rt::Array<float> coord, fobs, f, res;
  rt::Array<std::int16_t> lfix;
  lsq::Matrix dfin;
};

inline std::vector<double> Grid(double k0, double k1, double dk) {
  std::vector<double> v;
  for (double k = k0; k <= k1 + 1e-9; k += dk) v.push_back(k);
  return v;
}

// The shells of tables in fit-vector form (after TOINTERNAL), resolved from
// X by the tie rules.
inline std::vector<exafsref::Shell> Resolve(const curvefit::ShellTables& t, int nshell, const std::vector<double>& X) {
  std::vector<exafsref::Shell> out(static_cast<std::size_t>(nshell));
  auto own = [&](int c, int i) -> double {
    const curvefit::SHELLPAR& r = t[c](i);
    if (r.cond == curvefit::kFree || r.cond == curvefit::kBound) return X.at(static_cast<std::size_t>(r.link - 1));
    return r.init;  // constant
  };
  for (int i = 1; i <= nshell; ++i)
    for (int c = 0; c < 6; ++c) {
      const curvefit::SHELLPAR& r = t[c](i);
      double v = own(c, i);
      if (r.cond == curvefit::kSum) v = r.init - own(c, r.link);
      if (r.cond == curvefit::kRatio) v = own(c, r.link) * r.init;
      if (r.cond == curvefit::kDiff) v = own(c, r.link) + r.init;
      out[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(c)] = v;
    }
  return out;
}

// The values and every derivative column of a model call at X (tables in
// fit-vector form) against chi3, a double-precision evaluation of the same
// shells: values within 1e-5 of the largest, each column within 2e-4 of
// its largest central difference.
template <class Chi3>
void ExpectValuesAndDerivatives(const Call& call, const curvefit::ShellTables& t, int nshell,
                                const rt::Array<float>& X, int npara, const std::vector<double>& ks, Chi3 chi3) {
  std::vector<double> x0(static_cast<std::size_t>(npara));
  for (int j = 1; j <= npara; ++j) x0[static_cast<std::size_t>(j - 1)] = X(j);
  double biggest = 0, worst = 0;
  for (int i = 1; i <= call.n; ++i) {
    const double want = chi3(Resolve(t, nshell, x0), ks[static_cast<std::size_t>(i - 1)]);
    biggest = std::max(biggest, std::abs(want));
    worst = std::max(worst, std::abs(call.f(i) - want));
    EXPECT_EQ(call.res(i), call.fobs(i) - call.f(i));
  }
  EXPECT_LT(worst, 1e-5 * biggest);
  for (int col = 1; col <= npara; ++col) {
    SCOPED_TRACE(col);
    const double h = 1e-5 * std::max(1.0, std::abs(x0[static_cast<std::size_t>(col - 1)]));
    std::vector<double> xp = x0, xm = x0;
    xp[static_cast<std::size_t>(col - 1)] += h;
    xm[static_cast<std::size_t>(col - 1)] -= h;
    const auto sp = Resolve(t, nshell, xp), sm = Resolve(t, nshell, xm);
    double scale = 0, err = 0;
    for (int i = 1; i <= call.n; ++i) {
      const double k = ks[static_cast<std::size_t>(i - 1)];
      const double fd = (chi3(sp, k) - chi3(sm, k)) / (2 * h);
      scale = std::max(scale, std::abs(fd));
      err = std::max(err, std::abs(call.dfin(i, col) - fd));
    }
    EXPECT_GT(scale, 0.0);
    EXPECT_LT(err, 2e-4 * scale) << "largest " << scale;
  }
}

}  // namespace fittest
