// The settings file QEVOMIR.SYS (KEY=value lines), read at the start of
// QEVOMIR from the current directory.
#include <cstddef>
#include <cstdint>

#include "library/chihdr.h"
#include "spectrum/condrec.h"
#include "spectrum/fthdr.h"
#include "spectrum/qevsub_cond.h"
#include "tests/fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::World& w = fuzz::TheWorld();
  w.Put("\\QEVOMIR.SYS", fuzz::Bytes(data, size));
  w.Call([] {
    lib::CHIHDR chi;
    spectrum::FTHDR ft;
    spectrum::CONDREC cond;
    spectrum::SYSREAD(chi, ft, cond);
  });
  return 0;
}
