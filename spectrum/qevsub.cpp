// QEVSUB: background, edge and normalisation; EXAFS extraction; Fourier
// transform, as kernels under the stage procedures.
#include "spectrum/qevsub.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "library/numeric.h"
#include "runtime/items.h"
#include "runtime/strings.h"
#include "spectrum/ftsum.h"
#include "spectrum/gjlsqr.h"
#include "spectrum/qevphio.h"
#include "spectrum/spline.h"

namespace spectrum {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool Finite(double v) { return std::isfinite(v); }

// Lines of a text file (CR LF, CR or LF); 1Ah ends the text.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string cur;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\x1A') break;
    if (ch == '\r' || ch == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

}  // namespace

// ===========================================================================
// The Victoreen table

VictResult VictRatioFromText(std::string_view table, std::int16_t z, std::string_view edge) {
  VictResult r;
  if (z <= 0) return r;  // no element line to read
  const std::vector<std::string> lines = SplitLines(table);
  if (lines.empty() || lines[0].find("Victoreen Constant C1,D1") == std::string::npos ||
      lines.size() < static_cast<std::size_t>(z) + 1) {
    r.status = VictStatus::kBadTable;
    return r;
  }
  rt::ItemReader items(lines[static_cast<std::size_t>(z)]);  // line Z + 1
  std::string sym = items.HasItem() ? items.ReadText() : std::string();
  if (lib::ATOMICNO(sym) != z) {
    r.status = VictStatus::kBadTable;
    return r;
  }
  // n: the position of the edge in " K L1L2L3", halved, plus 1 (1 for any other edge).
  const std::size_t pos = edge.size() == 2 ? std::string_view(" K L1L2L3").find(edge) : std::string_view::npos;
  const int n = pos == std::string_view::npos ? 1 : static_cast<int>((pos + 1) / 2) + 1;
  double C = 0, D = 0, Cp = 0, Dp = 0;
  for (int p = 1; p <= n; ++p) {
    Cp = C;
    Dp = D;
    if (!items.HasItem()) return r;  // the line holds fewer pairs: not covered
    C = items.ReadNumber();
    if (!items.HasItem()) return r;
    D = items.ReadNumber();
  }
  if (n == 1) Cp = Dp = 0;
  if (Cp * Dp * C * D == 0.0 || Cp == C) return r;
  const double c = -(Dp - D) / (Cp - C);
  if (!Finite(c)) return r;
  r.status = VictStatus::kOk;
  r.c = c;
  return r;
}

VictResult VICTPAR(std::string& symbol, const std::string& edge, VictCache& cache,
                   const VictLoader& load) {
  if (!cache.key.empty() && symbol + edge == cache.key) return {VictStatus::kOk, cache.c};
  const std::int16_t z = lib::ATOMICNO(symbol);
  if (z <= 0) return {};
  ++cache.reads;
  const VictResult r = VictRatioFromText(load(), z, edge);
  if (r.status == VictStatus::kOk) {
    cache.c = r.c;
    cache.key = symbol + edge;
  }
  return r;
}

// ===========================================================================
// Numeric steps of the background stage

std::int16_t HALFSRCH(const rt::Array<float>& a, std::int16_t lo, std::int16_t hi, float v) {
  int i = hi;
  while (i >= lo && a(i) >= v) --i;
  return static_cast<std::int16_t>(i < lo ? lo : i + 1);
}

std::int16_t EDGEEST(const rt::Array<float>& E, const rt::Array<float>& mu, std::int16_t N) {
  const std::int16_t iend = lib::SEARCHP(E, (E(1) + E(N)) / 2.0f, 1, N, -1);
  const int last = std::min<int>(iend, N - 5);
  int imax = std::clamp<int>(iend, 1, N);
  float best = 0.0f;
  for (int i = 6; i <= last; ++i) {
    auto d = [&](int j) { return mu(i + j) - mu(i - j); };
    const float D = (296.0f * d(1) + 503.0f * d(2) + 532.0f * d(3) + 294.0f * d(4) +
                     300.0f * d(5)) /
                    (E(i + 5) - E(i - 5));
    if (i == 6 || D > best) {
      best = D;
      imax = i;
    }
  }
  const std::int16_t imin = lib::MINPOS(mu, 1, static_cast<std::int16_t>(imax));
  const std::int16_t jmax = lib::MAXPOS(mu, imin, N);
  return HALFSRCH(mu, imin, jmax, (mu(imin) + mu(jmax)) / 2.0f);
}

namespace {

// One region of the two-region fit: x^3 and x^4 of its points, x(s..e),
// and their sums, which do not change from one solve to the next.
struct VicRegion {
  int s = 0;
  std::vector<double> x3, x4;
  double S3 = 0, S4 = 0, S6 = 0, S7 = 0, S8 = 0;
};

VicRegion VicRegionOf(const rt::Array<float>& x, int s, int e) {
  VicRegion r;
  r.s = s;
  const auto n = static_cast<std::size_t>(std::max(e - s + 1, 0));
  r.x3.reserve(n);
  r.x4.reserve(n);
  for (int i = s; i <= e; ++i) {
    const double xi = x(i);
    const double x3 = xi * xi * xi;
    const double x4 = x3 * xi;
    r.x3.push_back(x3);
    r.x4.push_back(x4);
    r.S3 += x3;
    r.S4 += x4;
    r.S6 += x3 * x3;
    r.S7 += x3 * x4;
    r.S8 += x4 * x4;
  }
  return r;
}

// The sums of y over the region: y, x^3 y, x^4 y, each in the order of the
// points.
void VicYSums(const VicRegion& r, const rt::Array<float>& y, double& Sy, double& S3y, double& S4y) {
  Sy = S3y = S4y = 0.0;
  for (std::size_t q = 0; q < r.x3.size(); ++q) {
    const double yi = y(r.s + static_cast<int>(q));
    Sy += yi;
    S3y += r.x3[q] * yi;
    S4y += r.x4[q] * yi;
  }
}

}  // namespace

void VICSUMS(double& S3, double& S4, double& S6, double& S7, double& S8, double& Sy, double& S3y,
             double& S4y, const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t s,
             std::int16_t e) {
  const VicRegion r = VicRegionOf(x, s, e);
  S3 = r.S3, S4 = r.S4, S6 = r.S6, S7 = r.S7, S8 = r.S8;
  VicYSums(r, y, Sy, S3y, S4y);
}

namespace {

// What VIC3FIT forms from x and c alone, for the regions s..e and ms..me
// (two points or more each).
struct VicSystem {
  VicRegion pre, mon;
  double c = 0;
  double P1 = 0, P2 = 0, P3 = 0, U = 0, V = 0, K = 0, G1 = 0, M = 0, den = 0;
  bool degenerate = false;  // a zero or non-finite denominator
};

VicSystem VicSystemOf(const rt::Array<float>& x, int s, int e, int ms, int me, double c) {
  VicSystem q;
  q.c = c;
  q.pre = VicRegionOf(x, s, e);
  q.mon = VicRegionOf(x, ms, me);
  const VicRegion& S = q.pre;
  const VicRegion& T = q.mon;  // the monitor sums (primed)
  // Pre-edge combinations.
  q.P1 = S.S3 * S.S7 - S.S4 * S.S6;
  q.P2 = S.S4 * S.S7 - S.S3 * S.S8;
  q.P3 = S.S6 * S.S8 - S.S7 * S.S7;
  // Monitor combinations.
  const double P1m = T.S3 * T.S7 - T.S4 * T.S6;
  const double P2m = T.S4 * T.S7 - T.S3 * T.S8;
  q.U = T.S3 + c * T.S4;
  q.V = T.S6 + c * (2.0 * T.S7 + c * T.S8);
  const double nm = me - ms + 1;
  // Joint terms.
  q.K = P1m - c * P2m;
  q.G1 = c * q.P2 - q.P1;
  q.M = q.U * q.U - nm * q.V;
  q.den = q.P3 * q.M - q.G1 * q.K;
  q.degenerate = q.P3 == 0.0 || q.M == 0.0 || q.den == 0.0 || !Finite(q.P3 * q.M) || !Finite(q.den);
  return q;
}

// VIC3FIT on a system formed before: the y sums and the solve.
void VicSolve(const VicSystem& q, double& A, double& B, double& C, const rt::Array<float>& y,
              std::int16_t& flag) {
  auto degenerate = [&] {
    flag = -1;
    C = kNaN;
  };
  double Sy, S3y, S4y, Ty, T3y, T4y;
  VicYSums(q.pre, y, Sy, S3y, S4y);
  VicYSums(q.mon, y, Ty, T3y, T4y);
  const double c = q.c;
  const VicRegion& S = q.pre;
  const double Q1 = S3y * S.S8 - S4y * S.S7;
  const double Q2 = S4y * S.S6 - S3y * S.S7;
  const double W = T3y + c * T4y;
  const double G0 = c * Q1 - Q2;
  if (q.degenerate) return degenerate();
  if (flag == 0) {
    const double F = q.G1 * q.K / (q.M * q.P3);
    if (!Finite(F)) return degenerate();
    if (std::fabs(F) >= 1.0) {
      flag = -1;
      C = F;
      return;
    }
    flag = 0;
  }
  // The fixed point of the alternating two-region fit.
  const double Cs = (G0 * q.K + (W * q.U - Ty * q.V) * q.P3) / q.den;
  const double As = (Cs * q.P2 + Q1) / q.P3;
  const double Bs = (Cs * q.P1 + Q2) / q.P3;
  if (!Finite(Cs) || !Finite(As) || !Finite(Bs)) return degenerate();
  A = As;
  B = Bs;
  C = Cs;
}

bool VicRegionsHold(std::int16_t s, std::int16_t e, std::int16_t ms, std::int16_t me) {
  return e - s + 1 >= 2 && me - ms + 1 >= 2;
}

}  // namespace

void VIC3FIT(double& A, double& B, double& C, const rt::Array<float>& x,
             const rt::Array<float>& y, std::int16_t s, std::int16_t e, std::int16_t ms,
             std::int16_t me, double c, std::int16_t& flag) {
  if (!VicRegionsHold(s, e, ms, me)) {
    flag = -1;
    C = kNaN;
    return;
  }
  VicSolve(VicSystemOf(x, s, e, ms, me, c), A, B, C, y, flag);
}

void VIC2FIT(double& A, double& B, const rt::Array<float>& x, const rt::Array<float>& y, float c0,
             std::int16_t s, std::int16_t e) {
  rt::Array<float> t(s, e);
  for (int i = s; i <= e; ++i) t(i) = y(i) - c0;
  double S3, S4, S6, S7, S8, Sy, S3y, S4y;
  VICSUMS(S3, S4, S6, S7, S8, Sy, S3y, S4y, x, t, s, e);
  const double den = S6 * S8 - S7 * S7;
  A = (S3y * S8 - S4y * S7) / den;
  B = (S4y * S6 - S3y * S7) / den;
}

void BKGAUTO(const rt::Array<float>& E, float E0, std::int16_t& bs, std::int16_t& be,
             std::int16_t N, std::string& symbol, const std::string& edge) {
  if (be != 0) return;
  const int z = lib::ATOMICNO(symbol);
  const int offset = edge == "K " ? z * z / 15 : z * z / 100;
  be = lib::SEARCHP(E, E0 - static_cast<float>(offset), 1, N, -1);
  if (be < 4) be = 4;
  bs = 1;
}

void MONIAUTO(const rt::Array<float>& E, float E0, std::int16_t& ms, std::int16_t& me,
              std::int16_t N) {
  if (ms != 0) return;
  const float dE = E(N) - E0;
  if (dE > 1000.0f) {
    ms = lib::SEARCHP(E, E0 + 700.0f, 1, N, +1);
    me = lib::SEARCHP(E, E0 + 1000.0f, ms, N, -1);
  } else if (dE < 900.0f) {
    ms = lib::SEARCHP(E, (2.0f * E(N) + E0) / 3.0f, 1, N, +1);
    me = N;
  } else {
    ms = lib::SEARCHP(E, E(N) - 300.0f, 1, N, +1);
    me = N;
  }
}

EdgeJumpResult EDGEJUMP(const rt::Array<float>& E, const rt::Array<float>& lambda,
                        const rt::Array<float>& mu, float E0, std::int16_t N,
                        std::int16_t e0_hand) {
  EdgeJumpResult r;
  r.E0 = E0;
  const float EN = E(N);
  if (EN > E0 + 700.0f) {
    r.ps = lib::SEARCHP(E, E0 + 500.0f, 1, N, +1);
    r.pe = lib::SEARCHP(E, E0 + 700.0f, r.ps, N, -1);
  } else if (EN < E0 + 600.0f) {
    r.ps = lib::SEARCHP(E, (2.0f * EN + E0) / 3.0f, 1, N, +1);
    r.pe = N;
  } else {
    r.ps = lib::SEARCHP(E, EN - 200.0f, 1, N, +1);
    r.pe = N;
  }
  if (r.pe - r.ps + 1 < 2) return r;  // no post-edge curve
  VIC2FIT(r.A2, r.B2, lambda, mu, 0.0f, r.ps, r.pe);
  auto p = [&](double l) { return (r.B2 * l + r.A2) * l * l * l; };
  if (e0_hand == 0) {
    // Walk down from pe to the first point at or below half the post-edge curve.
    int i = r.pe;
    while (i >= 1 && !(static_cast<double>(mu(i)) <= 0.5 * p(lambda(i)))) --i;
    if (i >= 1) {
      r.crossing = true;
      r.walk_end = static_cast<std::int16_t>(i);
      const double h = 0.5 * p(lambda(i));
      if (i < N && mu(i + 1) != mu(i)) {
        r.E0 = static_cast<float>(E(i) + (h - mu(i)) * (E(i + 1) - E(i)) / (mu(i + 1) - mu(i)));
      } else {
        r.E0 = E(i);
      }
      if (!std::isfinite(r.E0)) r.E0 = E(i);
    } else {
      r.walk_end = 1;
    }
  }
  r.jump = static_cast<float>(p(12398.43f / r.E0));
  r.ok = r.jump > 0.0f && std::isfinite(r.jump);
  return r;
}

// ===========================================================================
// The background stage

BkgResult BkgCompute(const rt::Array<float>& E, const rt::Array<float>& lambda,
                     const rt::Array<float>& mu, std::int16_t N, float ymin, float ymax,
                     const BkgRegions& g, double c, std::int16_t e0_hand, float e0_value) {
  BkgResult r;
  // The fits read the residual w in the two regions only: it is formed
  // there alone (mu's and lambda's indices checked over 1..N where every
  // point was formed), and the regions' sums of lambda's powers once for
  // all the solves.
  rt::Array<float> w(N);
  if (N >= 1) (void)mu(1), (void)mu(N);
  const bool regions = VicRegionsHold(g.bs, g.be, g.ms, g.me);
  auto form = [&](auto value) {
    for (int i = g.bs; i <= g.be; ++i) w(i) = value(i);
    for (int i = g.ms; i <= g.me; ++i) w(i) = value(i);
  };
  // First solve on mu centred on its mid height.
  const double ymid = (static_cast<double>(ymax) + ymin) * 0.5;
  double A = 0, B = 0, C = kNaN;
  std::int16_t flag = -1;
  VicSystem sys;
  if (regions) {
    form([&](int i) { return static_cast<float>(mu(i) - ymid); });
    sys = VicSystemOf(lambda, g.bs, g.be, g.ms, g.me, c);
    C = 0;
    flag = 0;
    VicSolve(sys, A, B, C, w, flag);
  }
  if (flag != 0) {
    r.status = BkgStatus::kBadRegions;
    r.factor = C;
    return r;
  }
  C += ymid;
  r.first = {A, B, C};
  // Refinement on the residual, at most ten passes.
  if (N >= 1) (void)lambda(1), (void)lambda(N);
  for (int pass = 0; pass < 10; ++pass) {
    form([&](int i) {
      const double l = lambda(i);
      return static_cast<float>(mu(i) - ((B * l + A) * l * l * l + C));
    });
    double dA = 0, dB = 0, dC = 0;
    flag = 1;
    VicSolve(sys, dA, dB, dC, w, flag);
    if (flag == -1) {  // cannot happen for regions that passed; kept sound all the same
      r.status = BkgStatus::kBadRegions;
      r.factor = kNaN;
      return r;
    }
    r.passes.push_back({dA, dB, dC});
    A += dA;
    B += dB;
    C += dC;
    if (std::fabs(dC) < std::fabs(C * 1e-7)) break;
  }
  r.A = A;
  r.B = B;
  r.C = C;
  // The background and the spectrum without it.
  r.background.redim(N);
  r.mu.redim(N);
  r.ymin_graph = ymin;
  for (int i = 1; i <= N; ++i) {
    const double l = lambda(i);
    r.background(i) = static_cast<float>((B * l + A) * l * l * l + C);
    r.ymin_graph = std::min(r.ymin_graph, r.background(i));
    r.mu(i) = mu(i) - r.background(i);
  }
  std::int16_t one = 1, n = N;
  lib::MINMAX(r.ymin, r.ymax, r.mu, one, n);
  // Edge at half height, unless given by hand.
  if (e0_hand == 0) {
    const std::int16_t lo = static_cast<std::int16_t>(std::min<int>(g.be + 1, N));
    const std::int16_t hi = static_cast<std::int16_t>(std::max<int>(lo, g.ms - 1));
    const std::int16_t j = lib::MAXPOS(r.mu, lo, hi);
    const std::int16_t kk = HALFSRCH(r.mu, lo, j, r.ymax / 2.0f);
    r.e0_half = E(kk);
  } else {
    r.e0_half = e0_value;
  }
  r.edge = EDGEJUMP(E, lambda, r.mu, r.e0_half, N, e0_hand);
  r.status = r.edge.ok ? BkgStatus::kOk : BkgStatus::kBadJump;
  return r;
}

void BkgCommit(const BkgResult& r, const BkgRegions& g, const rt::Array<float>& E,
               rt::Array<float>& mu, std::int16_t N, SPECHDR& hdr, CONDREC& cond) {
  cond.PRESTART = E(g.bs);
  cond.PREEND = E(g.be);
  cond.MONSTART = E(g.ms);
  cond.MONEND = E(g.me);
  SetField(hdr.vc, "VC");
  hdr.vic_a = static_cast<float>(r.A);
  hdr.vic_b = static_cast<float>(r.B);
  hdr.vic_c = static_cast<float>(r.C);
  for (int i = 1; i <= N; ++i) mu(i) = r.mu(i) / r.edge.jump;
  cond.E0 = r.e0_half;  // CONDREC E0 is set before the jump step, as the stage does
  cond.POSTSTART = E(r.edge.ps);
  cond.POSTEND = E(r.edge.pe);
  hdr.jump = r.edge.jump;
  hdr.e0_ev = r.edge.E0;
}

void XanesRange(const rt::Array<float>& E, float E0, std::int16_t N, std::int16_t& lo,
                std::int16_t& hi) {
  lo = lib::SEARCHP(E, E0 - 30.0f, 1, N, +1);
  hi = lib::SEARCHP(E, E0 + 70.0f, lo, N, -1);
}

std::int16_t ChiStartRule(const rt::Array<float>& E, float E0, std::int16_t N,
                          std::int16_t chistart) {
  int cs = chistart < 1 ? 1 : std::min<int>(chistart, N);
  if (E(cs) <= E0) cs = std::min<int>(lib::SEARCHP(E, E0, 1, N, +1) + 1, N);
  return static_cast<std::int16_t>(cs);
}

BkgRun BkgNormAuto(SPECHDR& hdr, CONDREC& cond, const rt::Array<float>& lambda,
                   const rt::Array<float>& E, rt::Array<float>& mu, std::int16_t N) {
  BkgRun run;
  if (cond.MEASURED == 0) {
    run.E0 = hdr.e0_ev;
    run.status = BkgStatus::kOk;
  } else {
    run.i0 = EDGEEST(E, mu, N);
    float E0 = E(run.i0);
    cond.E0EST = E0;
    float ymin, ymax;
    std::int16_t one = 1, n = N;
    lib::MINMAX(ymin, ymax, mu, one, n);
    BKGAUTO(E, E0, run.regions.bs, run.regions.be, N, hdr.absorber, hdr.edge);
    MONIAUTO(E, E0, run.regions.ms, run.regions.me, N);
    cond.E0HAND = 0;
    run.fit = BkgCompute(E, lambda, mu, N, ymin, ymax, run.regions, cond.VICRATIO, 0, E0);
    run.status = run.fit.status;
    if (run.status != BkgStatus::kOk) return run;
    BkgCommit(run.fit, run.regions, E, mu, N, hdr, cond);
    run.E0 = hdr.e0_ev;
  }
  XanesRange(E, run.E0, N, run.xanes_lo, run.xanes_hi);
  run.chistart = ChiStartRule(E, run.E0, N, 0);
  return run;
}

// ===========================================================================
// EXAFS extraction

Mu0PolyResult MU0POLY(rt::Array<float>& chi, rt::Array<float>& mu, rt::Array<float>& mu0,
                      std::int16_t order, std::int16_t weight, float E0, rt::Array<float>& E,
                      std::int16_t chistart, std::int16_t& N, rt::Array<float>& k) {
  Mu0PolyResult r;
  const int s = std::max<int>(chistart, 1);
  const int count = N - s + 1;
  if (count < 1) {
    N = 0;
    return r;
  }
  for (int u = 1; u <= count; ++u) {
    const int v = u + s - 1;
    E(u) = E(v) - E0;
    k(u) = std::sqrt(std::max(E(u), 0.0f) * 0.2624682f);
    mu(u) = mu(v);
  }
  N = lib::SEARCHP(k, 20.0f, 1, static_cast<std::int16_t>(count), -1);
  if (k(N) > 20.0f) N = 0;  // not a single point at or below k = 20
  // The polynomial needs order + 3 points from its start, which lies at or
  // before N - order - 2, and positive k.
  const int last_start = N - order - 2;
  if (last_start < 1 || !(k(1) > 0.0f)) return r;

  // Preview: the straight line with weights k^3.
  rt::Array<float> a(0, 1);
  GJLSQR(a, k, mu, 1, N, 1, 3);
  r.a0 = a(0);
  r.a1 = a(1);

  int f = 0;
  for (int i = 1; i <= last_start; ++i) {
    if (mu(i) >= 1.0f) {
      f = i;
      break;
    }
  }
  if (f == 0) f = lib::NEXTPEAK(mu, 1, static_cast<std::int16_t>(last_start));
  r.f = static_cast<std::int16_t>(f);
  r.coef.redim(0, order);
  GJLSQR(r.coef, k, mu, r.f, N, order, weight);
  for (int j = 0; j <= order; ++j) {
    if (!std::isfinite(r.coef(j))) {
      r.status = Mu0PolyStatus::kBadFit;
      return r;
    }
  }
  for (int i = 1; i <= N; ++i) {
    float v = r.coef(order);
    for (int j = order - 1; j >= 0; --j) v = v * k(i) + r.coef(j);
    mu0(i) = v;
    chi(i) = (mu(i) - mu0(i)) * (k(i) * k(i) * k(i));
  }
  r.status = Mu0PolyStatus::kOk;
  return r;
}

SmoothSetup SmoothBegin(SmoothState& s, const rt::Array<float>& k, const rt::Array<float>& chi,
                        std::int16_t N, std::int16_t spoint, float dk, float klimit) {
  s.passes = 0;
  if (spoint < 5 || spoint > 51) return SmoothSetup::kBadSpoint;
  s.m = static_cast<std::int16_t>(spoint / 2);
  s.X = static_cast<std::int16_t>(3 * s.m + 2);
  s.dk = dk;
  const long k1 = static_cast<long>(-rt::Int(-static_cast<double>(k(1) / dk)));
  const long npts = static_cast<long>(rt::Int(static_cast<double>(k(N) / dk))) - k1 + 1;
  if (N < 6 || npts < 2 * s.m + 1 || npts > kMaxPoints) return SmoothSetup::kFewPoints;
  s.npts = static_cast<std::int16_t>(npts);
  s.start = static_cast<float>(k1) * dk;
  s.gk.redim(s.npts);
  s.gy.redim(s.npts);
  s.g2.redim(s.npts);
  RESAMPLE(k, chi, 1, N, s.gk, s.gy, s.start, dk, s.npts);
  SGCOEF(s.C, s.m);
  s.iK = lib::SEARCHP(s.gk, klimit, 1, s.npts, -1);
  return SmoothSetup::kOk;
}

void SmoothPair(SmoothState& s) {
  SGSMOOTH(s.gy, s.g2, s.npts, s.C, s.m, s.passes);
  SGSMOOTH(s.g2, s.gy, s.npts, s.C, s.m, s.passes);
}

SmoothGaps SmoothExtremaGaps(const SmoothState& s) {
  SmoothGaps g;
  g.mingap = s.npts;
  g.maxgap = 0;
  const std::int16_t s0 = lib::SEARCHP(s.gk, 1.0f, 1, s.npts, +1);
  if (s0 + 1 > s.npts) return g;
  bool is_max = s.gy(s0) <= s.gy(s0 + 1);
  std::int16_t from = s0;
  for (;;) {
    const std::int16_t t = is_max ? lib::NEXTPEAK(s.gy, from, s.npts) : lib::NEXTDIP(s.gy, from, s.npts);
    if (t == from) break;
    if (!g.at.empty()) {  // spacing between neighbouring extrema
      const std::int16_t d = static_cast<std::int16_t>(t - g.at.back());
      g.mingap = std::min(g.mingap, d);
      if (t <= s.iK) g.maxgap = std::max(g.maxgap, d);
    }
    g.at.push_back(t);
    g.is_max.push_back(is_max);
    from = t;
    is_max = !is_max;
  }
  return g;
}

bool SmoothAutoStop(const SmoothGaps& g, std::int16_t X) {
  return 5 * g.mingap >= 2 * g.maxgap || 2 * g.mingap >= 3 * X;
}

SmoothDecision SmoothStopRule(std::int16_t passes, std::int16_t pass_limit, std::int16_t mode,
                              const SmoothGaps& g, std::int16_t X) {
  if (passes >= pass_limit) return SmoothDecision::kStop;
  if (mode == 1) return SmoothDecision::kGoOn;
  if (mode == 2) return SmoothDecision::kStop;
  if (mode == 3) return SmoothDecision::kAsk;
  return SmoothAutoStop(g, X) ? SmoothDecision::kStop : SmoothDecision::kGoOn;
}

void MU0ENVLP(rt::Array<float>& maxk, rt::Array<float>& maxy, std::int16_t nmax,
              rt::Array<float>& mink, rt::Array<float>& miny, std::int16_t nmin,
              const rt::Array<float>& k, rt::Array<float>& mu0, std::int16_t N,
              rt::Array<float>& U, rt::Array<float>& L) {
  const float kend = k(N) + 5.0f;
  maxk(1) = 0.0f;
  maxy(1) = 0.0f;
  maxk(nmax + 2) = kend;
  maxy(nmax + 2) = 0.0f;
  mink(1) = 0.0f;
  miny(1) = 0.0f;
  mink(nmin + 2) = kend;
  miny(nmin + 2) = 0.0f;
  U.redim(N);
  L.redim(N);
  SPLINE(maxk, maxy, static_cast<std::int16_t>(nmax + 2), k, U, 1, N, kSplineSlopes, 0.0f, 0.0f);
  SPLINE(mink, miny, static_cast<std::int16_t>(nmin + 2), k, L, 1, N, kSplineSlopes, 0.0f, 0.0f);
  for (int i = 1; i <= N; ++i) {
    const float M = (U(i) + L(i)) / 2.0f;
    mu0(i) = mu0(i) + M / (k(i) * k(i) * k(i));
  }
}

bool MU0MIDPT(const rt::Array<float>& maxk, const rt::Array<float>& maxy, std::int16_t nmax,
              const rt::Array<float>& mink, const rt::Array<float>& miny, std::int16_t nmin,
              const rt::Array<float>& k, rt::Array<float>& mu0, std::int16_t N,
              rt::Array<float>& S) {
  const int n = nmax + nmin + 1;
  rt::Array<float> x(n), y(n);
  x(1) = 1.0f;
  y(1) = 0.0f;
  const int u = maxk(2) < mink(2) ? -1 : 0;
  // An extremum past the end of its list stands for none.
  auto mean = [&](int iv, int imax, int imin) {
    if (iv > n) return;
    if (imax < 2 || imax > nmax + 1 || imin < 2 || imin > nmin + 1) {
      x(iv) = 0.0f;  // out of order: refused below
      y(iv) = 0.0f;
      return;
    }
    x(iv) = (maxk(imax) + mink(imin)) / 2.0f;
    y(iv) = (maxy(imax) + miny(imin)) / 2.0f;
  };
  for (int v = 2; v <= n - 1; v += 2) {
    const int w = v / 2 + 1;
    mean(v, w, w);
    mean(v + 1, w - u, w + u + 1);
  }
  x(n) = k(N);
  y(n) = 0.0f;
  for (int i = 2; i <= n; ++i)
    if (!(x(i) > x(i - 1))) return false;
  S.redim(N);
  SPLINE(x, y, static_cast<std::int16_t>(n), k, S, 1, N, kSplineSlopes, 0.0f, 0.0f);
  for (int i = lib::SEARCHP(k, 1.0f, 1, N, +1); i <= N; ++i)
    mu0(i) = mu0(i) + S(i) / (k(i) * k(i) * k(i));
  return true;
}

Mu0Select MU0SELCT(std::int16_t method, const rt::Array<float>& k, const rt::Array<float>& mu,
                   rt::Array<float>& chi, rt::Array<float>& mu0, std::int16_t N,
                   const rt::Array<float>& gk, const rt::Array<float>& gy, std::int16_t npts) {
  Mu0Select sel;
  if (method == 0 || method == 1) {
    const std::int16_t s0 = lib::SEARCHP(gk, 1.0f, 1, npts, +1);
    bool too_many = false;
    auto collect = [&](bool maxima, rt::Array<float>& xs, rt::Array<float>& ys) -> std::int16_t {
      std::int16_t count = 0, prev = s0;
      for (;;) {
        const std::int16_t t = maxima ? lib::NEXTPEAK(gy, prev, npts) : lib::NEXTDIP(gy, prev, npts);
        if (t == prev) break;
        if (count == kMaxExtrema) {
          too_many = true;
          break;
        }
        ++count;
        xs(count + 1) = gk(t);
        ys(count + 1) = gy(t);
        prev = t;
      }
      return count;
    };
    sel.nmax = collect(true, sel.maxk, sel.maxy);
    sel.nmin = collect(false, sel.mink, sel.miny);
    if (too_many) {
      sel.outcome = Mu0Outcome::kManyExtrema;
    } else if (sel.nmax + sel.nmin < 2) {
      sel.outcome = Mu0Outcome::kFewExtrema;
    } else if (method == 0) {
      MU0ENVLP(sel.maxk, sel.maxy, sel.nmax, sel.mink, sel.miny, sel.nmin, k, mu0, N, sel.upper,
               sel.lower);
      sel.outcome = Mu0Outcome::kEnvelope;
    } else {
      sel.outcome = MU0MIDPT(sel.maxk, sel.maxy, sel.nmax, sel.mink, sel.miny, sel.nmin, k, mu0, N,
                             sel.mid)
                        ? Mu0Outcome::kMidpoint
                        : Mu0Outcome::kBadNodes;
    }
  }
  for (int i = 1; i <= N; ++i) chi(i) = (mu(i) - mu0(i)) / mu0(i);
  return sel;
}

ExtrResult ChiExtrAuto(CONDREC& cond, float E0, rt::Array<float>& E, rt::Array<float>& mu,
                       rt::Array<float>& k, rt::Array<float>& chi, std::int16_t chistart,
                       std::int16_t& N) {
  ExtrResult r;
  rt::Array<float> mu0(std::max<int>(N - chistart + 1, 1));
  r.poly = MU0POLY(chi, mu, mu0, cond.ORDER, cond.WEIGHT, E0, E, chistart, N, k);
  r.smooth_width = static_cast<float>(cond.SPOINT) * cond.KINTV;
  if (r.poly.status != Mu0PolyStatus::kOk) {
    r.status = r.poly.status == Mu0PolyStatus::kBadFit ? ExtrStatus::kBadFit
                                                        : ExtrStatus::kTooFewPoints;
    r.N = N;
    return r;
  }
  std::int16_t method = cond.EXTMETH;
  SmoothState s;
  if (method != 2) {
    r.smooth_setup = SmoothBegin(s, k, chi, N, cond.SPOINT, cond.KINTV, cond.KLIMIT);
    if (r.smooth_setup == SmoothSetup::kOk) {
      cond.GRIDSTART = s.start;
      cond.GRIDEND = s.gk(s.npts);
      r.grid_start = cond.GRIDSTART;
      r.grid_end = cond.GRIDEND;
      for (;;) {
        for (int pair = 0; pair < 5; ++pair) SmoothPair(s);
        ++r.cycles;
        r.last_gaps = SmoothExtremaGaps(s);
        if (SmoothStopRule(s.passes, cond.STMAX, 0, r.last_gaps, s.X) == SmoothDecision::kStop)
          break;
      }
      r.passes = s.passes;
    } else {
      method = 2;  // the message of the setup, then the polynomial mu0
    }
  }
  r.select = MU0SELCT(method, k, mu, chi, mu0, N, s.gk, s.gy, s.npts);
  r.N = N;
  r.status = ExtrStatus::kOk;
  return r;
}

// ===========================================================================
// Fourier transform

bool FtPrepare(const rt::Array<float>& x, rt::Array<float>& k, std::int16_t& N, float de0_ev,
               std::int16_t& ip) {
  const std::int16_t a = lib::SEARCHP(x, de0_ev + 3.809986f, 1, N, +1);
  const std::int16_t b = lib::SEARCHP(x, de0_ev + 1523.994f, a, N, -1);
  if (b - a + 1 < 2 || x(a) < de0_ev + 3.809986f || x(b) > de0_ev + 1523.994f) return false;
  ip = a;
  N = b;
  for (int i = ip; i <= N; ++i) k(i) = std::sqrt((x(i) - de0_ev) * 0.2624682f);
  return true;
}

FtStatus FTDIRECT(FTHDR& fthdr, float rmax, const rt::Array<float>& k, const rt::Array<float>& y,
                  const rt::Array<float>& phase, std::int16_t i1, std::int16_t i2,
                  rt::Array<float>& r, rt::Array<float>& re, rt::Array<float>& im,
                  rt::Array<float>& mag, rt::Array<float>& peakR, rt::Array<float>& peakA,
                  std::int16_t& npeaks) {
  npeaks = 0;
  // rmin and dr within the grid's reach: R0 + (j - 1) D below stays far
  // inside 64 bits.
  if (!(fthdr.dr > 0.0f) || !(fthdr.dr < kMaxGridValue) || !(std::fabs(fthdr.rmin) < kMaxGridValue))
    return FtStatus::kBadRPoints;
  const double span = static_cast<double>((rmax - fthdr.rmin) / fthdr.dr);
  if (!std::isfinite(span) || span > 4000.0 || span < -4000.0) return FtStatus::kBadRPoints;
  const long nR = rt::CInt(span) + 1;
  if (nR < 2 || nR > kMaxPoints || nR > r.ubound() || nR > mag.ubound()) return FtStatus::kBadRPoints;
  if (i2 - i1 + 1 < 1) return FtStatus::kFewPoints;
  const long R0 = rt::CInt(fthdr.rmin * 100000.0f);
  const long D = rt::CInt(fthdr.dr * 100000.0f);
  // Raw views of the checked ranges.
  (void)k(i1), (void)k(i2), (void)y(i1), (void)y(i2), (void)phase(i1), (void)phase(i2);
  const float* kp = k.data() + (i1 - k.lbound());
  const float* yp = y.data() + (i1 - y.lbound());
  const float* pp = phase.data() + (i1 - phase.lbound());
  const auto n = static_cast<std::size_t>(i2 - i1 + 1);
  const auto nr = static_cast<std::size_t>(nR);
  std::vector<float> sums(3 * nr);
  const std::span<float> sre(sums.data(), nr), sim(sums.data() + nr, nr), grid(sums.data() + 2 * nr, nr);
  FtSums({kp, n}, {yp, n}, {pp, n}, R0, D, sre, sim, grid);
  // r(j) is FtGridR(R0, D, j - 1).  The arrays from storage where all of
  // 1..nR lies inside them, else each index checked in the order it was.
  auto fill = [&](auto R, auto Re, auto Im, auto Mag) {
    for (int j = 1; j <= nR; ++j) {
      const auto u = static_cast<std::size_t>(j - 1);
      R(j) = grid[u];
      Re(j) = 0.5641896f * sre[u];
      Im(j) = 0.5641896f * sim[u];
      Mag(j) = std::sqrt(Re(j) * Re(j) + Im(j) * Im(j));
    }
  };
  auto raw = [](rt::Array<float>& a) {
    float* p = a.data();
    const int lo = a.lbound();
    return [p, lo](int j) -> float& { return p[j - lo]; };
  };
  auto checked = [](rt::Array<float>& a) { return [&a](int j) -> float& { return a(j); }; };
  auto holds = [&](const rt::Array<float>& a) { return a.contains(1) && a.contains(static_cast<int>(nR)); };
  if (holds(r) && holds(re) && holds(im) && holds(mag))
    fill(raw(r), raw(re), raw(im), raw(mag));
  else
    fill(checked(r), checked(re), checked(im), checked(mag));
  // Maxima of |FT| in order of r, then by height.
  std::int16_t prev = 1;
  const auto nr16 = static_cast<std::int16_t>(nR);
  for (int p = 1; p <= kMaxPeaks; ++p) {
    const std::int16_t a = lib::NEXTPEAK(mag, prev, nr16);
    if (a == prev) break;
    peakR(p) = r(a);
    peakA(p) = mag(a);
    npeaks = static_cast<std::int16_t>(p);
    prev = a;
  }
  SORTPAIRS(peakA, peakR, 1, npeaks);
  fthdr.nr = nr16;
  return FtStatus::kOk;
}

std::int16_t FtCursorStart(const rt::Array<float>& r, std::int16_t nR,
                           const rt::Array<float>& peakR, std::int16_t npeaks) {
  if (npeaks < 1) return 1;
  return lib::SEARCHP(r, peakR(1), 1, nR, -1);
}

FtResult FtStageAuto(FTHDR& fthdr, const CONDREC& cond, PhAmpTables& tables,
                     const TableLoader& load, const rt::Array<float>& x, rt::Array<float>& k,
                     rt::Array<float>& chi, rt::Array<float>& r, rt::Array<float>& re,
                     rt::Array<float>& im, rt::Array<float>& mag, std::int16_t& N) {
  FtResult out;
  if (!FtPrepare(x, k, N, fthdr.de0_ev, out.ip)) return out;
  out.phase.redim(N);
  const PhAmpResult pr = PHAMPCORR(fthdr, tables, load, k, out.phase, chi, out.ip, N);
  if (pr.status != PhAmpStatus::kOk) {
    out.status = pr.status == PhAmpStatus::kBadTable ? FtStatus::kBadTable
                                                     : FtStatus::kAmpNotPositive;
    out.table = pr.table;
    return out;
  }
  out.range = AUTOKRNG(k, chi, out.ip, N, cond.KINTV);
  fthdr.taper_pct = 20.0f;
  fthdr.kmin = out.range.kmin;
  fthdr.kmax = out.range.kmax;
  out.i1 = out.ip;
  out.i2 = N;
  if (!FTWINDOW(k, chi, fthdr.kmin, fthdr.kmax, fthdr.taper_pct, out.i1, out.i2)) return out;
  out.status = FTDIRECT(fthdr, cond.FTRMAX, k, chi, out.phase, out.i1, out.i2, r, re, im, mag,
                        out.peakR, out.peakA, out.npeaks);
  SetField(fthdr.window, "HM");
  out.nR = fthdr.nr;
  return out;
}

}  // namespace spectrum
