// The picture files of a snapshot: the picture by palette entries is the
// composed RGBA picture dot for dot, and the PNG written from it reads back as
// that picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc98/frontend/snapshot.h"
#include "pc98/machine.h"
#include "pc98/sjistext.h"
#include "tests/support/picture.h"

namespace {

using pc98::Machine;
using pc98::literals::operator""_sj;

// Graphics in all 16 colours (vertical stripes of every width below 16 dots,
// so that stripes start and end inside byte columns), text in every
// attribute (colours, reverse, blinking) with ANK and kanji, the cursor, the
// label row; rows 12 and 13 left blank.
void FillScreen(Machine& m) {
  pc98::Graphics& g = m.graphics();
  int x = 0;
  for (int w = 1; x < Machine::kFrameWidth; w = w % 15 + 1)
    for (int k = 0; k < w && x < Machine::kFrameWidth; ++k, ++x)
      g.Line(static_cast<float>(x), 0.0f, static_cast<float>(x), 399.0f, (x + w) % 16);
  pc98::TextScreen& t = m.text();
  for (int row = 1; row <= 24; ++row) {
    if (row == 12 || row == 13) continue;
    t.Locate(row, 1);
    t.SetColour((row * 3) % 32);
    m.Print("Cu K 12.5 漢字の試験 Å"_sj);
    t.SetColour((row * 5 + 1) % 32);
    m.Print(" ABC 0.00123 χ(k)"_sj);
  }
  for (int n = 1; n <= 10; ++n) t.SetKeyText(n, "KEY" + std::to_string(n));
  t.ShowKeyRow(true);
  t.Locate(5, 30);
  t.SetCursorVisible(true);
}

// The whole picture by palette entries, a text row at a time.
std::vector<std::uint8_t> Entries(const Machine& m, bool blink) {
  std::vector<std::uint8_t> entries(Machine::kFramePixels, 0xEE);
  for (int row = 1; row <= 25; ++row)
    m.ComposeIndexed(row,
                     std::span<std::uint8_t, Machine::kBandPixels>(
                         entries.data() + static_cast<std::size_t>(row - 1) * Machine::kBandPixels, Machine::kBandPixels),
                     blink);
  return entries;
}

TEST(Snapshot, EntriesAreTheComposedColoursAndTheGraphicsDots) {
  Machine m;
  FillScreen(m);
  for (const bool blink : {true, false}) {
    SCOPED_TRACE(blink ? "blinking text shown" : "blinking text hidden");
    std::vector<std::uint32_t> rgba(Machine::kFramePixels);
    m.Compose(std::span<std::uint32_t, Machine::kFramePixels>(rgba.data(), rgba.size()), blink);
    const std::vector<std::uint8_t> entries = Entries(m, blink);
    int wrong = 0;
    for (std::size_t i = 0; i < rgba.size(); ++i)
      if (entries[i] > 15 || Machine::PaletteColour(entries[i]) != rgba[i]) ++wrong;
    EXPECT_EQ(wrong, 0);
    // Where no text stands the dots are the graphics' own.
    wrong = 0;
    for (int y = 11 * 16; y < 13 * 16; ++y)
      for (int x = 0; x < Machine::kFrameWidth; ++x)
        if (entries[static_cast<std::size_t>(y * Machine::kFrameWidth + x)] != m.graphics().Dot(x, y)) ++wrong;
    EXPECT_EQ(wrong, 0);
  }
  m.graphics().Show(false);
  EXPECT_EQ(Entries(m, true)[static_cast<std::size_t>(12 * 16 * Machine::kFrameWidth + 100)], 0);  // hidden: black
  std::vector<std::uint8_t> band(Machine::kBandPixels);
  EXPECT_THROW(m.ComposeIndexed(26, std::span<std::uint8_t, Machine::kBandPixels>(band.data(), band.size())),
               std::out_of_range);
}

TEST(Snapshot, ThePictureReadsBackAsTheComposedScreen) {
  Machine m;
  FillScreen(m);
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / ("pc98_snapshot_" + std::to_string(::getpid()));
  pc98::WriteSnapshot(m, dir, "busy");
  std::vector<std::uint32_t> rgba(Machine::kFramePixels);
  m.Compose(std::span<std::uint32_t, Machine::kFramePixels>(rgba.data(), rgba.size()), true);
  const testsupport::Picture p = testsupport::ReadPng(dir / "busy.png");
  std::filesystem::remove_all(dir);
  ASSERT_EQ(p.w, Machine::kFrameWidth);
  ASSERT_EQ(p.h, Machine::kFrameHeight);
  int wrong = 0;
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      const std::uint32_t c = rgba[static_cast<std::size_t>(y * p.w + x)];
      const auto& px = p.at(x, y);
      if (px[0] != (c & 0xFF) || px[1] != (c >> 8 & 0xFF) || px[2] != (c >> 16 & 0xFF)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
