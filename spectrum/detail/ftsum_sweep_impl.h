// The sweep of the transform's sums over the r grid, written once for every
// build (spectrum/detail/ftsum_sweep.h); included by the files of the builds
// only, each with its own lane set V:
//   V::D, V::F        kLanes doubles, kLanes floats (arithmetic by operators)
//   LoadD, LoadF, StoreD, StoreF, SetD, SetF, Wide (float to double), Narrow
//   Lanes(p, stride)  kLanes doubles p[0], p[stride], ...
//   Half(d)           1 - 0.5 (d d)
// Everything is in an unnamed namespace: each build has its own copy.
//
// For every k point and every r point the term is, in this order, each
// operation rounded on its own:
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
// The only fused multiply-add a build may use is Half's: 0.5 (d d) is exact
// (a power of two times a double; below the normal range 1 - 0.5 d d rounds
// to 1 either way), so 1 - 0.5 (d d) has one rounding in both forms.  Any
// other one would change values (tests/spectrum/ftsum_test.cpp has points
// where it does).
//
// The set-up, kLanes k points at a time (one k point a lane): from the
// cosine and sine (c, s) of the angle at the first r point, each further r
// point of the first block by one step (c1, s1),
//   c' = c c1 - s s1, s' = s c1 + c s1,
// and the turn by a block from the step by doubling it three times the same
// way.
#pragma once

#include <cstddef>

#include "spectrum/detail/ftsum_sweep.h"

namespace spectrum::detail {
namespace {

// The sums of the K k points from i0 on over the whole grid.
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
      C[q][b] = V::Lanes(a.c0 + b * W * a.nk + i0 + q, a.nk);
      S[q][b] = V::Lanes(a.s0 + b * W * a.nk + i0 + q, a.nk);
    }
  // The angle's distance d and h of block j + 1 are formed while block j's
  // terms are finished (the grid has one block more for the last of them),
  // so that the processor finds independent work side by side.
  D d[K][B], h[K][B];
  auto front = [&](std::size_t j) {
#pragma GCC unroll 8
    for (std::size_t b = 0; b < B; ++b) {
      const F t = V::LoadF(tf + j + b * W);
      const D Tv = V::LoadD(T + j + b * W);
#pragma GCC unroll 8
      for (std::size_t q = 0; q < K; ++q) {
        const F ang = V::SetF(p[q].k) * t + V::SetF(p[q].phase);
        d[q][b] = V::Wide(ang) - (V::SetD(p[q].kd) * Tv + V::SetD(p[q].pd));
        h[q][b] = V::Half(d[q][b]);
      }
    }
  };
  front(0);
  for (std::size_t j = 0; j < np; j += kFtBlock) {
    F cr[K][B], ci[K][B];
#pragma GCC unroll 8
    for (std::size_t q = 0; q < K; ++q)
#pragma GCC unroll 8
      for (std::size_t b = 0; b < B; ++b) {
        cr[q][b] = V::Narrow(C[q][b] * h[q][b] - S[q][b] * d[q][b]);
        ci[q][b] = V::Narrow(S[q][b] * h[q][b] + C[q][b] * d[q][b]);
      }
    front(j + kFtBlock);
#pragma GCC unroll 8
    for (std::size_t b = 0; b < B; ++b) {
      F re = V::LoadF(sre + j + b * W), im = V::LoadF(sim + j + b * W);
#pragma GCC unroll 8
      for (std::size_t q = 0; q < K; ++q) {
        const F yq = V::SetF(p[q].y);
        re = re + yq * cr[q][b];
        im = im + yq * ci[q][b];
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

// Lanes 1 to 7 of c0, s0 and the turn by a block (cb, sb) of every k point.
template <class V>
void SetUp(const FtSweepData& a) {
  using D = typename V::D;
  constexpr std::size_t W = V::kLanes;
  const std::size_t nk = a.nk;
  double *c0 = a.c0, *s0 = a.s0;
  for (std::size_t i = 0; i < nk; i += W) {
    const D c1 = V::LoadD(a.c1 + i), s1 = V::LoadD(a.s1 + i);
    D c = V::LoadD(c0 + i), s = V::LoadD(s0 + i);
    for (std::size_t l = 1; l < kFtBlock; ++l) {
      const D n = c * c1 - s * s1;
      s = s * c1 + c * s1;
      c = n;
      V::StoreD(c0 + l * nk + i, c);
      V::StoreD(s0 + l * nk + i, s);
    }
    D cb = c1, sb = s1;
    for (int d = 0; d < 3; ++d) {
      const D n = cb * cb - sb * sb;
      sb = sb * cb + cb * sb;
      cb = n;
    }
    double cbl[W], sbl[W];
    V::StoreD(cbl, cb);
    V::StoreD(sbl, sb);
    for (std::size_t l = 0; l < W; ++l) {
      a.pts[i + l].cb = cbl[l];
      a.pts[i + l].sb = sbl[l];
    }
  }
}

// The set-up, then all k points, K at a time, the rest one by one.
template <class V, std::size_t K>
void Sweep(const FtSweepData& a) {
  SetUp<V>(a);
  std::size_t i = 0;
  for (; i + K <= a.n; i += K) SweepOf<V, K>(a, i);
  for (; i < a.n; ++i) SweepOf<V, 1>(a, i);
}

}  // namespace
}  // namespace spectrum::detail
