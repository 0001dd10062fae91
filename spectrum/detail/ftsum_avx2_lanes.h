// The lanes of the two AVX2 builds of the transform's sweep (ftsum_avx2.cpp,
// ftsum_avx2fma.cpp): four doubles and four floats a vector; with kFma,
// 1 - 0.5 (d d) as one fused multiply-add (see ftsum_sweep_impl.h).
// Included by those two files only, each built with its own flags.
#pragma once

#include <immintrin.h>

#include "spectrum/detail/ftsum_sweep_impl.h"

namespace spectrum::detail {
namespace {

template <bool kFma>
struct Avx2Lanes {
  static constexpr std::size_t kLanes = 4;
  using D = __m256d;
  using F = __m128;
  static D LoadD(const double* p) { return _mm256_loadu_pd(p); }
  static F LoadF(const float* p) { return _mm_loadu_ps(p); }
  static void StoreF(float* p, F v) { _mm_storeu_ps(p, v); }
  static void StoreD(double* p, D v) { _mm256_storeu_pd(p, v); }
  static D Lanes(const double* p, std::size_t s) { return _mm256_set_pd(p[3 * s], p[2 * s], p[s], p[0]); }
  static D SetD(double x) { return _mm256_set1_pd(x); }
  static F SetF(float x) { return _mm_set1_ps(x); }
  static D Wide(F v) { return __builtin_convertvector(v, D); }
  static F Narrow(D v) { return __builtin_convertvector(v, F); }
  static D Half(D d) {
    if constexpr (kFma)
      return _mm256_fmadd_pd(d * d, SetD(-0.5), SetD(1.0));
    else
      return SetD(1.0) - SetD(0.5) * (d * d);
  }
};

}  // namespace
}  // namespace spectrum::detail
