// OPNREAD: the input-data-file dialogue.  The ready answers are "*END" (the
// program ends) and the name of one of the suite's program files (started
// in place of the running one); anything else is opened through the guarded
// open as raw bytes on channel 1, the file having to exist.
#include <string>

#include "library/detail/console.h"
#include "library/detail/texts.h"
#include "library/dialogs.h"
#include "library/files.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/program.h"
#include "runtime/run.h"
#include "runtime/strings.h"

namespace lib {

namespace {

constexpr std::int16_t kChannel = 1;

// State of the module: the defaults and the command tail, set at the first
// call of the run.
struct State {
  bool started = false;
  std::string drive;
  std::string directory;
  bool tail_pending = false;
};
State g;

// Whether name's last extension is EXE (its upper-cased form given).
bool EndsInExe(const std::string& upper) {
  const std::string file = FNNAME(upper);
  const std::size_t dot = detail::FindLastChar(file, '.');
  return dot != std::string::npos && file.substr(dot) == ".EXE";
}

// Starts the program file name when it is one of the suite's programs; does
// not come back then.  Otherwise the name is reported missing.
void StartOrReport(const std::string& name, const std::string& upper) {
  if (EndsInExe(upper)) {
    const dos::Result<dos::Existence> e = rt::Dos().Exists(name);
    if (e && *e == dos::Existence::kProgram) {
      rt::CloseAll();
      // The temporary files (the printer placeholder, the saved copies) go
      // with this program: the one started must not take them for leftovers.
      rt::DeleteTempFiles();
      rt::Print();
      (void)rt::StartProgram(name);  // back only when it could not be started
    }
  }
  rt::Print(rt::WithName(detail::text::kNoSuchFile, name));
}

}  // namespace

namespace detail {
void ResetOpnread() { g = State{}; }
}  // namespace detail

std::int16_t OPNREAD(std::string& name, const std::string& extension) {
  if (!g.started) {
    GETDDIR(g.drive, g.directory);
    name = rt::LTrim(rt::UCase(rt::Dos().CommandTail()));
    g.tail_pending = !name.empty();
    g.started = true;
  }
  std::int16_t result = 0;
  for (;;) {
    rt::KeyOn();
    rt::SetKey(10, FNSHORT(name, g.drive, g.directory, extension));
    if (g.tail_pending) {
      name = detail::CompleteName(name, g.drive, g.directory, extension);
      g.tail_pending = false;
    } else {
      name = INPUTFN(detail::text::kInputPrompt, g.drive, g.directory, extension);
    }
    const std::string upper = rt::UCase(name);
    if (rt::InStr(upper, "*END") != 0) {
      result = 0;
      break;
    }
    if (rt::InStr(upper, ".EXE") != 0) {
      StartOrReport(name, upper);
      continue;
    }
    std::string mode = "BO";
    OPNFILE(name, mode, kChannel);
    if (mode.empty()) {
      result = -1;
      break;
    }
  }
  rt::KeyOff();
  return result;
}

}  // namespace lib
