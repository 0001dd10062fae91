// bench-links: lsq runtime
//
// The least-squares engine: the whole NIST StRD set (27 problems from both
// starts, Lcycle 5), each of its fits, and a six-shell job of the fitting
// programs' size (36 parameters, 400 points, analytic derivatives) with its
// listing going nowhere (not even formatted), formatted and dropped, and kept
// as text at 136 columns.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "lsq/nllsfit.h"
#include "tests/lsq/nist_models.h"
#include "tests/lsq/shell_model.h"

namespace {

std::filesystem::path NistDir() { return std::filesystem::path(SUITE_SHARED_DATA) / "nist"; }

const std::vector<nist::Problem>& Problems() {
  static const std::vector<nist::Problem> all = [] {
    std::vector<nist::Problem> v;
    if (!std::filesystem::is_directory(NistDir())) return v;
    for (const std::string& name : nist::Names())
      v.push_back(nist::Read((NistDir() / (name + ".dat")).string(), name));
    return v;
  }();
  return all;
}

void BM_NistAll(benchmark::State& state) {
  const auto& all = Problems();
  if (all.empty()) {
    state.SkipWithError("NIST data not found beside the checkout");
    return;
  }
  lsq::NowhereIo io;
  long fits = 0;
  for (auto _ : state) {
    for (const nist::Problem& pr : all)
      for (int start = 1; start <= 2; ++start) {
        lsq::ResetEngine();
        benchmark::DoNotOptimize(nist::Fit(pr, start, io));
        ++fits;
      }
  }
  state.counters["fits"] = benchmark::Counter(static_cast<double>(fits), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NistAll)->Unit(benchmark::kMillisecond);

void NistOne(benchmark::State& state, std::size_t index, int start) {
  const auto& all = Problems();
  if (index >= all.size()) {
    state.SkipWithError("NIST data not found beside the checkout");
    return;
  }
  lsq::NowhereIo io;
  int cycles = 0, code = 0;
  for (auto _ : state) {
    lsq::ResetEngine();
    const nist::Outcome o = nist::Fit(all[index], start, io);
    cycles = o.cycles;
    code = o.code;
  }
  state.counters["cycles"] = cycles;
  state.counters["code"] = code;
}

// Drops every line, but after the engine formatted it.
class DropIo : public lsq::Io {
 public:
  int OpenScreen() override { return 1; }
  void CloseScreen(int) override {}
  void PrintLine(int, std::string_view line) override { benchmark::DoNotOptimize(line.data()); }
  void ShowLine(std::string_view) override {}
  long FreeMemory() const override { return 64L * 1024 * 1024; }
  std::string Date() const override { return "01-01-1990"; }
  std::string Time() const override { return "00:00:00"; }
};

void BM_SixShells(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));  // 0 nowhere, 1 formatted and dropped, 2 text
  shells::Fit f;
  lsq::NowhereIo nowhere;
  DropIo drop;
  lsq::TextIo text;
  text.MarkOpen(5);
  std::size_t bytes = 0;
  for (auto _ : state) {
    lsq::ResetEngine();
    if (mode == 0) f.Run(nowhere);
    if (mode == 1) f.Run(drop, 5, 136);
    if (mode == 2) {
      text.Clear();
      f.Run(text, 5, 136);
      bytes = text.Channel(5).size();
    }
    benchmark::DoNotOptimize(f.rss);
  }
  state.counters["code"] = f.code;
  state.counters["cycles"] = lsq::LastFit().icycle;
  state.counters["model_calls"] = static_cast<double>(lsq::LastFit().model_calls);
  if (mode == 2) state.counters["listing_bytes"] = static_cast<double>(bytes);
  state.SetLabel(mode == 0 ? "listing nowhere" : mode == 1 ? "formatted, dropped" : "text, 136 columns");
}
BENCHMARK(BM_SixShells)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
  const auto names = nist::Names();
  for (std::size_t i = 0; i < names.size(); ++i)
    for (int start = 1; start <= 2; ++start)
      benchmark::RegisterBenchmark(("BM_Nist/" + names[i] + "/" + std::to_string(start)).c_str(),
                                   NistOne, i, start)
          ->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
