// A fitting job of the curve-fitting programs' size for the engine: six
// single-scattering shells of k^3-weighted chi(k) on 400 points, six
// parameters per shell (R, B, eta, 100 sigma^2, dE0, 10000 C3), all free:
// 36 parameters with analytic derivatives.  Smooth functions stand in for the
// theory tables of shell s = 1..6: amplitude A(k') = exp(-0.005 (k' - 5 - s)^2)
// (each backscatterer has its maximum elsewhere), phase
// 2 - 0.5 k' + 0.3 s - 1e-4 C3 k'^3, with k' = sqrt(k^2 - 0.2624682 dE0).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "lsq/nllsfit.h"
#include "runtime/array.h"

namespace shells {

constexpr int kShells = 6;
constexpr int kPerShell = 6;
constexpr int kPara = kShells * kPerShell;
constexpr int kPoints = 400;

// True parameters, per shell: R, B, eta, 100 sigma^2, dE0, 10000 C3.
inline const std::array<std::array<double, kPerShell>, kShells>& Truth() {
  static const std::array<std::array<double, kPerShell>, kShells> t = {{
      {1.95, 6.0, 0.10, 0.40, 2.0, 0.0},
      {2.55, 12.0, 0.12, 0.50, -1.0, 1.0},
      {3.10, 8.0, 0.10, 0.50, 0.5, 0.0},
      {3.65, 24.0, 0.15, 0.60, 1.5, 0.5},
      {4.20, 16.0, 0.10, 0.60, -2.0, 0.0},
      {4.80, 24.0, 0.12, 0.70, 0.0, 1.0},
  }};
  return t;
}

inline double K(int i) { return 2.0 + 14.0 * (i - 1) / (kPoints - 1); }

// k^3 chi(k) at k and its 36 derivatives (d may be null).
inline double Chi3(const double* p, double k, double* d) {
  double sum = 0;
  for (int s = 0; s < kShells; ++s) {
    const double* q = p + kPerShell * s;
    const double R = q[0], B = q[1], eta = q[2], a = 0.02 * q[3], de0 = q[4], c3 = q[5];
    const double kq = std::sqrt(std::max(k * k - 0.2624682 * de0, 1e-14));
    const double u = 1 / kq;
    const double c = 5.0 + (s + 1);
    const double A = std::exp(-0.005 * (kq - c) * (kq - c)), dlnA = -0.01 * (kq - c);
    const double phase = 2 * R * kq + 2 - 0.5 * kq + 0.3 * (s + 1) - 1e-4 * c3 * kq * kq * kq;
    const double dphase = -0.5 - 3e-4 * c3 * kq * kq;  // d(phase - 2 R k')/dk'
    const double sn = std::sin(phase), cs = std::cos(phase);
    const double E = std::exp(-2 * R * eta * u - a * kq * kq);
    const double w = A * u * E / (R * R), amp = B * w, chi = amp * sn;
    sum += chi;
    if (d != nullptr) {
      double* g = d + kPerShell * s;
      g[0] = 2 * amp * (kq * cs - (eta * u + 1 / R) * sn);
      g[1] = w * sn;
      g[2] = -2 * R * u * chi;
      g[3] = -0.02 * kq * kq * chi;
      g[4] = -0.1312341 * u * amp *
             ((dlnA + (2 * R * eta * u - 1) * u - 2 * a * kq) * sn + (dphase + 2 * R) * cs);
      g[5] = amp * cs * kq * kq * kq * -1e-4;
    }
  }
  const double k3 = k * k * k;
  if (d != nullptr)
    for (int j = 0; j < kPara; ++j) d[j] *= k3;
  return k3 * sum;
}

// The data: the true curve with a fixed, uneven noise of amplitude 0.02.
inline std::vector<float> Data() {
  std::vector<double> t;
  for (const auto& s : Truth()) t.insert(t.end(), s.begin(), s.end());
  std::vector<float> y;
  for (int i = 1; i <= kPoints; ++i)
    y.push_back(static_cast<float>(Chi3(t.data(), K(i), nullptr) + 0.02 * std::sin(i * 2.399963)));
  return y;
}

// Start: R off by 0.02, B by 10 %, eta by 0.02, sigma^2 by 10 %, dE0 by 0.5 eV,
// C3 by 0.3.
inline std::vector<float> Start() {
  std::vector<float> x;
  int n = 0;
  for (const auto& s : Truth()) {
    const double sg = (n++ % 2 == 0) ? 1.0 : -1.0;
    x.push_back(static_cast<float>(s[0] + 0.02 * sg));
    x.push_back(static_cast<float>(s[1] * (1 - 0.10 * sg)));
    x.push_back(static_cast<float>(s[2] + 0.02 * sg));
    x.push_back(static_cast<float>(s[3] * (1 + 0.10 * sg)));
    x.push_back(static_cast<float>(s[4] + 0.5 * sg));
    x.push_back(static_cast<float>(s[5] - 0.3 * sg));
  }
  return x;
}

inline lsq::Model EngineModel() {
  return [](std::int16_t& Lcalcd, std::int16_t Npara, std::int16_t Ndata,
            const rt::Array<float>& Xext, const rt::Array<float>& Coord,
            const rt::Array<float>& Fobs, rt::Array<float>& F, rt::Array<float>& Res,
            lsq::Matrix& Dfin, const rt::Array<std::int16_t>&) {
    double p[kPara], d[kPara];
    for (int j = 0; j < Npara; ++j) p[j] = Xext(j + 1);
    for (int i = 1; i <= Ndata; ++i) {
      const double v = Chi3(p, Coord(i), Lcalcd != -1 ? d : nullptr);
      F(i) = static_cast<float>(v);
      Res(i) = Fobs(i) - F(i);
      if (Lcalcd != -1)
        for (int j = 1; j <= Npara; ++j) Dfin(i, j) = static_cast<float>(d[j - 1]);
    }
    if (Lcalcd != -1) Lcalcd = 1;
  };
}

// One fit of the job's shape (Lcycle 4, Lout0 3, Lstat0 5, Fsig0 1, as the fitting job passes).
struct Fit {
  rt::Array<float> fobs{kPoints}, fsig{kPoints}, fcal{kPoints}, coord{kPoints};
  rt::Array<std::string> named{kPoints}, namex{kPara};
  rt::Array<float> x{kPara}, sigx{kPara}, stx{kPara}, tolx{kPara};
  rt::Array<std::int16_t> lfix{kPara};
  float rss = 0;
  std::int16_t code = 99;
  lsq::Model model = EngineModel();
  std::vector<float> y = Data(), x0 = Start();

  Fit() {
    static const char* kind[] = {"R", "B", "eta", "sigma2", "dE0", "C3"};
    for (int i = 1; i <= kPoints; ++i) {
      coord(i) = static_cast<float>(K(i));
      fobs(i) = y[i - 1];
    }
    for (int j = 1; j <= kPara; ++j)
      namex(j) = std::string(kind[(j - 1) % kPerShell]) + " " + std::to_string((j - 1) / kPerShell + 1);
  }
  void Run(lsq::Io& io, std::int16_t lout1 = 0, std::int16_t nchar = 80) {
    for (int j = 1; j <= kPara; ++j) {
      x(j) = x0[j - 1];
      sigx(j) = 0;
    }
    lsq::NLLSFIT("Six Shells", named, fobs, fsig, fcal, coord, 1, kPoints, namex, x, lfix, sigx,
                 stx, tolx, kPara, 1.0f, 2, 4, 3, 5, lout1, nchar, rss, code, model, io);
  }
};

}  // namespace shells
