// The front-end options of every program of the suite:
//   --display=window|headless   (also "--display window"; default: the window
//                                when one can be opened, else headless)
//   --keys FILE                 key script (implies headless unless
//                                --display=window is given, which is an error)
//   --snap-dir DIR              folder for the {SNAP name} pictures and `end`
//   --keys-skip=N               start N items into the key script (written by
//                                HandOverArgs for a program started in place of
//                                another, so the script goes on where it stood)
// "--keys=FILE" and "--snap-dir=DIR" are accepted too.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace pc98 {

// A bad option value; the message says which and what is expected.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FrontendOptions {
  enum class Display { kAuto, kWindow, kHeadless };
  Display display = Display::kAuto;
  std::string keys_file;  // empty: no key script
  long keys_skip = 0;
  std::string snap_dir;   // empty: no snapshots
};

// Takes the front-end options out of args (the program's arguments without
// argv[0]) and leaves every other argument, in order, for the program itself
// (the runtime turns them into the command tail).  "--" ends the options; it
// is removed and what follows stays as it is.  Throws UsageError.
FrontendOptions TakeFrontendOptions(std::vector<std::string>& args);

// The options as arguments again; TakeFrontendOptions of the result gives
// the same options.
std::vector<std::string> ToArgs(const FrontendOptions& opts);

}  // namespace pc98
