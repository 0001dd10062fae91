// The NIST StRD nonlinear regression problems as engine jobs: the .dat file
// reader (model, starts, certified values and deviations, data) and the 27
// models with analytic derivatives.  Shared by the tests and the benchmark.
//
// A model evaluates in double precision from the single-precision parameter
// vector, with the problem's own (double) abscissae, and hands single
// precision values, residuals and derivatives to the engine, as a calling
// program's model procedure does.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "lsq/nllsfit.h"
#include "runtime/array.h"

namespace nist {

struct Problem {
  std::string name;
  int p = 0;                            // parameters
  std::vector<double> start1, start2;   // starting values
  std::vector<double> cert, cert_sd;    // certified values and standard deviations
  double rss = 0, resid_sd = 0;         // certified residual sum and standard deviation
  int dof = 0;
  std::vector<double> y, x, x2;         // data (x2: Nelson's second predictor)
};

inline Problem Read(const std::string& path, const std::string& name) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  Problem pr;
  pr.name = name;
  std::string line;
  const std::regex par(R"(^\s*b(\d+)\s*=\s*(\S+)\s+(\S+)\s+(\S+)\s+(\S+))");
  bool data = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (data) {
      std::istringstream ss(line);
      double a, b, c;
      if (!(ss >> a >> b)) continue;
      pr.y.push_back(a);
      pr.x.push_back(b);
      if (ss >> c) pr.x2.push_back(c);
      continue;
    }
    if (std::regex_search(line, m, par)) {
      pr.start1.push_back(std::stod(m[2]));
      pr.start2.push_back(std::stod(m[3]));
      pr.cert.push_back(std::stod(m[4]));
      pr.cert_sd.push_back(std::stod(m[5]));
    } else if (line.rfind("Residual Sum of Squares:", 0) == 0) {
      pr.rss = std::stod(line.substr(line.find(':') + 1));
    } else if (line.rfind("Residual Standard Deviation:", 0) == 0) {
      pr.resid_sd = std::stod(line.substr(line.find(':') + 1));
    } else if (line.rfind("Degrees of Freedom:", 0) == 0) {
      pr.dof = std::stoi(line.substr(line.find(':') + 1));
    } else if (std::regex_search(line, std::regex(R"(^Data:\s+y\b)"))) {
      data = true;
    }
  }
  pr.p = static_cast<int>(pr.cert.size());
  return pr;
}

// f(b, point) and its gradient: value and derivatives in double precision.
using Eval = std::function<double(const double* b, const Problem& pr, int i, double* d)>;

inline const std::map<std::string, Eval>& Models() {
  static const std::map<std::string, Eval> m = [] {
    std::map<std::string, Eval> t;
    const double pi = 3.141592653589793238462643383279;
    // y = b1 (1 - exp(-b2 x))
    auto exp1 = [](const double* b, const Problem& pr, int i, double* d) {
      const double x = pr.x[i], e = std::exp(-b[1] * x);
      d[0] = 1 - e;
      d[1] = b[0] * x * e;
      return b[0] * (1 - e);
    };
    t["Misra1a"] = exp1;
    t["BoxBOD"] = exp1;
    // y = exp(-b1 x) / (b2 + b3 x)
    auto chw = [](const double* b, const Problem& pr, int i, double* d) {
      const double x = pr.x[i], e = std::exp(-b[0] * x), q = b[1] + b[2] * x, f = e / q;
      d[0] = -x * f;
      d[1] = -f / q;
      d[2] = -x * f / q;
      return f;
    };
    t["Chwirut1"] = chw;
    t["Chwirut2"] = chw;
    // y = b1 exp(-b2 x) + b3 exp(-b4 x) + b5 exp(-b6 x)
    auto lanczos = [](const double* b, const Problem& pr, int i, double* d) {
      const double x = pr.x[i];
      double f = 0;
      for (int k = 0; k < 6; k += 2) {
        const double e = std::exp(-b[k + 1] * x);
        d[k] = e;
        d[k + 1] = -b[k] * x * e;
        f += b[k] * e;
      }
      return f;
    };
    t["Lanczos1"] = lanczos;
    t["Lanczos2"] = lanczos;
    t["Lanczos3"] = lanczos;
    // y = b1 exp(-b2 x) + b3 exp(-(x-b4)^2/b5^2) + b6 exp(-(x-b7)^2/b8^2)
    auto gauss = [](const double* b, const Problem& pr, int i, double* d) {
      const double x = pr.x[i], e = std::exp(-b[1] * x);
      d[0] = e;
      d[1] = -b[0] * x * e;
      double f = b[0] * e;
      for (int k = 2; k <= 5; k += 3) {
        const double u = x - b[k + 1], s = b[k + 2], g = std::exp(-u * u / (s * s));
        d[k] = g;
        d[k + 1] = b[k] * g * 2 * u / (s * s);
        d[k + 2] = b[k] * g * 2 * u * u / (s * s * s);
        f += b[k] * g;
      }
      return f;
    };
    t["Gauss1"] = gauss;
    t["Gauss2"] = gauss;
    t["Gauss3"] = gauss;
    // y = b1 x^b2
    t["DanWood"] = [](const double* b, const Problem& pr, int i, double* d) {
      const double x = pr.x[i], p = std::pow(x, b[1]);
      d[0] = p;
      d[1] = b[0] * p * std::log(x);
      return b[0] * p;
    };
    // y = b1 (1 - (1 + b2 x / 2)^-2)
    t["Misra1b"] = [](const double* b, const Problem& pr, int i, double* d) {
      const double x = pr.x[i], u = 1 + b[1] * x / 2;
      d[0] = 1 - 1 / (u * u);
      d[1] = b[0] * x / (u * u * u);
      return b[0] * d[0];
    };
    // y = b1 (1 - (1 + 2 b2 x)^-1/2)
    t["Misra1c"] = [](const double* b, const Problem& pr, int i, double* d) {
      const double x = pr.x[i], u = 1 + 2 * b[1] * x;
      d[0] = 1 - 1 / std::sqrt(u);
      d[1] = b[0] * x / (u * std::sqrt(u));
      return b[0] * d[0];
    };
    // y = b1 b2 x / (1 + b2 x)
    t["Misra1d"] = [](const double* b, const Problem& pr, int i, double* d) {
      const double x = pr.x[i], u = 1 + b[1] * x;
      d[0] = b[1] * x / u;
      d[1] = b[0] * x / (u * u);
      return b[0] * b[1] * x / u;
    };
    // Rational: (sum_k<nn b_k x^k) / (1 + sum_k b_{nn+k} x^(k+1))
    auto rational = [](int nn, int nd) {
      return [nn, nd](const double* b, const Problem& pr, int i, double* d) {
        const double x = pr.x[i];
        double num = 0, den = 1, xp = 1;
        for (int k = 0; k < nn; ++k, xp *= x) num += b[k] * xp;
        xp = x;
        for (int k = 0; k < nd; ++k, xp *= x) den += b[nn + k] * xp;
        xp = 1;
        for (int k = 0; k < nn; ++k, xp *= x) d[k] = xp / den;
        xp = x;
        for (int k = 0; k < nd; ++k, xp *= x) d[nn + k] = -num * xp / (den * den);
        return num / den;
      };
    };
    t["Kirby2"] = rational(3, 2);
    t["Hahn1"] = rational(4, 3);
    t["Thurber"] = rational(4, 3);
    // log y = b1 - b2 x1 exp(-b3 x2)   (the response is log y)
    t["Nelson"] = [](const double* b, const Problem& pr, int i, double* d) {
      const double x1 = pr.x[i], x2 = pr.x2[i], e = std::exp(-b[2] * x2);
      d[0] = 1;
      d[1] = -x1 * e;
      d[2] = b[1] * x1 * x2 * e;
      return b[0] - b[1] * x1 * e;
    };
    // y = b1 + b2 exp(-x b4) + b3 exp(-x b5)
    t["MGH17"] = [](const double* b, const Problem& pr, int i, double* d) {
      const double x = pr.x[i], e4 = std::exp(-x * b[3]), e5 = std::exp(-x * b[4]);
      d[0] = 1;
      d[1] = e4;
      d[2] = e5;
      d[3] = -b[1] * x * e4;
      d[4] = -b[2] * x * e5;
      return b[0] + b[1] * e4 + b[2] * e5;
    };
    // y = b1 - b2 x - arctan(b3 / (x - b4)) / pi
    t["Roszman1"] = [pi](const double* b, const Problem& pr, int i, double* d) {
      const double x = pr.x[i], u = x - b[3], t = b[2] / u, g = 1 / (1 + t * t);
      d[0] = 1;
      d[1] = -x;
      d[2] = -g / (u * pi);
      d[3] = -g * b[2] / (u * u * pi);
      return b[0] - b[1] * x - std::atan(t) / pi;
    };
    // ENSO: annual cycle plus two further cycles of periods b4 and b7.
    t["ENSO"] = [pi](const double* b, const Problem& pr, int i, double* d) {
      const double x = pr.x[i], a = 2 * pi * x / 12;
      d[0] = 1;
      d[1] = std::cos(a);
      d[2] = std::sin(a);
      double f = b[0] + b[1] * d[1] + b[2] * d[2];
      for (int k = 3; k <= 6; k += 3) {
        const double per = b[k], w = 2 * pi * x / per, c = std::cos(w), s = std::sin(w);
        const double dw = -2 * pi * x / (per * per);  // dw/dper
        d[k + 1] = c;
        d[k + 2] = s;
        d[k] = (-b[k + 1] * s + b[k + 2] * c) * dw;
        f += b[k + 1] * c + b[k + 2] * s;
      }
      return f;
    };
    // y = b1 (x^2 + x b2) / (x^2 + x b3 + b4)
    t["MGH09"] = [](const double* b, const Problem& pr, int i, double* d) {
      const double x = pr.x[i], n = x * x + x * b[1], q = x * x + x * b[2] + b[3];
      d[0] = n / q;
      d[1] = b[0] * x / q;
      d[2] = -b[0] * n * x / (q * q);
      d[3] = -b[0] * n / (q * q);
      return b[0] * n / q;
    };
    // y = b1 / (1 + exp(b2 - b3 x))
    t["Rat42"] = [](const double* b, const Problem& pr, int i, double* d) {
      const double x = pr.x[i], e = std::exp(b[1] - b[2] * x), u = 1 + e;
      d[0] = 1 / u;
      d[1] = -b[0] * e / (u * u);
      d[2] = b[0] * x * e / (u * u);
      return b[0] / u;
    };
    // y = b1 exp(b2 / (x + b3))
    t["MGH10"] = [](const double* b, const Problem& pr, int i, double* d) {
      const double x = pr.x[i], q = x + b[2], e = std::exp(b[1] / q);
      d[0] = e;
      d[1] = b[0] * e / q;
      d[2] = -b[0] * e * b[1] / (q * q);
      return b[0] * e;
    };
    // y = (b1 / b2) exp(-0.5 ((x - b3) / b2)^2)
    t["Eckerle4"] = [](const double* b, const Problem& pr, int i, double* d) {
      const double x = pr.x[i], u = (x - b[2]) / b[1], g = std::exp(-0.5 * u * u), f = b[0] / b[1] * g;
      d[0] = g / b[1];
      d[1] = -f / b[1] + f * u * u / b[1];
      d[2] = f * u / b[1];
      return f;
    };
    // y = b1 / (1 + exp(b2 - b3 x))^(1/b4)
    t["Rat43"] = [](const double* b, const Problem& pr, int i, double* d) {
      const double x = pr.x[i], e = std::exp(b[1] - b[2] * x), u = 1 + e;
      const double f = b[0] * std::pow(u, -1 / b[3]);
      d[0] = f / b[0];
      d[1] = -f / b[3] * e / u;
      d[2] = f / b[3] * e * x / u;
      d[3] = f * std::log(u) / (b[3] * b[3]);
      return f;
    };
    // y = b1 (b2 + x)^(-1/b3)
    t["Bennett5"] = [](const double* b, const Problem& pr, int i, double* d) {
      const double x = pr.x[i], u = b[1] + x, f = b[0] * std::pow(u, -1 / b[2]);
      d[0] = f / b[0];
      d[1] = -f / (b[2] * u);
      d[2] = f * std::log(u) / (b[2] * b[2]);
      return f;
    };
    return t;
  }();
  return m;
}

inline std::vector<std::string> Names() {
  return {"Misra1a", "Chwirut2", "Chwirut1", "Lanczos3", "Gauss1",  "Gauss2",   "DanWood",
          "Misra1b", "Kirby2",   "Hahn1",    "Nelson",   "MGH17",   "Lanczos1", "Lanczos2",
          "Gauss3",  "Misra1c",  "Misra1d",  "Roszman1", "ENSO",    "MGH09",    "Thurber",
          "BoxBOD",  "Rat42",    "MGH10",    "Eckerle4", "Rat43",   "Bennett5"};
}

// The observed values the engine fits (Nelson: log y).
inline double Response(const Problem& pr, int i) {
  return pr.name == "Nelson" ? std::log(pr.y[i]) : pr.y[i];
}

// The engine's model procedure for a problem.
inline lsq::Model EngineModel(const Problem& pr) {
  const Eval f = Models().at(pr.name);
  return [&pr, f](std::int16_t& Lcalcd, std::int16_t Npara, std::int16_t Ndata,
                  const rt::Array<float>& Xext, const rt::Array<float>&, const rt::Array<float>& Fobs,
                  rt::Array<float>& F, rt::Array<float>& Res, lsq::Matrix& Dfin,
                  const rt::Array<std::int16_t>&) {
    double b[16], d[16];
    for (int j = 0; j < Npara; ++j) b[j] = Xext(j + 1);
    for (int i = 1; i <= Ndata; ++i) {
      const float v = static_cast<float>(f(b, pr, i - 1, d));
      F(i) = v;
      Res(i) = Fobs(i) - v;
      if (Lcalcd != -1)
        for (int j = 1; j <= Npara; ++j) Dfin(i, j) = static_cast<float>(d[j - 1]);
    }
    if (Lcalcd != -1) Lcalcd = 1;
  };
}

// One engine job on a problem from start 1 or 2.
struct Outcome {
  std::int16_t code = 99;
  int cycles = 0;
  float rss = 0;
  float stdeve = 0;
  double rss_data = 0;  // the residual sum in the data's units
  std::vector<double> b, sd;  // refined values; uncertainties scaled as the certified ones
};

// The error scale handed to the engine: the certified residual standard
// deviation (the scale the data were measured to), but never below what
// single precision can resolve of the data.
inline float ErrorScale(const Problem& pr) {
  double ymax = 0;
  for (std::size_t i = 0; i < pr.y.size(); ++i) ymax = std::max(ymax, std::fabs(Response(pr, static_cast<int>(i))));
  return static_cast<float>(std::max(pr.resid_sd, ymax * 0x1p-23));
}

inline Outcome Fit(const Problem& pr, int start, lsq::Io& io, std::int16_t Lcycle = 5,
                   std::int16_t Lout1 = 0) {
  const int n = static_cast<int>(pr.y.size());
  const int p = pr.p;
  rt::Array<float> fobs(n), fsig(n), fcal(n), coord(n);
  rt::Array<std::string> named(n), namex(p);
  rt::Array<float> x(p), sigx(p), stx(p), tolx(p);
  rt::Array<std::int16_t> lfix(p);
  for (int i = 1; i <= n; ++i) {
    fobs(i) = static_cast<float>(Response(pr, i - 1));
    coord(i) = static_cast<float>(pr.x[i - 1]);
  }
  const auto& s = start == 1 ? pr.start1 : pr.start2;
  for (int j = 1; j <= p; ++j) {
    x(j) = static_cast<float>(s[j - 1]);
    namex(j) = "b" + std::to_string(j);
  }
  const lsq::Model model = EngineModel(pr);
  Outcome o;
  lsq::NLLSFIT(pr.name + " start " + std::to_string(start), named, fobs, fsig, fcal, coord, 1,
               static_cast<std::int16_t>(n), namex, x, lfix, sigx, stx, tolx,
               static_cast<std::int16_t>(p), ErrorScale(pr), 2, Lcycle, 3, 5, Lout1, 80, o.rss,
               o.code, model, io);
  const lsq::FitSummary& sm = lsq::LastFit();
  o.cycles = sm.icycle;
  o.stdeve = sm.stdeve;
  // Sigx0 carries max(S, 1); the certified deviations carry S.
  const double scale = sm.stdeve >= 1.0f ? 1.0 : sm.stdeve;
  const double fs = ErrorScale(pr);
  o.rss_data = static_cast<double>(o.rss) * fs * fs;
  for (int j = 1; j <= p; ++j) {
    o.b.push_back(x(j));
    o.sd.push_back(static_cast<double>(sigx(j)) * scale);
  }
  return o;
}

}  // namespace nist
