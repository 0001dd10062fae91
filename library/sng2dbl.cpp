// SNG2DBL: the double that the printed text of a single denotes, so that
// tick labels step without single-precision noise.
#include "library/numeric.h"
#include "runtime/numtext.h"
#include "runtime/strings.h"

namespace lib {

double SNG2DBL(float x) { return rt::Val(rt::STR(x)); }

}  // namespace lib
