// Graph hard copies: a rectangle of the graphics screen printed as 24-pin
// bit-image bands, either on a page of its own or beside the lines of a
// printed report.
//
// Modules: GRIMAGE (GRIMSET, GRIMLINE, GRIMEND: the band commands of the
// printer family) and PRNGRI (COPYSIZE, GRCOPY, GRCOPYLN: the size question
// and the placing of the bands on paper, on channel 3).
//
//   lib::GRIMSET(x1, x2, 1, 0, lib::PRNTYPE());   // bands of screen columns x1..x2
//   for (int y = 0; y < 400; y += 24) rt::Print(3, lib::GRIMLINE(y));
//   rt::Print(3, lib::GRIMEND(), rt::kNoEnd);
//
//   std::int16_t size = lib::COPYSIZE();          // 2 large, 1 small, 0 none
//   const std::int16_t margin = lib::GRCOPY(x1, 0, x2, 399, size, 0);  // start
//   for (...) { rt::Print(3, lib::PRNHPOS(margin) + line, rt::kNoEnd); lib::GRCOPYLN(); }
//   lib::GRCOPY(x1, -1, x2, 399, size, 0);        // finish
//
// Bands.  A band is 24 printer pins high and covers 24 / m screen rows of
// whole 8-dot byte columns; each screen dot becomes m x m printer dots
// (magnification m, 1 or 2).  A printer column is three bytes, the first
// holding the top pins: ESC/P (kind "E") puts the top pin in the most
// significant bit (header 1B 2A 27 and the column count, 16 bits little-
// endian), PC-PR (any other kind) in the least significant bit (header
// 1B 4A and the column count as four digits).  The planes are read
// directly: the screen may be covered by text, only the plane counts.
//
// State: GRIMAGE keeps the band set-up from GRIMSET to GRIMEND; PRNGRI keeps
// the copy in progress from GRCOPY's start call to its finish call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lib {

// Prepares the bands of screen columns x1..x2 (swapped when x1 > x2, then
// clipped to 0..639; both written back), whole byte columns x1 \ 8 to
// x2 \ 8, magnification m (1 or 2; anything else is run-time error 5),
// plane 1, 2 or 3 (any other value plane 0), family kind ("E" ESC/P, any
// other PC-PR).  Returns the line spacing of one band (ESC/P 1B 41 08,
// PC-PR 1B 54 "18"), 24 pins.
std::string GRIMSET(std::int16_t& x1, std::int16_t& x2, std::int16_t m, std::int16_t plane,
                    std::string_view kind);
// The complete band command (header and data) of the screen rows y to
// y + 24 / m - 1; rows outside 0..399 are blank pins.  An all-blank band
// still has its header and its zero bytes.  "" when no band is set up.
std::string GRIMLINE(std::int16_t y);
// Ends the bands: the 1/6-inch line spacing of the family of the last
// GRIMSET (ESC/P 1B 32, PC-PR 1B 41; before any GRIMSET the printer's
// kind decides) and the band buffer emptied.
std::string GRIMEND();

// "コピーの大きさは  Large or Small  " and one key (no echo, a-z upper-
// cased): S "Small" 1, L "Large" 2, CTRL+C or ESC "コピー中止" 0 (no stop
// question here); any other key beeps.
std::int16_t COPYSIZE();

// Starts (y1 >= 0) or finishes (y1 < 0) the copy of screen rows y1..y2,
// columns x1..x2 of plane, on channel 3.
//   size 2   the graph alone on a page, magnification 2, centred; printed
//            by the finish call, which ends with a form feed.
//   size 1   the graph beside the report lines (magnification 1);
//   size -2  the same at magnification 2 (136-column printers); a graph
//            at most 408 pins high comes back as size 1 (still printed at
//            magnification 2).
//   size 0   nothing at all: both calls return 0 at once.
// The start call writes the printer's set-up (PRNINIT(0), asking width and
// kind when unknown; for size 2 after the printer's reset, PRNINIT(1), so
// that nothing of the set-up is lost to the reset) and the first feed, and returns the graph's left edge
// in 1/60 inch (never negative): the caller prints its lines to the left of
// it and ends each with GRCOPYLN.  The finish call feeds the paper to the
// end of the block that text and graph share and returns 0.
std::int16_t GRCOPY(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                    std::int16_t& size, std::int16_t plane);
// Ends a report line written to channel 3 without a line end: advances the
// paper by the text pitch (1/5 inch) and prints, to the right of the text,
// the graph bands whose positions fall within that pitch.  Without a copy
// beside text it writes a plain line end.  The paper never moves backwards.
void GRCOPYLN();

namespace detail {
// GRIMAGE and PRNGRI as at the start of a run (tests).
void ResetHardCopy();
}  // namespace detail

}  // namespace lib
