// The builds of the transform's sums (spectrum/ftsum.h) and the choice among
// them: FtSums takes the fastest build the processor runs; the tests and the
// benchmarks name one.
#pragma once

#include <span>

namespace spectrum::detail {

enum class FtKernel {
  kPortable,  // plain code, any processor
  kAvx2,      // AVX2
  kAvx2Fma,   // AVX2 and FMA
  kAvx512,    // AVX-512 (F, VL) with FMA
};

// "portable", "avx2", "avx2fma", "avx512".
const char* FtKernelName(FtKernel kernel);

// The builds in this program, the portable one first.
std::span<const FtKernel> FtKernelsBuilt();

// Whether this processor (and its operating system) runs the build.
bool FtKernelRuns(FtKernel kernel);

// The build FtSums takes: the last of FtKernelsBuilt() that runs here.
FtKernel FtKernelChosen();

// FtSums with the named build; it must be one that runs here.
void FtSumsWith(FtKernel kernel, std::span<const float> k, std::span<const float> y,
                std::span<const float> phase, long R0, long D, std::span<float> sre,
                std::span<float> sim, std::span<float> r = {});

}  // namespace spectrum::detail
