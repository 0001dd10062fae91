// The transform's sums from every build this processor runs, held value for
// value (bit for bit) to the portable build and to the kernel before the
// builds (ftsum_previous.h).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "spectrum/detail/ftsum_kernels.h"
#include "tests/spectrum/ftsum_previous.h"

namespace spectrum_test {

// The first few r points where two sums differ in any bit.
inline void ExpectSameBits(const char* what, std::span<const float> got, std::span<const float> want) {
  int shown = 0, differ = 0;
  for (std::size_t j = 0; j < want.size(); ++j) {
    if (std::bit_cast<std::uint32_t>(got[j]) == std::bit_cast<std::uint32_t>(want[j])) continue;
    ++differ;
    if (shown++ < 3) ADD_FAILURE() << what << ": r point " << j << ": " << got[j] << " against " << want[j];
  }
  if (differ > 3) ADD_FAILURE() << what << ": " << differ << " r points differ in all";
}

// The sums of (k, y, phase) on nR r points (R0, D) from every build that
// runs here against the portable build and the previous kernel.  Returns
// how many builds were compared.
inline int ExpectEveryBuildAsBefore(std::span<const float> k, std::span<const float> y,
                                    std::span<const float> phase, long R0, long D, std::size_t nR) {
  using spectrum::detail::FtKernel;
  std::vector<float> before_re(nR), before_im(nR), port_re(nR), port_im(nR);
  ftsum_previous::FtSums(k, y, phase, R0, D, before_re, before_im);
  spectrum::detail::FtSumsWith(FtKernel::kPortable, k, y, phase, R0, D, port_re, port_im);
  int compared = 0;
  for (const FtKernel kernel : spectrum::detail::FtKernelsBuilt()) {
    if (!spectrum::detail::FtKernelRuns(kernel)) continue;
    SCOPED_TRACE(spectrum::detail::FtKernelName(kernel));
    std::vector<float> re(nR), im(nR);
    spectrum::detail::FtSumsWith(kernel, k, y, phase, R0, D, re, im);
    ExpectSameBits("Re against the portable build", re, port_re);
    ExpectSameBits("Im against the portable build", im, port_im);
    ExpectSameBits("Re against the previous kernel", re, before_re);
    ExpectSameBits("Im against the previous kernel", im, before_im);
    ++compared;
  }
  return compared;
}

}  // namespace spectrum_test
