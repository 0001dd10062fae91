// ANGFNT: the user characters 7621h (Å) and 7622h (Å^-1).
#include <array>
#include <cstdint>

#include "runtime/run.h"
#include "library/graphics.h"

namespace lib {

namespace {

// 16 x 16 patterns, one 16-bit row each (left 8 dots in the high byte, most
// significant bit leftmost), top row first.
constexpr std::array<std::uint16_t, 16> kAngstrom = {
    0x0C00, 0x1200, 0x1200, 0x0C00, 0x0000, 0x0C00, 0x1200, 0x1200,
    0x2100, 0x2100, 0x2100, 0x7F80, 0x4080, 0x4080, 0x4080, 0x0000,
};
constexpr std::array<std::uint16_t, 16> kPerAngstrom = {
    0x0C02, 0x1206, 0x1202, 0x0C02, 0x007A, 0x0C02, 0x1202, 0x1202,
    0x2100, 0x2100, 0x2100, 0x7F80, 0x4080, 0x4080, 0x4080, 0x0000,
};

void Define(std::uint16_t jis, const std::array<std::uint16_t, 16>& rows) {
  std::array<std::uint8_t, 32> pattern{};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    pattern[2 * r] = static_cast<std::uint8_t>(rows[r] >> 8);
    pattern[2 * r + 1] = static_cast<std::uint8_t>(rows[r] & 0xFF);
  }
  rt::Machine().chars().DefineUser(jis, pattern);
}

}  // namespace

void ANGFNT() {
  Define(0x7621, kAngstrom);
  Define(0x7622, kPerAngstrom);
}

}  // namespace lib
