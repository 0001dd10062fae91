// bench-links: fourier
//
// BELUGO's transform: one pass of the conditions loop on a chi file of 300
// points (integrand with the k grid kept, then with the grid rebuilt for a
// new edge shift), the window and the direct sum onto 501 r points, and a
// whole job on the headless run (start-up, conditions screen, k-range
// screen, transform, FT screen, FT output skipped, end); the pass's sums
// alone from the build FtSums takes and from the kernel before the builds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "fourier/belugo.h"
#include "library/chihdr.h"
#include "runtime/headless.h"
#include "runtime/strings.h"
#include "spectrum/detail/ftsum_kernels.h"
#include "spectrum/qevphio.h"
#include "spectrum/qevphio_screens.h"
#include "tests/spectrum/ftsum_previous.h"

namespace {

struct Pass {
  lib::CHIHDR hdr;
  spectrum::FTHDR ft;
  rt::Array<float> x{2001}, chi_save{2001}, k{2001}, chi{2001}, phase{2001}, r{2001}, re{2001}, im{2001}, F{2001};
  rt::Array<float> peakR{100}, peakA{100};
  Pass() {
    hdr.title = std::string(lib::kChiTitle) + lib::kChiAxisEnergy;
    hdr.title.resize(40, ' ');
    hdr.absorber = "Cu";
    hdr.edge = "K ";
    hdr.n_points = 300;
    hdr.SetSeparators();
    for (int i = 1; i <= 300; ++i) {
      const double kk = 0.52 + 0.05 * (i - 1);
      x(i) = static_cast<float>(kk * kk / 0.2624682);
      chi_save(i) = static_cast<float>(0.5 * std::sin(5.0 * kk + 0.3));
    }
    spectrum::SetField(ft.scatterer, "2");
    spectrum::SetField(ft.amplitude, "*k2");
    ft.dr = 0.01f;
    ft.taper_pct = 20.0f;
    ft.kmin = 3.0f;
    ft.kmax = 14.0f;
  }
  // The integrand (FTPREP), the window and the direct sum.
  std::int16_t Run(std::int16_t& ip, std::int16_t& iq) {
    if (fourier::FTPREP(hdr, ft, x, chi_save, k, chi, phase, ip, iq) != -1) return 0;
    std::int16_t i1 = ip, i2 = iq, np = 0;
    spectrum::FTWINDOW(k, chi, ft.kmin, ft.kmax, ft.taper_pct, i1, i2);
    spectrum::FTDIRECT(ft, 5.0f, k, chi, phase, i1, i2, r, re, im, F, peakR, peakA, np);
    return np;
  }
};

void BM_PassWithTheGridKept(benchmark::State& state) {
  Pass p;
  std::int16_t ip = 0, iq = 0;
  p.Run(ip, iq);
  for (auto _ : state) benchmark::DoNotOptimize(p.Run(ip, iq));
}
BENCHMARK(BM_PassWithTheGridKept)->Unit(benchmark::kMicrosecond);

void BM_PassWithANewEdgeShift(benchmark::State& state) {
  Pass p;
  std::int16_t ip = 0, iq = 0;
  float shift = 0.0f;
  for (auto _ : state) {
    shift = shift == 0.0f ? 1.0f : 0.0f;
    p.ft.de0_ev = shift;
    benchmark::DoNotOptimize(p.Run(ip, iq));
  }
}
BENCHMARK(BM_PassWithANewEdgeShift)->Unit(benchmark::kMicrosecond);

// The sums of one pass (the integrand after the window, 501 r points).
void BM_PassSums(benchmark::State& state, bool previous) {
  Pass p;
  std::int16_t ip = 0, iq = 0;
  if (fourier::FTPREP(p.hdr, p.ft, p.x, p.chi_save, p.k, p.chi, p.phase, ip, iq) != -1) {
    state.SkipWithError("the pass did not prepare");
    return;
  }
  std::int16_t i1 = ip, i2 = iq;
  spectrum::FTWINDOW(p.k, p.chi, p.ft.kmin, p.ft.kmax, p.ft.taper_pct, i1, i2);
  const auto n = static_cast<std::size_t>(i2 - i1 + 1);
  const std::span<const float> k(&p.k(i1), n), y(&p.chi(i1), n), phase(&p.phase(i1), n);
  const long R0 = rt::CInt(p.ft.rmin * 100000.0f), D = rt::CInt(p.ft.dr * 100000.0f);
  std::vector<float> re(501), im(501);
  for (auto _ : state) {
    if (previous)
      ftsum_previous::FtSums(k, y, phase, R0, D, re, im);
    else
      spectrum::FtSums(k, y, phase, R0, D, re, im);
    benchmark::DoNotOptimize(re.data());
  }
  state.counters["terms"] = static_cast<double>(n * re.size());
}
BENCHMARK_CAPTURE(BM_PassSums, previous, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PassSums, chosen, false)->Unit(benchmark::kMicrosecond);

// The whole program on the headless run with a chi file of drive B.
void BM_HeadlessJob(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "belugo-bench";
  std::filesystem::create_directories(dir / "A");
  std::filesystem::create_directories(dir / "B");
  Pass p;
  {
    std::vector<std::uint8_t> file(lib::CHIHDR::kSize + 8 * 300);
    p.hdr.Write(file);
    for (int i = 1; i <= 300; ++i) {
      const float v[2] = {p.x(i), p.chi_save(i)};
      for (int b = 0; b < 2; ++b) {
        std::uint32_t u;
        std::memcpy(&u, &v[b], 4);
        for (int j = 0; j < 4; ++j)
          file[lib::CHIHDR::kSize + 8 * static_cast<std::size_t>(i - 1) + 4 * b + j] = static_cast<std::uint8_t>(u >> (8 * j));
      }
    }
    std::ofstream(dir / "B" / "SYN.CHI", std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                                 static_cast<std::streamsize>(file.size()));
  }
  for (auto _ : state) {
    fourier::detail::ResetBelugo();
    spectrum::detail::ResetPhTables();
    rt::HeadlessSetup setup;
    setup.keys = "SYN{RET}{RET}2{RET}{ESC}AQQ*SKIP{RET}*END{RET}";
    setup.drives['A'] = dir / "A";
    setup.drives['B'] = dir / "B";
    setup.env = {{"DATADIR", "B:"}};
    setup.printer = (dir / "printer.out").string();
    rt::HeadlessRun run(setup);
    if (run.Run(fourier::BELUGO) != 0 || !run.err().empty()) {
      state.SkipWithError("the job did not end normally");
      break;
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessJob)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
