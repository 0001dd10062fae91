// bench-links: curvefit_variant curvefit lsq spectrum library runtime pc98_frontend
//
// The fitting core: one model evaluation with derivatives for six shells on
// 400 points (36 free parameters), the same with values only, and a whole
// six-shell fit through the engine with its listing going nowhere.  The
// theory tables are the shipped ones (data/PARMETER), read through the real
// loaders in a headless run.
//
// Then the first-shell fit of a measured spectrum: the room-temperature Cu
// foil of ../shared/data made into a chi file by the spectrum program
// (mkxas, then qevomir headless with every choice as offered), fitted with
// one Cu shell as the fitting job runs it (the tables converted, the theory
// loaded from its files, the engine with the job's arguments and its
// protocol on the screen, the values converted back), on the FEFF path file
// feff0001.dat and on the shipped tables; and the whole headless koru
// replay of that fit as one process (wall time; peak_rss_MB is the child's
// peak resident memory from wait4).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "curvefit-variant/kov.h"
#include "curvefit/chidata.h"
#include "curvefit/feffset.h"
#include "curvefit/lsqio.h"
#include "curvefit/model.h"
#include "curvefit/shellpar.h"
#include "curvefit/tables.h"
#include "library/chihdr.h"
#include "library/theory.h"
#include "lsq/nllsfit.h"
#include "runtime/channels.h"
#include "runtime/headless.h"
#include "tests/support/shared_data.h"
#include "tests/support/spawn.h"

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

// ---------------------------------------------------------------------------
// The Cu foil's first shell

#if defined(BENCH_KORU) && defined(BENCH_QEVOMIR) && defined(BENCH_MKXAS)

using testsupport::Spawn;

// The drives of the Cu foil's fit, made once: A: with the shipped tables and
// feff0001.dat as FEFF0001.DAT in \PARMETER\, B: with CURT.CHI written by
// qevomir.  error says why it could not be made.
struct CuFoil {
  CuFoil() {
    if (!testsupport::HaveSharedData()) {
      error = "reference data not found at " + testsupport::SharedData().string() +
              " (check out ../shared beside the project to run this benchmark)";
      return;
    }
    dir = fs::temp_directory_path() / ("koru-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "A" / "PARMETER");
    fs::create_directories(dir / "B");
    fs::create_directories(dir / "qev" / "A");
    for (const auto& e : fs::directory_iterator(fs::path(SUITE_SOURCE_DIR) / "data" / "PARMETER"))
      if (e.path().extension() == ".PAR")
        fs::copy_file(e.path(), dir / "A" / "PARMETER" / e.path().filename(), fs::copy_options::overwrite_existing);
    fs::copy_file(testsupport::SharedData() / "feff" / "feff0001.dat", dir / "A" / "PARMETER" / "FEFF0001.DAT",
                  fs::copy_options::overwrite_existing);
    const fs::path qev = dir / "qev";
    if (Spawn({BENCH_MKXAS, (testsupport::SharedData() / "spectra" / "cu_metal_rt.xdi").string(),
               (dir / "B" / "CURT.XAS").string(), "--mu", "4"},
              {"PATH=/usr/bin:/bin"}, qev) != 0) {
      error = "mkxas could not make CURT.XAS";
      return;
    }
    std::ofstream(qev / "keys.txt") << "{F9}{RET}Cu{RET}{ESC}QQ*END{RET}\n";
    if (Spawn({BENCH_QEVOMIR, "--display=headless", "--keys=" + (qev / "keys.txt").string(), "--", "CURT"},
              Env(qev / "A"), qev) != 0 ||
        !fs::exists(dir / "B" / "CURT.CHI")) {
      error = "qevomir did not write CURT.CHI";
      return;
    }
    fs::remove(dir / "B" / "CURT.XAN");
    fs::remove(dir / "B" / "CURT.FT");
  }
  ~CuFoil() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  // The environment of a headless program on these drives (A: the given
  // system disk).
  std::vector<std::string> Env(const fs::path& a) const {
    return {"PATH=/usr/bin:/bin",
            "HOME=" + dir.string(),
            "QEV_CONFIG=/dev/null",
            "QEV_DRIVE_A=" + a.string(),
            "QEV_DRIVE_B=" + (dir / "B").string(),
            "QEV_PRINTER=" + (dir / "printer.out").string(),
            "QEV_PRNLEN=80",
            "QEV_PRNCTRL=ESC/P"};
  }

  fs::path dir;
  std::string error;
};

CuFoil& Foil() {
  static CuFoil f;
  return f;
}

// The shell of the fit in display form, as the job's editor leaves it: R
// 2.55, B, the third parameter (KORU's eta 0.3, KOV's lambda), sigma 0.08,
// dE0 0 free, the sixth (C3, phi0) 0 constant.  B keeps the condition of
// a new shell: free in KORU, constant in KOV (whose damping exp(-2R/lambda)
// does not depend on k, so that B and lambda cannot both be free).
void FirstShell(const curvefit::ShellForm& form, float b, float third, curvefit::ShellTables& t) {
  form.shelldef(t, 1);
  const float init[curvefit::kColumns] = {2.55f, b, third, 0.08f, 0.0f, 0.0f};
  for (int c = 0; c < curvefit::kColumns; ++c) {
    curvefit::SHELLPAR& r = t[c](1);
    r.init = init[c];
    if (c != curvefit::kColB) r.cond = c == curvefit::kColumns - 1 ? curvefit::kConstant : curvefit::kFree;
    r.link = 0;
  }
}

// One fit as the job runs it, from the shell table to the fitted values, on
// the chi of drive B (k^3-weighted over the whole file, the job's start
// range).  first: the theory files are read again for every fit (the
// loaders' caches cleared), as at a job's first fit; else the loaders find
// them in their caches, as at a fit again with the same choices.
void FirstShellFit(benchmark::State& state, const std::string& absfile, const std::string& phase,
                   const std::string& amp, bool first, const curvefit::ShellForm& form = curvefit::KoruForm(),
                   float b = 8.0f, float third = 0.3f) {
  CuFoil& foil = Foil();
  if (!foil.error.empty()) {
    state.SkipWithError(foil.error.c_str());
    return;
  }
  lib::detail::ResetParfile();
  curvefit::detail::ResetKosub1();
  curvefit::detail::ResetFeffset();
  rt::HeadlessSetup setup;
  setup.drives['A'] = foil.dir / "A";
  setup.drives['B'] = foil.dir / "B";
  rt::HeadlessRun run(setup);

  lib::CHIHDR hdr;
  rt::Array<float> x(curvefit::kMaxChiPoints), k(curvefit::kMaxChiPoints), chi(curvefit::kMaxChiPoints);
  std::int16_t n = 0;
  rt::Open("B:\\CURT.CHI", dos::OpenMode::kBinary, 1);
  if (curvefit::READCHI(hdr, x, chi) != -1) {
    state.SkipWithError("CURT.CHI could not be read");
    return;
  }
  curvefit::PREPDATA(hdr, x, k, chi, n);
  const std::int16_t i1 = 1, i2 = n;

  curvefit::ShellModel m;
  m.nshell = 1;
  m.absfile = absfile;
  m.abselem = hdr.absorber;
  m.scat(1) = "Cu";
  m.phase(1) = phase;
  m.amp(1) = amp;
  std::int16_t code = 0;
  long calls = 0, fits = 0;
  for (auto _ : state) {
    if (first) {
      curvefit::detail::ResetKosub1();
      curvefit::detail::ResetFeffset();
    }
    FirstShell(form, b, third, m.tables);
    rt::Array<float> X;
    rt::Array<std::int16_t> cond;
    std::int16_t npara = 0;
    if (form.to_internal(m.tables, m.nshell, X, cond, npara) != -1) {
      state.SkipWithError("the shell table was refused");
      return;
    }
    rt::Array<std::string> named(i1, i2), namex(npara);
    rt::Array<float> fsig(i1, i2), fcal(i1, i2), sigx(npara), stx(npara), tolx(npara);
    form.parnames(m.tables, m.nshell, namex);
    curvefit::TheoryTables& th = m.theory;
    curvefit::LOADABSPH(m.absfile, m.abselem, th.absorber.x, th.absorber.y, th.absorber.s, th.absorber.h,
                        th.absorber.n, -1);
    curvefit::LOADPHASE(m.phase(1), m.scat(1), th.phase.x, th.phase.y, th.phase.s, th.phase.h, th.phase.n(1), 1);
    curvefit::LOADAMP(m.amp(1), m.scat(1), th.amp.x, th.amp.y, th.amp.s, th.amp.h, th.amp.n(1), 1);
    float rss = 0.0f;
    lsq::ResetEngine();
    curvefit::ChannelIo io;
    lsq::NLLSFIT("EXAFS Curve-Fitting  Data File CURT.CHI", named, chi, fsig, fcal, k, i1, i2, namex, X, cond, sigx,
                 stx, tolx, npara, 1.0f, 2, 4, 3, 5, 0, 80, rss, code, form.bind(m), io);
    form.to_display(m.tables, m.nshell, X, npara);
    calls += lsq::LastFit().model_calls;
    ++fits;
  }
  state.counters["points"] = i2 - i1 + 1;
  state.counters["R"] = m.tables[curvefit::kColR](1).value;
  state.counters["sigma"] = m.tables[curvefit::kColSigma](1).value;
  state.counters["model_calls"] = fits > 0 ? static_cast<double>(calls) / static_cast<double>(fits) : 0.0;
  state.counters["code"] = code;
}

void BM_CuFoilFirstShellFeff(benchmark::State& state) {
  FirstShellFit(state, "FEFF0001.DAT", "FEFF0001.DAT", "FEFF0001.DAT", true);
}
BENCHMARK(BM_CuFoilFirstShellFeff)->Unit(benchmark::kMillisecond);

void BM_CuFoilFirstShellFeffAgain(benchmark::State& state) {
  FirstShellFit(state, "FEFF0001.DAT", "FEFF0001.DAT", "FEFF0001.DAT", false);
}
BENCHMARK(BM_CuFoilFirstShellFeffAgain)->Unit(benchmark::kMillisecond);

void BM_CuFoilFirstShellTables(benchmark::State& state) {
  FirstShellFit(state, "TLAPHHS1.PAR", "SWK25SPH.PAR", "SWK25AMP.PAR", true);
}
BENCHMARK(BM_CuFoilFirstShellTables)->Unit(benchmark::kMillisecond);

// The same first fit with KOV's shell: B constant 16, lambda from 5 for
// eta, phi0 0 for C3.
void BM_CuFoilFirstShellFeffKov(benchmark::State& state) {
  FirstShellFit(state, "FEFF0001.DAT", "FEFF0001.DAT", "FEFF0001.DAT", true, kov::KovForm(), 16.0f, 5.0f);
}
BENCHMARK(BM_CuFoilFirstShellFeffKov)->Unit(benchmark::kMillisecond);

// The same fit through the program as a user drives it, one process per
// iteration: the chi file on the command line, one shell, F (FEFF) for the
// absorber phase and for shell 1 (scatterer Cu) in the table menu, the cells
// typed, f6, a key, f7 and *END.
void BM_KoruReplay(benchmark::State& state) {
  CuFoil& foil = Foil();
  if (!foil.error.empty()) {
    state.SkipWithError(foil.error.c_str());
    return;
  }
  const fs::path keys = foil.dir / "replay.keys";
  std::ofstream(keys) << "{RET}\n"
                         "{UP}{RET}FFEFF0001.DAT{RET}{RET}\n"
                         "{DOWN}{RET}Cu{RET}FFEFF0001.DAT{RET}{RET}{ESC}\n"
                         "{RET}{RET}2.55{RET}\n"
                         "{RIGHT}{RET}{RET}8{RET}\n"
                         "{RIGHT}{RET}{RET}0.3{RET}\n"
                         "{RIGHT}{RET}{RET}0.08{RET}\n"
                         "{RIGHT}{RIGHT}{RET}C0{RET}\n"
                         "{F6}{RET}{F7}*END{RET}\n";
  const std::vector<std::string> argv = {BENCH_KORU, "--display=headless", "--keys=" + keys.string(), "--", "CURT"};
  const std::vector<std::string> env = foil.Env(foil.dir / "A");
  long peak_kb = 0;
  for (auto _ : state) {
    struct rusage use {};
    if (Spawn(argv, env, foil.dir, {}, &use) != 0) {
      state.SkipWithError("koru did not end normally");
      return;
    }
    peak_kb = std::max(peak_kb, use.ru_maxrss);
  }
  state.counters["peak_rss_MB"] = static_cast<double>(peak_kb) / 1024.0;
}
BENCHMARK(BM_KoruReplay)->Unit(benchmark::kMillisecond)->UseRealTime();

#endif

}  // namespace
BENCHMARK_MAIN();
