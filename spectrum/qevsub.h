// QEVSUB: the analysis stages of QEVOMIR as kernels.
//
//   background, edge, normalisation   measured absorption mu(E) -> background-free mu / jump,
//                                     edge energy E0, Victoreen coefficients, regions used
//   EXAFS extraction                  normalised mu(E) above the chi start -> chi(k), the
//                                     smoothing passes and grid used
//   Fourier transform                 chi(E - E0) -> |FT|, Re, Im on the r grid, peak list
//
// Every kernel is pure: it reads and writes the arrays, records and results
// it is given and nothing else; it prints, plots and asks nothing.  The stage
// procedures with their screens (BKGNORM, CHIEXTR, FTSTAGE) call these kernels
// between their screens and show what the results carry; the *Auto drivers
// run a whole stage with the automatic choices, as a spectrum passes when the
// user changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "spectrum/condrec.h"
#include "spectrum/fthdr.h"
#include "spectrum/qevomio.h"
#include "spectrum/qevphio.h"

namespace spectrum {

// ===========================================================================
// Background, edge and normalisation

// --- The Victoreen table

// Cache of the shape ratio, kept for the run: key = absorber symbol + edge.
struct VictCache {
  std::string key;
  double c = 0;
  int reads = 0;  // times the table was read
};
enum class VictStatus {
  kOk,
  kBadTable,       // identification line or element line wrong: PARBAD("VICTOREN.PAR")
  kCannotAnalyse,  // element unknown, edge not covered: "このバージョンでは解析できません。
                   // ごめんなさい。" and the program ends (PROGEXIT)
};
struct VictResult {
  VictStatus status = VictStatus::kCannotAnalyse;
  double c = 0;  // shape ratio: the edge jump has the shape l^3 + c l^4
};
// The text of VICTOREN.PAR; the program reads it through the parameter
// directory's guarded open, which also waits for a missing file.
using VictLoader = std::function<std::string()>;

// The shape ratio c = -(Dp - D) / (Cp - C) of the pair (C, D) of the edge's
// region and the pair (Cp, Dp) above it, from the line of the absorber; the
// symbol is normalised in place.  The table is read only when symbol + edge
// differ from the cached key.  Refused (kCannotAnalyse) without reading: an
// unknown element.  Refused after reading: a zero among the four constants,
// Cp = C, an edge other than K, L1, L2, L3, a line with fewer pairs than the
// edge needs.
VictResult VICTPAR(std::string& symbol, const std::string& edge, VictCache& cache,
                   const VictLoader& load);
// The same from the table's text, without cache.
VictResult VictRatioFromText(std::string_view table, std::int16_t z, std::string_view edge);

// --- Numeric steps

// Index of the first edge estimate: the half height between the minimum
// before and the maximum after the steepest rise (weighted difference over
// +-5 points) in the lower half of the energy range.
std::int16_t EDGEEST(const rt::Array<float>& E, const rt::Array<float>& mu, std::int16_t N);

// Walks i = hi down to lo while a(i) >= v; the index after the first point
// below v, or lo when every point is at or above v.
std::int16_t HALFSRCH(const rt::Array<float>& a, std::int16_t lo, std::int16_t hi, float v);

// Double sums over s..e: x^3, x^4, x^6, x^7, x^8, y, x^3 y, x^4 y.
void VICSUMS(double& S3, double& S4, double& S6, double& S7, double& S8, double& Sy, double& S3y,
             double& S4y, const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t s,
             std::int16_t e);

// The Victoreen fit over two regions: pre-edge y = A x^3 + B x^4 + C, monitor
// y = C + (A + J) x^3 + (B + c J) x^4.  With flag 0 on entry the factor F of
// the fixed-point iteration is tested: |F| >= 1 sets flag -1 and hands F back
// in C (A, B untouched).  A degenerate system (a region of fewer than two
// points, a zero or non-finite denominator, factor or result) also sets flag
// -1, with C = NaN.  Other flags skip the test and are left alone.
void VIC3FIT(double& A, double& B, double& C, const rt::Array<float>& x,
             const rt::Array<float>& y, std::int16_t s, std::int16_t e, std::int16_t ms,
             std::int16_t me, double c, std::int16_t& flag);

// Least squares of y - c0 = A x^3 + B x^4 over s..e.
void VIC2FIT(double& A, double& B, const rt::Array<float>& x, const rt::Array<float>& y, float c0,
             std::int16_t s, std::int16_t e);

// Region indices of one call of the stage; 0 = not yet set.
struct BkgRegions {
  std::int16_t bs = 0, be = 0;  // pre-edge (background) region
  std::int16_t ms = 0, me = 0;  // monitor region above the edge
};

// The automatic pre-edge region (only when be = 0): bs = 1, be = the last
// point at or below E0 - Z^2/15 eV (K edge) or E0 - Z^2/100 eV, at least 4.
// The symbol is normalised in place.
void BKGAUTO(const rt::Array<float>& E, float E0, std::int16_t& bs, std::int16_t& be,
             std::int16_t N, std::string& symbol, const std::string& edge);
// The automatic monitor region (only when ms = 0), by the distance of the
// last energy from E0: above 1000 eV E0+700..E0+1000, below 900 eV from
// (2 E(N) + E0) / 3 to the end, else the last 300 eV.
void MONIAUTO(const rt::Array<float>& E, float E0, std::int16_t& ms, std::int16_t& me,
              std::int16_t N);

// The post-edge fit, E0 at half its height and the jump.
struct EdgeJumpResult {
  bool ok = false;           // jump positive and finite
  std::int16_t ps = 0, pe = 0;  // post-edge region
  double A2 = 0, B2 = 0;     // post-edge curve p(l) = (B2 l + A2) l^3
  std::int16_t walk_end = 0; // the walk drew p at pe down to walk_end (its crossing point)
  bool crossing = false;     // the walk found mu <= p / 2 (with the edge set by hand: no walk)
  float E0 = 0;              // the edge energy used
  float jump = 0;            // p(12398.43 / E0)
};
// mu is only read: the caller divides it by the jump (BkgCommit).  With
// e0_hand nonzero E0 stays; without a crossing inside the data the E0 given
// stays.
EdgeJumpResult EDGEJUMP(const rt::Array<float>& E, const rt::Array<float>& lambda,
                        const rt::Array<float>& mu, float E0, std::int16_t N,
                        std::int16_t e0_hand);

// --- The stage

enum class BkgStatus {
  kOk,
  kBadRegions,  // unsuitable regions: "プレエッジ領域やモニター領域が不適当です。", "漸化式係数 "
                // factor (when finite), "領域設定に戻ります。", key wait, regions again
  kBadJump,     // jump not positive and finite: text::kBadJump, text::kBackToRegions, regions again
};
struct BkgResult {
  BkgStatus status = BkgStatus::kBadRegions;
  double factor = 0;                          // F of the first solve (kBadRegions; NaN: degenerate)
  std::array<double, 3> first{};              // A, B, C of the first solve (" １回目")
  std::vector<std::array<double, 3>> passes;  // dA, dB, dC of each refinement ("反復改良")
  double A = 0, B = 0, C = 0;                 // totals ("  合計")
  rt::Array<float> background;                // (B l + A) l^3 + C, 1..N
  float ymin_graph = 0;                       // min of mu and the background (first graph)
  float e0_half = 0;                          // E0 at half height (or by hand) before EDGEJUMP
  rt::Array<float> mu;                        // background removed (1..N), not yet divided
  float ymin = 0, ymax = 0;                   // range of that mu (second graph)
  EdgeJumpResult edge;
};
// Steps of the stage after the region dialogue: the Victoreen fit with its
// refinement, the background, E0 and the jump, for the regions given.  Reads
// only; nothing of the caller changes until BkgCommit.  ymin, ymax: the range
// of mu over 1..N; e0_hand, e0_value: the edge given in the region editor.
BkgResult BkgCompute(const rt::Array<float>& E, const rt::Array<float>& lambda,
                     const rt::Array<float>& mu, std::int16_t N, float ymin, float ymax,
                     const BkgRegions& regions, double c, std::int16_t e0_hand, float e0_value);
// Stores an accepted result: mu := (mu - background) / jump; SPECHDR "VC",
// A, B, C, E0, jump; CONDREC regions, post-edge region and E0.
void BkgCommit(const BkgResult& r, const BkgRegions& regions, const rt::Array<float>& E,
               rt::Array<float>& mu, std::int16_t N, SPECHDR& hdr, CONDREC& cond);

// The XANES view: lo the first point at or above E0 - 30, hi the last at or
// below E0 + 70.
void XanesRange(const rt::Array<float>& E, float E0, std::int16_t N, std::int16_t& lo,
                std::int16_t& hi);
// The chi start rule: 0 means point 1; a start at or below E0 moves to the
// point after the first point at or above E0 (never beyond N).
std::int16_t ChiStartRule(const rt::Array<float>& E, float E0, std::int16_t N,
                          std::int16_t chistart);

// The whole stage with the automatic regions, the automatic edge and no chi
// start chosen.
struct BkgRun {
  BkgStatus status = BkgStatus::kBadRegions;
  std::int16_t i0 = 0;  // first edge estimate
  BkgRegions regions;
  BkgResult fit;        // measured spectra only
  float E0 = 0;
  std::int16_t xanes_lo = 0, xanes_hi = 0;
  std::int16_t chistart = 0;
};
BkgRun BkgNormAuto(SPECHDR& hdr, CONDREC& cond, const rt::Array<float>& lambda,
                   const rt::Array<float>& E, rt::Array<float>& mu, std::int16_t N);

// ===========================================================================
// EXAFS extraction

enum class Mu0PolyStatus {
  kOk,
  kTooFewPoints,  // fewer points above the chi start (k <= 20) than the polynomial needs
  kBadFit,        // the least-squares polynomial is not finite
};
struct Mu0PolyResult {
  Mu0PolyStatus status = Mu0PolyStatus::kTooFewPoints;
  float a0 = 0, a1 = 0;   // preview line (weights k^3): graph (mu - a1 k - a0) k^3
  std::int16_t f = 0;     // first point of the polynomial fit
  rt::Array<float> coef;  // c(0..order)
};
// Moves the arrays down to start at the chi start (E := E - E0, k :=
// sqrt(0.2624682 E), mu), cuts N after the last k <= 20, fits mu0 = sum c(j)
// k^j with weights k^weight from the first mu >= 1.0 (else the first maximum)
// and sets chi := (mu - mu0) k^3.  On kTooFewPoints or kBadFit, E, mu, k and N
// are already moved and cut; chi and mu0 are not set.
Mu0PolyResult MU0POLY(rt::Array<float>& chi, rt::Array<float>& mu, rt::Array<float>& mu0,
                      std::int16_t order, std::int16_t weight, float E0, rt::Array<float>& E,
                      std::int16_t chistart, std::int16_t& N, rt::Array<float>& k);

// The smoothing of k^3 (mu - mu0) on the even k grid.
struct SmoothState {
  std::int16_t m = 0;      // half-width: SPOINT / 2
  std::int16_t X = 0;      // 3m + 2
  std::int16_t npts = 0;   // grid points
  std::int16_t iK = 0;     // last grid point at or below the k limit
  std::int16_t passes = 0;
  float start = 0, dk = 0;
  rt::Array<float> gk, gy, g2;  // grid, smoothed values, the alternate pass
  SgMatrix C;
};
enum class SmoothSetup {
  kOk,
  kBadSpoint,    // SPOINT outside 5..51: text::kBadSpoint + polynomial mu0
  kFewPoints,    // grid shorter than the window (or < 6 points): text::kFewSmoothPoints + ...
};
// Grid: k1 = the smallest whole number of steps at or above k(1), npts =
// floor(k(N) / dk) - k1 + 1, start k1 dk; chi resampled onto it.
SmoothSetup SmoothBegin(SmoothState& s, const rt::Array<float>& k, const rt::Array<float>& chi,
                        std::int16_t N, std::int16_t spoint, float dk, float klimit);
// Two passes (gy -> g2 -> gy); passes += 2.  A cycle is five of them.
void SmoothPair(SmoothState& s);

// Extrema of the smoothed curve from k = 1.0 on, alternating, and their spacing.
struct SmoothGaps {
  std::vector<std::int16_t> at;     // grid index of each extremum in order
  std::vector<bool> is_max;
  std::int16_t mingap = 0;          // smallest spacing (npts when there are fewer than two)
  std::int16_t maxgap = 0;          // largest spacing ending at or before iK (0 when none)
};
SmoothGaps SmoothExtremaGaps(const SmoothState& s);
// The stop rule of the automatic mode: 5 mingap >= 2 maxgap or 2 mingap >= 3 X.
bool SmoothAutoStop(const SmoothGaps& g, std::int16_t X);

// The function-key mode of the smoothing: 0 automatic, 1 continue, 2 stop, 3 ask.
enum class SmoothDecision { kStop, kGoOn, kAsk };
// After a cycle: the pass limit stops; mode 1 goes on, 2 stops, 3 asks the
// user ("スムージング終了しますか ?"); mode 0 applies the stop rule.
SmoothDecision SmoothStopRule(std::int16_t passes, std::int16_t pass_limit, std::int16_t mode,
                              const SmoothGaps& g, std::int16_t X);

// How mu0 was finally formed.
enum class Mu0Outcome {
  kEnvelope,       // modified Matsubayashi: mean of the upper and lower envelopes
  kMidpoint,       // Matsubayashi: spline through the midpoints of neighbouring extrema
  kPolynomial,     // method 2, or the smoothing was skipped: nothing to say
  kFewExtrema,     // fewer than two extrema: BEEP, "極大･極小が少ないので" ORDER "次多項式によるμoを"
                   // "そのまま使用します。"
  kManyExtrema,    // more than 99 maxima or minima: text::kManyExtrema, then the same lines
  kBadNodes,       // midpoints not in ascending k: text::kBadNodes, then the same lines
};
struct Mu0Select {
  Mu0Outcome outcome = Mu0Outcome::kPolynomial;
  std::int16_t nmax = 0, nmin = 0;
  rt::Array<float> maxk{102}, maxy{102}, mink{102}, miny{102};  // entries from index 2
  rt::Array<float> upper, lower;  // envelopes at k(1..N) (kEnvelope)
  rt::Array<float> mid;           // midpoint spline at k(1..N) (kMidpoint)
};
inline constexpr int kMaxExtrema = 99;

// Upper and lower envelopes (splines through the maxima and the minima, end
// nodes (0, 0) and (k(N) + 5, 0), end slopes 0): mu0 += (U + L) / 2 / k^3.
void MU0ENVLP(rt::Array<float>& maxk, rt::Array<float>& maxy, std::int16_t nmax,
              rt::Array<float>& mink, rt::Array<float>& miny, std::int16_t nmin,
              const rt::Array<float>& k, rt::Array<float>& mu0, std::int16_t N,
              rt::Array<float>& U, rt::Array<float>& L);
// Midpoints of neighbouring extrema with the nodes (1.0, 0) and (k(N), 0):
// mu0 += S / k^3 from k = 1.0 on.  Returns false (mu0 untouched) when the
// nodes are not strictly ascending.
bool MU0MIDPT(const rt::Array<float>& maxk, const rt::Array<float>& maxy, std::int16_t nmax,
              const rt::Array<float>& mink, const rt::Array<float>& miny, std::int16_t nmin,
              const rt::Array<float>& k, rt::Array<float>& mu0, std::int16_t N,
              rt::Array<float>& S);
// The extrema of gy, the mu0 correction of the method (0, 1; 2 or a skipped
// smoothing keep the polynomial) and chi := (mu - mu0) / mu0 at every point.
Mu0Select MU0SELCT(std::int16_t method, const rt::Array<float>& k, const rt::Array<float>& mu,
                   rt::Array<float>& chi, rt::Array<float>& mu0, std::int16_t N,
                   const rt::Array<float>& gk, const rt::Array<float>& gy, std::int16_t npts);

enum class ExtrStatus {
  kOk,
  kTooFewPoints,  // text::kFewChiPoints: no chi for this spectrum
  kBadFit,        // text::kBadPolyFit: no chi for this spectrum
};
struct ExtrResult {
  ExtrStatus status = ExtrStatus::kTooFewPoints;
  Mu0PolyResult poly;
  SmoothSetup smooth_setup = SmoothSetup::kOk;  // method 0 or 1 only
  std::int16_t passes = 0;          // CHIHDR 168
  float smooth_width = 0;           // CHIHDR 164: SPOINT x dk
  float grid_start = 0, grid_end = 0;  // CONDREC GRIDSTART, GRIDEND (smoothed spectra)
  std::int16_t cycles = 0;
  SmoothGaps last_gaps;
  Mu0Select select;
  std::int16_t N = 0;               // chi points (CHIHDR 222)
};
// The whole extraction with the automatic stop (mode 0): E0 is CHIHDR 156.
// On return E holds E - E0 of the chi points, k and chi are set and N is
// their count.  CONDREC GRIDSTART and GRIDEND are written when smoothed.
ExtrResult ChiExtrAuto(CONDREC& cond, float E0, rt::Array<float>& E, rt::Array<float>& mu,
                       rt::Array<float>& k, rt::Array<float>& chi, std::int16_t chistart,
                       std::int16_t& N);

// ===========================================================================
// Fourier transform

// Steps 3 and 4 of the stage: ip = the first point with x >= dE0 + 3.809986
// (k = 1), iq = the last with x <= dE0 + 1523.994 (k = 20); N := iq; k(i) =
// sqrt((x(i) - dE0) 0.2624682) over ip..N.  False when fewer than two points
// remain (N unchanged).
bool FtPrepare(const rt::Array<float>& x, rt::Array<float>& k, std::int16_t& N, float de0_ev,
               std::int16_t& ip);

enum class FtStatus {
  kOk,
  kBadRPoints,   // nR outside 2..2001 (or dr not positive): text::kBadRPoints
  kFewPoints,    // fewer than two chi points in the k range: text::kFewFtPoints
  kBadTable,     // PARBAD(table)
  kAmpNotPositive,  // text::kAmpNotPositive with the table name
};

// The direct sum on the r grid r(j) = (R0 + (j - 1) D) / 100000, j = 1..nR,
// nR = round((rmax - rmin) / dr) + 1: Re, Im = 1/sqrt(pi) sum y(i) cos, sin
// (2 r k(i) + phase(i)) in single precision, |FT|; the maxima of |FT| (at
// most 100, NEXTPEAK from r(1)) sorted by height.  Sets FTHDR nR.
FtStatus FTDIRECT(FTHDR& fthdr, float rmax, const rt::Array<float>& k, const rt::Array<float>& y,
                  const rt::Array<float>& phase, std::int16_t i1, std::int16_t i2,
                  rt::Array<float>& r, rt::Array<float>& re, rt::Array<float>& im,
                  rt::Array<float>& mag, rt::Array<float>& peakR, rt::Array<float>& peakA,
                  std::int16_t& npeaks);
inline constexpr int kMaxPeaks = 100;

// The FT screen's first cursor: the last r index not above the highest
// peak's r, or 1 without peaks.
std::int16_t FtCursorStart(const rt::Array<float>& r, std::int16_t nR,
                           const rt::Array<float>& peakR, std::int16_t npeaks);

struct FtResult {
  FtStatus status = FtStatus::kFewPoints;
  std::string table;            // the table concerned (kBadTable, kAmpNotPositive)
  std::int16_t ip = 0;          // first point of k >= 1 (after the edge shift)
  std::int16_t i1 = 0, i2 = 0;  // the transform range
  AutoRange range;
  rt::Array<float> phase;
  rt::Array<float> peakR{kMaxPeaks}, peakA{kMaxPeaks};
  std::int16_t npeaks = 0;
  std::int16_t nR = 0;
};
// The whole stage with the automatic k range (CONDREC MANUFT = 0; the taper
// becomes 20 %) and the edge shift of the header: x = E - E0 of the chi
// points, chi corrected and weighted in place, k, r, Re, Im, |FT| (1..nR)
// out, N the last index used.  Writes FTHDR kmin, kmax, taper, window "HM",
// nR and the corrections' normalised fields.
FtResult FtStageAuto(FTHDR& fthdr, const CONDREC& cond, PhAmpTables& tables,
                     const TableLoader& load, const rt::Array<float>& x, rt::Array<float>& k,
                     rt::Array<float>& chi, rt::Array<float>& r, rt::Array<float>& re,
                     rt::Array<float>& im, rt::Array<float>& mag, std::int16_t& N);

}  // namespace spectrum
