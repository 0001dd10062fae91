// PRNRECF: the FT header box.
#include "spectrum/prnrecf.h"

#include <string>

#include "library/dectab.h"
#include "runtime/console.h"
#include "spectrum/detail/box.h"
#include "spectrum/dlgtext.h"
#include "spectrum/qevphio.h"

namespace spectrum {

void PRNRECF(const FTHDR& h) {
  namespace t = dlgtext;
  using detail::BoxLine;
  using detail::Shown;
  using rt::Tab;
  rt::Print(std::string(t::kTopLeft) + t::kFtTop + detail::Rule(28) + t::kTopRight);
  BoxLine({t::kSample, Shown(h.sample)});
  BoxLine({t::kDataFile, Shown(h.data_file)});
  BoxLine({t::kEdge, Shown(h.absorber), "-", Shown(h.edge), t::kEnergy, h.e0_ev, "eV", Tab{55},
           t::kJump, lib::DECTAB(3, h.jump)});
  BoxLine({t::kSmoothWidth, lib::DECTAB(2, h.smooth_width), t::kPerAngstrom, "  ", h.smooth_passes,
           t::kPasses});
  BoxLine({t::kFtSource, Shown(h.source)});
  BoxLine({t::kAbsPhase, Shown(TABDESC(h.abs_phase))});
  BoxLine({t::kSctPhase, Shown(TABDESC(h.sct_phase))});
  if (IsKWeight(h.scatterer))
    BoxLine({t::kAmplitude, Shown(TABDESC(h.amplitude))});
  else
    BoxLine({t::kAmplitude, Shown(TABDESC(h.amplitude)), Tab{49}, t::kScatterer, Shown(h.scatterer)});
  if (h.taper_pct > 0.0f)
    BoxLine({t::kFtRange, lib::DECTAB(3, h.kmin), " ", t::kHorizontal, h.kmax, t::kPerAngstrom,
             Tab{49}, t::kHamming, h.taper_pct, t::kPercentUsed});
  else
    BoxLine({t::kFtRange, lib::DECTAB(3, h.kmin), " ", t::kHorizontal, h.kmax, t::kPerAngstrom});
  if (h.de0_ev != 0.0f) BoxLine({t::kFtShift, lib::DECTAB(3, h.de0_ev), "eV"});
  BoxLine({t::kDataRange, h.rmin, t::kAngstrom, t::kFrom, "   ", t::kRStep, lib::DECTAB(3, h.dr),
           t::kAngstrom});
  BoxLine({t::kTotalPoints, h.nr});
  rt::Print(std::string(t::kBottomLeft) + detail::Rule(38) + t::kBottomRight);
}

}  // namespace spectrum
