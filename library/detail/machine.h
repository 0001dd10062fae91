// The running machine, for the library procedures that draw on it.
//
// Stand-in: the runtime will provide the accessor of the running machine;
// until it does, the program (or a test) hands its machine over with
// SetMachine, and Machine() is pointed at the runtime's accessor once that
// exists.  Only the drawing modules (ANGFNT, GRPDISP, FRAME, KPUT, LINEXOR)
// call it.
#pragma once

#include <stdexcept>

#include "pc98/machine.h"

namespace lib::detail {

inline pc98::Machine*& MachineSlot() {
  static pc98::Machine* machine = nullptr;
  return machine;
}

// The machine the library draws on (nullptr detaches).
inline void SetMachine(pc98::Machine* m) { MachineSlot() = m; }

// Throws std::logic_error when no machine is attached.
inline pc98::Machine& Machine() {
  pc98::Machine* m = MachineSlot();
  if (m == nullptr) throw std::logic_error("library: no machine attached (lib::detail::SetMachine)");
  return *m;
}

}  // namespace lib::detail
