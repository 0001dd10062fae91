// The graph copies and the printed analysis report that the stages call.
// They are not built yet: each call below does nothing, and the report stays
// off (the conditions leave CONDREC RPTON at 0), so no stage reaches them
// with the report on.
//
//   SCRSAVE(n, x0)  would save the graph screen from column x0 as report copy n
//   SCRCOPY()       would print screen columns 237-639 at once (f10 while smoothing)
//   ANALRPT(...)    would print the analysis report of the spectrum
#pragma once

#include <cstdint>
#include <string>

#include "library/chihdr.h"
#include "runtime/array.h"
#include "spectrum/condrec.h"
#include "spectrum/fthdr.h"
#include "spectrum/qevomio.h"

namespace spectrum {

void SCRSAVE(std::int16_t n, std::int16_t x0);
void SCRCOPY();
void ANALRPT(const SPECHDR& hdr, const rt::Array<SCANBLK>& blocks, const lib::CHIHDR& chihdr,
             const FTHDR& fthdr, const CONDREC& cond, const rt::Array<float>& peakR,
             const rt::Array<float>& peakA, std::int16_t npeaks, const std::string& base);

}  // namespace spectrum
