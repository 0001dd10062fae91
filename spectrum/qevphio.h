// QEVPHIO: the numeric library and the correction, window and range kernels
// that QEVOMIR and BELUGO share.
//
//   SGCOEF, SGSMOOTH   quadratic Savitzky-Golay smoothing with least-squares end rows
//   RESAMPLE           an uneven curve carried onto an even k grid (five-point quadratics)
//   SORTPAIRS          a pair list sorted by its first member, descending, stable
//   FMTNUM             a number as text of fixed width
//   ABSPHDEF, SCTPHDEF, AMPDEF, TABDESC   the choice rules of the correction tables
//   PHAMPCORR          phase and amplitude corrections of chi on its k grid
//   FTWINDOW           integration weights and Hamming taper of the transform range
//   AUTOKRNG           the automatic k range (zero crossings of the smoothed chi)
//   FtRangeEntry       the k range carried over from the previous spectrum, made valid
//
// Everything here is a pure kernel: nothing prints, plots or reads a file.
// Where a procedure of the program also shows something (the pass counter of
// SGSMOOTH, the point plot of RESAMPLE, "自動設定" of AUTOKRNG), the screen
// procedure that calls the kernel shows it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/array.h"
#include "spectrum/fthdr.h"

namespace spectrum {

// ---------------------------------------------------------------------------
// Savitzky-Golay smoothing

// The coefficient matrix C(i, j), i = -m..0, j = -m..m: row 0 the centre
// weights, row i < 0 the weights of the fitted quadratic's value at offset i
// from the window centre.  Indices outside the bounds raise run-time error 9.
class SgMatrix {
 public:
  SgMatrix() = default;
  explicit SgMatrix(int m) { redim(m); }
  void redim(int m) {
    m_ = m;
    c_.assign(static_cast<std::size_t>((m + 1) * (2 * m + 1)), 0.0f);
  }
  int half_width() const { return m_; }
  float& operator()(int i, int j) { return c_[check(i, j)]; }
  float operator()(int i, int j) const { return c_[check(i, j)]; }
  // Row i as 2m + 1 consecutive weights, C(i, -m) first.
  const float* row(int i) const { return &c_[check(i, -m_)]; }

 private:
  std::size_t check(int i, int j) const;
  int m_ = 0;
  std::vector<float> c_;
};

// C(-m..0, -m..m) for half-width m >= 1 (window 2m + 1 points), from exact
// 32-bit integer numerators divided in double and stored as single.
void SGCOEF(SgMatrix& C, std::int16_t m);

// One smoothing pass b(1..n) := smoothed a(1..n) (needs n >= 2m + 1, else
// run-time error 5).  counter >= 0 is incremented (the caller shows it).
void SGSMOOTH(const rt::Array<float>& a, rt::Array<float>& b, std::int16_t n, const SgMatrix& C,
              std::int16_t m, std::int16_t& counter);

// gx(1..count), gy(1..count): the curve (x(i), y(i)), i = i1..i2, on the grid
// (S + (n - 1) T) / 100000, S and T being start and step in whole units of
// 1e-5 (ties to even); each value is the constant term of the least-squares
// quadratic through a window of five source points.  Fewer than six source
// points produce nothing.
void RESAMPLE(const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t i1,
              std::int16_t i2, rt::Array<float>& gx, rt::Array<float>& gy, float start, float step,
              std::int16_t count);

// Pairs (a(i), b(i)), i = first..n, reordered by a descending; equal keys keep
// their order.
void SORTPAIRS(rt::Array<float>& a, rt::Array<float>& b, std::int16_t first, std::int16_t n);

// x as unformatted number text in a field of w: w > 0 right-aligned (cut on
// the left), w < 0 left-aligned in -w characters, w = 0 empty.
std::string FMTNUM(float x, std::int16_t w);

// ---------------------------------------------------------------------------
// Correction tables: names, identification texts, choice rules

// The correction tables as 12-character names (four of them with a trailing blank).
namespace table {
inline constexpr char kAbsHS0[] = "TLAPHHS0.PAR";
inline constexpr char kAbsHS1[] = "TLAPHHS1.PAR";
inline constexpr char kAbsHS2[] = "TLAPHHS2.PAR";
inline constexpr char kAbsCR1[] = "TLAPHCR1.PAR";
inline constexpr char kSctHS[] = "TLSPHHS.PAR ";
inline constexpr char kSctCR[] = "TLSPHCR.PAR ";
inline constexpr char kAmpHS[] = "TLAMPHS.PAR ";
inline constexpr char kAmpCR[] = "TLAMPCR.PAR ";
inline constexpr char kSwK25Sph[] = "SWK25SPH.PAR";
inline constexpr char kSwK40Sph[] = "SWK40SPH.PAR";
inline constexpr char kSwL25Sph[] = "SWL25SPH.PAR";
inline constexpr char kSwL40Sph[] = "SWL40SPH.PAR";
inline constexpr char kSwK25Amp[] = "SWK25AMP.PAR";
inline constexpr char kSwK40Amp[] = "SWK40AMP.PAR";
inline constexpr char kSwL25Amp[] = "SWL25AMP.PAR";
inline constexpr char kSwL40Amp[] = "SWL40AMP.PAR";
}  // namespace table

enum class TableKind { kNone, kAbsorberPhase, kScattererPhase, kAmplitude };

// Kind of a table name (12-character text; trailing blanks and zero bytes
// ignored) and its identification text; kNone and "" for any other name.
TableKind TableKindOf(std::string_view name);
std::string TableIdText(std::string_view name);

// True when the scatterer field stands for a k weight (its first character
// has a code not above that of "9": a digit, blank or sign).
bool IsKWeight(std::string_view scatterer);

// The rules: the default choice (flag 0) or the validated choice (flag
// nonzero) for the absorber of atomic number z and the scatterer field (which
// is normalised in place when it holds an element); isKL1 nonzero for the
// edges "K " and "L1".  The result is the choice to store in the FT header:
// a 12-character table name, "*k" and a digit, or "" (no correction).
// AMPDEF's default for a scatterer field holding a k weight 0-4 is "*k" and
// that digit, whatever the amplitude field held; a choice made in the menu
// (flag nonzero) that is "*k" n or blank stays as the user made it, and a
// curved-wave table chosen for a spectrum at another edge becomes the same
// table of this edge (CurvedWaveOfEdge).
std::string ABSPHDEF(std::string_view name, std::int16_t z, std::int16_t isKL1, std::string& scat,
                     std::int16_t flag);
std::string SCTPHDEF(std::string_view name, std::string& scat, std::int16_t isKL1, std::int16_t flag);
std::string AMPDEF(std::string_view name, std::string& scat, std::int16_t isKL1, std::int16_t flag);

// A curved-wave table (either edge family) as the same table, kind and r
// kept, of the edge: SWK... for K and L1 (isKL1 nonzero), SWL... for L2 and
// L3.  Any other name (a plane-wave table, "*k" n, blank, a FEFF file) as it
// is.
std::string CurvedWaveOfEdge(std::string_view name, std::int16_t isKL1);

// The amplitude choice once the user has typed the scatterer field anew:
// a k weight 0-4 other than the field held before gives "*k" and that digit
// (the user's latest word, also over a choice made in the menu, which the
// rules would keep); any other answer leaves amplitude to the rules.
std::string TypedAmplitude(std::string_view amplitude, std::string_view scat_before,
                           std::string_view scat_typed);

// Description of a choice (Shift-JIS): the wave functions or wave kind of a
// table, "kの" n "乗" for "*k" n, "補正なし" for a blank choice, else the text.
std::string TABDESC(std::string_view name);

// ---------------------------------------------------------------------------
// PHAMPCORR

// Capacities of the tables in QEVOMIR and BELUGO.
inline constexpr int kAbsTablePoints = 24;
inline constexpr int kSctTablePoints = 37;
// The reader fills arrays of this size (the largest any program of the suite
// reads into), so that a longer table is seen and refused, not cut.
inline constexpr int kTableReadPoints = 100;

// Reads one element of a table: table is the 12-character name, id its
// identification text, symbol the element (normalised in place); fills
// grid(1..n), val(1..n) and returns n.  The program passes the library's
// table reader (parameter directory + name); it may end the program itself
// for a missing element or a wrong file.
using TableLoader = std::function<std::int16_t(const std::string& table, const std::string& id,
                                               std::string& symbol, rt::Array<float>& grid,
                                               rt::Array<float>& val)>;

// The tables in memory, kept for the run: one slot per kind, re-read only
// when the file or the element of that kind changes.
struct PhAmpTables {
  struct Slot {
    std::string key;  // table field + element symbol of the data in memory
    rt::Array<float> k{kTableReadPoints};
    rt::Array<float> v{kTableReadPoints};
    std::int16_t n = 0;
  };
  Slot absorber, scatterer, amplitude;
  int reads = 0;  // tables read so far (a repeated transform reads none)
};

enum class PhAmpStatus {
  kOk,
  kBadTable,     // too many points for its kind, fewer than 2, or k not ascending: PARBAD(table)
  kAmpNotPositive,  // an amplitude F(k) <= 0 (or not finite) over the data: refused
};
struct PhAmpResult {
  PhAmpStatus status = PhAmpStatus::kOk;
  std::string table;  // the table concerned when status is not kOk
};

// Over ip..iq: phase(i) := absorber phase (natural spline of its table, or 0)
// - pi for the edges "K " and "L1", + scatterer phase; y(i) := y(i) x k^n for
// the amplitude choice "*k" n, or y(i) x k(i) / F(k(i)) for an amplitude
// table.  A table is never extrapolated: below its first k and above its
// last it is held at its end values (the shipped tables run from k = 2 to
// 20, the data from k = 1).  The header's symbol fields come back
// normalised; a phase or amplitude field that names no table of its kind
// comes back blank.  On a status other than kOk, y is left unchanged.
PhAmpResult PHAMPCORR(FTHDR& fthdr, PhAmpTables& tables, const TableLoader& load,
                      const rt::Array<float>& k, rt::Array<float>& phase, rt::Array<float>& y,
                      std::int16_t ip, std::int16_t iq);

// ---------------------------------------------------------------------------
// Transform range and window

// i1, i2 (in: the data range; out: the first index with k >= kmin and the
// last with k <= kmax); y(i1..i2) multiplied by the trapezoid weights with
// half cells to the range ends and, for pct > 0, by the Hamming taper 0.54 -
// 0.46 cos over pct/2 % of the range at each end.  Returns false, leaving y
// unchanged, when the range holds fewer than two points.
bool FTWINDOW(const rt::Array<float>& k, rt::Array<float>& y, float kmin, float kmax, float pct,
              std::int16_t& i1, std::int16_t& i2);

// The automatic k range of y(ip..iq): chi resampled onto the grid of the
// given step, smoothed ten times with 7-point Savitzky-Golay weights, kmin the
// grid point after the first zero crossing above 2.1 1/A, kmax the grid point
// before the last crossing, both rounded to 1e-5.  A search that meets the
// grid end keeps that end of the data range; data too short for the
// smoothing (fewer than 7 grid points) keep the whole range.
struct AutoRange {
  float kmin = 0, kmax = 0;
  bool kmin_found = false, kmax_found = false;  // a zero crossing gave the value
};
AutoRange AUTOKRNG(const rt::Array<float>& k, const rt::Array<float>& y, std::int16_t ip,
                   std::int16_t iq, float step);

// The manual range on entry to the k-range screen: kmin and kmax carried over
// from the previous spectrum that lie outside what the screen accepts for this
// data ([k(ip) - step, k(iq)] and [k(ip), k(iq) + step]) are reset, then kmin
// 0 becomes k(ip) and a kmax not above kmin becomes k(iq) (rounded to 1e-5).
void FtRangeEntry(const rt::Array<float>& k, std::int16_t ip, std::int16_t iq, float step,
                  float& kmin, float& kmax);

// ---------------------------------------------------------------------------
// The FT file

// OPENFT's header preparation: title and separators.
void PrepareFtHeader(FTHDR& fthdr);
// 248 + 8 nR.
long FtBytesNeeded(const FTHDR& fthdr);
// The image PUTFT writes: the header, then nR pairs (Re, Im).
std::vector<std::uint8_t> FtImage(const FTHDR& fthdr, const rt::Array<float>& re,
                                  const rt::Array<float>& im);

// The largest magnitude of a grid value (k, r, dr in their units): its
// count of 1e-5 units fits 31 bits, and rmin + 2000 dr in those units fits
// any index product of the grid.  Larger typed or set values are refused.
inline constexpr float kMaxGridValue = 21474.0f;
// v rounded to a whole multiple of 1e-5 (ties to even), in single.
float Round5(float v);

}  // namespace spectrum
