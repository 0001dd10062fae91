// The one place where host errors (errno) become DOS error numbers.
#pragma once

#include "dos/error.h"

namespace dos::detail {

// What the failing host call was acting on: an existing file (opening,
// reading, writing it) or a directory (creating, deleting or renaming an
// entry in it).  A permission failure means an access error (75) on a file,
// the way DOS refuses a read-only file, and a write-protected disk (70) on a
// directory.
enum class Target { kFile, kDirectory };

Error FromErrno(int err, Target target = Target::kFile);

}  // namespace dos::detail
