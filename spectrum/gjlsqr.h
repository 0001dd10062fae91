// GJLSQR: weighted polynomial least squares, normal equations solved by
// Gauss-Jordan elimination.
#pragma once

#include <cstdint>

#include "runtime/array.h"

namespace spectrum {

// coef(0..M) of y ~ sum coef(j) x^j over the points i1..i2, each point
// weighted by x(i)^W (W = 0: equal weights).  Powers, sums and elimination in
// double precision; the coefficients are rounded to single.  No pivoting: the
// callers pass more points than coefficients and positive abscissae.
void GJLSQR(rt::Array<float>& coef, const rt::Array<float>& x, const rt::Array<float>& y,
            std::int16_t i1, std::int16_t i2, std::int16_t M, std::int16_t W);

}  // namespace spectrum
