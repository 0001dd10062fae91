// PRNRECX: the spectrum header box.
#include "spectrum/prnrecx.h"

#include <algorithm>
#include <string>

#include "library/dectab.h"
#include "runtime/console.h"
#include "runtime/strings.h"
#include "spectrum/detail/box.h"
#include "spectrum/dlgtext.h"

namespace spectrum {

void PRNRECX(const SPECHDR& h, const rt::Array<SCANBLK>& blocks) {
  namespace t = dlgtext;
  using detail::BoxLine;
  using detail::Shown;
  using rt::Tab;
  const bool measured = IsMeasured(h);
  rt::Print(std::string(t::kTopLeft) + (measured ? std::string(t::kXasTop) + detail::Rule(3)
                                                 : std::string(t::kXanTop)) +
            detail::Rule(25) + t::kTopRight);
  BoxLine({t::kSample, Shown(h.sample)});
  BoxLine({t::kDataFile, Shown(h.data_file)});
  BoxLine({t::kInstrument, Shown(h.instrument), Tab{40}, t::kDateTime, Shown(h.date), "  ",
           Shown(h.time)});
  BoxLine({t::kCrystal, Shown(h.crystal), "   d =", lib::DECTAB(3, h.d_spacing), t::kAngstrom});
  // The end of block i is where block i + 1 starts; the last one ends where
  // the header says.
  const int nb = std::min<int>(std::max<int>(h.nb, 0), blocks.ubound());
  auto end_of = [&](int i) { return i < nb ? blocks(i + 1).start : h.blocks_end; };
  if (IsAngleAxis(h)) {
    BoxLine({t::kRingEnergy, h.source1, t::kRingCurrent, h.source2, "mA"});
    for (int i = 1; i <= nb; ++i) {
      const SCANBLK& b = blocks(i);
      BoxLine({t::kBlock, i, Tab{17}, lib::DECTAB(4, b.start), Tab{28}, "-",
               lib::DECTAB(4, end_of(i)), t::kDegree, Tab{43}, t::kStep, lib::DECTAB(4, b.step),
               t::kDegree, Tab{61}, lib::DECTAB(4, b.points), t::kPoints, Tab{68},
               lib::DECTAB(4, b.count_time), t::kCountTime});
    }
  } else if (IsEnergyAxis(h)) {
    BoxLine({t::kSourcePower, h.source1, "kV   ", h.source2, "mA"});
    for (int i = 1; i <= nb; ++i) {
      const SCANBLK& b = blocks(i);
      BoxLine({t::kBlock, i, Tab{17}, lib::DECTAB(7, b.start), Tab{28}, "-",
               lib::DECTAB(7, end_of(i)), "eV", Tab{43}, t::kStep, lib::DECTAB(5, b.step), "eV",
               Tab{61}, lib::DECTAB(4, b.points), t::kPoints});
    }
    BoxLine({t::kIntegration, h.io_term, t::kIntegrationI, h.i_term, t::kSecond});
  }
  if (measured)
    BoxLine({t::kEdge, Shown(h.absorber), "-", Shown(h.edge), t::kEnergy, h.e0_ev, "eV"});
  else
    BoxLine({t::kEdge, Shown(h.absorber), "-", Shown(h.edge), t::kEnergy, h.e0_ev, "eV", Tab{55},
             t::kJump, lib::DECTAB(3, h.jump)});
  BoxLine({t::kTotalPoints, h.np});
  rt::Print(std::string(t::kBottomLeft) + detail::Rule(38) + t::kBottomRight);
}

}  // namespace spectrum
