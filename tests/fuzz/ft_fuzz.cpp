// FT files: the 248-byte header read field by field (written back it gives
// the same bytes) and its box as the programs show it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "spectrum/fthdr.h"
#include "spectrum/prnrecf.h"
#include "tests/fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < spectrum::FTHDR::kSize) return 0;
  const std::span<const std::uint8_t> head(data, spectrum::FTHDR::kSize);
  const spectrum::FTHDR h = spectrum::GetFthdr(head);
  std::vector<std::uint8_t> again(spectrum::FTHDR::kSize);
  spectrum::PutFthdr(again, h);
  if (std::memcmp(again.data(), data, spectrum::FTHDR::kSize) != 0) std::abort();  // a field lost or moved
  fuzz::TheWorld().Call([&] { spectrum::PRNRECF(h); });
  return 0;
}
