// KOVSUB: the shell table of KOV: the defaults of a new shell, the
// conversion of the tables into the fit vector and back (lambda <-> 1/lambda
// besides KORU's sigma), and the names of the varied parameters.
#include <string>

#include "curvefit-variant/detail/texts.h"
#include "curvefit-variant/kov.h"
#include "runtime/console.h"

namespace kov {

namespace {

namespace txt = detail::text;
using curvefit::kColB;
using curvefit::kColumns;
using curvefit::SHELLPAR;

constexpr int kColLambda = 2;  // lambda (Angstrom) on the screens, 1/lambda in the fit vector

}  // namespace

void SHELLDEF(ShellTables& t, std::int16_t shell) {
  if (shell <= 1) {
    const float init[kColumns] = {2.0f, 4.8f, 5.0f, 0.05f, 0.0f, 0.0f};
    for (int c = 0; c < kColumns; ++c) {
      t[c](1).init = init[c];
      t[c](1).cond = c == kColB ? curvefit::kConstant : curvefit::kFree;
    }
    return;
  }
  for (int c = 0; c < kColumns; ++c) t[c](shell) = t[c](shell - 1);
}

std::int16_t TOINTERNAL(ShellTables& t, std::int16_t nshell, rt::Array<float>& X, rt::Array<std::int16_t>& cond,
                        std::int16_t& npara) {
  for (int c = 0; c < kColumns; ++c)
    if (curvefit::CONDCHECK(t[c], nshell) != 0) return 0;
  for (int i = 1; i <= nshell; ++i) {
    if (!(t[kColLambda](i).init > 0.0f)) {
      rt::Beep();
      rt::Print(txt::kBadLambda);
      return 0;
    }
  }
  for (int i = 1; i <= nshell; ++i) t[kColLambda](i).init = 1.0f / t[kColLambda](i).init;
  curvefit::detail::SigmaToInternal(t, nshell);
  curvefit::detail::NumberRecords(t, nshell, X, cond, npara);
  return -1;
}

void TODISPLAY(ShellTables& t, std::int16_t nshell, const rt::Array<float>& X, std::int16_t npara) {
  (void)npara;
  for (int c = 0; c < kColumns; ++c) curvefit::PARRESOLVE(t[c], nshell, X);
  for (int i = 1; i <= nshell; ++i) {
    SHELLPAR& l = t[kColLambda](i);
    if (l.value > 0.0f) {
      l.value = 1.0f / l.value;
    } else {
      rt::Beep();
      rt::Print({txt::kLambdaNotPositive, i});
      l.value = 0.0f;
    }
    l.init = 1.0f / l.init;
    curvefit::detail::SigmaToDisplay(t, static_cast<std::int16_t>(i));
  }
}

void PARNAMES(const ShellTables& t, std::int16_t nshell, rt::Array<std::string>& names) {
  static const char* const kName[kColumns][2] = {{"R[", "]/A"},           {"B[", "]"},
                                                 {"1/Lambda[", "]/(1/A)"}, {"100Sigma[", "]^2/A^2"},
                                                 {"deltaE0[", "]/eV"},     {"Phi0[", "]/rad"}};
  curvefit::detail::NameParameters(t, nshell, names, kName);
}

}  // namespace kov
