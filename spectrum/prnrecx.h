// PRNRECX: a spectrum file's header as an 80-column box on the text screen,
// printed from the cursor's row on (READSPEC, OPENXAN).
#pragma once

#include "runtime/array.h"
#include "spectrum/qevomio.h"

namespace spectrum {

// Title kind (measured or normalised), sample, data file, instrument and
// date, crystal and d, the source lines and one line per scan block by the
// axis of the title, the edge (and the jump of a normalised spectrum), the
// number of points.
void PRNRECX(const SPECHDR& hdr, const rt::Array<SCANBLK>& blocks);

}  // namespace spectrum
