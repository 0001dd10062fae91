// bench-links: pc98 pc98_frontend
// The machine's hot paths: composing one full frame (text over graphics to
// RGBA), which the window does for every picture it shows; writing the
// picture files of a snapshot, which a replay does at every stage; drawing
// pattern lines, which every graph does by the thousand; and reading the
// kanji font file, the larger part of every program's start.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "pc98/font.h"
#include "pc98/frontend/snapshot.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"

namespace {

// A busy screen: every text row filled with ANK and kanji in several
// colours (some reversed, some blinking), the label row shown, the graphics
// covered with lines of all colours.
void FillScreen(pc98::Machine& m) {
  const std::string kanji = "\x8A\xBF\x8E\x9A\x82\xCC\x8E\x8E\x8C\xB1";  // 漢字の試験
  for (int row = 1; row <= 24; ++row) {
    m.text().Locate(row, 1);
    m.text().SetColour(row % 32);
    std::string line;
    while (line.size() < 70) line += kanji + " ABC 12.5";
    m.Print(line.substr(0, 70));
  }
  for (int n = 1; n <= 10; ++n) m.text().SetKeyText(n, "*KEY" + std::to_string(n));
  m.text().ShowKeyRow(true);
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> x(0, 639), y(0, 399), c(1, 7);
  for (int i = 0; i < 2000; ++i)
    m.graphics().Line(static_cast<float>(x(rng)), static_cast<float>(y(rng)), static_cast<float>(x(rng)),
                      static_cast<float>(y(rng)), c(rng));
}

void BM_ComposeFrame(benchmark::State& state) {
  pc98::Machine m;
  FillScreen(m);
  std::vector<std::uint32_t> frame(pc98::Machine::kFramePixels);
  std::span<std::uint32_t, pc98::Machine::kFramePixels> out(frame.data(), frame.size());
  bool blink = true;
  for (auto _ : state) {
    m.Compose(out, blink);
    blink = !blink;
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMicrosecond);

void BM_PatternLines(benchmark::State& state) {
  pc98::Machine m;
  pc98::Graphics& g = m.graphics();
  g.SetViewport(238, 1, 638, 381);
  g.SetWorld(0.0f, -1.0f, 20.0f, 1.0f);
  std::mt19937 rng(2);
  std::uniform_real_distribution<float> wx(-1.0f, 21.0f), wy(-1.2f, 1.2f);
  std::vector<float> pts(4 * 10000);
  for (std::size_t i = 0; i < pts.size(); i += 4) {
    pts[i] = wx(rng);
    pts[i + 1] = wy(rng);
    pts[i + 2] = wx(rng);
    pts[i + 3] = wy(rng);
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < pts.size(); i += 4)
      g.Line(pts[i], pts[i + 1], pts[i + 2], pts[i + 3], 1 + static_cast<int>(i / 4 % 7), 0x6666);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PatternLines)->Unit(benchmark::kMillisecond);

// The picture files of the busy screen (1) and of a blank one (0) as the
// headless frontend writes them at a {SNAP} (the text rows and the PNG), into
// a folder of the temporary directory.
void BM_WriteSnapshot(benchmark::State& state) {
  pc98::Machine m;
  if (state.range(0) != 0) FillScreen(m);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "pc98_bench_snaps";
  for (auto _ : state) {
    // New files each time, as in a replay (replacing a file makes the file
    // system write the new one out at once).
    state.PauseTiming();
    std::filesystem::remove(dir / "busy.txt");
    std::filesystem::remove(dir / "busy.png");
    state.ResumeTiming();
    pc98::WriteSnapshot(m, dir, "busy");
  }
  state.counters["png_bytes"] = static_cast<double>(std::filesystem::file_size(dir / "busy.png"));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteSnapshot)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);  // busy, blank

// unifont_jp.hex read for the glyphs of the JIS character set, as the
// machine's font loads it (the file comes from the page cache).
void BM_ReadKanjiFont(benchmark::State& state) {
  pc98::CodePoints want;
  for (int row = 0x21; row <= 0x7E; ++row)
    for (int cell = 0x21; cell <= 0x7E; ++cell)
      if (char32_t u = pc98::JisToUnicode(static_cast<std::uint16_t>(row << 8 | cell))) want.Add(u);
  const std::string file = std::string(pc98::kDefaultFontDir) + "/unifont_jp.hex";
  std::size_t n = 0;
  for (auto _ : state) {
    std::ifstream in(file);
    if (!in) {
      state.SkipWithError("unifont_jp.hex not found");
      return;
    }
    n = 0;
    pc98::ReadUnifontHex(in, file, want, [&](char32_t, const pc98::Glyph&) { ++n; });
  }
  state.counters["glyphs"] = static_cast<double>(n);
}
BENCHMARK(BM_ReadKanjiFont)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
