#include "spectrum/ftsum.h"

#include <math.h>  // sincos

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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
// points.
struct Work {
  std::vector<float> tf, sre, sim;
  std::vector<double> T, c0, s0, c1, s1;
  std::vector<FtPoint> pts;
  FtSweepData data;
};

void Prepare(std::span<const float> k, std::span<const float> y, std::span<const float> phase,
             long R0, long D, std::size_t nR, Work& w) {
  const std::size_t np = (nR + kBlock - 1) / kBlock * kBlock;
  w.tf.resize(np + kBlock);
  w.T.resize(np + kBlock);
  w.sre.assign(np, 0.0f);
  w.sim.assign(np, 0.0f);
  for (std::size_t j = 0; j < np + kBlock; ++j) {
    const long jl = static_cast<long>(j);
    w.tf[j] = 2.0f * FtGridR(R0, D, jl);
    w.T[j] = 2.0 * (static_cast<double>(R0 + jl * D) / 100000.0);
  }
  const double dT = 2.0 * (static_cast<double>(D) / 100000.0);
  const std::size_t n = k.size();
  const std::size_t nk = (n + kBlock - 1) / kBlock * kBlock;
  w.pts.assign(nk, FtPoint{});
  w.c0.assign(nk * kBlock, 0.0);
  w.s0.assign(nk * kBlock, 0.0);
  w.c1.assign(nk, 0.0);
  w.s1.assign(nk, 0.0);
  // Each k point: the cosine and sine of its angle at the first r point and
  // of its step from one r point to the next.  A first angle equal to the
  // last one (no phase on a grid from r = 0, where every first angle is 0)
  // takes the last one's cosine and sine.
  const double T0 = w.T[0];
  double last_first = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double kd = k[i], pd = phase[i];
    CosSin(kd * dT, w.c1[i], w.s1[i]);
    const double first = kd * T0 + pd;
    if (i > 0 && std::bit_cast<std::uint64_t>(first) == std::bit_cast<std::uint64_t>(last_first)) {
      w.c0[i] = w.c0[i - 1];
      w.s0[i] = w.s0[i - 1];
    } else {
      CosSin(first, w.c0[i], w.s0[i]);
    }
    last_first = first;
    w.pts[i] = FtPoint{kd, pd, 0.0, 0.0, k[i], phase[i], y[i], 0.0f};
  }
  FtSweepData& a = w.data;
  a.n = n;
  a.nk = nk;
  a.pts = w.pts.data();
  a.c0 = w.c0.data();
  a.s0 = w.s0.data();
  a.c1 = w.c1.data();
  a.s1 = w.s1.data();
  a.np = np;
  a.tf = w.tf.data();
  a.T = w.T.data();
  a.sre = w.sre.data();
  a.sim = w.sim.data();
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
                std::span<float> sim) {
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
  std::memcpy(sre.data(), w.sre.data(), nR * sizeof(float));
  std::memcpy(sim.data(), w.sim.data(), nR * sizeof(float));
}

}  // namespace detail

void FtSums(std::span<const float> k, std::span<const float> y, std::span<const float> phase,
            long R0, long D, std::span<float> sre, std::span<float> sim) {
  detail::FtSumsWith(detail::FtKernelChosen(), k, y, phase, R0, D, sre, sim);
}

}  // namespace spectrum
