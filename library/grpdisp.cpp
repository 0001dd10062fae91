// GRPDISP: the graphics layer shown or hidden over the text.
#include "runtime/run.h"
#include "library/graphics.h"

namespace lib {

void GRPDISP(std::int16_t on) { rt::Machine().graphics().Show(on != 0); }

}  // namespace lib
