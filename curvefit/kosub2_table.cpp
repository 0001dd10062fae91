// KOSUB2: the parts of the shell-table screens that KORU and KOV share: the
// binding-error question RESTRASK, the condition text CONDTEXT, the help
// panels INITKEYHELP and RESKEYHELP, and SAVEPREV, which keeps the fitted
// values for the next edit.
#include <string>

#include "curvefit/detail/screen_texts.h"
#include "curvefit/shellscreens.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/numtext.h"

namespace curvefit {

namespace {

namespace t = detail::screen_text;

void Lines(std::initializer_list<const char*> lines) {
  for (const char* line : lines) rt::Print(line);
}

}  // namespace

void RESTRASK(const std::string& label, rt::Array<float>& sigx, const SHELLPAR& rec, std::int16_t shell) {
  rt::Print({t::kBindShell, shell, t::kBindParam, label, t::kBindError});
  float error = 0.0f;
  do {
    error = rt::InputSingle(t::kBindPrompt);
  } while (!(error > 0.0f));
  sigx(rec.link) = error;
}

std::string CONDTEXT(const SHELLPAR& rec) {
  switch (rec.cond) {
    case kFree:
      return " F";
    case kBound:
      return " B";
    case kConstant:
      return " C";
    case kSum:
    case kRatio:
    case kDiff: {
      static constexpr char kTie[] = "SRD";
      return std::to_string(rec.link) + kTie[rec.cond - kSum];
    }
    default:
      return "";
  }
}

void INITKEYHELP() {
  rt::ViewPrint(9, 24);
  rt::Cls();
  Lines({t::kInitHelp1, t::kInitHelp2, t::kInitHelp3, t::kInitHelp4, ""});
  Lines({t::kKeyList, t::kInitKey1, t::kInitKey2, t::kInitKey3, t::kInitKey4a, t::kInitKey4b, t::kInitKey4c,
         t::kInitKey5, t::kInitKey6, t::kKeyCopy});
  rt::ViewPrint(1, 24);
}

void RESKEYHELP() {
  rt::ViewPrint(17, 25);
  rt::Cls();
  Lines({t::kKeyList, t::kResKey1, t::kResKey2, t::kResKey3, "", t::kResKey7, t::kKeyCopy});
  rt::Print(t::kResKey10, rt::kNoEnd);
  rt::ViewPrint(1, 24);
}

void SAVEPREV(PrevFit& prev, const ShellTables& t) {
  for (int shell = 1; shell <= kShells; ++shell)
    for (int c = 0; c < kColumns; ++c) prev(c, shell) = t[c](shell).value;
}

}  // namespace curvefit
