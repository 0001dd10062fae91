// KORUSUB: the table row SHELLROW, the cell editor CELLEDIT and the screen
// after a fit AFTERFIT.
#include <cmath>
#include <string>

#include "curvefit/chidata.h"
#include "curvefit/detail/screen_texts.h"
#include "curvefit/report.h"
#include "curvefit/shellscreens.h"
#include "library/dialogs.h"
#include "library/printer.h"
#include "library/prompts.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/numtext.h"
#include "runtime/run.h"

namespace curvefit {

namespace {

namespace t = detail::screen_text;

// A NaN fails each of the comparisons, so only kAny lets one through.
bool Acceptable(CellRule rule, float v) {
  switch (rule) {
    case CellRule::kPositive:
      return v > 0.0f;
    case CellRule::kNonNegative:
      return v >= 0.0f;
    case CellRule::kSquared:
      // Tests the same expression that SigmaToInternal computes later: 1e19 squared is still
      // finite in single precision, but times 100 it overflows, so the entry is refused here.
      return v >= 0.0f && std::isfinite((v * v) * 100.0f);
    case CellRule::kInverted:
      // Zero is refused by the first test, and a positive value so small that its reciprocal
      // overflows, such as 1e-39, by the second.
      return v > 0.0f && std::isfinite(1.0f / v);
    case CellRule::kAny:
      return true;
  }
  return false;
}

}  // namespace

void SHELLROW(std::int16_t shell, const std::string& scat, const SHELLPAR& r, const SHELLPAR& b,
              const SHELLPAR& eta, const SHELLPAR& sigma, const SHELLPAR& de0, const SHELLPAR& c3) {
  SHELLROW(KoruForm(), shell, scat, r, b, eta, sigma, de0, c3);
}

// Shows the start values (init), not the resolved ones. The first print leaves its line open so
// that the second format continues the same table row.
void SHELLROW(const ShellForm& form, std::int16_t shell, const std::string& scat, const SHELLPAR& r,
              const SHELLPAR& b, const SHELLPAR& third, const SHELLPAR& sigma, const SHELLPAR& de0,
              const SHELLPAR& sixth) {
  rt::PrintUsing(form.row_format[0], {shell, scat, CONDTEXT(r), r.init, CONDTEXT(b), b.init, CONDTEXT(third),
                                      third.init},
                 rt::kNoEnd);
  rt::PrintUsing(form.row_format[1],
                 {CONDTEXT(sigma), sigma.init, CONDTEXT(de0), de0.init, CONDTEXT(sixth), sixth.init});
}

void CELLEDIT(SHELLPAR& rec, const std::string& format, const rt::Array<std::int16_t>& columns, std::int16_t column,
              std::int16_t shell, std::int16_t nshell) {
  CELLEDIT(KoruForm(), rec, format, columns, column, shell, nshell);
}

// Edits one cell in the window below row 8 and then repaints just that cell in the table. The
// condition and link are stored before the value is asked for, and column indexes both the form's
// rules and the screen columns.
void CELLEDIT(const ShellForm& form, SHELLPAR& rec, const std::string& format, const rt::Array<std::int16_t>& columns,
              std::int16_t column, std::int16_t shell, std::int16_t nshell) {
  rt::Place here("CELLEDIT");
  rt::ViewPrint(9, 24);
  rt::Cls();
  for (const char* line : {t::kCondTitle, t::kCondF, t::kCondB, t::kCondC}) rt::Print(line);
  // The position of a letter in this string is the condition code itself, so the order must follow
  // the codes: F is 0, C is 2, R is 4. The letters that need a partner shell come last and are
  // offered only when there is more than one shell.
  std::string keys = "FBC";
  if (nshell > 1) {
    for (const char* line : {t::kCondS, t::kCondR, t::kCondD}) rt::Print(line);
    keys += "SRD";
  }
  rt::Print();
  // A code with no letter in the present menu, such as a ratio when just one shell is left, gives
  // no default.
  const std::string dflt =
      rec.cond >= 0 && rec.cond < static_cast<int>(keys.size()) ? keys.substr(static_cast<std::size_t>(rec.cond), 1)
                                                                : "";
  const std::string choice = lib::SELMENU(keys, dflt);
  rt::Print();
  rec.cond = static_cast<std::int16_t>(keys.find(choice));

  // Codes above kConstant refer to another shell. For the others the old link is left as it was.
  if (rec.cond > kConstant) {
    if (nshell > 2) {
      std::int16_t partner = 0;
      // Asked again until the partner is an existing shell other than this one, so a record cannot
      // link to itself.
      do {
        partner = rt::InputInt16(t::kPartnerPrompt);
      } while (partner < 1 || partner > nshell || partner == shell);
      rec.link = partner;
      rt::Print();
    } else {
      // With two shells the partner is the other one: 3 - 1 = 2 and 3 - 2 = 1.
      rec.link = static_cast<std::int16_t>(3 - shell);
    }
  }

  // Puts the present value on key 9, so it can be entered again without typing; the key is cleared
  // once a value is accepted.
  rt::SetKey(9, rt::STR(rec.init));
  for (const char* line : {t::kValue1, t::kValue2, t::kValue3, t::kValue4, t::kValue5}) rt::Print(line);
  for (;;) {
    const float v = rt::InputSingle("   ");
    if (Acceptable(form.rule[column], v)) {
      rec.init = v;
      break;
    }
    rt::Beep();
  }

  lib::KEYCLEAR(9, 10);
  // The full window has to be restored before the cursor is placed, because the table rows start
  // above the editing window: shell 1 is on row 3.
  rt::ViewPrint(1, 24);
  rt::Locate(shell + 2, columns(column));
  rt::PrintUsing(format, {CONDTEXT(rec), rec.init}, rt::kNoEnd);
}

std::int16_t AFTERFIT(const lib::CHIHDR& hdr, const ShellTables& tb, const std::string& absfile,
                      const rt::Array<std::string>& scat, const rt::Array<std::string>& phase,
                      const rt::Array<std::string>& amp, std::int16_t nshell, const rt::Array<float>& x,
                      const rt::Array<float>& k, const rt::Array<float>& chi, const rt::Array<float>& calc,
                      std::int16_t n, std::int16_t i1, std::int16_t i2, float residual, const std::string& name) {
  return AFTERFIT(KoruForm(), hdr, tb, absfile, scat, phase, amp, nshell, x, k, chi, calc, n, i1, i2, residual,
                  name);
}

// Serves keys until one ends the screen: key 7 returns -1 and key 10 returns 0. Writing and
// reporting come back to the loop, so several outputs can be made from one fit.
std::int16_t AFTERFIT(const ShellForm& form, const lib::CHIHDR& hdr, const ShellTables& tb, const std::string& absfile,
                      const rt::Array<std::string>& scat, const rt::Array<std::string>& phase,
                      const rt::Array<std::string>& amp, std::int16_t nshell, const rt::Array<float>& x,
                      const rt::Array<float>& k, const rt::Array<float>& chi, const rt::Array<float>& calc,
                      std::int16_t /*n*/, std::int16_t i1, std::int16_t i2, float residual, const std::string& name) {
  rt::Place here("AFTERFIT");
  lib::KEYCLEAR(1, 10);
  RESKEYHELP();
  for (;;) {
    const rt::Key key = rt::GetKey();
    if (key.IsFunctionKey(1) || key.IsFunctionKey(2)) {
      // Key 1 passes mode 0, which writes the calculated chi; key 2 passes -1, which writes
      // observed minus calculated.
      WRITECHI(hdr, x, k, chi, calc, i1, i2, name, key.IsFunctionKey(1) ? 0 : -1);
      // WRITECHI has cleared the lower screen and the function keys, so the result list and the
      // key help are put up again.
      RESLIST(form, tb, nshell, residual);
      RESKEYHELP();
    } else if (key.IsFunctionKey(3) || key.IsFunctionKey(8)) {
      rt::ViewPrint(17, 24);
      rt::Cls();
      std::string label3, label6;
      ParTable sixth;
      // Has to run before the report, which takes both labels and the sixth column from here
      // instead of using tb[5] directly.
      ReportLabels(form, tb, label3, label6, sixth);
      (void)lib::PRNGUARD([&] {
        // The k range reported is that of the points i1 to i2. The guard's result is dropped, so
        // the loop goes on whether or not the printing succeeded.
        REPORT(hdr, tb[0], tb[1], tb[2], tb[3], tb[4], sixth, absfile, scat, phase, amp, nshell, k(i1), k(i2), name,
               residual, label3, label6, key.IsFunctionKey(3) ? -1 : 0);
      });
      RESKEYHELP();
    } else if (key.IsFunctionKey(7)) {
      return -1;
    } else if (key.IsFunctionKey(10)) {
      return 0;
    } else {
      rt::Beep();
    }
  }
}

}  // namespace curvefit
