// LINEXOR: the complementing line the graph cursors are drawn and erased
// with.
#include "runtime/run.h"
#include "library/graphics.h"
#include "runtime/error.h"

namespace lib {

void LINEXOR(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t mode) {
  if (mode < 0 || mode > 2) throw rt::RuntimeError(5, "LINEXOR");
  rt::Machine().graphics().XorLine(x1, y1, x2, y2);
}

}  // namespace lib
