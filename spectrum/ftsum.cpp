#include "spectrum/ftsum.h"

#include <math.h>  // sincos

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#if SPECTRUM_FTSUM_X86
#include <cpuid.h>
#endif

#include "spectrum/detail/ftsum_kernels.h"
#include "spectrum/detail/ftsum_sweep.h"

namespace spectrum {

namespace detail {

namespace {

constexpr std::size_t kBlock = kFtBlock;

// The cosine and sine of x from the C library: with glibc its sincos, which
// the compiler calls anyway for a cos and a sin of one value.
inline void CosSin(double x, double& c, double& s) {
#if defined(__GLIBC__)
  ::sincos(x, &s, &c);
#else
  c = std::cos(x);
  s = std::sin(x);
#endif
}

// What a sweep needs, owned: the padded r grid with its sums and the k
// points.  Storage that the set-up or the sweep writes before it is read is
// left uninitialised (the cosines and sines along the first block, all but
// lane 0, are the bulk of it).
struct Work {
  std::unique_ptr<float[]> floats;    // tf, sre, sim
  std::unique_ptr<double[]> doubles;  // T, c0, s0, c1, s1
  std::unique_ptr<FtPoint[]> pts;
  FtSweepData data;
};

void Prepare(std::span<const float> k, std::span<const float> y, std::span<const float> phase,
             long R0, long D, std::size_t nR, Work& w) {
  const std::size_t np = (nR + kBlock - 1) / kBlock * kBlock;
  const std::size_t n = k.size();
  const std::size_t nk = (n + kBlock - 1) / kBlock * kBlock;
  w.floats.reset(new float[(np + kBlock) + 2 * np]);
  w.doubles.reset(new double[(np + kBlock) + 2 * nk * kBlock + 2 * nk]);
  w.pts.reset(new FtPoint[nk]);
  float* tf = w.floats.get();
  float* sre = tf + (np + kBlock);
  float* sim = sre + np;
  double* T = w.doubles.get();
  double* c0 = T + (np + kBlock);
  double* s0 = c0 + nk * kBlock;
  double* c1 = s0 + nk * kBlock;
  double* s1 = c1 + nk;
  // The grid point j: t = 2 r in single precision and the exact T in double,
  // of the one quotient (R0 + j D) / 100000.
  for (std::size_t j = 0; j < np + kBlock; ++j) {
    const double q = static_cast<double>(R0 + static_cast<long>(j) * D) / 100000.0;
    tf[j] = 2.0f * static_cast<float>(q);
    T[j] = 2.0 * q;
  }
  std::fill(sre, sre + np, 0.0f);
  std::fill(sim, sim + np, 0.0f);
  const double dT = 2.0 * (static_cast<double>(D) / 100000.0);
  // Each k point: the cosine and sine of its angle at the first r point and
  // of its step from one r point to the next.  A first angle equal to the
  // last one (no phase on a grid from r = 0, where every first angle is 0)
  // takes the last one's cosine and sine.
  const double T0 = T[0];
  double last_first = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double kd = k[i], pd = phase[i];
    CosSin(kd * dT, c1[i], s1[i]);
    const double first = kd * T0 + pd;
    if (i > 0 && std::bit_cast<std::uint64_t>(first) == std::bit_cast<std::uint64_t>(last_first)) {
      c0[i] = c0[i - 1];
      s0[i] = s0[i - 1];
    } else {
      CosSin(first, c0[i], s0[i]);
    }
    last_first = first;
    w.pts[i] = FtPoint{kd, pd, 0.0, 0.0, k[i], phase[i], y[i], 0.0f};
  }
  // The padding to whole blocks: zeros, as the set-up turns them too.
  for (std::size_t i = n; i < nk; ++i) {
    c0[i] = s0[i] = c1[i] = s1[i] = 0.0;
    w.pts[i] = FtPoint{};
  }
  FtSweepData& a = w.data;
  a.n = n;
  a.nk = nk;
  a.pts = w.pts.get();
  a.c0 = c0;
  a.s0 = s0;
  a.c1 = c1;
  a.s1 = s1;
  a.np = np;
  a.tf = tf;
  a.T = T;
  a.sre = sre;
  a.sim = sim;
}

constexpr std::array kBuilt = {
    FtKernel::kPortable,
#if SPECTRUM_FTSUM_X86
    FtKernel::kAvx2,
    FtKernel::kAvx2Fma,
    FtKernel::kAvx512,
#endif
};

#if SPECTRUM_FTSUM_X86
// F16C (which clang's -mavx512f brings along), read from CPUID: clang 14's
// __builtin_cpu_supports does not know the name.
bool HasF16c() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  return __get_cpuid(1, &a, &b, &c, &d) != 0 && (c & bit_F16C) != 0;
}
#endif

FtKernel Choose() {
  FtKernel best = FtKernel::kPortable;
  for (const FtKernel kernel : kBuilt)
    if (FtKernelRuns(kernel)) best = kernel;
  return best;
}

}  // namespace

const char* FtKernelName(FtKernel kernel) {
  switch (kernel) {
    case FtKernel::kPortable:
      return "portable";
    case FtKernel::kAvx2:
      return "avx2";
    case FtKernel::kAvx2Fma:
      return "avx2fma";
    case FtKernel::kAvx512:
      return "avx512";
  }
  return "?";
}

std::span<const FtKernel> FtKernelsBuilt() { return kBuilt; }

bool FtKernelRuns(FtKernel kernel) {
#if SPECTRUM_FTSUM_X86
  // The features of each build's compiler flags; libgcc's reading counts
  // the AVX ones only where the operating system saves their registers.
  __builtin_cpu_init();
  switch (kernel) {
    case FtKernel::kPortable:
      return true;
    case FtKernel::kAvx2:
      return __builtin_cpu_supports("avx2");
    case FtKernel::kAvx2Fma:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case FtKernel::kAvx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
             __builtin_cpu_supports("fma") && HasF16c();
  }
  return false;
#else
  return kernel == FtKernel::kPortable;
#endif
}

FtKernel FtKernelChosen() {
  static const FtKernel chosen = Choose();
  return chosen;
}

void FtSumsWith(FtKernel kernel, std::span<const float> k, std::span<const float> y,
                std::span<const float> phase, long R0, long D, std::span<float> sre,
                std::span<float> sim, std::span<float> r) {
  const std::size_t nR = sre.size();
  if (nR == 0) return;
  Work w;
  Prepare(k, y, phase, R0, D, nR, w);
  switch (kernel) {
#if SPECTRUM_FTSUM_X86
    case FtKernel::kAvx2:
      FtSweepAvx2(w.data);
      break;
    case FtKernel::kAvx2Fma:
      FtSweepAvx2Fma(w.data);
      break;
    case FtKernel::kAvx512:
      FtSweepAvx512(w.data);
      break;
#endif
    default:
      FtSweepPortable(w.data);
      break;
  }
  std::memcpy(sre.data(), w.data.sre, nR * sizeof(float));
  std::memcpy(sim.data(), w.data.sim, nR * sizeof(float));
  // t = 2 r exactly (a doubling), so r is t / 2 exactly.
  for (std::size_t j = 0; j < r.size() && j < nR; ++j) r[j] = 0.5f * w.data.tf[j];
}

}  // namespace detail

void FtSums(std::span<const float> k, std::span<const float> y, std::span<const float> phase,
            long R0, long D, std::span<float> sre, std::span<float> sim, std::span<float> r) {
  detail::FtSumsWith(detail::FtKernelChosen(), k, y, phase, R0, D, sre, sim, r);
}

}  // namespace spectrum
