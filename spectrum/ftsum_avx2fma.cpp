// The transform's sweep for AVX2 with fused multiply-add: four doubles a
// vector, one k point at a time.  Built with -mavx2 -mfma
// (spectrum/CMakeLists.txt).
#include "spectrum/detail/ftsum_sweep.h"

#if SPECTRUM_FTSUM_X86
#if !defined(__AVX2__) || !defined(__FMA__)
#error "ftsum_avx2fma.cpp is built with -mavx2 -mfma"
#endif

#include "spectrum/detail/ftsum_avx2_lanes.h"

namespace spectrum::detail {

void FtSweepAvx2Fma(const FtSweepData& a) { Sweep<Avx2Lanes<true>, 1>(a); }

}  // namespace spectrum::detail
#endif
