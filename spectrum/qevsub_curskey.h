// QEVSUB, the graph-cursor key loop CURSKEY that the graph screens of every
// program of the suite use, each program binding its own cursor procedure
// (QEVOMIR's CURSDRAW, BELUGO's CURSDRAW2, KORU's and KOV's XORMARK):
//
//   std::string key = CURSKEY(pos, first, last, "SE", "", help, 12, XORMARK);
//   if (key == "S") ...; else if (key == "Q") ...;
//
// It knows nothing of the graph on the screen: the cursor procedure draws.
#pragma once

#include <cstdint>
#include <string>

namespace spectrum {

// A program's cursor procedure: i > 0 erases the cursor drawn last and draws
// it at point i; i < 0 draws at point -i without erasing and hands -i back
// in i; i = 0 only erases.
using CursorProc = void (*)(std::int16_t& i);

// Waits for keys (no echo; a..z taken as A..Z) until one of the screen's own
// keys comes and returns its key text (one byte, or NUL and the code of a
// special key).  Handled here and never returned:
//   "1" "3" pos -/+ 1, "4" "6" -/+ 10, "7" "9" -/+ 50, "H" first, "Z" last:
//       pos clamped to first..last, then cursor(pos);
//   HELP: CURHELP(help, row); CTRL+C: colour 7, cursor to row, ABORTASK, colour 2.
// "Q" is always returned; another character key when it is in keys, a
// special key when its code is in xkeys; anything else beeps.
std::string CURSKEY(std::int16_t& pos, std::int16_t first, std::int16_t last, const std::string& keys,
                    const std::string& xkeys, const std::string& help, std::int16_t row,
                    CursorProc cursor);

}  // namespace spectrum
