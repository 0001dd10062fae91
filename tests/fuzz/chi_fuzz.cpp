// Chi files of either kind (E - E0 pairs, chi on a k grid): the reader of
// the fitting and transform programs and their check of the numbers read,
// then the preparation of the data for fitting (the k grid, the k^3 weight),
// also of a file the check refuses.
#include <cstddef>
#include <cstdint>

#include "curvefit/chidata.h"
#include "library/chihdr.h"
#include "runtime/array.h"
#include "runtime/channels.h"
#include "tests/fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::World& w = fuzz::TheWorld();
  w.Put("\\F.CHI", fuzz::Bytes(data, size));
  w.Call([] {
    rt::Open("A:\\F.CHI", dos::OpenMode::kBinary, 1);
    lib::CHIHDR hdr;
    rt::Array<float> x(curvefit::kMaxChiPoints), chi(curvefit::kMaxChiPoints), k(curvefit::kMaxChiPoints);
    if (curvefit::READCHI(hdr, x, chi) != -1) return;
    (void)curvefit::CHIUSABLE(hdr, x, chi);
    std::int16_t n = 0;
    curvefit::PREPDATA(hdr, x, k, chi, n);
  });
  return 0;
}
