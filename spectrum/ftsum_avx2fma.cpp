// The transform's sweep for AVX2 with fused multiply-add: four doubles a
// vector, one k point at a time.  Built with -mavx2 -mfma
// (spectrum/CMakeLists.txt).
#include "spectrum/detail/ftsum_sweep_impl.h"

#if SPECTRUM_FTSUM_X86
#include <immintrin.h>

#if !defined(__AVX2__) || !defined(__FMA__)
#error "ftsum_avx2fma.cpp is built with -mavx2 -mfma"
#endif

namespace spectrum::detail {

namespace {

struct Avx2Fma {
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
  // 1 - 0.5 q with q = d d rounded: 0.5 q is exact, so the fused form rounds
  // once what the plain form rounds once (below the normal range both are 1).
  static D Half(D d) { return _mm256_fmadd_pd(d * d, SetD(-0.5), SetD(1.0)); }
};

}  // namespace

void FtSweepAvx2Fma(const FtSweepData& a) { Sweep<Avx2Fma, 1>(a); }

}  // namespace spectrum::detail
#endif
