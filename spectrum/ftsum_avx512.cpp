// The transform's sweep for AVX-512: eight doubles a vector (one block of r
// points), four k points at a time.  Built with -mavx512f -mavx512vl -mfma
// -mf16c (spectrum/CMakeLists.txt; clang's -mavx512f brings F16C along).
#include "spectrum/detail/ftsum_sweep_impl.h"

#if SPECTRUM_FTSUM_X86
#include <immintrin.h>

#if !defined(__AVX512F__) || !defined(__AVX512VL__) || !defined(__FMA__)
#error "ftsum_avx512.cpp is built with -mavx512f -mavx512vl -mfma"
#endif

namespace spectrum::detail {

namespace {

struct Avx512 {
  static constexpr std::size_t kLanes = 8;
  using D = __m512d;
  using F = __m256;
  static D LoadD(const double* p) { return _mm512_loadu_pd(p); }
  static F LoadF(const float* p) { return _mm256_loadu_ps(p); }
  static void StoreF(float* p, F v) { _mm256_storeu_ps(p, v); }
  static void StoreD(double* p, D v) { _mm512_storeu_pd(p, v); }
  static D Lanes(const double* p, std::size_t s) {
    return _mm512_set_pd(p[7 * s], p[6 * s], p[5 * s], p[4 * s], p[3 * s], p[2 * s], p[s], p[0]);
  }
  static D SetD(double x) { return _mm512_set1_pd(x); }
  static F SetF(float x) { return _mm256_set1_ps(x); }
  // (The masked form: GCC 12's plain one reads an undefined vector it warns
  // about, and its generic conversion goes by halves.)
  static D Wide(F v) { return _mm512_maskz_cvtps_pd(0xFF, v); }
  static F Narrow(D v) { return __builtin_convertvector(v, F); }
  // One fused multiply-add, the one that changes no value (ftsum_sweep_impl.h).
  static D Half(D d) { return _mm512_fmadd_pd(d * d, SetD(-0.5), SetD(1.0)); }
};

}  // namespace

void FtSweepAvx512(const FtSweepData& a) { Sweep<Avx512, 4>(a); }

}  // namespace spectrum::detail
#endif
