// FILEXIST: whether a file or device of a name exists, without disturbing
// any open channel.
#include <string>

#include "library/files.h"
#include "runtime/channels.h"
#include "runtime/run.h"

namespace lib {

namespace {

// FEXERR: the result for a file error of the test; the errors it does not
// know end the program.
std::int16_t FEXERR(dos::Error e) {
  switch (dos::Code(e)) {
    case 53:
      return 0;
    case 55:  // already open: it exists
      return -1;
    case 52:
    case 64:
    case 68:
    case 71:
    case 72:
    case 75:
    case 76:
      return static_cast<std::int16_t>(dos::Code(e));
    default:
      rt::RaiseDosError(e);
  }
}

}  // namespace

std::int16_t FILEXIST(const std::string& name) {
  rt::Place here("FILEXIST");
  // The DOS looks by status, so nothing is opened: a file open on another
  // channel and a device (the printer driver's PRNPORT) both exist.
  const dos::Result<dos::Existence> r = rt::Dos().Exists(name);
  if (!r) return FEXERR(r.error());
  return *r == dos::Existence::kNotFound ? 0 : -1;
}

}  // namespace lib
