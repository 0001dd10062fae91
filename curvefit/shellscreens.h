// The shell-parameter screens of KORU: the initial-values screen, the
// shell-table editor on which the start values and conditions are set
// before a simulation or a fit, the binding errors handed to the engine,
// the result table and the screen that follows a fit.
//
//   INITLIST(abselem, m.scat, m.tables, m.nshell, k(i1), k(i2), name, lsqdest);
//   PLOTDATA(k, chi, i1, i2);
//   if (SHELLEDIT(hdr, m, prev, x, k, chi, n, i1, i2, name) == -1) {
//     ... TOINTERNAL, size checks ...
//     RESTRERR(m.tables, m.nshell, sigx);              // text window rows 9-24
//     ... the fit, TODISPLAY ...
//     RESLIST(m.tables, m.nshell, r);  PLOTFIT(k, chi, calc, i1, i2);
//     SAVEPREV(prev, m.tables);
//     AFTERFIT(hdr, m.tables, m.absfile, m.scat, m.phase, m.amp, m.nshell, x, k, chi, calc, n, i1, i2, r, name);
//   }
//
// The tables are in their display form (sigma in Angstrom, C3 as 10000 C3)
// whenever these screens show or edit them.  Texts are Shift-JIS.
//
// KOV's screens are the same with its own shell model: what differs (the
// headings, the cell formats and checks, the binding-error labels, the
// defaults of a new shell, the simulation kernel and the report's labels)
// is a ShellForm, and every procedure whose behaviour depends on it has an
// overload that takes the form first.  KoruForm() is KORU's.
//
// Modules: KORU (INITLIST, SHELLEDIT, RESTRERR, RESLIST; koru_table.cpp),
// KORUSUB (SHELLROW, CELLEDIT, AFTERFIT; korusub_table.cpp) and KOSUB2
// (RESTRASK, CONDTEXT, INITKEYHELP, RESKEYHELP, SAVEPREV; kosub2_table.cpp).
// State kept for the run: the editor's cursor (EDITCURSOR()).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "curvefit/fitgraphs.h"
#include "curvefit/model.h"
#include "curvefit/shellpar.h"
#include "library/chihdr.h"
#include "runtime/array.h"
#include "runtime/error.h"

namespace curvefit {

// The previous-fit table: the fitted value (display units, C3 as 10000 C3)
// of column 0..5 of shell 1..6, 0 until a fit has been made.  An index
// outside is run-time error 9.
class PrevFit {
 public:
  float& operator()(int column, int shell) { return v_[Check(column, shell)]; }
  float operator()(int column, int shell) const { return v_[Check(column, shell)]; }

 private:
  static std::size_t Check(int column, int shell) {
    if (column < 0 || column >= kColumns || shell < 1 || shell > kShells) throw rt::RuntimeError(9);
    return static_cast<std::size_t>(column * kShells + shell - 1);
  }
  std::array<float, kColumns * kShells> v_{};
};

// What a typed cell value must be.  kSquared: not negative, and its square
// times 100 (the form of sigma in the fit vector) a single-precision
// number, so that the value comes back from the fit vector as typed.
// kInverted: above 0, and its reciprocal (the form of KOV's lambda in the
// fit vector) a single-precision number.
enum class CellRule : std::uint8_t { kPositive, kNonNegative, kSquared, kInverted, kAny };

// What the screens know of a program's shell model.
struct ShellForm {
  const char* heading;                      // row 2 of the initial-values screen
  const char* row_format[2];                // a table row: shell, symbol, cells 0-2; cells 3-5
  const char* cell_format[kColumns];        // one cell: the condition and the table value
  const char* result_heading;               // row 10 of the result table
  const char* result_format;                // a result row: shell and the six values
  const char* bind_label[kColumns];         // the binding-error question
  float bind_factor[kColumns];              // the error as typed times this goes to the engine
  CellRule rule[kColumns];                  // the check of a typed value
  void (*shelldef)(ShellTables& t, std::int16_t shell);  // the defaults of a new shell
  SimKernel simulate;                       // f5 of the editor
  // The printed report: the printer-form labels of the third and sixth
  // parameter and the sixth table as the report prints it.
  std::string (*label3)();
  std::string (*label6)();
  ParTable (*sixth_for_report)(const ParTable& table);
  // The conversions between the tables and the fit vector, the engine's
  // parameter names and the model procedure of a fit.
  std::int16_t (*to_internal)(ShellTables& t, std::int16_t nshell, rt::Array<float>& X,
                              rt::Array<std::int16_t>& cond, std::int16_t& npara);
  void (*to_display)(ShellTables& t, std::int16_t nshell, const rt::Array<float>& X, std::int16_t npara);
  void (*parnames)(const ShellTables& t, std::int16_t nshell, rt::Array<std::string>& names);
  lsq::Model (*bind)(ShellModel& m);
};

// The printer forms of the third and sixth parameters' names and the sixth
// table in printing form, as the report takes them; the printer's width and
// kind are asked first when they are not known yet (PRNINIT(1)).
void ReportLabels(const ShellForm& form, const ShellTables& tables, std::string& label3, std::string& label6,
                  ParTable& sixth);

// KORU's: R, B, eta, sigma, dE0, 10000 C3; SHELLDEF and SIMCALC; the C3
// table printed as C3 (divided by 10000, a ratio left as it is).
const ShellForm& KoruForm();

// The editor's cursor: column 0..5 and shell (1..nshell once the editor has
// run), kept from one call to the next for the whole run.
struct EditCursor {
  std::int16_t column = 0;
  std::int16_t shell = 0;
};
EditCursor& EDITCURSOR();

// The text columns where the cells of columns 0..5 begin; element 6 closes
// the last (column index from 0).
inline constexpr std::array<std::int16_t, kColumns + 1> kCellColumns{7, 19, 31, 43, 56, 69, 82};

// ---------------------------------------------------------------------------
// KORU

// The initial-values screen, rows 1-8: screen cleared; "初期値", the
// absorber, the chi file's base name and the free kilobytes of the drive of
// the listing file lsqdest (the current drive for the screen or "PRN") on
// row 1 with the k range (SHOWKRANGE); the heading on row 2 and one row per
// shell (SHELLROW) from row 3.  Leaves the text window at rows 1-24.
void INITLIST(const std::string& absorber, const rt::Array<std::string>& scat, const ShellTables& t,
              std::int16_t nshell, float kmin, float kmax, const std::string& name, const std::string& lsqdest);
void INITLIST(const ShellForm& form, const std::string& absorber, const rt::Array<std::string>& scat,
              const ShellTables& t, std::int16_t nshell, float kmin, float kmax, const std::string& name,
              const std::string& lsqdest);

// The shell-table editor on the screen INITLIST and PLOTDATA drew.  m is
// the main module's model: its tables, the absorber phase-table name, the
// scatterer symbols, phase- and amplitude-table names, the shell count
// (in/out) and the theory tables the simulation loads into.  Keys: cursor
// keys move the cell box, RETURN edits a cell (f10 offers the value of the
// previous fit), f1 the k-range screen (i1, i2 in/out), f2 / f3 one shell
// more / less, f4 returns 0 (the table menu), f5 simulates, f6 returns -1
// (fit), f8 prints the report, shift+f1 / shift+f2 write the simulated /
// residual chi file after a simulation; any other key beeps.  The STOP key
// is not trapped here.
std::int16_t SHELLEDIT(const lib::CHIHDR& hdr, ShellModel& m, PrevFit& prev, const rt::Array<float>& x,
                       const rt::Array<float>& k, const rt::Array<float>& chi, std::int16_t n, std::int16_t& i1,
                       std::int16_t& i2, const std::string& name);
std::int16_t SHELLEDIT(const ShellForm& form, const lib::CHIHDR& hdr, ShellModel& m, PrevFit& prev,
                       const rt::Array<float>& x, const rt::Array<float>& k, const rt::Array<float>& chi,
                       std::int16_t n, std::int16_t& i1, std::int16_t& i2, const std::string& name);

// The binding error of every bound parameter of shells 1..nshell (RESTRASK)
// into sigx at the record's fit-vector index (TOINTERNAL has numbered
// them); sigma's error is that of sigma^2 and goes to the engine times 100.
// In the text window the caller set.
void RESTRERR(const ShellTables& t, std::int16_t nshell, rt::Array<float>& sigx);
void RESTRERR(const ShellForm& form, const ShellTables& t, std::int16_t nshell, rt::Array<float>& sigx);

// The result table on rows 9-16: "計算結果", the residual in per cent,
// the heading and the fitted value of every parameter of shells 1..nshell.
// Leaves the text window at rows 1-24.
void RESLIST(const ShellTables& t, std::int16_t nshell, float residual);
void RESLIST(const ShellForm& form, const ShellTables& t, std::int16_t nshell, float residual);

// ---------------------------------------------------------------------------
// KORUSUB

// One table row at the cursor: the shell number, the scatterer symbol and
// the condition and table value (init) of its six records.
void SHELLROW(std::int16_t shell, const std::string& scat, const SHELLPAR& r, const SHELLPAR& b,
              const SHELLPAR& eta, const SHELLPAR& sigma, const SHELLPAR& de0, const SHELLPAR& c3);
void SHELLROW(const ShellForm& form, std::int16_t shell, const std::string& scat, const SHELLPAR& r,
              const SHELLPAR& b, const SHELLPAR& eta, const SHELLPAR& sigma, const SHELLPAR& de0,
              const SHELLPAR& c3);

// Edits one cell in text rows 9-24: the condition (F, B, C and, with more
// than one shell, S, R, D; the partner asked with three or more shells),
// then the value until the column's check takes it (f9 offers the value
// the cell holds; the caller has put the previous fit's on f10); the cell
// is printed again at row shell + 2, column columns(column).
void CELLEDIT(SHELLPAR& rec, const std::string& format, const rt::Array<std::int16_t>& columns, std::int16_t column,
              std::int16_t shell, std::int16_t nshell);
void CELLEDIT(const ShellForm& form, SHELLPAR& rec, const std::string& format, const rt::Array<std::int16_t>& columns,
              std::int16_t column, std::int16_t shell, std::int16_t nshell);

// The screen after a fit (the result table and graphs are on it): f1 / f2
// write the calculated / residual chi file, f3 prints the result page, f8
// the page with the graphs; f7 returns -1 (the job ends), f10 returns 0
// (back to the conditions); any other key beeps.
std::int16_t AFTERFIT(const lib::CHIHDR& hdr, const ShellTables& t, const std::string& absfile,
                      const rt::Array<std::string>& scat, const rt::Array<std::string>& phase,
                      const rt::Array<std::string>& amp, std::int16_t nshell, const rt::Array<float>& x,
                      const rt::Array<float>& k, const rt::Array<float>& chi, const rt::Array<float>& calc,
                      std::int16_t n, std::int16_t i1, std::int16_t i2, float residual, const std::string& name);
std::int16_t AFTERFIT(const ShellForm& form, const lib::CHIHDR& hdr, const ShellTables& t, const std::string& absfile,
                      const rt::Array<std::string>& scat, const rt::Array<std::string>& phase,
                      const rt::Array<std::string>& amp, std::int16_t nshell, const rt::Array<float>& x,
                      const rt::Array<float>& k, const rt::Array<float>& chi, const rt::Array<float>& calc,
                      std::int16_t n, std::int16_t i1, std::int16_t i2, float residual, const std::string& name);

// ---------------------------------------------------------------------------
// KOSUB2 (the same in KORU and KOV)

// "シェル" shell "のパラメータ " label " の束縛条件の誤差は", then a number
// above 0, asked until it is, into sigx(rec.link).
void RESTRASK(const std::string& label, rt::Array<float>& sigx, const SHELLPAR& rec, std::int16_t shell);

// The condition as a cell shows it: " F", " B", " C", or the partner shell
// and "S", "R" or "D" ("1R"); "" for a code outside 0..5.
std::string CONDTEXT(const SHELLPAR& rec);

// The help panels: the editor's keys (rows 9-24) and the after-fit keys
// (rows 17-25).  Both leave the text window at rows 1-24.
void INITKEYHELP();
void RESKEYHELP();

// prev(column, shell) := the value of that record, for all six shells.
void SAVEPREV(PrevFit& prev, const ShellTables& t);

namespace detail {
// The editor's cursor as at the start of a run (tests).
void ResetEditCursor();
}  // namespace detail

}  // namespace curvefit
