// The transform's sweep for AVX2 without fused multiply-add: four doubles a
// vector, one k point at a time.  Built with -mavx2 (spectrum/CMakeLists.txt).
#include "spectrum/detail/ftsum_sweep.h"

#if SPECTRUM_FTSUM_X86
#if !defined(__AVX2__)
#error "ftsum_avx2.cpp is built with -mavx2"
#endif

#include "spectrum/detail/ftsum_avx2_lanes.h"

namespace spectrum::detail {

void FtSweepAvx2(const FtSweepData& a) { Sweep<Avx2Lanes<false>, 1>(a); }

}  // namespace spectrum::detail
#endif
