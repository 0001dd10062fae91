// The graph copies and the printed report: calls that do nothing yet.
#include "spectrum/qevsub_report.h"

namespace spectrum {

void SCRSAVE(std::int16_t /*n*/, std::int16_t /*x0*/) {}

void SCRCOPY() {}

void ANALRPT(const SPECHDR& /*hdr*/, const rt::Array<SCANBLK>& /*blocks*/, const lib::CHIHDR& /*chihdr*/,
             const FTHDR& /*fthdr*/, const CONDREC& /*cond*/, const rt::Array<float>& /*peakR*/,
             const rt::Array<float>& /*peakA*/, std::int16_t /*npeaks*/, const std::string& /*base*/) {}

}  // namespace spectrum
