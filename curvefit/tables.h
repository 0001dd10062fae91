// The theory tables of the fitting programs: the settings menu before a fit
// (listing destination, absorber phase table, scatterer and tables of each
// shell), the menus and choice rules of the three table kinds, the loaders
// that read a table into knots of 100 points, and the slopes of the natural
// cubic spline through the knots that the model interpolates with.
//
//   TABLEMENU(z, absfile, isKL1, phase, scat, amp, nshell, lsqdest, width);
//   LOADABSPH(absfile, abselem, t.absorber.x, t.absorber.y, t.absorber.s,
//             t.absorber.h, t.absorber.n, isKL1);
//   for (int j = 1; j <= nshell; ++j) {
//     LOADPHASE(phase(j), scat(j), t.phase.x, t.phase.y, t.phase.s, t.phase.h, t.phase.n(j), j);
//     LOADAMP(amp(j), scat(j), t.amp.x, t.amp.y, t.amp.s, t.amp.h, t.amp.n(j), j);
//   }
//
// A table choice is one of the sixteen 12-character table names
// (spectrum::table) or the name of a FEFF path file in the parameter
// directory (feffset.h).  Shells are numbered 1 to 6.
//
// Modules KOSUB1 (TABLEMENU, LSQOUTSEL, the loaders) and KOSUB2 (the menus,
// the rules, TABLEDESC, SLOPES1, SLOPES2).  State of KOSUB1, kept for the
// run: the cache key of each loader (file + element), the last table of the
// scatterer-phase and amplitude loaders, and the absorber atomic number that
// TABLEMENU validated last.
#pragma once

#include <cstdint>
#include <string>

#include "lsq/matrix.h"
#include "runtime/array.h"

namespace curvefit {

inline constexpr int kKnots = 100;  // knots of a table in the fitting programs
inline constexpr int kShells = 6;

// The absorber phase table: knots x(1..n), values y, spline slopes s and
// interval widths h(i) = x(i) - x(i-1), i = 2..n.
struct AbsorberTable {
  rt::Array<float> x{kKnots}, y{kKnots}, s{kKnots}, h{kKnots};
  std::int16_t n = 0;
};

// A table per shell: column j of each matrix (knot i, shell j) is shell j's
// table with n(j) knots.
struct PerShellTable {
  lsq::Matrix x{kKnots, kShells}, y{kKnots, kShells}, s{kKnots, kShells}, h{kKnots, kShells};
  rt::Array<std::int16_t> n{kShells};
};

// The tables a fit or a simulation works with.  The absorber phase of a
// table file at a K or L1 edge already carries its -pi.
struct TheoryTables {
  AbsorberTable absorber;
  PerShellTable phase;  // scatterer phase shifts
  PerShellTable amp;    // backscattering amplitudes
};

// ---------------------------------------------------------------------------
// KOSUB1

// The settings screen before a fit: the listing destination, the absorber
// phase table and, per shell 1..nshell, scatterer, phase and amplitude
// table, walked with the cursor keys and changed with RETURN; ESC or
// RETURN on " 変更終了 " leaves it, CTRL+C asks the stop question.  Empty
// choices get their defaults first (absorber TLAPHHS1.PAR for K and L1,
// TLAPHHS2.PAR for L2 and L3; shell 1 "O " with the r = 2.5 curved-wave
// tables of the edge; a later empty shell copies the one before it), and
// every choice is validated (ABSPHOK only when z differs from the number
// validated last).  phase, scat and amp are indexed by shell (1..6).
void TABLEMENU(std::int16_t z, std::string& absfile, std::int16_t isKL1, rt::Array<std::string>& phase,
               rt::Array<std::string>& scat, rt::Array<std::string>& amp, std::int16_t nshell,
               std::string& lsqdest, std::int16_t& width);

// The listing destination: S the screen (""), P the printer ("PRN"; the
// printer's width and kind asked when not yet known, width := its columns),
// F a file (its name tested with FILEXIST, asked again while it is not a
// usable name; a width of 0 becomes 80, then the width is asked, 80 to
// 32767).
void LSQOUTSEL(std::string& lsqdest, std::int16_t& width);

// The absorber phase table of file (a table name or a FEFF file) for the
// element elem (normalised by the table reader; the caller's text is not
// changed): read only when file + elem differs from the last call's; a
// table file's values at a K or L1 edge (isKL1 != 0) get -3.1415927, a FEFF
// file's real[2*phc] is taken as it is.  Then the slopes.  A table that
// cannot be interpolated (fewer than two knots, or more than the arrays
// hold, knots that do not ascend, a value beyond single precision) ends the
// program with "パラメータファイル @ が異常です。".
void LOADABSPH(const std::string& file, const std::string& elem, rt::Array<float>& x, rt::Array<float>& y,
               rt::Array<float>& s, rt::Array<float>& h, std::int16_t& n, std::int16_t isKL1);
// The scatterer phase (table or FEFF phase[feff]) and the amplitude (table
// or FEFF mag[feff]) of one shell into column shell of the matrices, n the
// knot count of that shell.  Each loader keeps the last table it read and
// reads again only when file + elem changes.
void LOADPHASE(const std::string& file, const std::string& elem, lsq::Matrix& x, lsq::Matrix& y,
               lsq::Matrix& s, lsq::Matrix& h, std::int16_t& n, std::int16_t shell);
void LOADAMP(const std::string& file, const std::string& elem, lsq::Matrix& x, lsq::Matrix& y,
             lsq::Matrix& s, lsq::Matrix& h, std::int16_t& n, std::int16_t shell);

// ---------------------------------------------------------------------------
// KOSUB2

// The menus of the three kinds (title, the tables with their descriptions,
// " F:Feff"; SELMENU): a table key gives that table, validated; F asks for a
// FEFF file (FEFFSEL), returned as chosen; "*SKIP" or a refused file gives
// the last table of the menu (TLAPHHS0.PAR, TLSPHCR.PAR, TLAMPCR.PAR),
// validated.  SELABSPH waits for a key after a FEFF file.
std::string SELABSPH(const std::string& name, std::int16_t z, std::int16_t isKL1);
std::string SELPHASE(const std::string& name, std::string& scat, std::int16_t isKL1);
std::string SELAMP(const std::string& name, std::string& scat, std::int16_t isKL1);

// The choice rules.  ABSPHOK (z the absorber): K or L1: z 12-52 keeps
// TLAPHCR1.PAR, else TLAPHHS1.PAR; z 6-11, 53-82 TLAPHHS1.PAR; L2 or L3: z
// 14-82 keeps TLAPHHS0.PAR, else TLAPHHS2.PAR; any other z: a beep, "補正
// データがありません。実行を中止します。" and the program ends (PROGEND).
// PHASEOK and AMPOK (scat the scatterer, normalised in place): a curved-wave
// table of the other edge becomes the same table (r kept) of this edge
// (spectrum::CurvedWaveOfEdge), for every element; then z 14-35 keeps the
// choice; 6-13 turns the Herman-Skillman table into the Clementi-Roetti
// one, 36-82 the other way round; 5 and 83-98 the curved-wave table of the
// edge (r = 4.0 when an r = 4.0 table was chosen, else r = 2.5); any other
// z: a beep, "補正データがありません。" and the K-edge r = 2.5 table.
std::string ABSPHOK(const std::string& name, std::int16_t z, std::int16_t isKL1);
std::string PHASEOK(const std::string& name, std::string& scat, std::int16_t isKL1);
std::string AMPOK(const std::string& name, std::string& scat, std::int16_t isKL1);

// The description of a choice: the table descriptions of the spectrum
// program (spectrum::TABDESC) for the tables, "*k" and a blank choice;
// "Feff (" + name + ")" for a FEFF file.
std::string TABLEDESC(const std::string& name);

// The natural cubic spline through (x(i), y(i)), i = 1..n (n >= 2, x
// ascending) in slope form: h(i) = x(i) - x(i-1), i = 2..n, and the slopes
// s(1..n) (single precision).  SLOPES2 works on column shell.
void SLOPES1(const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t n, rt::Array<float>& s,
             rt::Array<float>& h);
void SLOPES2(const lsq::Matrix& x, const lsq::Matrix& y, std::int16_t n, std::int16_t shell, lsq::Matrix& s,
             lsq::Matrix& h);

namespace detail {
// The loaders' caches and the absorber number validated last cleared (a
// new run, for tests).
void ResetKosub1();
// The slopes of n knots at x[0..n-1], y[0..n-1] into s[0..n-1] and the
// widths into h[1..n-1] (h[0] is left alone).
void Slopes(const float* x, const float* y, int n, float* s, float* h);
}  // namespace detail

}  // namespace curvefit
