// The transform's sweep for AVX2 without fused multiply-add: four doubles a
// vector, one k point at a time.  Built with -mavx2 (spectrum/CMakeLists.txt).
#include "spectrum/detail/ftsum_sweep_impl.h"

#if SPECTRUM_FTSUM_X86
#include <immintrin.h>

#if !defined(__AVX2__)
#error "ftsum_avx2.cpp is built with -mavx2"
#endif

namespace spectrum::detail {

namespace {

struct Avx2 {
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
  static D Half(D d) { return SetD(1.0) - SetD(0.5) * (d * d); }
};

}  // namespace

void FtSweepAvx2(const FtSweepData& a) { Sweep<Avx2, 1>(a); }

}  // namespace spectrum::detail
#endif
