// The sums of the direct Fourier transform, shared by the spectrum program's
// transform and the transform program's, without a trigonometric call per
// term.
//
// The sums are the single-precision ones: for every r point the angle
// k t + phase is formed in single precision (t = 2 r), and the products
// y cos and y sin are added in single precision in the order of the k points.
// Only the cosine and sine are found another way: along r the angle of one k
// point grows by the same step k dt on the exact grid, so its cosine and sine
// follow by the angle-addition rotation, carried in double (after 2001 points
// the error is near 1e-13); a second-order correction then moves them from the
// exact grid angle onto the single-precision angle (at most about 1e-4 away),
// and they are rounded to single precision.  The terms thus differ from a
// per-term sincosf only where that function does not round correctly, by one
// unit in the last place.  The loop runs over r, a block of eight points at a
// time, and is built for several instruction sets (plain code, AVX2, AVX2
// with FMA, AVX-512); the fastest the processor runs is taken at run time
// (spectrum/detail/ftsum_kernels.h).  All builds give the same numbers: each
// operation of every term is rounded on its own, in the same order, in each
// (spectrum/detail/ftsum_sweep_impl.h).  The cosines and sines that start
// the rotation come from the C library, whose last bit may depend on the
// library and the processor.
#pragma once

#include <span>

namespace spectrum {

// The r point j (0-based) of the grid (R0 + j D) / 100000.
inline float FtGridR(long R0, long D, long j) {
  return static_cast<float>(static_cast<double>(R0 + j * D) / 100000.0);
}

// sre[j] = sum over i of y[i] cos(k[i] t + phase[i]), sim[j] the same with
// sin, t = 2 FtGridR(R0, D, j), for j = 0 .. sre.size() - 1, as described
// above; k, y and phase of one length, sre and sim of one length.  The grid
// itself, r[j] = FtGridR(R0, D, j), goes into r (up to its length or
// sre's), which may be left empty.
void FtSums(std::span<const float> k, std::span<const float> y, std::span<const float> phase,
            long R0, long D, std::span<float> sre, std::span<float> sim, std::span<float> r = {});

}  // namespace spectrum
