// The transform's sweep in plain code: four doubles and four floats a
// vector, two k points at a time (on a machine without 256-bit units the
// compiler splits each operation in two).
#include <cstring>

// The vectors are values inside one function (everything is inlined), never
// passed across a call: the warning about their calling convention does not
// apply.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "spectrum/detail/ftsum_sweep_impl.h"

namespace spectrum::detail {

namespace {

struct Plain {
  static constexpr std::size_t kLanes = 4;
  typedef double D __attribute__((vector_size(32)));
  typedef float F __attribute__((vector_size(16)));
  static D LoadD(const double* p) {
    D v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static F LoadF(const float* p) {
    F v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void StoreF(float* p, F v) { std::memcpy(p, &v, sizeof v); }
  static void StoreD(double* p, D v) { std::memcpy(p, &v, sizeof v); }
  static D Lanes(const double* p, std::size_t s) { return D{p[0], p[s], p[2 * s], p[3 * s]}; }
  static D SetD(double x) { return D{x, x, x, x}; }
  static F SetF(float x) { return F{x, x, x, x}; }
  static D Wide(F v) { return __builtin_convertvector(v, D); }
  static F Narrow(D v) { return __builtin_convertvector(v, F); }
  static D Half(D d) { return 1.0 - 0.5 * (d * d); }
};

}  // namespace

void FtSweepPortable(const FtSweepData& a) { Sweep<Plain, 2>(a); }

}  // namespace spectrum::detail
