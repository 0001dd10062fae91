// Number text: numbers turned into text without a format string, as PRINT
// and STR$ write them.
//
// Single precision: at most seven significant digits, rounded to nearest;
// no zero before the decimal point (0.5 reads ".5"), trailing zeros and a
// trailing point dropped; exponent form "d.ddddddE+dd" (mantissa, "E", sign,
// two digits) for magnitudes outside the fixed range (see numtext.cpp for the
// documented limits and the table of cases in the tests).  The result has a
// leading blank when the number is not negative and "-" otherwise, and no
// trailing blank: printed as an item, the print routines add one blank after
// it.
#pragma once

#include <string>

namespace rt {

std::string STR(float x);
std::string STR(int x);      // 16- and 32-bit integers: " 5", "-12"
std::string STR(long x);     // the same for long (CInt's result)
std::string STRD(double x);  // double precision: at most 16 digits, "D" exponent
// STR of a double is deliberately ambiguous: choose STR(float) or STRD.

}  // namespace rt
