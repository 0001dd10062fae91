// GRIMAGE: 24-pin bit-image bands of a rectangle of the graphics screen,
// read straight from a plane, in the command form of either printer family.
//
// State (from GRIMSET to GRIMEND): the byte columns c1..c2, the
// magnification, the plane, the band buffer (header and data), the offset of
// the first data byte (5 for ESC/P, 6 for PC-PR, which also tells GRIMEND
// the family) and the pin weights of the rows of a band.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/hardcopy.h"
#include "library/printer.h"
#include "pc98/graphics.h"
#include "runtime/error.h"
#include "runtime/run.h"

namespace lib {

namespace {

constexpr int kRows = pc98::Graphics::kHeight;
constexpr int kRowBytes = pc98::Graphics::kRowBytes;
constexpr std::size_t kEscPData = 5;  // 1B 2A 27 nL nH
constexpr std::size_t kPcPrData = 6;  // 1B 4A d d d d

struct Grimage {
  int c1 = 0, c2 = 0;
  int m = 1;
  int plane = 0;
  std::string buffer;         // header followed by the band's data bytes
  std::size_t data = 0;       // offset of the first data byte; 0 before any GRIMSET
  // The pins a dot of band row r strikes: bits pin_bits[r] of the column's
  // byte pin_byte[r] (0-2).
  std::array<std::uint8_t, 24> pin_byte{}, pin_bits{};
};

Grimage& State() {
  static Grimage g;
  return g;
}

}  // namespace

namespace detail {
void ResetGrimage() { State() = Grimage{}; }
}  // namespace detail

std::string GRIMSET(std::int16_t& x1, std::int16_t& x2, std::int16_t m, std::int16_t plane,
                    std::string_view kind) {
  if (m != 1 && m != 2) throw rt::RuntimeError(5, "GRIMSET");
  if (x1 > x2) std::swap(x1, x2);
  // Clipped to the screen (a rectangle wholly off it keeps one edge column).
  constexpr std::int16_t kLast = pc98::Graphics::kWidth - 1;
  x1 = std::clamp<std::int16_t>(x1, 0, kLast);
  x2 = std::clamp<std::int16_t>(x2, 0, kLast);
  Grimage& g = State();
  g.c1 = x1 / 8;
  g.c2 = x2 / 8;
  g.m = m;
  g.plane = (plane >= 1 && plane <= 3) ? plane : 0;
  const int columns = m * ((g.c2 - g.c1) * 8 + 8);  // printer columns of a band
  const std::size_t n = static_cast<std::size_t>(m) * 24 * static_cast<std::size_t>(g.c2 - g.c1 + 1);
  const bool escp = kind == "E";
  g.pin_byte.fill(0);
  g.pin_bits.fill(0);
  for (int r = 0; r < 24 / m; ++r) {
    // The 24 pins as bits of three bytes, byte 0 (the top pins) in the low
    // eight bits; one or two pins of one byte for each row.
    std::uint32_t weight;
    if (escp && m == 1) {
      weight = 1u << (8 * (r / 8) + 7 - r % 8);
    } else if (escp) {
      weight = 3u << (8 * (r / 4) + 6 - 2 * (r % 4));
    } else if (m == 1) {
      weight = 1u << r;
    } else {
      weight = 3u << (2 * r);
    }
    const int byte = weight >= 1u << 16 ? 2 : weight >= 1u << 8 ? 1 : 0;
    g.pin_byte[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(byte);
    g.pin_bits[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(weight >> (8 * byte));
  }
  if (escp) {
    g.buffer = std::string("\x1B\x2A\x27", 3);
    g.buffer += static_cast<char>(columns & 0xFF);
    g.buffer += static_cast<char>(columns >> 8);
    g.data = kEscPData;
  } else {
    std::string digits = "0000" + std::to_string(columns);
    g.buffer = "\x1BJ" + digits.substr(digits.size() - 4);
    g.data = kPcPrData;
  }
  g.buffer.append(n, '\0');
  return escp ? std::string("\x1B\x41\x08", 3) : std::string("\x1BT18");
}

std::string GRIMLINE(std::int16_t y) {
  Grimage& g = State();
  if (g.buffer.empty()) return {};
  const auto plane = rt::Machine().graphics().Plane(g.plane);
  const int rows = 24 / g.m;
  const std::size_t col_bytes = 3 * static_cast<std::size_t>(g.m);
  const int r0 = std::max(0, -static_cast<int>(y)), r1 = std::min(rows, kRows - static_cast<int>(y));
  for (int c = g.c1; c <= g.c2; ++c) {
    // pins[b], lane d: byte b of the printer column of dot d (the pins of
    // different rows are different bits, so the products never carry).
    std::uint64_t pins[3] = {0, 0, 0};
    for (int r = r0; r < r1; ++r) {
      const std::uint8_t bits = plane[static_cast<std::size_t>(y + r) * kRowBytes + static_cast<std::size_t>(c)];
      pins[g.pin_byte[static_cast<std::size_t>(r)]] |= pc98::kDotLanes[bits] * g.pin_bits[static_cast<std::size_t>(r)];
    }
    if ((pins[0] | pins[1] | pins[2]) == 0) continue;
    const std::size_t at = g.data + static_cast<std::size_t>(c - g.c1) * 24 * static_cast<std::size_t>(g.m);
    for (int dot = 0; dot < 8; ++dot) {
      for (int copy = 0; copy < g.m; ++copy) {
        const std::size_t p = at + static_cast<std::size_t>(dot) * col_bytes + 3 * static_cast<std::size_t>(copy);
        for (int b = 0; b < 3; ++b) g.buffer[p + b] = static_cast<char>(pins[b] >> (8 * dot) & 0xFF);
      }
    }
  }
  std::string band = g.buffer;
  std::fill(g.buffer.begin() + static_cast<std::ptrdiff_t>(g.data), g.buffer.end(), '\0');
  return band;
}

std::string GRIMEND() {
  Grimage& g = State();
  g.buffer.clear();
  const bool pcpr = g.data != 0 ? g.data == kPcPrData : PRNTYPE() != "E";
  return pcpr ? std::string("\x1B\x41", 2) : std::string("\x1B\x32", 2);
}

}  // namespace lib
