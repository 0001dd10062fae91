// Numeric helpers shared by every program: element symbols and atomic
// numbers, extremes and ranges of single-precision curves, the next local
// minimum or maximum, the search of a value in an ascending array, and the
// double that the printed text of a single denotes.
//
// Arrays are single-precision arrays with explicit bounds (rt::Array); all
// indices are 16-bit.  None of these procedures keeps state or prints.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/array.h"

namespace lib {

// Atomic number of an element symbol, 0 when unknown.  The symbol is
// normalised in place: blanks trimmed, one capital letter followed by a
// lower-case letter or a blank ("fe" -> "Fe", "o" -> "O ").  A text of any
// other length is left trimmed and upper-cased.
std::int16_t ATOMICNO(std::string& symbol);

// Two-character symbol of element z (1..103), "" otherwise.
std::string ELEMSYM(std::int16_t z);

// Index of the largest (smallest) a(i), i1 <= i <= i2; ties keep the first
// index, i2 < i1 gives i1.  The caller keeps i1 and i2 inside the array.
std::int16_t MAXPOS(const rt::Array<float>& a, std::int16_t i1, std::int16_t i2);
std::int16_t MINPOS(const rt::Array<float>& a, std::int16_t i1, std::int16_t i2);

// Smallest and largest value of a(i1..i2), values that are no finite number
// left out (0 and 0 when none is).  i1 below the lower bound and i2 above the
// upper bound are clamped to the bounds and handed back.
void MINMAX(float& lo, float& hi, const rt::Array<float>& a, std::int16_t& i1, std::int16_t& i2);

// Last point of the first valley (NEXTDIP) or top (NEXTPEAK) after i1, or i1
// when i2 is reached first.  a(i2) is never read.
std::int16_t NEXTDIP(const rt::Array<float>& a, std::int16_t i1, std::int16_t i2);
std::int16_t NEXTPEAK(const rt::Array<float>& a, std::int16_t i1, std::int16_t i2);

// Position of v in the ascending stretch a(min(i1,i2)..max(i1,i2)), clamped to
// the array's bounds.  v at or below the first element gives the first index,
// v at or above the last the last index, an equal element its own index;
// otherwise mode > 0 gives the first element >= v, mode < 0 the last element
// <= v and mode 0 the nearer of the two (a tie goes up).
std::int16_t SEARCHP(const rt::Array<float>& a, float v, std::int16_t i1, std::int16_t i2,
                     std::int16_t mode);

// The double whose decimal text is the printed text of x (seven significant
// digits): SNG2DBL(0.1f) == 0.1.
double SNG2DBL(float x);

}  // namespace lib
