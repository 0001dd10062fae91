// The program harness: the machine and its frontend as a program of the
// suite runs them.
//
//   int main(int argc, char** argv) {
//     std::vector<std::string> args(argv + 1, argv + argc);
//     pc98::Session s(pc98::TakeFrontendOptions(args), {}, "QEVOMIR");
//     try { run(s.machine(), args); }                 // args: the command tail
//     catch (const pc98::ScriptExhausted& e) {        // the key script ran out
//       std::cerr << e.message() << "\n"; return pc98::kExitScriptExhausted; }
//     s.Finish(); return 0;
//   }
// (the runtime's main wrapper does this, with UsageError, ScriptError and
// FontError printed on standard error as well).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc98/frontend/headless.h"
#include "pc98/frontend/options.h"
#include "pc98/machine.h"

namespace pc98 {

class Session {
 public:
  // Creates the machine and the frontend: the window for kWindow, or for
  // kAuto when no key script is given and WindowFrontend::Available();
  // headless otherwise, reading the key script (none: the first key wait
  // ends the run).  Throws UsageError (window asked for in a build without
  // it), ScriptError, FontError, or std::runtime_error when the window cannot
  // open.
  explicit Session(FrontendOptions opts, MachineConfig config = {}, const std::string& title = "PC-9801");
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Machine& machine() { return *machine_; }
  bool headless() const { return headless_ != nullptr; }
  const FrontendOptions& options() const { return opts_; }

  // name.txt and name.png into the snapshot folder; nothing without one.
  void Snapshot(std::string_view name);
  // The program has ended: writes the last pictures `end` (once; not again
  // when the key script's end already wrote them).  In the window, with
  // hold, the last screen then stays until a key is pressed or the window
  // is closed (keys typed ahead do not count), so that its last message
  // can be read.
  void Finish(bool hold = true);
  // The front-end options for a program started in place of this one: the
  // same display and snapshot folder, and the key script going on after the
  // items this program has used.
  std::vector<std::string> HandOverArgs() const;

 private:
  FrontendOptions opts_;
  std::unique_ptr<Machine> machine_;
  std::unique_ptr<Frontend> frontend_;
  HeadlessFrontend* headless_ = nullptr;
  bool finished_ = false;
};

}  // namespace pc98
