// bench-links: dos
// Folders with many long host names: the DOS names of a whole folder (the
// alias numbering) and the open of one file in it, which maps the folder
// again.  Names share one stem, as a measurement series does
// ("Sample data 0001.xas" ...).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dos/detail/names.h"
#include "dos/dos.h"
#include "dos/hostdrive.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> SeriesNames(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("Sample data " + std::to_string(100000 + i) + ".xas");
  return names;
}

void BM_MapDirectory(benchmark::State& state) {
  const auto names = SeriesNames(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(dos::detail::MapDirectory(names));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MapDirectory)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// The open of the last file of the series by its alias in a host folder.
void BM_OpenInLongNameFolder(benchmark::State& state) {
  std::string tmpl = (fs::temp_directory_path() / "dos-bench-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const fs::path dir = tmpl;
  const int n = static_cast<int>(state.range(0));
  for (const auto& name : SeriesNames(n)) std::ofstream(dir / name) << "x";
  dos::Dos d;
  d.Mount('B', std::make_unique<dos::HostDrive>(dir));
  const std::string last = "B:\\" + dos::detail::MapDirectory(SeriesNames(n)).back().dos;
  for (auto _ : state) {
    auto f = d.Open(last, dos::OpenMode::kInput);
    if (!f) {
      state.SkipWithError(("cannot open " + last).c_str());
      break;
    }
    (void)f->Close();
  }
  state.SetComplexityN(state.range(0));
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_OpenInLongNameFolder)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
