// The analysis conditions of QEVOMIR: the settings file QEVOMIR.SYS read
// once at start (SYSREAD) and the conditions screen shown for every
// spectrum (CONDEDIT, with SMTHPARM for the smoothing parameters).  What the
// user sets there carries over to the next spectrum of the run.
//
//   SYSREAD(chi, ft, cond);                                    // start-up
//   CONDEDIT(cond, spec, chi, ft, base, output, input);        // per spectrum
//
// The conditions live in CONDREC and, for the transform, in the FT header
// (scatterer, the three correction choices, window taper, rmin and dr).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "library/chihdr.h"
#include "spectrum/condrec.h"
#include "spectrum/fthdr.h"
#include "spectrum/qevomio.h"

namespace spectrum {

// The start values (CONDREC's, and in the FT header scatterer "O ", taper
// 20 %, dr 0.01, rmin 0), then QEVOMIR.SYS from the current directory, else
// from the parameter directory, when either exists.  The chi header is not
// touched.
void SYSREAD(lib::CHIHDR& chi, FTHDR& fthdr, CONDREC& cond);

// One line of the settings file: KEY=value (upper-cased, blanks trimmed);
// a value outside its key's range, an unknown key and a line without "="
// change nothing.
void SysLine(std::string_view line, FTHDR& fthdr, CONDREC& cond);

// The conditions screen of a spectrum: the output base name (OUTBASENAME),
// the scatterer, then the list of conditions with every line editable; ESC
// or "変更終了" ends it.  Writes the conditions, the FT header's choices, the
// absorber symbol of the spectrum header (normalised) and the base name.
// "*END" as the base name ends the program at once; "*SKIP" leaves every
// output of the pass out.  With the report on, the saved-copies file is
// reserved (TMPRESV) and the printer's width and kind asked when unknown.
void CONDEDIT(CONDREC& cond, SPECHDR& spec, lib::CHIHDR& chi, FTHDR& fthdr, std::string& base_name,
              const std::string& output_name, const std::string& input_name);

// The smoothing grid step (0.01-0.2 1/A) and the smoothing points (odd,
// 5-51; an answer below 5 asks a distance and converts it), both in/out.
void SMTHPARM(std::int16_t& points, float& k_step);

// The choice flags of the three correction kinds (0 default, 1 chosen by
// the user), kept for the run beside the conditions.
struct CorrFlags {
  std::int16_t absorber = 0, scatterer = 0, amplitude = 0;
};
CorrFlags& CorrectionFlags();

}  // namespace spectrum
