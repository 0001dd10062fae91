// KORU: the shell-table screens of the main module: the initial-values
// screen INITLIST, the shell-table editor SHELLEDIT, the binding errors
// RESTRERR and the result table RESLIST, and KORU's shell form.
//
// State: the editor's cursor (EDITCURSOR()), kept for the run.
#include <string>

#include "curvefit/chidata.h"
#include "curvefit/detail/koru_texts.h"
#include "curvefit/detail/screen_texts.h"
#include "curvefit/report.h"
#include "curvefit/shellscreens.h"
#include "library/dialogs.h"
#include "library/files.h"
#include "library/printer.h"
#include "library/prompts.h"
#include "pc98/keyboard.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/numtext.h"
#include "runtime/run.h"
#include "runtime/strings.h"

namespace curvefit {

namespace {

namespace t = detail::screen_text;

constexpr int kCursorColour = 1;

// The shell counts from 1 and the column from 0, as in the tables.
EditCursor cursor;

pc98::Graphics& Gr() { return rt::Machine().graphics(); }

// KORU's report forms of eta and C3.
std::string KoruLabel3() {
  // The label has printer codes in it: PRNSUPSUB(1) opens the superscript and PRNSUPSUB(0) ends
  // it. It must be built after the printer is known, which ReportLabels sees to.
  return std::string(t::kLabelEta) + lib::ANGPRN() + lib::PRNSUPSUB(1) + "-2" + lib::PRNSUPSUB(0);
}
std::string KoruLabel6() {
  return "c" + lib::PRNSUPSUB(-1) + "3" + lib::PRNSUPSUB(0) + "/rad" + lib::ANGPRN() + lib::PRNSUPSUB(1) + "3" +
         lib::PRNSUPSUB(0);
}
// The report prints C3 itself (rad Angstrom^3); a ratio stays a ratio.
ParTable KoruSixth(const ParTable& c3) {
  // The work is done on a copy, so the editor's table keeps its own units. A table value of 25
  // becomes 0.0025.
  ParTable out = c3;
  for (int s = out.lbound(); s <= out.ubound(); ++s) {
    out(s).value /= 10000.0f;
    // init is in the units of the parameter for the conditions other than a ratio. For a ratio it
    // is a plain factor, which scaling would falsify.
    if (out(s).cond != kRatio) out(s).init /= 10000.0f;
  }
  return out;
}

// The lists of formats, labels, factors and cell rules all follow the column order R, B, eta,
// sigma, dE0, C3 and must be kept in step. The factor 100 brings the error of a bound sigma to the
// scale of its table column.
const ShellForm kKoru{
    t::kKoruHeading,
    {"## && &&##.###### &&##.###### &&#.#######", " &&#.######## &&###.###### &&###.######"},
    {"&&##.######", "&&##.######", "&&#.#######", "&&#.########", "&&###.######", "&&###.######"},
    t::kKoruResultHeading,
    " ##    ###.######  ###.######  ##.#######  ##.########  ####.###### #####.######",
    {t::kBindR, t::kBindB, t::kBindEta, t::kBindSigma, t::kBindDE0, t::kBindC3},
    {1.0f, 1.0f, 1.0f, 100.0f, 1.0f, 1.0f},
    {CellRule::kPositive, CellRule::kPositive, CellRule::kNonNegative, CellRule::kSquared, CellRule::kAny,
     CellRule::kAny},
    SHELLDEF,
    SIMCALC,
    KoruLabel3,
    KoruLabel6,
    KoruSixth,
    TOINTERNAL,
    TODISPLAY,
    PARNAMES,
    BindModel,
};

// The cell box of the editor's cursor at, in colour c.
void CursorBox(const rt::Array<std::int16_t>& columns, const EditCursor& at, int c) {
  // The right edge comes from the start of the next column, so the columns array needs one entry
  // more than there are cells. A cell from text column 6 with the next at 17 is framed from dot 40
  // to 119, which leaves character column 16 free. Shell 1 stands on text row 3, dots 32 to 47.
  const int u = columns(at.column), u2 = columns(at.column + 1), s = at.shell;
  Gr().Box(static_cast<float>(8 * u - 8), static_cast<float>(16 * s + 16), static_cast<float>(8 * u2 - 17),
           static_cast<float>(16 * s + 31), c);
}

// Row shell + 2 from column 1, the whole row.
void ClearRow(int row) {
  rt::Locate(row, 1);
  rt::Print(std::string(80, ' '), rt::kNoEnd);
}

}  // namespace

const ShellForm& KoruForm() { return kKoru; }

EditCursor& EDITCURSOR() { return cursor; }

namespace detail {
void ResetEditCursor() { cursor = EditCursor{}; }
}  // namespace detail

void ReportLabels(const ShellForm& form, const ShellTables& tables, std::string& label3, std::string& label6,
                  ParTable& sixth) {
  (void)lib::PRNINIT(1);  // asks the printer's width and kind when they are not known yet
  // The labels come after PRNINIT because they call the printer routines for their codes.
  label3 = form.label3();
  label6 = form.label6();
  sixth = form.sixth_for_report(tables[kColC3]);
}

// ---------------------------------------------------------------------------
// The initial-values screen

void INITLIST(const std::string& absorber, const rt::Array<std::string>& scat, const ShellTables& tb,
              std::int16_t nshell, float kmin, float kmax, const std::string& name, const std::string& lsqdest) {
  INITLIST(kKoru, absorber, scat, tb, nshell, kmin, kmax, name, lsqdest);
}

void INITLIST(const ShellForm& form, const std::string& absorber, const rt::Array<std::string>& scat,
              const ShellTables& tb, std::int16_t nshell, float kmin, float kmax, const std::string& name,
              const std::string& lsqdest) {
  rt::Place here("INITLIST");
  rt::ViewPrint(1, 25);
  rt::Cls();
  // Free space in whole kilobytes; the remainder is dropped.
  const std::int32_t kb = lib::DSKSPAC(lsqdest + "  ") / 1024;
  rt::PrintUsing(t::kInitFormat, {absorber, name, static_cast<long>(kb)});
  SHOWKRANGE(kmin, kmax);
  // The heading stands on row 2 and shell s on row s + 2, the placing that CursorBox and ClearRow
  // also count on.
  rt::ViewPrint(2, 9);
  rt::Locate(2, 1);
  rt::Print(form.heading);
  for (std::int16_t s = 1; s <= nshell; ++s) {
    rt::Locate(s + 2, 1);
    SHELLROW(form, s, scat(s), tb[0](s), tb[1](s), tb[2](s), tb[3](s), tb[4](s), tb[5](s));
  }
  rt::ViewPrint(1, 24);
}

// ---------------------------------------------------------------------------
// The shell-table editor

std::int16_t SHELLEDIT(const lib::CHIHDR& hdr, ShellModel& m, PrevFit& prev, const rt::Array<float>& x,
                       const rt::Array<float>& k, const rt::Array<float>& chi, std::int16_t n, std::int16_t& i1,
                       std::int16_t& i2, const std::string& name) {
  return SHELLEDIT(kKoru, hdr, m, prev, x, k, chi, n, i1, i2, name);
}

std::int16_t SHELLEDIT(const ShellForm& form, const lib::CHIHDR& hdr, ShellModel& m, PrevFit& prev,
                       const rt::Array<float>& x, const rt::Array<float>& k, const rt::Array<float>& chi,
                       std::int16_t n, std::int16_t& i1, std::int16_t& i2, const std::string& name) {
  rt::Place here("SHELLEDIT");
  rt::Array<std::int16_t> columns(0, kColumns);
  for (int c = 0; c <= kColumns; ++c) columns(c) = kCellColumns[static_cast<std::size_t>(c)];
  // Holds the simulated curve for as long as the editor runs. The length is at least 1, also for n
  // = 0.
  rt::Array<float> calc(std::max<std::int16_t>(n, 1));
  Gr().ResetViewport();
  lib::KEYCLEAR(1, 10);
  INITKEYHELP();
  // Nonzero while calc holds a simulation that fits the present k range. It decides whether chi
  // files may be written and whether the copy question is asked.
  std::int16_t simulated = 0;
  // The cursor is kept from job to job, and a new job can have fewer shells than its old row.
  if (cursor.shell < 1 || cursor.shell > m.nshell) cursor.shell = 1;

  using namespace pc98::keycode;
  for (;;) {
    // The box framed while the key acts is the one erased afterwards, also
    // when the key moved the cursor (else every cell visited kept a frame).
    const EditCursor framed = cursor;
    CursorBox(columns, framed, kCursorColour);
    const rt::Key key = rt::GetKey();
    if (key.IsSpecial(kUp)) {
      if (cursor.shell > 1) --cursor.shell;
    } else if (key.IsSpecial(kDown)) {
      if (cursor.shell < m.nshell) ++cursor.shell;
    } else if (key.IsSpecial(kLeft)) {
      if (cursor.column > 0) --cursor.column;
    } else if (key.IsSpecial(kRight)) {
      if (cursor.column < kColumns - 1) ++cursor.column;
    } else if (key.Is('\r')) {
      // Key 10 is loaded with this cell's value from the last fit before CELLEDIT starts, so it is
      // at hand during the entry.
      rt::SetKey(10, rt::STR(prev(cursor.column, cursor.shell)));
      // The cell is edited in a copy and stored when CELLEDIT returns.
      SHELLPAR rec = m.tables[cursor.column](cursor.shell);
      CELLEDIT(form, rec, form.cell_format[cursor.column], columns, cursor.column, cursor.shell, m.nshell);
      m.tables[cursor.column](cursor.shell) = rec;
      INITKEYHELP();
    } else if (key.IsFunctionKey(1)) {
      KRANGE(k, chi, n, i1, i2);
      // The k range may have changed and the data graph was redrawn without the model, so calc no
      // longer counts as a simulation.
      simulated = 0;
      INITKEYHELP();
    } else if (key.IsFunctionKey(2)) {
      if (m.nshell < kShells) {
        const std::int16_t s = ++m.nshell;
        // Only a slot that has no scatterer yet takes over the files of the shell before it and
        // the default parameters. A shell removed with f3 and added again with f2 comes back with
        // its old entries.
        if (rt::Trim(m.scat(s)).empty()) {
          m.scat(s) = m.scat(s - 1);
          m.phase(s) = m.phase(s - 1);
          m.amp(s) = m.amp(s - 1);
          form.shelldef(m.tables, s);
        }
        rt::Locate(s + 2, 1);
        const ShellTables& tb = m.tables;
        SHELLROW(form, s, m.scat(s), tb[0](s), tb[1](s), tb[2](s), tb[3](s), tb[4](s), tb[5](s));
      } else {
        rt::Beep();
      }
    } else if (key.IsFunctionKey(3)) {
      if (m.nshell > 1) {
        // The frame must go before the row is cleared and the cursor moved, because its place is
        // worked out from the cursor.
        CursorBox(columns, cursor, 0);
        ClearRow(m.nshell + 2);
        // Lowering the count is all that happens to the data; the shell's files and parameters
        // stay in their slot.
        --m.nshell;
        if (cursor.shell > m.nshell) cursor.shell = m.nshell;
      } else {
        rt::Beep();
      }
    } else if (key.IsFunctionKey(4)) {
      // A return skips the erasing at the end of the loop, so the frame is taken off here, and
      // likewise for f6. The caller tells the two keys apart by 0 for f4 and -1 for f6.
      CursorBox(columns, cursor, 0);
      return 0;
    } else if (key.IsFunctionKey(5)) {
      std::string edge = hdr.edge;
      // simulated goes in as the sign that an older curve must be wiped from the graph and comes
      // back as -1 once calc is filled. A failed simulation leaves it unchanged.
      SIMCHI(form.simulate, m, edge, k, chi, calc, i1, i2, simulated);
      INITKEYHELP();
    } else if (key.IsFunctionKey(6)) {
      CursorBox(columns, cursor, 0);
      return -1;
    } else if (key.IsFunctionKey(8)) {
      rt::ViewPrint(9, 24);
      rt::Cls();
      std::int16_t plane = 0;
      // The question is put only when a simulation exists, since && stops at the first zero; plane
      // becomes 1 when YESNO gives 0.
      if (simulated != 0 && lib::YESNO(std::string(t::kCopyCalc) + "\r\n") == 0) plane = 1;
      std::string label3, label6;
      ParTable sixth;
      // REPORT gets the converted sixth column from here in place of tb[5], in the units that
      // label6 names.
      ReportLabels(form, m.tables, label3, label6, sixth);
      const ShellTables& tb = m.tables;
      CursorBox(columns, cursor, 0);
      // A printer that fails ends the printout, never the session.
      (void)lib::PRNGUARD([&] {
        REPORT(hdr, tb[0], tb[1], tb[2], tb[3], tb[4], sixth, m.absfile, m.scat, m.phase, m.amp, m.nshell, k(i1),
               k(i2), name, -1.0f, label3, label6, plane);
      });
      INITKEYHELP();
    } else if (key.IsSpecial(kShiftF1) || key.IsSpecial(kShiftF2)) {
      // Without a simulation calc holds nothing to write, so the keys beep. Shift f1 passes 0 to
      // WRITECHI and shift f2 passes -1.
      if (simulated != 0) {
        WRITECHI(hdr, x, k, chi, calc, i1, i2, name, key.IsSpecial(kShiftF1) ? 0 : -1);
        INITKEYHELP();
      } else {
        rt::Beep();
      }
    } else {
      rt::Beep();
    }
    CursorBox(columns, framed, 0);
  }
}

// ---------------------------------------------------------------------------
// The binding errors and the result table

void RESTRERR(const ShellTables& tb, std::int16_t nshell, rt::Array<float>& sigx) {
  RESTRERR(kKoru, tb, nshell, sigx);
}

void RESTRERR(const ShellForm& form, const ShellTables& tb, std::int16_t nshell, rt::Array<float>& sigx) {
  for (std::int16_t s = 1; s <= nshell; ++s) {
    for (int c = 0; c < kColumns; ++c) {
      const SHELLPAR& rec = tb[c](s);
      // Only bound cells are asked about, shell by shell and from left to right within a shell.
      if (rec.cond != kBound) continue;
      RESTRASK(form.bind_label[c], sigx, rec, s);
      // sigx is indexed by the fit variable, not by the shell. The scaling must follow RESTRASK,
      // which puts the answer into sigx.
      sigx(rec.link) *= form.bind_factor[c];
    }
  }
}

void RESLIST(const ShellTables& tb, std::int16_t nshell, float residual) { RESLIST(kKoru, tb, nshell, residual); }

void RESLIST(const ShellForm& form, const ShellTables& tb, std::int16_t nshell, float residual) {
  rt::Place here("RESLIST");
  rt::ViewPrint(9, 17);
  rt::Cls();
  // The residual arrives as a fraction, so 0.034 is shown as 3.4 %.
  rt::Print({t::kResultTitle, residual * 100.0f, "%"});
  rt::Print(form.result_heading);
  for (std::int16_t s = 1; s <= nshell; ++s)
    rt::PrintUsing(form.result_format, {s, tb[0](s).value, tb[1](s).value, tb[2](s).value, tb[3](s).value,
                                        tb[4](s).value, tb[5](s).value});
  // Opens the text window again down to row 24, so that later output is not held within the result
  // rows.
  rt::ViewPrint(1, 24);
}

}  // namespace curvefit
