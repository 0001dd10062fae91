// PRNRECF: an FT file's header as an 80-column box on the text screen,
// printed from the cursor's row on; the header is not changed.  QEVOMIR
// shows it before its FT output, BELUGO before writing an FT file.
#pragma once

#include "spectrum/fthdr.h"

namespace spectrum {

// Sample, data file, edge and jump, smoothing, FT source, the three
// correction choices (and the scatterer element), k range and window, the
// edge shift when not 0, the distance range and step, the point count.
void PRNRECF(const FTHDR& fthdr);

}  // namespace spectrum
