// FEFF path files (feffNNNN.dat): the header check with its box, and the
// data columns the fitting programs read.
#include <cstddef>
#include <cstdint>

#include "curvefit/feffset.h"
#include "library/theory.h"
#include "runtime/array.h"
#include "runtime/channels.h"
#include "tests/fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::World& w = fuzz::TheWorld();
  w.Put("\\PARMETER\\FEFF0001.DAT", fuzz::Bytes(data, size));
  w.Call([] {
    rt::Open(lib::PARDIR() + "FEFF0001.DAT", dos::OpenMode::kInput, 4);
    if (curvefit::FEFFHEAD() != -1) return;
    rt::Array<float> k, real2phc, mag, phase;
    std::int16_t count = 0;
    curvefit::FEFFTABLE("FEFF0001.DAT", k, real2phc, mag, phase, count);
  });
  return 0;
}
