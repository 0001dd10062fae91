// KOV: the program and its shell form: KORU's start, loop and screens with
// KOV's headings, cells, checks, binding-error labels, report labels,
// defaults, conversions and model.
#include "curvefit-variant/kov.h"

#include "curvefit-variant/detail/texts.h"
#include "curvefit/detail/screen_texts.h"
#include "curvefit/koru.h"
#include "library/printer.h"

namespace kov {

namespace {

namespace t = detail::text;
namespace ct = curvefit::detail::screen_text;
using curvefit::CellRule;

std::string Label3() { return std::string(t::kLabelLambda) + lib::ANGPRN(); }
std::string Label6() { return std::string(t::kLabelPhi) + lib::PRNSUPSUB(-1) + "0" + lib::PRNSUPSUB(0) + "/rad"; }
// phi0 is printed as it is.
curvefit::ParTable Sixth(const curvefit::ParTable& phi0) { return phi0; }

const curvefit::ShellForm kKov{
    t::kKovHeading,
    {"## && &&##.###### &&##.###### &&##.######", " &&#.######## &&###.###### &&##.#######"},
    {"&&##.######", "&&##.######", "&&##.######", "&&#.########", "&&###.######", "&&##.#######"},
    t::kKovResultHeading,
    " ##    ###.######  ###.######  ###.######  ##.########  ####.######  ###.#######",
    {ct::kBindR, ct::kBindB, t::kBindLambda, ct::kBindSigma, ct::kBindDE0, t::kBindPhi0},
    {1.0f, 1.0f, 1.0f, 100.0f, 1.0f, 1.0f},
    {CellRule::kPositive, CellRule::kPositive, CellRule::kInverted, CellRule::kSquared, CellRule::kAny,
     CellRule::kAny},
    SHELLDEF,
    SIMCALC,
    Label3,
    Label6,
    Sixth,
    TOINTERNAL,
    TODISPLAY,
    PARNAMES,
    BindModel,
};

}  // namespace

const curvefit::ShellForm& KovForm() { return kKov; }

void KOV() { curvefit::FITMAIN(kKov, t::kKovTitle, kKovVersion); }

}  // namespace kov
