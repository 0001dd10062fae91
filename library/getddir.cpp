// GETDDIR: the default drive and directory of the data files (DATADIR).
#include <string>

#include "library/detail/console.h"
#include "library/dialogs.h"
#include "runtime/run.h"
#include "runtime/strings.h"

namespace lib {

void GETDDIR(std::string& drive, std::string& directory) {
  std::string v = rt::Trim(rt::Dos().GetEnv("DATADIR"));
  if (detail::OneCharacter(v) && v != "\\") v += ':';
  if (const std::size_t colon = detail::FindChar(v, ':'); colon != std::string::npos) {
    drive = v.substr(0, rt::CharLen(v, 0));
    v = v.substr(colon + 1);
  } else {
    drive.assign(1, 'B');
  }
  directory = detail::WithBackslash(v);
}

}  // namespace lib
