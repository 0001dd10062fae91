// One engine job for the tests: the caller's arrays (1-based), the 24
// arguments with the fitting job's problem words as defaults, and a TextIo
// that keeps the screen channel, the listing channel 5 and the screen.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "lsq/nllsfit.h"
#include "runtime/array.h"

namespace lsqtest {

struct Job {
  Job(int n, int p)
      : n(n), p(p), fobs(n), fsig(n), fcal(n), coord(n), named(n), namex(p), x(p), sigx(p),
        stx(p), tolx(p), lfix(p), idata2(static_cast<std::int16_t>(n)) {
    for (int j = 1; j <= p; ++j) namex(j) = "P" + std::to_string(j);
  }

  int n, p;
  rt::Array<float> fobs, fsig, fcal, coord;
  rt::Array<std::string> named, namex;
  rt::Array<float> x, sigx, stx, tolx;
  rt::Array<std::int16_t> lfix;
  std::string title = "Test Job";
  std::int16_t idata1 = 1, idata2;
  std::int16_t npara = -1;  // -1: p
  float fsig0 = 1.0f;
  std::int16_t lmodel = 2, lcycle = 4, lout0 = 3, lstat0 = 5, lout1 = 5, nchar = 80;
  float rss = -7.0f;
  std::int16_t code = 99;
  lsq::TextIo io;

  void Run(const lsq::Model& model) {
    if (lout1 != 0) io.MarkOpen(lout1);
    lsq::NLLSFIT(title, named, fobs, fsig, fcal, coord, idata1, idata2, namex, x, lfix, sigx, stx,
                 tolx, npara < 0 ? static_cast<std::int16_t>(p) : npara, fsig0, lmodel, lcycle,
                 lout0, lstat0, lout1, nchar, rss, code, model, io);
  }
  // The listing (channel Lout1, or the screen channel when Lout1 is 0).
  const std::string& Listing() { return io.Channel(lout1 != 0 ? lout1 : io.screen_channel()); }
  const std::string& Screen() { return io.Channel(io.screen_channel()); }
};

// Counts the occurrences of what in text.
inline int Count(const std::string& text, const std::string& what) {
  int c = 0;
  for (std::size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + 1)) ++c;
  return c;
}

inline bool Has(const std::string& text, const std::string& what) {
  return text.find(what) != std::string::npos;
}

// A model from a function of (parameters, abscissa) with its gradient, in
// double precision; F, Res and the derivatives handed over in single.
template <class Fn>
lsq::Model MakeModel(Fn fn, long* calls = nullptr) {
  return [fn, calls](std::int16_t& Lcalcd, std::int16_t Npara, std::int16_t Ndata,
                     const rt::Array<float>& Xext, const rt::Array<float>& Coord,
                     const rt::Array<float>& Fobs, rt::Array<float>& F, rt::Array<float>& Res,
                     lsq::Matrix& Dfin, const rt::Array<std::int16_t>&) {
    if (calls != nullptr) ++*calls;
    std::vector<double> b(static_cast<std::size_t>(Npara)), d(static_cast<std::size_t>(Npara));
    for (int j = 0; j < Npara; ++j) b[j] = Xext(j + 1);
    for (int i = 1; i <= Ndata; ++i) {
      const float v = static_cast<float>(fn(b.data(), static_cast<double>(Coord(i)), d.data()));
      F(i) = v;
      Res(i) = Fobs(i) - v;
      if (Lcalcd != -1)
        for (int j = 1; j <= Npara; ++j) Dfin(i, j) = static_cast<float>(d[j - 1]);
    }
    if (Lcalcd != -1) Lcalcd = 1;
  };
}

// Small dense linear algebra in long double for the independent checks.
using LMat = std::vector<std::vector<long double>>;

inline LMat Inverse(LMat a) {
  const int n = static_cast<int>(a.size());
  LMat inv(n, std::vector<long double>(n, 0.0L));
  for (int i = 0; i < n; ++i) inv[i][i] = 1.0L;
  for (int c = 0; c < n; ++c) {
    int piv = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
    std::swap(a[c], a[piv]);
    std::swap(inv[c], inv[piv]);
    const long double d = a[c][c];
    for (int k = 0; k < n; ++k) {
      a[c][k] /= d;
      inv[c][k] /= d;
    }
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const long double f = a[r][c];
      for (int k = 0; k < n; ++k) {
        a[r][k] -= f * a[c][k];
        inv[r][k] -= f * inv[c][k];
      }
    }
  }
  return inv;
}

// Normal matrix J^T J of rows (m x n).
inline LMat Normal(const LMat& rows) {
  const int n = static_cast<int>(rows.front().size());
  LMat g(n, std::vector<long double>(n, 0.0L));
  for (const auto& r : rows)
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) g[a][b] += r[a] * r[b];
  return g;
}

}  // namespace lsqtest
