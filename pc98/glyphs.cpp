// Line glyphs.  Every glyph of the 86A2h.. run fills a 16 x 16 field (the two
// columns it takes on the text screen).  Its arms run from the centre to the
// edges of the field: a light line is one dot thick (column 7 for an up or
// down arm, row 7 for a left or right arm), a heavy line two dots (columns
// 7-8, rows 7-8).  Since every arm reaches the edge on the same centre line,
// corners, edges and crossings of neighbouring cells join without a gap: a
// box line 86AEh 86A2h ... 86B2h over 80 columns is one unbroken line at
// row 7, and 86A4h in the rows below continues its corners' verticals.
// Dashed lines have three or four dashes per field.
//
// Small set: a 5 x 7 figure for the characters the labels use (digits,
// signs, letters; lower-case letters take the upper-case figure); anything
// else shows a small hollow box.

#include "pc98/detail/glyphs.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pc98::detail {

namespace {

// Arms of U+2500 + n: bits 0-1 up, 2-3 right, 4-5 down, 6-7 left (0 none,
// 1 light, 2 heavy); bits 8-11 the dash count (0 solid).
constexpr std::array<std::uint16_t, kLineGlyphs> kArms = {
    0x044, 0x088, 0x011, 0x022, 0x344, 0x388, 0x311, 0x322,  // U+2500
    0x444, 0x488, 0x411, 0x422, 0x014, 0x018, 0x024, 0x028,  // U+2508
    0x050, 0x090, 0x060, 0x0A0, 0x005, 0x009, 0x006, 0x00A,  // U+2510
    0x041, 0x081, 0x042, 0x082, 0x015, 0x019, 0x016, 0x025,  // U+2518
    0x026, 0x01A, 0x029, 0x02A, 0x051, 0x091, 0x052, 0x061,  // U+2520
    0x062, 0x092, 0x0A1, 0x0A2, 0x054, 0x094, 0x058, 0x098,  // U+2528
    0x064, 0x0A4, 0x068, 0x0A8, 0x045, 0x085, 0x049, 0x089,  // U+2530
    0x046, 0x086, 0x04A, 0x08A, 0x055, 0x095, 0x059, 0x099,  // U+2538
    0x056, 0x065, 0x066, 0x096, 0x05A, 0x0A5, 0x069, 0x09A,  // U+2540
    0x0A9, 0x0A6, 0x06A, 0x0AA,                              // U+2548
};

// Dots of a dashed arm along the field: three dashes or four.
constexpr std::uint16_t kDash3 = 0x73CE;
constexpr std::uint16_t kDash4 = 0xEEEE;

constexpr int kCentre = 7;

std::uint16_t Bit(int x) { return static_cast<std::uint16_t>(0x8000u >> x); }

}  // namespace

Glyph LineGlyph(int n) {
  Glyph g{16, 16, {}};
  if (n < 0 || n >= kLineGlyphs) return g;
  const unsigned a = kArms[static_cast<std::size_t>(n)];
  const int up = a & 3, right = (a >> 2) & 3, down = (a >> 4) & 3, left = (a >> 6) & 3;
  const int dashes = static_cast<int>(a >> 8);
  const int vw = std::max(up, down), hw = std::max(left, right);  // thickest line through the centre
  // Rows covered by the horizontal line and columns covered by the vertical
  // line at the centre, so that arms of different weights meet cleanly.
  const int hrow_hi = kCentre + (hw == 2 ? 1 : 0);
  const int vcol_hi = kCentre + (vw == 2 ? 1 : 0);
  auto vertical = [&](int weight, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = kCentre; x < kCentre + weight; ++x) g.rows[static_cast<std::size_t>(y)] |= Bit(x);
  };
  auto horizontal = [&](int weight, int x0, int x1) {
    for (int y = kCentre; y < kCentre + weight; ++y)
      for (int x = x0; x <= x1; ++x) g.rows[static_cast<std::size_t>(y)] |= Bit(x);
  };
  if (dashes) {
    const std::uint16_t mask = dashes == 3 ? kDash3 : kDash4;
    if (hw) {
      for (int y = kCentre; y < kCentre + hw; ++y) g.rows[static_cast<std::size_t>(y)] = mask;
    } else {
      for (int y = 0; y < 16; ++y)
        if (mask & Bit(y)) vertical(vw, y, y);
    }
    return g;
  }
  if (up) vertical(up, 0, hw ? hrow_hi : kCentre);
  if (down) vertical(down, kCentre, 15);
  if (left) horizontal(left, 0, vw ? vcol_hi : kCentre);
  if (right) horizontal(right, kCentre, 15);
  return g;
}

namespace {

struct SmallFigure {
  char c;
  std::string_view rows[7];
};

// clang-format off
constexpr SmallFigure kSmall[] = {
  {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
  {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
  {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
  {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
  {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
  {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
  {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
  {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
  {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
  {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
  {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
  {'.', {".....", ".....", ".....", ".....", ".....", "##...", "##..."}},
  {',', {".....", ".....", ".....", ".....", "##...", ".#...", "#...."}},
  {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
  {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
  {'=', {".....", ".....", "#####", ".....", "#####", ".....", "....."}},
  {'*', {".....", "#.#.#", ".###.", "#####", ".###.", "#.#.#", "....."}},
  {'/', {".....", "....#", "...#.", "..#..", ".#...", "#....", "....."}},
  {':', {".....", "##...", "##...", ".....", "##...", "##...", "....."}},
  {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
  {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
  {'%', {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"}},
  {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
  {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
  {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
  {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},
  {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
  {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
  {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
  {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
  {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
  {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
  {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
  {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
  {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
  {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
  {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
  {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
  {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
  {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
  {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
  {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
  {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
  {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
  {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
  {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
  {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
  {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
};
// clang-format on

std::array<Glyph, 256> BuildSmallSet() {
  Glyph missing{8, 8, {}};
  for (int y = 0; y < 7; ++y) {
    std::uint16_t row = 0;
    for (int x = 1; x <= 5; ++x)
      if (y == 0 || y == 6 || x == 1 || x == 5) row |= Bit(x);
    missing.rows[static_cast<std::size_t>(y)] = row;
  }
  std::array<Glyph, 256> set;
  set.fill(missing);
  for (const SmallFigure& f : kSmall) {
    Glyph g{8, 8, {}};
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 5; ++x)
        if (f.rows[y][static_cast<std::size_t>(x)] == '#') g.rows[static_cast<std::size_t>(y)] |= Bit(x + 1);
    set[static_cast<unsigned char>(f.c)] = g;
    if (f.c >= 'A' && f.c <= 'Z') set[static_cast<unsigned char>(f.c - 'A' + 'a')] = g;
  }
  return set;
}

}  // namespace

const Glyph& SmallGlyph(std::uint8_t b) {
  static const std::array<Glyph, 256> set = BuildSmallSet();
  return set[b];
}

Glyph MissingGlyph(int width) {
  Glyph g{static_cast<std::uint8_t>(width), 16, {}};
  const int right = width - 2;
  for (int y = 1; y <= 14; ++y) {
    std::uint16_t row = 0;
    for (int x = 1; x <= right; ++x)
      if (y == 1 || y == 14 || x == 1 || x == right) row |= Bit(x);
    g.rows[static_cast<std::size_t>(y)] = row;
  }
  return g;
}

}  // namespace pc98::detail
