// The transform's sums as the kernel before the builds per instruction set
// formed them (two k points at a time, four doubles a vector, no fused
// multiply-add), kept as it was: the tests hold every build of FtSums to
// these numbers, and the benchmark times it beside them.
#pragma once

#include <span>

#include "spectrum/ftsum.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace ftsum_previous {

using spectrum::FtGridR;

namespace {

// Four doubles and four floats; on a machine without 256-bit units the
// compiler splits each double operation in two.  Which r point goes into which
// lane is fixed by the source, never by the target.
typedef double V4 __attribute__((vector_size(32)));
typedef float F4 __attribute__((vector_size(16)));

// Loads and stores with no alignment asked of the arrays.  They are inlined
// into the loop below, so no vector value crosses a call (the warning about the
// calling convention of such values does not apply).
#pragma GCC diagnostic ignored "-Wpsabi"
inline V4 LoadD(const double* p) {
  V4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline F4 LoadF(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void StoreF(float* p, F4 v) { std::memcpy(p, &v, sizeof v); }

// The loop is built twice on x86-64 (plain SSE2 and AVX2, chosen at load
// time); both give the same numbers, as no operation is contracted or
// reordered.  Not with clang (the fuzz build), which refuses the vector
// values of the loads in the AVX2 clone: the plain loop only there.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define FTSUM_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define FTSUM_CLONES
#endif

constexpr std::size_t kBlock = 8;  // r points per step of the loop

// The r points, padded to whole blocks: t = 2 r in single precision as the
// sums take it, the exact grid T = 2 (R0 + j D) / 100000 in double, and the
// two sums.
struct Grid {
  std::vector<float> tf, sre, sim;
  std::vector<double> T;
};

// One lane of (cos, sin) turned by the angle whose cosine and sine are c, s.
inline void Turn(double& x, double& y, double c, double s) {
  const double nx = x * c - y * s;
  y = y * c + x * s;
  x = nx;
}

// The cosines and sines of one k point along the r grid, eight r points at a
// time: the lanes of the current block and the turn to the next.
struct Point {
  V4 C0{}, S0{}, C1{}, S1{};  // r points j .. j + 3 and j + 4 .. j + 7
  double c8 = 1, s8 = 0;      // the turn by eight steps
  V4 kv{}, pv{};              // k and phase in double
  F4 kf{}, pf{}, yf{};        // k, phase and y in single precision

  Point(float k, float y, float ph, double T0, double dT) {
    const double kd = k, pd = ph;
    const double step = kd * dT;
    const double cs = std::cos(step), ss = std::sin(step);
    double lc[kBlock], ls[kBlock];
    lc[0] = std::cos(kd * T0 + pd);
    ls[0] = std::sin(kd * T0 + pd);
    for (std::size_t l = 1; l < kBlock; ++l) {
      lc[l] = lc[l - 1];
      ls[l] = ls[l - 1];
      Turn(lc[l], ls[l], cs, ss);
    }
    c8 = cs;
    s8 = ss;
    for (int d = 0; d < 3; ++d) Turn(c8, s8, c8, s8);  // eight steps, by doubling
    C0 = V4{lc[0], lc[1], lc[2], lc[3]};
    S0 = V4{ls[0], ls[1], ls[2], ls[3]};
    C1 = V4{lc[4], lc[5], lc[6], lc[7]};
    S1 = V4{ls[4], ls[5], ls[6], ls[7]};
    kv = V4{kd, kd, kd, kd};
    pv = V4{pd, pd, pd, pd};
    kf = F4{k, k, k, k};
    pf = F4{ph, ph, ph, ph};
    yf = F4{y, y, y, y};
  }
};

// The terms of point q at the four r points from j into the sums re, im:
// the single-precision angle a, its distance d from the grid angle, cos and
// sin of a to second order in d from the lanes C, S, rounded; the
// single-precision products added.
#define FTSUM_TERMS(q, C, S)                                                 \
  do {                                                                       \
    const F4 a = (q).kf * tf4 + (q).pf;                                      \
    const V4 d = __builtin_convertvector(a, V4) - ((q).kv * T4 + (q).pv);    \
    const V4 h = 1.0 - 0.5 * (d * d);                                        \
    re += (q).yf * __builtin_convertvector((C) * h - (S) * d, F4);           \
    im += (q).yf * __builtin_convertvector((S) * h + (C) * d, F4);           \
  } while (0)

#define FTSUM_TURN(q)                                      \
  do {                                                     \
    const V4 n0 = (q).C0 * (q).c8 - (q).S0 * (q).s8;       \
    const V4 n1 = (q).C1 * (q).c8 - (q).S1 * (q).s8;       \
    (q).S0 = (q).S0 * (q).c8 + (q).C0 * (q).s8;            \
    (q).S1 = (q).S1 * (q).c8 + (q).C1 * (q).s8;            \
    (q).C0 = n0;                                           \
    (q).C1 = n1;                                           \
  } while (0)

// The k points two at a time (each r point's sums still take them in order),
// the last one alone when their number is odd.
FTSUM_CLONES
void Accumulate(const float* k, const float* y, const float* ph, std::size_t n, double dT,
                Grid& g) {
  const std::size_t np = g.T.size();
  const double* T = g.T.data();
  const float* tf = g.tf.data();
  float* sre = g.sre.data();
  float* sim = g.sim.data();
  std::size_t i = 0;
  for (; i + 1 < n; i += 2) {
    Point p(k[i], y[i], ph[i], T[0], dT), q(k[i + 1], y[i + 1], ph[i + 1], T[0], dT);
    for (std::size_t j = 0; j < np; j += kBlock) {
      for (std::size_t half = 0; half < kBlock; half += 4) {
        const F4 tf4 = LoadF(tf + j + half);
        const V4 T4 = LoadD(T + j + half);
        F4 re = LoadF(sre + j + half), im = LoadF(sim + j + half);
        if (half == 0) {
          FTSUM_TERMS(p, p.C0, p.S0);
          FTSUM_TERMS(q, q.C0, q.S0);
        } else {
          FTSUM_TERMS(p, p.C1, p.S1);
          FTSUM_TERMS(q, q.C1, q.S1);
        }
        StoreF(sre + j + half, re);
        StoreF(sim + j + half, im);
      }
      FTSUM_TURN(p);
      FTSUM_TURN(q);
    }
  }
  if (i < n) {
    Point p(k[i], y[i], ph[i], T[0], dT);
    for (std::size_t j = 0; j < np; j += kBlock) {
      for (std::size_t half = 0; half < kBlock; half += 4) {
        const F4 tf4 = LoadF(tf + j + half);
        const V4 T4 = LoadD(T + j + half);
        F4 re = LoadF(sre + j + half), im = LoadF(sim + j + half);
        if (half == 0) {
          FTSUM_TERMS(p, p.C0, p.S0);
        } else {
          FTSUM_TERMS(p, p.C1, p.S1);
        }
        StoreF(sre + j + half, re);
        StoreF(sim + j + half, im);
      }
      FTSUM_TURN(p);
    }
  }
}

#undef FTSUM_TERMS
#undef FTSUM_TURN

void FtSums(std::span<const float> k, std::span<const float> y, std::span<const float> phase, long R0,
            long D, std::span<float> sre, std::span<float> sim) {
  const std::size_t nR = sre.size();
  const std::size_t np = (nR + kBlock - 1) / kBlock * kBlock;
  Grid g;
  g.tf.resize(np);
  g.T.resize(np);
  g.sre.assign(np, 0.0f);
  g.sim.assign(np, 0.0f);
  for (std::size_t j = 0; j < np; ++j) {
    const long jl = static_cast<long>(j);
    g.tf[j] = 2.0f * FtGridR(R0, D, jl);
    g.T[j] = 2.0 * (static_cast<double>(R0 + jl * D) / 100000.0);
  }
  const double dT = 2.0 * (static_cast<double>(D) / 100000.0);
  Accumulate(k.data(), y.data(), phase.data(), k.size(), dT, g);
  std::memcpy(sre.data(), g.sre.data(), nR * sizeof(float));
  std::memcpy(sim.data(), g.sim.data(), nR * sizeof(float));
}

}  // namespace

}  // namespace ftsum_previous
