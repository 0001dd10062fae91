// Theory tables (phase shifts and amplitudes on a k grid, one line per
// element).  The first byte of an input chooses the table (its
// identification text and capacity), the second the element asked for; the
// rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "library/numeric.h"
#include "library/theory.h"
#include "runtime/array.h"
#include "tests/fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const lib::TheoryTable& table = lib::kTheoryTables[data[0] % lib::kTheoryTables.size()];
  const std::int16_t capacity = (data[0] / lib::kTheoryTables.size()) % 2 == 0 ? 37 : 100;
  const std::int16_t z = static_cast<std::int16_t>(1 + data[1] % 103);
  fuzz::World& w = fuzz::TheWorld();
  w.Put("\\PARMETER\\T.PAR", fuzz::Bytes(data + 2, size - 2));
  w.Call([&] {
    std::string sym = lib::ELEMSYM(z);
    rt::Array<float> grid(capacity), val(capacity);
    std::int16_t n = 0;
    lib::READPHP(lib::PARDIR() + "T.PAR", table.id, sym, grid, val, n, capacity);
  });
  return 0;
}
