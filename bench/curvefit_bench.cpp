// bench-links: curvefit lsq spectrum library runtime pc98_frontend
//
// The fitting core: one model evaluation with derivatives for six shells on
// 400 points (36 free parameters), the same with values only, and a whole
// six-shell fit through the engine with its listing going nowhere.  The
// theory tables are the shipped ones (data/PARMETER), read through the real
// loaders in a headless run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "curvefit/model.h"
#include "curvefit/shellpar.h"
#include "curvefit/tables.h"
#include "lsq/nllsfit.h"
#include "runtime/headless.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPoints = 400;
constexpr int kShellCount = 6;

// A headless run with the tables in A:\PARMETER\ and a model of six shells
// around a Cu absorber, loaded.
struct Setup {
  Setup() {
    dir = fs::temp_directory_path() / ("curvefit-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "PARMETER");
    for (const auto& e : fs::directory_iterator(fs::path(SUITE_SOURCE_DIR) / "data" / "PARMETER"))
      if (e.path().extension() == ".PAR")
        fs::copy_file(e.path(), dir / "PARMETER" / e.path().filename(), fs::copy_options::overwrite_existing);
    rt::HeadlessSetup s;
    s.drives['A'] = dir;
    run = std::make_unique<rt::HeadlessRun>(s);

    m.absfile = "TLAPHHS1.PAR";
    m.abselem = "Cu";
    m.nshell = kShellCount;
    const char* scat[kShellCount] = {"O ", "Cu", "O ", "Cu", "Cu", "Cu"};
    for (int j = 1; j <= kShellCount; ++j) {
      m.scat(j) = scat[j - 1];
      m.phase(j) = "SWK25SPH.PAR";
      m.amp(j) = "SWK25AMP.PAR";
    }
    curvefit::TheoryTables& th = m.theory;
    curvefit::LOADABSPH(m.absfile, m.abselem, th.absorber.x, th.absorber.y, th.absorber.s, th.absorber.h,
                        th.absorber.n, -1);
    for (std::int16_t j = 1; j <= kShellCount; ++j) {
      curvefit::LOADPHASE(m.phase(j), m.scat(j), th.phase.x, th.phase.y, th.phase.s, th.phase.h, th.phase.n(j), j);
      curvefit::LOADAMP(m.amp(j), m.scat(j), th.amp.x, th.amp.y, th.amp.s, th.amp.h, th.amp.n(j), j);
    }
    k.redim(1, kPoints);
    obs.redim(1, kPoints);
    for (int i = 1; i <= kPoints; ++i) k(i) = 3.0f + 0.035f * static_cast<float>(i - 1);
    // The data: the model at the true parameters.
    Shells(0.0f);
    rt::Array<float> X;
    rt::Array<std::int16_t> cond;
    std::int16_t npara = 0;
    curvefit::TOINTERNAL(m.tables, kShellCount, X, cond, npara);
    rt::Array<float> f(kPoints), res(kPoints);
    lsq::Matrix d(kPoints, npara);
    std::int16_t lc = -1;
    curvefit::MODELFN(m, lc, npara, kPoints, X, k, obs, f, res, d, cond);
    obs = f;
    curvefit::TODISPLAY(m.tables, kShellCount, X, npara);
  }
  ~Setup() {
    run.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // The six shells in display form, all parameters free, off the truth by
  // the fraction off.
  void Shells(float off) {
    const float p[kShellCount][6] = {
        {1.95f, 6.0f, 0.30f, 0.060f, 2.0f, 0.5f},  {2.55f, 11.0f, 0.28f, 0.085f, 1.0f, 1.0f},
        {3.10f, 5.0f, 0.30f, 0.090f, 0.5f, 0.0f},  {3.61f, 5.5f, 0.30f, 0.100f, 1.5f, 0.5f},
        {4.42f, 20.0f, 0.35f, 0.110f, -1.0f, 0.0f}, {5.10f, 9.0f, 0.35f, 0.120f, 0.0f, 1.0f},
    };
    for (int j = 1; j <= kShellCount; ++j)
      for (int c = 0; c < 6; ++c) {
        curvefit::SHELLPAR& r = m.tables[c](j);
        r.init = p[j - 1][c] * (1.0f + (c == 0 ? 0.2f : 1.0f) * off * (j % 2 == 0 ? 1.0f : -1.0f));
        r.cond = curvefit::kFree;
        r.link = 0;
      }
  }

  fs::path dir;
  std::unique_ptr<rt::HeadlessRun> run;
  curvefit::ShellModel m;
  rt::Array<float> k, obs;
};

Setup& Shared() {
  static Setup s;
  return s;
}

void Evaluation(benchmark::State& state, std::int16_t lcalcd) {
  Setup& s = Shared();
  s.Shells(0.01f);
  rt::Array<float> X;
  rt::Array<std::int16_t> cond;
  std::int16_t npara = 0;
  curvefit::TOINTERNAL(s.m.tables, kShellCount, X, cond, npara);
  rt::Array<float> f(kPoints), res(kPoints);
  lsq::Matrix d(kPoints, npara);
  for (auto _ : state) {
    std::int16_t lc = lcalcd;
    curvefit::MODELFN(s.m, lc, npara, kPoints, X, s.k, s.obs, f, res, d, cond);
    benchmark::DoNotOptimize(f.data());
    benchmark::DoNotOptimize(d.col(1));
  }
  curvefit::TODISPLAY(s.m.tables, kShellCount, X, npara);
  state.counters["parameters"] = npara;
}

void BM_ModelWithDerivatives(benchmark::State& state) { Evaluation(state, 0); }
BENCHMARK(BM_ModelWithDerivatives)->Unit(benchmark::kMicrosecond);

void BM_ModelValuesOnly(benchmark::State& state) { Evaluation(state, -1); }
BENCHMARK(BM_ModelValuesOnly)->Unit(benchmark::kMicrosecond);

void BM_SixShellFit(benchmark::State& state) {
  Setup& s = Shared();
  lsq::NowhereIo io;
  long calls = 0, fits = 0;
  std::int16_t code = 0;
  for (auto _ : state) {
    s.Shells(0.05f);
    rt::Array<float> X;
    rt::Array<std::int16_t> cond;
    std::int16_t npara = 0;
    curvefit::TOINTERNAL(s.m.tables, kShellCount, X, cond, npara);
    rt::Array<std::string> named(kPoints), namex(npara);
    rt::Array<float> fsig(kPoints), fcal(kPoints), sigx(npara), stx(npara), tolx(npara);
    curvefit::PARNAMES(s.m.tables, kShellCount, namex);
    float rss = 0.0f;
    lsq::ResetEngine();
    lsq::NLLSFIT("EXAFS Curve-Fitting  Data File BENCH.CHI", named, s.obs, fsig, fcal, s.k, 1, kPoints, namex, X, cond,
                 sigx, stx, tolx, npara, 1.0f, 2, 4, 3, 5, 0, 80, rss, code, curvefit::BindModel(s.m), io);
    curvefit::TODISPLAY(s.m.tables, kShellCount, X, npara);
    calls += lsq::LastFit().model_calls;
    ++fits;
  }
  // How far the fitted distances ended from the true ones (Angstrom).
  const float truth_r[kShellCount] = {1.95f, 2.55f, 3.10f, 3.61f, 4.42f, 5.10f};
  double worst = 0.0;
  for (int j = 1; j <= kShellCount; ++j)
    worst = std::max(worst, static_cast<double>(std::abs(s.m.tables[curvefit::kColR](j).value - truth_r[j - 1])));
  state.counters["dR_max"] = worst;
  state.counters["model_calls"] = fits > 0 ? static_cast<double>(calls) / static_cast<double>(fits) : 0.0;
  state.counters["code"] = code;
}
BENCHMARK(BM_SixShellFit)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
