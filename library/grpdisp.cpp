// GRPDISP: the graphics layer shown or hidden over the text.
#include "library/detail/machine.h"
#include "library/graphics.h"

namespace lib {

void GRPDISP(std::int16_t on) { detail::Machine().graphics().Show(on != 0); }

}  // namespace lib
