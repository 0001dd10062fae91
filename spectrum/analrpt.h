// The printed analysis report of QEVOMIR on the printer channel (channel 3):
// a text page of 54 lines (measurement data, analysis conditions and
// results, the FT peak table) and the selected graph copies, saved copies
// 1..5 from the saved-copies file (rptsel.h) and copy 6 (the FT graph)
// straight from the screen.  On a 136-column printer the graphs stand to the
// right of the text on the same page (four places beside text lines 2, 15,
// 28 and 41); on an 80-column printer they follow on a page of their own.
//
//   ANALRPT(spec, blocks, chihdr, fthdr, cond, peakR, peakA, npeaks, base);
//
// Text is placed by absolute positions in 1/60 inch (margin 30 at 80
// columns, 0 at 136; the title at margin + 4, the other lines at
// margin + 8) and the paper advanced in head dots (36 per line on ESC/P,
// 32 on PC-PR: 1/5 inch).  The report starts with the printer's reset and
// set-up (so kanji spacing and the downloaded Å are those of every other
// printout) and ends with a form feed.
#pragma once

#include <cstdint>
#include <string>

#include "library/chihdr.h"
#include "runtime/array.h"
#include "spectrum/condrec.h"
#include "spectrum/fthdr.h"
#include "spectrum/qevomio.h"

namespace spectrum {

// The whole report.  peakR, peakA (1..npeaks): the FT peaks, highest first.
// base: the output base name (drive and directory are left off).
void ANALRPT(const SPECHDR& hdr, const rt::Array<SCANBLK>& blocks, const lib::CHIHDR& chihdr,
             const FTHDR& fthdr, const CONDREC& cond, const rt::Array<float>& peakR,
             const rt::Array<float>& peakA, std::int16_t npeaks, const std::string& base);

// The line engine.  code 136 or 80 starts a report at that width (sel(1..6):
// the copies to print); 0 ends the current text line, printing beside it
// (136 columns) the graph bands that fall within its pitch; a negative code
// ends the report's graphs.
void RPTLINE(std::int16_t code, const rt::Array<std::int16_t>& sel);
// The graph page of an 80-column report.
void RPTGRAPH(const rt::Array<std::int16_t>& sel);
// Advances the paper from head dot current to target (never backwards);
// current becomes target.
void PRNSKIP(std::int16_t target, std::int16_t& current);

namespace detail {
// The line engine as at the start of a run (tests).
void ResetReport();
// A text in full-width (double-byte) characters: ASCII letters, digits,
// signs and the blank, and half-width katakana; other characters unchanged.
std::string FullWidth(const std::string& sjis);
// The other way: full-width letters, digits, signs, the blank and katakana
// that have a half-width form become it; other characters unchanged.
std::string HalfWidth(const std::string& sjis);
}  // namespace detail

}  // namespace spectrum
