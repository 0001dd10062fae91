// OPNWRIT: the output-data-file dialogue.  The ready answers are "*END" (the
// program ends) and "*SKIP" (no file); anything else is opened new as raw
// bytes on channel 2 through the guarded open, and the drive must then have
// more room than the file will take.
#include <string>

#include "library/detail/console.h"
#include "library/detail/texts.h"
#include "library/dialogs.h"
#include "library/files.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/run.h"
#include "runtime/strings.h"

namespace lib {

namespace {

constexpr std::int16_t kChannel = 2;

// State of the module: the defaults, set at the first call of the run.
struct State {
  bool started = false;
  std::string drive;
  std::string directory;
};
State g;

}  // namespace

namespace detail {
void ResetOpnwrit() { g = State{}; }
}  // namespace detail

std::int16_t OPNWRIT(std::string& name, const std::string& extension, std::int32_t need) {
  rt::Place here("OPNWRIT");
  if (!g.started) {
    GETDDIR(g.drive, g.directory);
    g.started = true;
  }
  rt::KeyOn();
  std::int16_t result = 0;
  for (;;) {
    rt::SetKey(10, FNSHORT(name, g.drive, g.directory, extension));
    name = INPUTFN(detail::text::kOutputPrompt, g.drive, g.directory, extension);
    const std::string upper = rt::UCase(name);
    if (rt::InStr(upper, "*END") != 0) {
      result = 1;
      break;
    }
    if (rt::InStr(upper, "*SKIP") != 0) {
      name = "";
      result = 0;
      break;
    }
    // An existing file overwritten with [O] is emptied only when the room
    // is there (the old file's size counted as free).
    std::string mode = "BN";
    OPNFILE(name, mode, kChannel, need);
    if (mode == "I") {
      name = "";
      result = 0;
      break;
    }
    if (!mode.empty()) continue;  // "C" or "F": asked again
    if (DSKSPAC(name) > need) {
      result = -1;
      break;
    }
    rt::Close(kChannel);  // the staged output goes; an old file stays
    rt::Beep();
    rt::Print({detail::text::kNoSpace, need, detail::text::kNeedBytes});
  }
  rt::KeyOff();
  return result;
}

}  // namespace lib
