// KORU: the shell model (MODELFN) with its analytic derivatives, the
// resolution of the shell tables from the fit vector, the table
// interpolation, and the simulation kernel of the shell-table editor.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "curvefit/model.h"
#include "curvefit/shellpar.h"
#include "curvefit/tables.h"
#include "library/numeric.h"
#include "runtime/input.h"
#include "runtime/run.h"

namespace curvefit {

namespace {

constexpr float kEnergyK2 = 0.2624682f;     // 2m/hbar^2, 1/(eV Angstrom^2)
// Half of kEnergyK2, which comes from differentiating k'^2 = k^2 - kEnergyK2 dE0. The two
// constants must be changed together.
constexpr double kHalfEnergyK2 = 0.1312341;  // dk'/d(dE0) = -kHalfEnergyK2 / k'
// Stands in for k' where the energy shift leaves no real wave number. It is above zero, so 1/k'
// stays finite.
constexpr float kSmallestK = 1e-7f;
// R is divided by and squared in the model, so a fit step that drives it to zero or below must be
// caught before that.
constexpr float kRMin = 1e-6f, kRMax = 1e7f;
constexpr float kSigmaScale = 0.02f;  // 100 sigma^2 -> 2 sigma^2
// A fit may step to a negative sigma^2, which makes the exponential grow with k'. At this floor
// and k' = 10 the factor is exp(10), still far from overflow.
constexpr float kSigmaFloor = -0.1f;
constexpr float kC3Scale = -1e-4f;    // 10000 C3 -> -C3
// Three times kC3Scale, from the derivative of k^3. PHASEDK must stay the exact slope of PHASEAT,
// or the dE0 derivatives no longer match the model.
constexpr float kC3SlopeScale = -3e-4f;
constexpr int kThirdColumn = 2;  // eta (KORU), 1/lambda (KOV)
constexpr int kSixthColumn = 5;  // 10000 C3 (KORU), phi0 (KOV)

// A waiting key is taken; true when it is ESC.
bool EscWaiting() {
  // InKey takes the key out of the buffer, so a key other than ESC pressed during a fit is lost.
  const std::optional<rt::Key> key = rt::InKey();
  return key && key->Is('\x1b');
}

// Cubic Hermite value or first derivative of n knots x[0..n-1] with values
// y, slopes s and widths h (h[g] = x[g] - x[g-1]) at the ascending kq[0..nq-1].
void Hermite(const float* x, const float* y, int n, const float* s, const float* h, const float* kq, float* yq,
             int nq, bool derivative) {
  // Without two knots there is no interval to interpolate in. A single knot acts as a constant
  // with zero slope, and an empty table gives zeros.
  if (n < 2) {
    for (int i = 0; i < nq; ++i) yq[i] = derivative || n < 1 ? 0.0f : y[0];
    return;
  }
  // The interval index only moves forward across the whole loop, so the tables are walked once.
  // This is why kq must ascend: a smaller later value would be read from the wrong interval.
  int g = 1;  // knot index from 0: the interval x[g-1]..x[g]
  for (int i = 0; i < nq; ++i) {
    const float xv = kq[i];
    while (g < n && x[g] < xv) ++g;
    // Beyond the last knot the last interval's cubic is carried on, and before the first knot the
    // first one's. Knots 1, 2, 4 with xv = 5 use the interval 2..4 with p = -1 and q = 3.
    if (g >= n) g = n - 1;
    const float hh = h[g];
    // p is the distance to the right knot and q that from the left one, so p + q = hh. With hh =
    // 2, p = q = 1, values 1 and 3 and both slopes 1, the value formula gives ((4 + 12) / 2) / 4 =
    // 2 and the derivative (-1 - 1 + 6) / 4 = 1, as on the straight line.
    const float p = x[g] - xv;
    const float q = xv - x[g - 1];
    const float s0 = s[g - 1], s1 = s[g], y0 = y[g - 1], y1 = y[g];
    if (derivative) {
      yq[i] = (s0 * p * (p - 2.0f * q) - s1 * q * (2.0f * p - q) + 6.0f * p * q * (y1 - y0) / hh) / (hh * hh);
    } else {
      yq[i] = (p * q * (s0 * p - s1 * q) + (y0 * p * p * (hh + 2.0f * q) + y1 * q * q * (hh + 2.0f * p)) / hh) /
              (hh * hh);
    }
  }
}

void Hermite1(const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t n, const rt::Array<float>& s,
              const rt::Array<float>& h, const rt::Array<float>& kq, rt::Array<float>& yq, std::int16_t nq,
              bool derivative) {
  if (nq < 1) return;
  (void)kq(nq), (void)yq(nq), (void)kq(1), (void)yq(1);
  // The end elements are indexed once through the arrays themselves, because Hermite works on bare
  // pointers from element 1 and does no index check. An empty table passes null pointers, which
  // Hermite does not read when n is below 1.
  if (n >= 1) (void)x(n), (void)y(n), (void)s(n), (void)h(n), (void)x(1), (void)y(1), (void)s(1), (void)h(1);
  Hermite(n >= 1 ? &x(1) : nullptr, n >= 1 ? &y(1) : nullptr, n, n >= 1 ? &s(1) : nullptr,
          n >= 1 ? &h(1) : nullptr, &kq(1), &yq(1), nq, derivative);
}

void Hermite2(const lsq::Matrix& x, const lsq::Matrix& y, std::int16_t n, std::int16_t shell, const lsq::Matrix& s,
              const lsq::Matrix& h, const rt::Array<float>& kq, rt::Array<float>& yq, std::int16_t nq,
              bool derivative) {
  if (nq < 1) return;
  (void)kq(nq), (void)yq(nq), (void)kq(1), (void)yq(1);
  if (n >= 1) (void)x(n, shell), (void)y(n, shell), (void)s(n, shell), (void)h(n, shell);
  // A shell's table is one column of the matrix, passed as a contiguous run whose first knot is
  // index 0 in Hermite.
  Hermite(x.col(shell), y.col(shell), n, s.col(shell), h.col(shell), &kq(1), &yq(1), nq, derivative);
}

// KORU's shell: the damping -2 R eta / k' and the phase term
// -1e-4 (10000 C3) k'^3 of the sixth parameter.
Damping KoruDamping(double R, double eta, double u) {
  // The four entries are the exponent and its derivatives by R, by k' and by eta, with u = 1/k'.
  // For R = 2, eta = 0.5 and k' = 4 they are -0.5, -0.25, 0.125 and -1. A change to the first
  // needs the matching change in the other three.
  return {-2.0 * R * eta * u, -2.0 * eta * u, 2.0 * R * eta * u * u, -2.0 * R * u};
}
// Derivative of the phase by the stored sixth parameter. Its factor must agree with kC3Scale,
// which PHASEAT uses for the phase itself.
double KoruPhaseBySixth(double kp) { return -1e-4 * kp * kp * kp; }

const ShellKind kKoruShell{PHASEAT, PHASEDK, KoruDamping, KoruPhaseBySixth};

// The model sums of the shells at the points k(i1..i2): sum[p] for the
// local point p = 0..n-1 and, when dsum is given, the derivative sums
// dsum[(col - 1) n + p] for the fit-vector columns 1..npara.
void ShellSums(const ShellKind& kind, ShellModel& m, const rt::Array<float>& k, std::int16_t i1, std::int16_t i2,
               int npara, std::vector<double>& sum, std::vector<double>* dsum) {
  const std::int16_t n = static_cast<std::int16_t>(i2 - i1 + 1);
  // The sums are added to and not cleared, so the caller hands them over filled with zeros. An
  // empty range leaves them as they are.
  if (n < 1) return;
  const ShellTables& t = m.tables;
  rt::Array<float> kq(n), phase(n), amp(n), dphase, damp;
  if (dsum != nullptr) {
    dphase.redim(1, n);
    damp.redim(1, n);
  }
  std::int16_t first = 1;
  float shifted_for = 0.0f;
  for (std::int16_t j = 1; j <= m.nshell; ++j) {
    const float de0 = t[kColDE0](j).value;
    // Shells in a row with the same dE0 share one shifted grid, so kq and first are recomputed
    // only when the shift differs from that of the shell before.
    if (j == 1 || de0 != shifted_for) {
      first = SHIFTK(k, i1, i2, de0, kq);
      shifted_for = de0;
    }
    // The limits act on local copies; the table keeps the value the fit gave it.
    const float R = std::clamp(t[kColR](j).value, kRMin, kRMax);
    const float B = t[kColB](j).value;
    const float third = t[kThirdColumn](j).value;
    const float a = std::max(kSigmaScale * t[kColSigma](j).value, kSigmaFloor);
    const float sixth = t[kSixthColumn](j).value;
    kind.phase(m.theory, phase, sixth, kq, j, n);
    AMPAT(m.theory, amp, kq, j, n);

    std::int16_t col[kColumns] = {0, 0, 0, 0, 0, 0};
    bool any = false;
    if (dsum != nullptr) {
      for (int c = 0; c < kColumns; ++c) {
        // PARCOL gives the fit-vector column the cell depends on, or 0 for none. A column above
        // npara is treated as none, since dsum has no room for it.
        col[c] = PARCOL(t[c], j);
        if (col[c] > npara) col[c] = 0;
        any = any || col[c] != 0;
      }
      // The slopes of phase and amplitude by k' enter the dE0 derivative alone, so the extra table
      // look-ups are skipped when dE0 does not vary.
      if (col[kColDE0] != 0) {
        kind.dphase(m.theory, dphase, sixth, kq, j, n);
        AMPDK(m.theory, damp, kq, j, n);
      }
    }

    // Points below the edge shift (before first) have no wave number of
    // their own: they contribute nothing, nor do their derivatives.
    const double Rd = R, Bd = B, thirdd = third, ad = a;
    for (int p = first; p <= n; ++p) {
      const double kp = kq(p);
      const double u = 1.0 / kp;
      const double arg = 2.0 * Rd * kp + phase(p);
      const double sn = std::sin(arg), cs = std::cos(arg);
      const Damping dd = kind.damping(Rd, thirdd, u);
      // Together these lines build chi = B A(k') / (k' R^2) exp(damping - 2 sigma^2 k'^2) sin(2 R
      // k' + phase).
      const double E = std::exp(dd.value - ad * kp * kp);
      const double wa = u * E / (Rd * Rd);  // w without the amplitude
      const double w = amp(p) * wa;
      const double ampl = Bd * w;
      const double chi = ampl * sn;
      sum[static_cast<std::size_t>(p - 1)] += chi;
      if (!any) continue;
      double d[kColumns];
      // R enters in three places: the sine's argument gives the cosine term, the damping gives
      // by_r, and 1/R^2 gives -2/R.
      d[kColR] = ampl * (2.0 * kp * cs + (dd.by_r - 2.0 / Rd) * sn);
      d[kColB] = w * sn;
      d[kThirdColumn] = dd.by_third * chi;
      // The derivative is by the table's 100 sigma^2, hence the scale factor.
      d[kColSigma] = -static_cast<double>(kSigmaScale) * kp * kp * chi;
      d[kColDE0] = 0.0;
      // Everything that depends on k' is differentiated by k' and multiplied by dk'/d(dE0). The -u
      // comes from the factor 1/k', the -2 ad kp from the sigma exponential, and the cosine
      // carries the slope of the whole phase.
      if (col[kColDE0] != 0) {
        // amp dA/A written as B wa dA, so that a zero amplitude divides nothing.
        d[kColDE0] = (-kHalfEnergyK2 * u) *
                     (Bd * wa * damp(p) * sn +
                      ampl * ((dd.by_k - u - 2.0 * ad * kp) * sn + (dphase(p) + 2.0 * Rd) * cs));
      }
      d[kSixthColumn] = ampl * cs * kind.phase_by_sixth(kp);
      for (int c = 0; c < kColumns; ++c) {
        if (col[c] == 0) continue;
        // Derivatives are added to their column, because several shells may be bound to or tied
        // with the same fit variable and share it.
        DERIVTIE(t[c](j), (*dsum)[static_cast<std::size_t>(col[c] - 1) * static_cast<std::size_t>(n) +
                                  static_cast<std::size_t>(p - 1)],
                 d[c]);
      }
    }
  }
}

}  // namespace

void PARRESOLVE(ParTable& table, std::int16_t nshell, const rt::Array<float>& X) {
  // link has two meanings: for free and bound cells it is an index into X, for the tied ones below
  // it is a shell number in the same table.
  for (int i = 1; i <= nshell; ++i) {
    SHELLPAR& r = table(i);
    if (r.cond == kFree || r.cond == kBound) r.value = X(r.link);
  }
  // The second loop waits until the first has finished, so a partner may have a higher shell
  // number than the cell tied to it. With a partner value of 2, a sum of 5 gives 3, a ratio of 1.5
  // gives 3, and a difference of 0.5 gives 2.5.
  for (int i = 1; i <= nshell; ++i) {
    SHELLPAR& r = table(i);
    if (r.cond == kSum) r.value = r.init - table(r.link).value;
    if (r.cond == kRatio) r.value = table(r.link).value * r.init;
    if (r.cond == kDiff) r.value = table(r.link).value + r.init;
  }
}

std::int16_t PARCOL(const ParTable& table, std::int16_t shell) {
  const SHELLPAR& r = table(shell);
  if (r.cond == kFree || r.cond == kBound) return r.link;
  // The range test relies on kSum, kRatio and kDiff standing together in the condition codes, with
  // kSum the lowest and kDiff the highest.
  if (r.cond < kSum || r.cond > kDiff) return 0;
  const SHELLPAR& partner = table(r.link);
  // A tie to a partner that is itself neither free nor bound has no column, so no derivative is
  // formed for it.
  return partner.cond == kFree || partner.cond == kBound ? partner.link : 0;
}

void DERIVTIE(const SHELLPAR& rec, double& acc, double d) {
  // The factors are the slopes of the formulas in PARRESOLVE: the partner's value enters a sum
  // with -1, a ratio with init and a difference with +1. The two routines must be changed
  // together.
  switch (rec.cond) {
    case kFree:
    case kBound:
    case kDiff: acc += d; break;
    case kSum: acc -= d; break;
    case kRatio: acc += d * static_cast<double>(rec.init); break;
    default: break;
  }
}

void HERMVAL(const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t n, const rt::Array<float>& slope,
             const rt::Array<float>& width, const rt::Array<float>& kq, rt::Array<float>& yq, std::int16_t nq) {
  Hermite1(x, y, n, slope, width, kq, yq, nq, false);
}

void HERMDK(const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t n, const rt::Array<float>& slope,
            const rt::Array<float>& width, const rt::Array<float>& kq, rt::Array<float>& yq, std::int16_t nq) {
  Hermite1(x, y, n, slope, width, kq, yq, nq, true);
}

void HERMVAL2(const lsq::Matrix& x, const lsq::Matrix& y, std::int16_t n, std::int16_t shell, const lsq::Matrix& slope,
              const lsq::Matrix& width, const rt::Array<float>& kq, rt::Array<float>& yq, std::int16_t nq) {
  Hermite2(x, y, n, shell, slope, width, kq, yq, nq, false);
}

void HERMDK2(const lsq::Matrix& x, const lsq::Matrix& y, std::int16_t n, std::int16_t shell, const lsq::Matrix& slope,
             const lsq::Matrix& width, const rt::Array<float>& kq, rt::Array<float>& yq, std::int16_t nq) {
  Hermite2(x, y, n, shell, slope, width, kq, yq, nq, true);
}

void PHASEAT(const TheoryTables& th, rt::Array<float>& phase, float c3, const rt::Array<float>& kq,
             std::int16_t shell, std::int16_t nq) {
  const AbsorberTable& a = th.absorber;
  const PerShellTable& s = th.phase;
  // The length is kept at one or more so that nq = 0 still makes a proper array.
  rt::Array<float> scat(std::max<int>(nq, 1));
  HERMVAL(a.x, a.y, a.n, a.s, a.h, kq, phase, nq);
  HERMVAL2(s.x, s.y, s.n(shell), shell, s.s, s.h, kq, scat, nq);
  // The total phase is the absorber's, common to all shells, plus the shell's scatterer's, plus
  // the C3 term. A table value of 10 at k' = 10 adds -1e-4 x 10 x 1000 = -1 rad.
  const float f = kC3Scale * c3;
  for (int i = 1; i <= nq; ++i) {
    const float k = kq(i);
    phase(i) = phase(i) + scat(i) + f * (k * k * k);
  }
}

void PHASEDK(const TheoryTables& th, rt::Array<float>& dphase, float c3, const rt::Array<float>& kq,
             std::int16_t shell, std::int16_t nq) {
  const AbsorberTable& a = th.absorber;
  const PerShellTable& s = th.phase;
  rt::Array<float> scat(std::max<int>(nq, 1));
  HERMDK(a.x, a.y, a.n, a.s, a.h, kq, dphase, nq);
  HERMDK2(s.x, s.y, s.n(shell), shell, s.s, s.h, kq, scat, nq);
  // The same table value of 10 at k' = 10 gives a slope of -3e-4 x 10 x 100 = -0.3.
  const float f = kC3SlopeScale * c3;
  for (int i = 1; i <= nq; ++i) {
    const float k = kq(i);
    dphase(i) = dphase(i) + scat(i) + f * (k * k);
  }
}

void AMPAT(const TheoryTables& th, rt::Array<float>& amp, const rt::Array<float>& kq, std::int16_t shell,
           std::int16_t nq) {
  const PerShellTable& s = th.amp;
  HERMVAL2(s.x, s.y, s.n(shell), shell, s.s, s.h, kq, amp, nq);
}

void AMPDK(const TheoryTables& th, rt::Array<float>& damp, const rt::Array<float>& kq, std::int16_t shell,
           std::int16_t nq) {
  const PerShellTable& s = th.amp;
  HERMDK2(s.x, s.y, s.n(shell), shell, s.s, s.h, kq, damp, nq);
}

float DATANORM(const rt::Array<float>& y, std::int16_t i1, std::int16_t i2) {
  float s = 0.0f;
  for (int i = i1; i <= i2; ++i) s += y(i) * y(i);
  // An empty range gives zero, which SIMCALC tests before it divides.
  return std::sqrt(s);
}

std::int16_t SHIFTK(const rt::Array<float>& k, std::int16_t i1, std::int16_t i2, float de0_ev, rt::Array<float>& kq) {
  const std::int16_t n = static_cast<std::int16_t>(i2 - i1 + 1);
  if (n < 1) return 1;
  // The shifted grid follows k'^2 = k^2 - x. A shift of 10 eV gives x = 2.62, so k = 3 becomes
  // 2.52; with -10 eV it becomes 3.41.
  const float x = kEnergyK2 * de0_ev;
  // k0 is the wave number at which k' reaches zero, a little above it so that the root below stays
  // real. For a negative shift it is negative.
  const float k0 = (x > 0.0f ? std::sqrt(x) : -std::sqrt(-x)) + kSmallestK;
  const std::int16_t v = lib::SEARCHP(k, k0, i1, i2, 1);
  std::int16_t first = static_cast<std::int16_t>(v - i1 + 1);
  for (int p = 1; p <= n; ++p) {
    if (p < first) {
      // The filler keeps kq ascending, as Hermite needs, and the table look-ups over all n points
      // stay defined. ShellSums skips these points in the sums.
      kq(p) = kSmallestK;
      continue;
    }
    const float kk = k(i1 + p - 1);
    const float t = kk * kk - x;
    if (t > 0.0f) {
      kq(p) = std::sqrt(t);
    } else {
      // Still below the shift (the shift lies beyond the last point).
      kq(p) = kSmallestK;
      // When no point lies above the shift, first ends at n + 1 and the loop over points in
      // ShellSums does not run for that shell.
      first = static_cast<std::int16_t>(p + 1);
    }
  }
  return first;
}

const ShellKind& KoruShell() { return kKoruShell; }

void MODELFN(ShellModel& m, std::int16_t& Lcalcd, std::int16_t Npara, std::int16_t Ndata,
             const rt::Array<float>& Xext, const rt::Array<float>& Coord, const rt::Array<float>& Fobs,
             rt::Array<float>& F, rt::Array<float>& Res, lsq::Matrix& Dfin, const rt::Array<std::int16_t>& Lfix) {
  MODELFN(kKoruShell, m, Lcalcd, Npara, Ndata, Xext, Coord, Fobs, F, Res, Dfin, Lfix);
}

void MODELFN(const ShellKind& kind, ShellModel& m, std::int16_t& Lcalcd, std::int16_t Npara, std::int16_t Ndata,
             const rt::Array<float>& Xext, const rt::Array<float>& Coord, const rt::Array<float>& Fobs,
             rt::Array<float>& F, rt::Array<float>& Res, lsq::Matrix& Dfin, const rt::Array<std::int16_t>& Lfix) {
  rt::Place here("MODELFN");
  (void)Lfix;
  // ESC at this point leaves F, Res and Dfin untouched; the engine learns of it through Lcalcd =
  // 9.
  if (EscWaiting()) {
    Lcalcd = 9;
    return;
  }
  // The tables themselves receive the current fit values, so after the call they match Xext.
  for (int c = 0; c < kColumns; ++c) PARRESOLVE(m.tables[c], m.nshell, Xext);
  // On entry -1 asks for the model values alone: Dfin is then not written and Lcalcd is not set to
  // 1.
  const bool derivatives = Lcalcd != -1;
  const std::size_t n = static_cast<std::size_t>(std::max<int>(Ndata, 0));
  std::vector<double> sum(n, 0.0), dsum;
  if (derivatives) dsum.assign(n * static_cast<std::size_t>(std::max<int>(Npara, 0)), 0.0);
  ShellSums(kind, m, Coord, 1, Ndata, Npara, sum, derivatives ? &dsum : nullptr);
  for (int i = 1; i <= Ndata; ++i) {
    const double kk = Coord(i);
    // The weight uses the measured k, not the shifted k' of a shell, because it must be the same
    // as that on the data. The derivatives take the same factor, and Dfin is the derivative of F,
    // not of Res.
    const double t = kk * kk * kk;
    F(i) = static_cast<float>(t * sum[static_cast<std::size_t>(i - 1)]);
    Res(i) = Fobs(i) - F(i);
    if (!derivatives) continue;
    for (int col = 1; col <= Npara; ++col)
      Dfin(i, col) = static_cast<float>(t * dsum[static_cast<std::size_t>(col - 1) * n + static_cast<std::size_t>(i - 1)]);
  }
  if (derivatives) Lcalcd = 1;
  // An ESC during the calculation overrides the 1 just set, although F and Res have been filled.
  if (EscWaiting()) Lcalcd = 9;
}

lsq::Model BindModel(ShellModel& m) { return BindModel(kKoruShell, m); }

lsq::Model BindModel(const ShellKind& kind, ShellModel& m) {
  // Both objects are captured by reference, so the shell kind and the ShellModel must outlive the
  // returned function.
  return [&kind, &m](std::int16_t& Lcalcd, std::int16_t Npara, std::int16_t Ndata, const rt::Array<float>& Xext,
                     const rt::Array<float>& Coord, const rt::Array<float>& Fobs, rt::Array<float>& F,
                     rt::Array<float>& Res, lsq::Matrix& Dfin, const rt::Array<std::int16_t>& Lfix) {
    MODELFN(kind, m, Lcalcd, Npara, Ndata, Xext, Coord, Fobs, F, Res, Dfin, Lfix);
  };
}

bool SIMCALC(ShellModel& m, const std::string& edge, const rt::Array<float>& k, const rt::Array<float>& obs,
             rt::Array<float>& calc, std::int16_t i1, std::int16_t i2, float& residual) {
  return SIMCALC(kKoruShell, TOINTERNAL, TODISPLAY, m, edge, k, obs, calc, i1, i2, residual);
}

bool SIMCALC(const ShellKind& kind, ToInternalFn to_internal, ToDisplayFn to_display, ShellModel& m,
             const std::string& edge, const rt::Array<float>& k, const rt::Array<float>& obs, rt::Array<float>& calc,
             std::int16_t i1, std::int16_t i2, float& residual) {
  rt::Place here("SIMCHI");
  rt::Array<float> X;
  rt::Array<std::int16_t> cond;
  std::int16_t npara = 0;
  // Any answer other than -1 stops the simulation before theory is loaded or calc is touched.
  if (to_internal(m.tables, m.nshell, X, cond, npara) != -1) return false;
  // The edge is compared as two characters, so K must carry its trailing blank.
  const std::int16_t isKL1 = edge == "K " || edge == "L1" ? -1 : 0;
  TheoryTables& th = m.theory;
  LOADABSPH(m.absfile, m.abselem, th.absorber.x, th.absorber.y, th.absorber.s, th.absorber.h, th.absorber.n, isKL1);
  // Phase and amplitude are loaded anew for every shell on each call, so changes of files or shell
  // count in the editor take effect at the next simulation.
  for (std::int16_t j = 1; j <= m.nshell; ++j) {
    LOADPHASE(m.phase(j), m.scat(j), th.phase.x, th.phase.y, th.phase.s, th.phase.h, th.phase.n(j), j);
    LOADAMP(m.amp(j), m.scat(j), th.amp.x, th.amp.y, th.amp.s, th.amp.h, th.amp.n(j), j);
  }
  for (int c = 0; c < kColumns; ++c) PARRESOLVE(m.tables[c], m.nshell, X);
  const int n = std::max(i2 - i1 + 1, 0);
  std::vector<double> sum(static_cast<std::size_t>(n), 0.0);
  ShellSums(kind, m, k, i1, i2, npara, sum, nullptr);
  float squares = 0.0f;
  for (int p = i1; p <= i2; ++p) {
    const double kk = k(p);
    // sum counts from 0 at i1, while calc keeps the indices of k and obs; points outside i1..i2
    // are left alone.
    calc(p) = static_cast<float>(kk * kk * kk * sum[static_cast<std::size_t>(p - i1)]);
    const float d = obs(p) - calc(p);
    squares += d * d;
  }
  const float norm = DATANORM(obs, i1, i2);
  // The residual is relative to the data's norm: a squared sum of 4 against a norm of 10 gives
  // 0.2. Data that are zero throughout give 0 and not a division by zero.
  residual = norm > 0.0f ? std::sqrt(squares) / norm : 0.0f;
  // Turns the tables back from the form to_internal gave them, since the editor goes on showing
  // and editing them.
  to_display(m.tables, m.nshell, X, npara);
  return true;
}

}  // namespace curvefit
