// The headless frontend: keys from a key script (keyscript.h), pictures on
// request, no display.
//
// Keys are handed to the program only when it waits for one
// (Frontend::PumpMode::kWait): each wait takes the script's next key,
// writing any {SNAP name} met on the way.  A poll (INKEY$, the ESC check of a
// fit) never takes a script key, so keys typed ahead for later prompts are not
// eaten by a poll; a program that waits must call Machine::WaitKey.
//
// When the script has no key left while the program waits, the frontend
// writes the `end` pictures (when a snapshot folder is given) and throws
// ScriptExhausted; the program's main catches it, prints message() on
// standard error and exits with status 3.
#pragma once

#include <string>
#include <vector>

#include "pc98/frontend/keyscript.h"
#include "pc98/machine.h"

namespace pc98 {

inline constexpr int kExitScriptExhausted = 3;

// Deliberately not a std::exception, so that no handler for run-time errors
// catches it on its way to main.
class ScriptExhausted {
 public:
  explicit ScriptExhausted(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

class HeadlessFrontend : public Frontend {
 public:
  // script_name names the script in messages; snap_dir empty: no pictures;
  // skip: items of the script already used (by the program this one replaces).
  HeadlessFrontend(std::vector<ScriptItem> script, std::string script_name, std::string snap_dir,
                   long skip = 0);

  void Pump(Machine& m, PumpMode mode) override;

  // Items of the script used so far (counting those skipped at the start).
  long used() const { return static_cast<long>(next_); }
  // True once the `end` pictures have been written.
  bool end_written() const { return end_written_; }
  void WriteEnd(const Machine& m);

 private:
  std::vector<ScriptItem> script_;
  std::string name_;
  std::string snap_dir_;
  std::size_t next_ = 0;
  bool end_written_ = false;
};

}  // namespace pc98
