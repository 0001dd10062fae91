// DECTAB: numbers aligned on their decimal point for the columns of header
// boxes, result tables and reports.
#pragma once

#include <cstdint>
#include <string>

namespace lib {

// x as the number printer writes it (seven significant digits, exponent form
// for large and small magnitudes), without its leading blank, with blanks in
// front so that its decimal point stands in column col (counted from 1) of
// the result; a number without a point counts as if the point followed its
// last digit.  A point that already stands right of col stays where it is.
// A zero is put back in front of a bare point: DECTAB(3, 0.5) is " 0.5",
// DECTAB(3, -0.5) is "-0.5".
std::string DECTAB(std::int16_t col, float x);

}  // namespace lib
