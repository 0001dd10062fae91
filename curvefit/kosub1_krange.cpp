// KOSUB1: SHOWKRANGE, the calculation range on row 1 of the fitting screens.
#include <string>

#include "curvefit/detail/screen_texts.h"
#include "curvefit/fitgraphs.h"
#include "library/dectab.h"
#include "runtime/console.h"

namespace curvefit {

void SHOWKRANGE(float kmin, float kmax) {
  namespace t = detail::screen_text;
  constexpr int kRow = 1, kFirstColumn = 24, kLastColumn = 47;
  rt::ViewPrint(1, 2);
  rt::Color(6);
  rt::Locate(kRow, kFirstColumn);
  rt::Print({lib::DECTAB(2, kmin), " -", kmax, t::kInvAngstrom}, rt::kNoEnd);
  const int c = rt::Pos();
  if (rt::CsrLin() == kRow && c <= kLastColumn)
    rt::Print(std::string(static_cast<std::size_t>(kLastColumn + 1 - c), ' '), rt::kNoEnd);
}

}  // namespace curvefit
