// The FT output of QEVOMIR and BELUGO: the FT header filled from a chi
// header, the writer, and QEVOMIR's output step with the pass's base name.
//
//   CHI2FTHDR(chi, ft, base + ".CHI");            // before the transform stage
//   if (OPENFT(output, ft, base) == -1) PUTFT(ft, re, im);
#pragma once

#include <cstdint>
#include <string>

#include "library/chihdr.h"
#include "runtime/array.h"
#include "spectrum/fthdr.h"

namespace spectrum {

// Identification fields 42..169 from the chi header (as its file holds
// them); the FT source is name without drive and directory.
void CHI2FTHDR(const lib::CHIHDR& chi, FTHDR& fthdr, const std::string& name);

// The header and nR pairs (Re, Im) on channel 2, put in place of name when
// whole (lib::PUTOUT): -1 written, else 1 another name, 0 left out (the old
// file kept).
std::int16_t PUTFT(const FTHDR& fthdr, const rt::Array<float>& re, const rt::Array<float>& im,
                   const std::string& name);

// QEVOMIR's FT output: title set and the header shown, base + ".FT" opened
// new as channel 2 (the output sequence of the .XAN and .CHI files, with
// 248 + 8 nR bytes needed): -1 open, 0 no FT file.  Separators set.
std::int16_t OPENFT(std::string& output_name, FTHDR& fthdr, std::string& base_name);

}  // namespace spectrum
