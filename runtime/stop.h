// The STOP key.
//
// While a wait of the library arms the trap (ArmStop with the library's
// handler, or a StopTrap object), a STOP key press calls the handler: at once
// when the press ends a key or line wait (the wait then goes on), else at the
// next call into the runtime.  A STOP pressed while the handler runs is
// dropped (the handler's own question is already on the screen).
//
// While the trap is not armed, a STOP press ends the program at the next call
// into the runtime (or at once, when the press ends a key or line wait): the
// line is ended, "*Break*" printed on its own line, then the key prompt
// kAnyKeyPrompt, a wait for any key, and rt::ProgramEnd (exit code 0).
//
// The window's close button is a STOP press of its own kind: while the trap
// is armed it calls the trap's handler as STOP does; while it is not, it
// calls the close handler of the run (SetCloseHandler; the library's stop
// question), and only without one does it break as STOP does.
//
// Every runtime call that reaches the machine (console, input, channels)
// looks for the key first; CheckStop() does only that, for long work that
// calls nothing else of the runtime.  It also lets the frontend handle host
// events now and then (a window stays alive and its STOP press is seen).
#pragma once

#include <functional>
#include <string_view>

#include "pc98/sjistext.h"

namespace rt {

// ON STOP GOSUB handler : STOP ON.  Replaces any handler armed before.
void ArmStop(std::function<void()> handler);
// STOP OFF.
void DisarmStop();
bool StopArmed();

// Armed for the lifetime of the object; the trap as it was is put back after.
class StopTrap {
 public:
  explicit StopTrap(std::function<void()> handler);
  ~StopTrap();
  StopTrap(const StopTrap&) = delete;
  StopTrap& operator=(const StopTrap&) = delete;

 private:
  std::function<void()> previous_;
  bool was_armed_;
};

void CheckStop();

// What closing the window does while no trap is armed (empty: the break).
// Kept for the run.
void SetCloseHandler(std::function<void()> handler);

using pc98::literals::operator""_sj;

// The key prompt of the break.
inline constexpr std::string_view kAnyKeyPrompt = "何かキーを押してください"_sj;
inline constexpr std::string_view kBreakText = "*Break*";

}  // namespace rt
