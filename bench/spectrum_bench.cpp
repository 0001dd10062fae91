// bench-links: spectrum mkxas_lib
//
// The spectrum analysis: the whole automatic pass on the Cu foil (background,
// edge, normalisation, extraction, transform) and the direct transform alone
// (400 k points, 501 r points); the transform's sums alone from each build
// (one per instruction set) and from the kernel before the builds, on the
// same data and on the Cu foil's integrand.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "runtime/strings.h"
#include "spectrum/detail/ftsum_kernels.h"
#include "spectrum/qevsub.h"
#include "tests/spectrum/ftsum_previous.h"
#include "tests/support/shared_data.h"
#include "tools/mkxas/mkxas.h"

namespace {

using namespace spectrum;

struct Foil {
  bool ok = false;
  SPECHDR hdr;
  rt::Array<SCANBLK> blocks{10};
  rt::Array<float> angle{2001}, lambda{2001}, E{2001}, mu{2001};
  double c = 0;
  Foil() {
    const auto path = testsupport::SharedData() / "spectra" / "cu_metal_rt.xdi";
    const auto par = testsupport::SourceDir() / "data" / "PARMETER" / "VICTOREN.PAR";
    if (!std::filesystem::exists(path) || !std::filesystem::exists(par)) return;
    const auto cols = mkxas::ReadColumns(path.string());
    std::vector<double> e, m;
    for (const auto& row : cols.rows) e.push_back(row[0]), m.push_back(row[3]);
    const auto img = mkxas::XasImage(mkxas::OptionsFromMeta(cols, {}), e, m);
    if (ParseSpec(img, hdr, blocks, angle, lambda, E, mu).status != SpecStatus::kRead) return;
    std::ifstream f(par, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    std::string sym = hdr.absorber;
    VictCache cache;
    const VictResult v = VICTPAR(sym, hdr.edge, cache, [&] { return s.str(); });
    c = v.c;
    ok = v.status == VictStatus::kOk;
  }
};

// The conditions of the automatic road on the foil: a measured spectrum,
// the foil's Victoreen ratio, 11 smoothing points.
CONDREC Conditions(const Foil& foil) {
  CONDREC cond;
  CONDSTART(cond);
  cond.MEASURED = -1;
  cond.VICRATIO = foil.c;
  cond.SPOINT = 11;
  return cond;
}

// The transform of k^3 chi without corrections, 0.01 A apart.
FTHDR FtHeader(const SPECHDR& hdr) {
  FTHDR ft;
  SetField(ft.absorber, hdr.absorber);
  SetField(ft.edge, hdr.edge);
  SetField(ft.scatterer, "3");
  SetField(ft.amplitude, "*k3");
  ft.dr = 0.01f;
  return ft;
}

void BM_WholeAnalysisCuFoil(benchmark::State& state) {
  static const Foil foil;
  if (!foil.ok) {
    state.SkipWithError("reference spectrum or VICTOREN.PAR not found");
    return;
  }
  rt::Array<float> E(2001), mu(2001), k(2001), chi(2001), r(2001), re(2001), im(2001), mag(2001);
  PhAmpTables tables;
  for (auto _ : state) {
    SPECHDR hdr = foil.hdr;
    E = foil.E;
    mu = foil.mu;
    CONDREC cond = Conditions(foil);
    std::int16_t N = hdr.np;
    const BkgRun bk = BkgNormAuto(hdr, cond, foil.lambda, E, mu, N);
    const ExtrResult ex = ChiExtrAuto(cond, hdr.e0_ev, E, mu, k, chi, bk.chistart, N);
    FTHDR ft = FtHeader(hdr);
    const FtResult fr = FtStageAuto(ft, cond, tables, nullptr, E, k, chi, r, re, im, mag, N);
    benchmark::DoNotOptimize(fr.peakR(1));
    benchmark::DoNotOptimize(ex.passes);
  }
}
BENCHMARK(BM_WholeAnalysisCuFoil)->Unit(benchmark::kMillisecond);

// The whole analysis again, each stage timed: where the time of one spectrum
// goes (microseconds per analysis in the counters).
void BM_WholeAnalysisCuFoilByStage(benchmark::State& state) {
  static const Foil foil;
  if (!foil.ok) {
    state.SkipWithError("reference spectrum or VICTOREN.PAR not found");
    return;
  }
  using Clock = std::chrono::steady_clock;
  rt::Array<float> E(2001), mu(2001), k(2001), chi(2001), r(2001), re(2001), im(2001), mag(2001);
  PhAmpTables tables;
  double t_bkg = 0, t_extr = 0, t_ft = 0;
  auto us = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
  };
  for (auto _ : state) {
    SPECHDR hdr = foil.hdr;
    E = foil.E;
    mu = foil.mu;
    CONDREC cond = Conditions(foil);
    std::int16_t N = hdr.np;
    const auto t0 = Clock::now();
    const BkgRun bk = BkgNormAuto(hdr, cond, foil.lambda, E, mu, N);
    const auto t1 = Clock::now();
    const ExtrResult ex = ChiExtrAuto(cond, hdr.e0_ev, E, mu, k, chi, bk.chistart, N);
    const auto t2 = Clock::now();
    FTHDR ft = FtHeader(hdr);
    const FtResult fr = FtStageAuto(ft, cond, tables, nullptr, E, k, chi, r, re, im, mag, N);
    const auto t3 = Clock::now();
    t_bkg += us(t0, t1);
    t_extr += us(t1, t2);
    t_ft += us(t2, t3);
    benchmark::DoNotOptimize(fr.peakR(1));
    benchmark::DoNotOptimize(ex.passes);
  }
  state.counters["background_us"] = benchmark::Counter(t_bkg, benchmark::Counter::kAvgIterations);
  state.counters["extraction_us"] = benchmark::Counter(t_extr, benchmark::Counter::kAvgIterations);
  state.counters["transform_us"] = benchmark::Counter(t_ft, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeAnalysisCuFoilByStage)->Unit(benchmark::kMillisecond);

// The transform's data: 400 k points, r 0 to 5 in steps of 0.01.
struct TransformData {
  static constexpr int n = 400;
  rt::Array<float> k{n}, y{n}, phase{n};
  TransformData() {
    for (int i = 1; i <= n; ++i) {
      k(i) = 2.0f + 0.04f * i;
      y(i) = std::sin(5.1f * k(i)) * k(i) * 0.04f;
      phase(i) = -3.1415927f + 0.1f * k(i);
    }
  }
};

void BM_TransformAlone(benchmark::State& state) {
  static const TransformData d;
  rt::Array<float> r(2001), re(2001), im(2001), mag(2001), pr(100), pa(100);
  FTHDR h;
  h.rmin = 0.0f;
  h.dr = 0.01f;
  std::int16_t np = 0;
  for (auto _ : state) {
    FTDIRECT(h, 5.0f, d.k, d.y, d.phase, 1, d.n, r, re, im, mag, pr, pa, np);
    benchmark::DoNotOptimize(mag(250));
  }
  state.counters["r_points"] = h.nr;
}
BENCHMARK(BM_TransformAlone)->Unit(benchmark::kMillisecond);

// For comparison, the sums as they were formed before the rotation kernel:
// the angle in single precision and one sincosf per term (the same grid,
// sums and magnitude; no peak list).
void BM_TransformAloneSincosPerTerm(benchmark::State& state) {
  static const TransformData d;
  rt::Array<float> r(2001), re(2001), im(2001), mag(2001);
  const long nR = 501, D = 1000;
  const float* kp = d.k.data();
  const float* yp = d.y.data();
  const float* pp = d.phase.data();
  for (auto _ : state) {
    for (int j = 1; j <= nR; ++j) {
      r(j) = static_cast<float>(static_cast<double>(static_cast<long>(j - 1) * D) / 100000.0);
      const float t = 2.0f * r(j);
      float sre = 0.0f, sim = 0.0f;
      for (int i = 0; i < d.n; ++i) {
        float s, c;
        ::sincosf(kp[i] * t + pp[i], &s, &c);
        sre += yp[i] * c;
        sim += yp[i] * s;
      }
      re(j) = 0.5641896f * sre;
      im(j) = 0.5641896f * sim;
      mag(j) = std::sqrt(re(j) * re(j) + im(j) * im(j));
    }
    benchmark::DoNotOptimize(mag(250));
  }
  state.counters["r_points"] = static_cast<double>(nR);
}
BENCHMARK(BM_TransformAloneSincosPerTerm)->Unit(benchmark::kMillisecond);

// The transform's sums alone (no grid, magnitude or peaks) from one build,
// or from the previous kernel (no build named).
struct Sums {
  std::vector<float> k, y, phase;
  long R0 = 0, D = 1000;
  std::size_t nR = 0;
};

void TimeSums(benchmark::State& state, const Sums& in, std::optional<detail::FtKernel> kernel) {
  if (in.nR == 0) {
    state.SkipWithError("reference spectrum or VICTOREN.PAR not found");
    return;
  }
  if (kernel && !detail::FtKernelRuns(*kernel)) {
    state.SkipWithError("this processor does not run the build");
    return;
  }
  std::vector<float> re(in.nR), im(in.nR);
  for (auto _ : state) {
    if (kernel)
      detail::FtSumsWith(*kernel, in.k, in.y, in.phase, in.R0, in.D, re, im);
    else
      ftsum_previous::FtSums(in.k, in.y, in.phase, in.R0, in.D, re, im);
    benchmark::DoNotOptimize(re.data());
  }
  state.counters["terms"] = static_cast<double>(in.k.size() * in.nR);
}

void BM_TransformSums(benchmark::State& state, std::optional<detail::FtKernel> kernel) {
  static const Sums in = [] {
    static const TransformData d;
    Sums s;
    s.k.assign(d.k.data(), d.k.data() + d.n);
    s.y.assign(d.y.data(), d.y.data() + d.n);
    s.phase.assign(d.phase.data(), d.phase.data() + d.n);
    s.nR = 501;
    return s;
  }();
  TimeSums(state, in, kernel);
}

// The Cu foil's integrand as the automatic analysis hands it to the sums
// (k^3 chi, windowed, no phase correction; r 0 to 5 by 0.01).
void BM_TransformSumsCuFoil(benchmark::State& state, std::optional<detail::FtKernel> kernel) {
  static const Sums in = [] {
    Sums s;
    static const Foil foil;
    if (!foil.ok) return s;
    rt::Array<float> E = foil.E, mu = foil.mu, k(2001), chi(2001), r(2001), re(2001), im(2001), mag(2001);
    PhAmpTables tables;
    SPECHDR hdr = foil.hdr;
    CONDREC cond = Conditions(foil);
    std::int16_t N = hdr.np;
    const BkgRun bk = BkgNormAuto(hdr, cond, foil.lambda, E, mu, N);
    ChiExtrAuto(cond, hdr.e0_ev, E, mu, k, chi, bk.chistart, N);
    FTHDR ft = FtHeader(hdr);
    const FtResult fr = FtStageAuto(ft, cond, tables, nullptr, E, k, chi, r, re, im, mag, N);
    if (fr.status != FtStatus::kOk) return s;
    for (int i = fr.i1; i <= fr.i2; ++i) {
      s.k.push_back(k(i));
      s.y.push_back(chi(i));
      s.phase.push_back(fr.phase(i));
    }
    s.R0 = rt::CInt(ft.rmin * 100000.0f);
    s.D = rt::CInt(ft.dr * 100000.0f);
    s.nR = static_cast<std::size_t>(ft.nr);
    return s;
  }();
  TimeSums(state, in, kernel);
}

using detail::FtKernel;
#define SUMS_BENCHMARKS(fn)                                                                     \
  BENCHMARK_CAPTURE(fn, previous, std::nullopt)->Unit(benchmark::kMillisecond);                 \
  BENCHMARK_CAPTURE(fn, portable, FtKernel::kPortable)->Unit(benchmark::kMillisecond);          \
  BENCHMARK_CAPTURE(fn, avx2, FtKernel::kAvx2)->Unit(benchmark::kMillisecond);                  \
  BENCHMARK_CAPTURE(fn, avx2fma, FtKernel::kAvx2Fma)->Unit(benchmark::kMillisecond);            \
  BENCHMARK_CAPTURE(fn, avx512, FtKernel::kAvx512)->Unit(benchmark::kMillisecond)
SUMS_BENCHMARKS(BM_TransformSums);
SUMS_BENCHMARKS(BM_TransformSumsCuFoil);

}  // namespace

BENCHMARK_MAIN();
