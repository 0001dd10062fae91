// Helpers of the fitting-core tests: a headless run whose drive A holds the
// shipped theory tables (and the FEFF path files of ../shared/data when
// present) in \PARMETER\, the module state reset around each test, the
// tables of a model loaded through the real loaders, and the loaded knots
// handed to the reference evaluation.
#pragma once

#include <gtest/gtest.h>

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
#include "tests/support/shared_data.h"

namespace fittest {

namespace fs = std::filesystem;

inline fs::path Shipped() { return testsupport::SourceDir() / "data" / "PARMETER"; }
inline fs::path FeffDir() { return testsupport::SharedData() / "feff"; }

// The data rows of a FEFF path file as written: k, real[2*phc], mag[feff],
// phase[feff] (the three columns after them are not needed).
struct FeffRows {
  std::vector<double> k, phc, mag, pha;
};

inline FeffRows ReadFeffRows(const fs::path& p) {
  std::ifstream in(p);
  FeffRows r;
  bool data = false;
  for (std::string line; std::getline(in, line);) {
    if (!data) {
      data = line.find("real[2*phc]") != std::string::npos;
      continue;
    }
    std::istringstream s(line);
    double v[7];
    int n = 0;
    while (n < 7 && (s >> v[n])) ++n;
    if (n < 4) break;
    r.k.push_back(v[0]);
    r.phc.push_back(v[1]);
    r.mag.push_back(v[2]);
    r.pha.push_back(v[3]);
  }
  return r;
}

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
        fs::copy_file(e.path(), a / "PARMETER" / e.path().filename(), fs::copy_options::overwrite_existing);
    if (fs::is_directory(FeffDir()))
      for (const auto& e : fs::directory_iterator(FeffDir()))
        if (e.path().extension() == ".dat")
          fs::copy_file(e.path(), a / "PARMETER" / DosName(e.path().filename().string()),
                        fs::copy_options::overwrite_existing);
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

}  // namespace fittest
