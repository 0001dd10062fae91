#include "pc98/machine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <stdexcept>
#include <string>

namespace pc98 {

namespace {

constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return r | g << 8 | b << 16 | 0xFFu << 24;
}

// Colours 0-7 at full strength (bit 0 blue, bit 1 green, bit 2 red); 8-15,
// which the suite does not use, a dark grey and the half-strength hues.
constexpr std::array<std::uint32_t, 16> kPalette = {
    Rgb(0, 0, 0),       Rgb(0, 0, 255),     Rgb(0, 255, 0),     Rgb(0, 255, 255),
    Rgb(255, 0, 0),     Rgb(255, 0, 255),   Rgb(255, 255, 0),   Rgb(255, 255, 255),
    Rgb(85, 85, 85),    Rgb(0, 0, 128),     Rgb(0, 128, 0),     Rgb(0, 128, 128),
    Rgb(128, 0, 0),     Rgb(128, 0, 128),   Rgb(128, 128, 0),   Rgb(128, 128, 128),
};

// Eight entries in lanes (lane d at bits 8 d) stored as eight bytes, lane d
// at px[d].
inline void StoreLanes(std::uint8_t* px, std::uint64_t lanes) {
  if constexpr (std::endian::native == std::endian::big) lanes = __builtin_bswap64(lanes);
  std::memcpy(px, &lanes, sizeof lanes);
}

inline std::uint64_t LoadLanes(const std::uint8_t* px) {
  std::uint64_t lanes;
  std::memcpy(&lanes, px, sizeof lanes);
  if constexpr (std::endian::native == std::endian::big) lanes = __builtin_bswap64(lanes);
  return lanes;
}

}  // namespace

Machine::Machine(const MachineConfig& config) : font_(Font::Load(config.font_dir)), chars_(font_) {
  text_.SetBell([this] { Beep(); });
}

void Machine::Beep() {
  ++beeps_;
  if (frontend_) frontend_->Beep(*this);
}

void Machine::Pump() {
  if (frontend_) frontend_->Pump(*this, Frontend::PumpMode::kPoll);
}

KeyEvent Machine::WaitKey() {
  for (;;) {
    if (auto k = keyboard_.Pop()) return *k;
    if (!frontend_) throw std::logic_error("pc98: waiting for a key without a frontend");
    frontend_->Pump(*this, Frontend::PumpMode::kWait);
  }
}

std::optional<KeyEvent> Machine::PollKey() {
  Pump();
  return keyboard_.Pop();
}

std::chrono::milliseconds Machine::Hold(std::chrono::milliseconds time) {
  if (frontend_ == nullptr || time <= std::chrono::milliseconds::zero()) return std::chrono::milliseconds::zero();
  if (!keyboard_.empty()) return time;
  return std::clamp(frontend_->Hold(*this, time), std::chrono::milliseconds::zero(), time);
}

std::uint32_t Machine::PaletteColour(int c) { return kPalette[static_cast<std::size_t>(c & 15)]; }

static_assert(Machine::kBandPixels * TextScreen::kRows == Machine::kFramePixels);

template <class Dot, class Colour>
void Machine::ComposeRow(int row, Dot* out, Colour colour, bool blink_on) const {
  // Graphics.
  const Dot background = colour(0);
  if (graphics_.shown()) {
    const auto p0 = graphics_.Plane(0), p1 = graphics_.Plane(1), p2 = graphics_.Plane(2), p3 = graphics_.Plane(3);
    const std::size_t first = static_cast<std::size_t>(row - 1) * (kBandPixels / 8);
    for (std::size_t i = 0; i < kBandPixels / 8; ++i) {
      Dot* px = out + i * 8;
      // Lane d the entry of dot d.
      const std::size_t b = first + i;
      const std::uint64_t e = kDotLanes[p0[b]] | kDotLanes[p1[b]] << 1 | kDotLanes[p2[b]] << 2 | kDotLanes[p3[b]] << 3;
      if constexpr (std::is_same_v<Dot, std::uint8_t>) {
        StoreLanes(px, e);  // the entries as they are (colour is the identity)
      } else if (e == 0) {
        for (int k = 0; k < 8; ++k) px[k] = background;
      } else {
        for (int k = 0; k < 8; ++k) px[k] = colour(static_cast<unsigned>(e >> (8 * k)) & 15);
      }
    }
  } else {
    std::fill(out, out + kBandPixels, background);
  }

  // Text over it.
  const TextScreen::Pos cur = text_.cursor();
  const bool show_cursor = blink_on && text_.cursor_visible();
  const auto cells = text_.DisplayRow(row);
  for (int col = 1; col <= TextScreen::kCols; ++col) {
    const Cell& c = cells[static_cast<std::size_t>(col - 1)];
    const bool blink = c.attr & 16, reverse = c.attr & 8;
    const bool cursor_here = show_cursor && cur.row == row && cur.col == col;
    if (blink && !blink_on && !cursor_here) continue;
    const Glyph& g = c.kind == Cell::Kind::kAnk ? chars_.Ank(c.ank) : chars_.Kanji(c.jis);
    const int shift = c.kind == Cell::Kind::kRight ? 0 : 8;
    const Dot ink = colour(c.attr & 7);
    Dot* base = out + static_cast<std::size_t>((col - 1) * 8);
    for (int y = 0; y < 16; ++y) {
      unsigned bits = (blink && !blink_on) ? 0u : (g.rows[static_cast<std::size_t>(y)] >> shift) & 0xFFu;
      if (reverse) bits = ~bits & 0xFFu;
      if (cursor_here && y >= 14) bits = 0xFF;
      if (!bits) continue;
      Dot* px = base + static_cast<std::size_t>(y) * kFrameWidth;
      if constexpr (std::is_same_v<Dot, std::uint8_t>) {
        // The eight dots at once: the ink where the lanes of bits are set.
        const std::uint64_t mask = kDotLanes[bits] * 0xFF;
        StoreLanes(px, (LoadLanes(px) & ~mask) | (mask & (kDotLanes[0xFF] * ink)));
      } else {
        for (int k = 0; k < 8; ++k)
          if (bits & (0x80u >> k)) px[k] = ink;
      }
    }
  }
}

void Machine::Compose(std::span<std::uint32_t, kFramePixels> out, bool blink_on) const {
  for (int row = 1; row <= TextScreen::kRows; ++row)
    ComposeRow(row, out.data() + static_cast<std::size_t>(row - 1) * kBandPixels,
               [](unsigned c) { return kPalette[c]; }, blink_on);
}

void Machine::ComposeIndexed(int row, std::span<std::uint8_t, kBandPixels> out, bool blink_on) const {
  if (row < 1 || row > TextScreen::kRows) throw std::out_of_range("pc98: no text row " + std::to_string(row));
  ComposeRow(row, out.data(), [](unsigned c) { return static_cast<std::uint8_t>(c); }, blink_on);
}

}  // namespace pc98
