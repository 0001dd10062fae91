// Spectrum files (.XAS measured, .XAN normalised): the reader and, for a
// file it accepts, the header box shown after reading.
#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/array.h"
#include "spectrum/prnrecx.h"
#include "spectrum/qevomio.h"
#include "tests/fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TheWorld().Call([&] {
    spectrum::SPECHDR hdr;
    rt::Array<spectrum::SCANBLK> blocks(1, spectrum::kMaxBlocks);
    rt::Array<float> angle(1, spectrum::kMaxPoints), wavelength(1, spectrum::kMaxPoints),
        energy(1, spectrum::kMaxPoints), absorption(1, spectrum::kMaxPoints);
    const spectrum::SpecRead r = spectrum::ParseSpec(std::span<const std::uint8_t>(data, size), hdr, blocks, angle,
                                                     wavelength, energy, absorption);
    if (r.status == spectrum::SpecStatus::kRead) spectrum::PRNRECX(hdr, blocks);
  });
  return 0;
}
