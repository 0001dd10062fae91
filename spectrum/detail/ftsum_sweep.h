// The inner loop of the transform's sums (spectrum/ftsum.h), one build per
// instruction set: what the sweeps are given and the sweep of each build.
//
// FtSums makes everything that needs the C library (the cosine and sine of
// each k point's first angle and of its step) and the r grid in plain code,
// once for whichever build runs: the C library's last bit may depend on the
// processor (glibc takes its own FMA build where it can), so every build
// starts from the same numbers.  A sweep only multiplies and adds: it turns
// each k point's cosine and sine along the first block and doubles the step
// to a block's turn, then forms the sums.  Every build does, lane by lane, the
// same operations in the same order, so all give the same numbers; they
// differ only in how many r points one instruction takes.  The AVX builds are
// compiled with their own flags (spectrum/CMakeLists.txt) and include nothing
// but <cstddef> and the intrinsics, so no inline function of theirs can stand
// in for a plain one at link time.
#pragma once

#include <cstddef>

namespace spectrum::detail {

// r points per block: the lanes one step of the rotation along r moves.
inline constexpr std::size_t kFtBlock = 8;

// One k point: k, phase and y as given and k and phase in double (filled by
// FtSums); the cosine and sine of the turn by one block (by the sweep).
struct FtPoint {
  double kd, pd, cb, sb;
  float k, phase, y, unused;
};

struct FtSweepData {
  // The k points, n of them; every array padded with zeros to nk points, a
  // whole number of blocks.
  std::size_t n = 0, nk = 0;
  FtPoint* pts = nullptr;
  // The cosine and sine of each point's angle along the first block, lane l
  // of point i at [l nk + i]: lane 0 (the first r point) given, the other
  // lanes made by the sweep; and of the angle's step from one r point to the
  // next.
  double *c0 = nullptr, *s0 = nullptr;
  const double *c1 = nullptr, *s1 = nullptr;
  // The r grid, np points (whole blocks): t = 2 r in single precision and the
  // exact T = 2 (R0 + j D) / 100000 in double (both with one block more,
  // read ahead), and the two sums (in and out).
  std::size_t np = 0;
  const float* tf = nullptr;
  const double* T = nullptr;
  float *sre = nullptr, *sim = nullptr;
};

// Each build: the turns of the set-up, then the sums.
void FtSweepPortable(const FtSweepData& a);
#if SPECTRUM_FTSUM_X86
void FtSweepAvx2(const FtSweepData& a);
void FtSweepAvx2Fma(const FtSweepData& a);
void FtSweepAvx512(const FtSweepData& a);
#endif

}  // namespace spectrum::detail
