// The sweep of the transform's sums over the r grid, written once for every
// build (spectrum/detail/ftsum_sweep.h); included by the files of the builds
// only, each with its own lane set V:
//   V::D, V::F        kLanes doubles, kLanes floats (arithmetic by operators)
//   LoadD, LoadF, StoreF, SetD, SetF, Wide (float to double), Narrow
//   Half(d)           1 - 0.5 (d d), rounded as written
// Everything is in an unnamed namespace: each build has its own copy.
//
// For every k point and every r point the term is, in this order:
//   a = k t + phase                          single precision
//   d = double(a) - (k T + phase)            double: a's distance from the
//                                            angle on the exact grid
//   h = 1 - 0.5 d d
//   c = single(C h - S d), s = single(S h + C d)   C, S: cos and sin of the
//                                            exact grid angle
//   re = re + y c, im = im + y s             single precision
// and after each block of kFtBlock r points C, S are turned by the block:
//   C' = C cb - S sb, S' = S cb + C sb.
// Each r point's sums take the k points in their order; a sweep takes K k
// points at a time, the sums loaded and stored once per block for all K.
#pragma once

#include <cstddef>

#include "spectrum/detail/ftsum_sweep.h"

namespace spectrum::detail {
namespace {

template <class V, std::size_t K>
void SweepOf(const FtSweepData& a, std::size_t i0) {
  using D = typename V::D;
  using F = typename V::F;
  constexpr std::size_t W = V::kLanes;
  constexpr std::size_t B = kFtBlock / W;  // vectors per block
  // The arrays as local pointers: the stores of the sums may alias anything,
  // and would otherwise make every pointer of a reload from a.
  const FtPoint* p = a.pts + i0;
  const float* tf = a.tf;
  const double* T = a.T;
  float *sre = a.sre, *sim = a.sim;
  const std::size_t np = a.np;
  D C[K][B], S[K][B];
#pragma GCC unroll 8
  for (std::size_t q = 0; q < K; ++q)
#pragma GCC unroll 8
    for (std::size_t b = 0; b < B; ++b) {
      C[q][b] = V::LoadD(a.c0 + (i0 + q) * kFtBlock + b * W);
      S[q][b] = V::LoadD(a.s0 + (i0 + q) * kFtBlock + b * W);
    }
  for (std::size_t j = 0; j < np; j += kFtBlock) {
#pragma GCC unroll 8
    for (std::size_t b = 0; b < B; ++b) {
      const F t = V::LoadF(tf + j + b * W);
      const D Tv = V::LoadD(T + j + b * W);
      F re = V::LoadF(sre + j + b * W), im = V::LoadF(sim + j + b * W);
#pragma GCC unroll 8
      for (std::size_t q = 0; q < K; ++q) {
        const F ang = V::SetF(p[q].k) * t + V::SetF(p[q].phase);
        const D d = V::Wide(ang) - (V::SetD(p[q].kd) * Tv + V::SetD(p[q].pd));
        const D h = V::Half(d);
        const F yq = V::SetF(p[q].y);
        re = re + yq * V::Narrow(C[q][b] * h - S[q][b] * d);
        im = im + yq * V::Narrow(S[q][b] * h + C[q][b] * d);
      }
      V::StoreF(sre + j + b * W, re);
      V::StoreF(sim + j + b * W, im);
    }
#pragma GCC unroll 8
    for (std::size_t q = 0; q < K; ++q) {
      const D c = V::SetD(p[q].cb), s = V::SetD(p[q].sb);
#pragma GCC unroll 8
      for (std::size_t b = 0; b < B; ++b) {
        const D n = C[q][b] * c - S[q][b] * s;
        S[q][b] = S[q][b] * c + C[q][b] * s;
        C[q][b] = n;
      }
    }
  }
}

// All k points, K at a time, the rest one by one.
template <class V, std::size_t K>
void Sweep(const FtSweepData& a) {
  std::size_t i = 0;
  for (; i + K <= a.n; i += K) SweepOf<V, K>(a, i);
  for (; i < a.n; ++i) SweepOf<V, 1>(a, i);
}

}  // namespace
}  // namespace spectrum::detail
