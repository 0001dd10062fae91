// PUTOUT: the write of an output data file, put in place only when whole,
// with the choice the user makes when the write fails.
#include <string>

#include "library/detail/console.h"
#include "library/detail/texts.h"
#include "library/files.h"
#include "library/prompts.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/run.h"
#include "runtime/strings.h"

namespace lib {

std::int16_t PUTOUT(std::int16_t channel, const std::string& name, std::span<const std::uint8_t> image) {
  rt::Place here("PUTOUT");
  namespace t = detail::text;
  // Whether a file of the name was there before (it stays if the write fails).
  const bool old = FILEXIST(name) == -1;
  int code = 0;
  try {
    rt::Put(channel, 1, image);
    rt::Commit(channel);
    return -1;
  } catch (const rt::RuntimeError& e) {
    code = e.code();
  }
  // Closing the staged channel removes what was written of it.
  try {
    rt::Close(channel);
  } catch (const rt::RuntimeError&) {
  }
  rt::Beep();
  rt::Print(rt::WithName(t::kWriteFailed, name) + " (ERR=" + std::to_string(code) + ")");
  rt::Print(old ? t::kOldKept : t::kNoneWritten);
  for (;;) {
    rt::Print(t::kWriteMenu);
    const std::string choice = SELMENU("CIQ", "");
    if (choice == "C") return 1;
    if (choice == "I") return 0;
    ABORTASK();
    rt::Beep();
  }
}

}  // namespace lib
