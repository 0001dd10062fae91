// An evaluation of the EXAFS shell sum written for the tests, in double
// precision, independent of the model code: the parameters of each shell
// resolved from a fit vector by the tie rules, the shifted wave number, the
// cubic Hermite interpolation of the tables on their knots and slopes, and
//   k^3 sum_j (B / R^2) / k' A(k') exp(-2 R eta / k' - 2 sigma^2 k'^2)
//           sin(2 R k' + phase(k') - 1e-4 c3 k'^3).
#pragma once

#include <array>
#include <cmath>
#include <vector>

namespace exafsref {

// One table: knots, values and slopes (as the loaders leave them).
struct Table {
  std::vector<double> x, y, s;
  // The cubic Hermite interpolant on the interval that holds v (the first or
  // last interval outside the knots).
  double At(double v) const {
    std::size_t g = 1;
    while (g + 1 < x.size() && x[g] < v) ++g;
    const double h = x[g] - x[g - 1], p = x[g] - v, q = v - x[g - 1];
    return (p * q * (s[g - 1] * p - s[g] * q) + (y[g - 1] * p * p * (h + 2 * q) + y[g] * q * q * (h + 2 * p)) / h) /
           (h * h);
  }
};

// Parameters of one shell in fit-vector form: R, B, eta, 100 sigma^2, dE0,
// 10000 C3.
using Shell = std::array<double, 6>;

struct Theory {
  Table absorber;
  std::vector<Table> phase, amp;  // per shell, from 0
};

// k^3 chi at k for the shells, with the damping exponent and the sixth
// parameter's phase term of a shell model.
template <class Damping, class Sixth>
double ShellSum(const Theory& th, const std::vector<Shell>& shells, double k, Damping damping, Sixth sixth) {
  double sum = 0;
  for (std::size_t j = 0; j < shells.size(); ++j) {
    const Shell& p = shells[j];
    const double R = p[0], B = p[1], a = 0.02 * p[3], de0 = p[4];
    const double t = k * k - 0.2624682 * de0;
    if (t <= 0) continue;
    const double kq = std::sqrt(t);
    const double phase = th.absorber.At(kq) + th.phase[j].At(kq) + sixth(p[5], kq);
    const double A = th.amp[j].At(kq);
    sum += B / (R * R) / kq * A * std::exp(damping(R, p[2], kq) - a * kq * kq) * std::sin(2 * R * kq + phase);
  }
  return k * k * k * sum;
}

// KORU's shell: exp(-2 R eta / k'), the phase term -1e-4 (10000 C3) k'^3.
inline double Chi3(const Theory& th, const std::vector<Shell>& shells, double k) {
  return ShellSum(
      th, shells, k, [](double R, double eta, double kq) { return -2 * R * eta / kq; },
      [](double c3, double kq) { return -1e-4 * c3 * kq * kq * kq; });
}

// The mean-free-path shell: parameters R, B, 1/lambda, 100 sigma^2, dE0,
// phi0; exp(-2 R / lambda) and the phase term phi0.
inline double Chi3Lambda(const Theory& th, const std::vector<Shell>& shells, double k) {
  return ShellSum(
      th, shells, k, [](double R, double L, double) { return -2 * R * L; }, [](double phi0, double) { return phi0; });
}

}  // namespace exafsref
