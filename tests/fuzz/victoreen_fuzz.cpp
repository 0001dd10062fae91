// The Victoreen table VICTOREN.PAR: the shape ratio of an absorber and edge
// from its text.  The first byte chooses the element, the second the edge;
// the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "spectrum/qevsub.h"
#include "tests/fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static constexpr std::string_view kEdges[] = {"K ", "L1", "L2", "L3", "M1"};
  const std::int16_t z = static_cast<std::int16_t>(1 + data[0] % 103);
  const std::string_view edge = kEdges[data[1] % 5];
  const std::string text = fuzz::Bytes(data + 2, size - 2);
  fuzz::TheWorld().Call([&] { (void)spectrum::VictRatioFromText(text, z, edge); });
  return 0;
}
