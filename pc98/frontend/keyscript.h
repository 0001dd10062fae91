// Key scripts: the keys of a headless run, typed as the file says.
//
//   - Text is typed as it stands: UTF-8 in the file, each Shift-JIS byte one
//     character key.  Line ends in the file are not keys.
//   - Named keys in braces (upper or lower case): {RET} {ESC} {BS} {TAB}
//     {CTRL-C} {CTRL-H} {CTRL-Z} {F1}..{F10} {SHIFT-F1} {SHIFT-F2} {UP} {DOWN} {LEFT}
//     {RIGHT} {ROLLUP} {ROLLDOWN} {HELP} {STOP} {LBRACE} (types "{"), and
//     {CLOSE}, the window's close button (KeyEvent::Close()).
//   - {SNAP name} takes the pictures name.txt and name.png at the moment the
//     program next waits for a key; a name holds letters, digits, "_", "-"
//     and "." and does not begin with ".".
//   - {AHEAD} before a key types that key ahead: it reaches the keyboard at
//     the program's next look at it, a poll (the ESC check of a running fit)
//     as well as a wait.  Other keys are handed over only when the program
//     waits, so that a poll never eats a key meant for a later prompt.
//   - A line whose first character is "#" is a comment.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc98/keyboard.h"

namespace pc98 {

// A script that cannot be read; the message names the file and line and the
// token (for example `keys.txt:3: unknown key {RETRUN}`).
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScriptItem {
  enum class Kind { kKey, kSnap };
  Kind kind = Kind::kKey;
  KeyEvent key;      // kKey
  std::string snap;  // kSnap: the picture's name
  int line = 0;      // where it stands in the file
  bool ahead = false;  // kKey: typed ahead ({AHEAD}), also taken by a poll
};

// The largest key script read (bytes).
inline constexpr std::uint64_t kMaxKeyScriptBytes = 4u << 20;

// name is what messages call the script (its file name).
std::vector<ScriptItem> ParseKeyScript(std::string_view text, const std::string& name);
// Reads and parses a key script.  Only a regular file of at most
// kMaxKeyScriptBytes is read: a device, FIFO, socket or directory, or a
// larger file, is refused with a ScriptError saying so (never blocking on
// a FIFO without a writer).  /dev/null is an empty script.
std::vector<ScriptItem> LoadKeyScript(const std::filesystem::path& file);

}  // namespace pc98
