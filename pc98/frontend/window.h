// The window frontend: SDL2 (only window.cpp includes SDL).
//
// The 640 x 400 screen is shown scaled by the largest whole factor that fits
// the desktop's usable area (at least 1), text over graphics as composed by
// Machine::Compose, blinking text and the cursor mark every half second.
//
// Key map (PC-9801 key <- host key):
//   f1..f10 <- F1..F10 (shift+f1..f10 <- Shift+F1..F10, codes 84..93)
//   cursor keys <- arrow keys         ROLL UP / ROLL DOWN <- Page Up / Page Down
//   HELP <- End                       STOP <- Pause/Break or F12
//   RETURN, ESC, BS, TAB <- the same keys; CTRL+letter <- Ctrl+letter (1..26)
//   characters <- typed text (converted to Shift-JIS; an input method's kanji too)
// Closing the window queues the close event (KeyEvent::Close, a kind of
// STOP), so the program asks its own stop question instead of being killed,
// wherever it waits.  The bell sounds a short tone when the host has audio
// (SDL_AUDIODRIVER, else a sound server, else ALSA where there is a sound
// card, chosen quietly at the first bell), else the picture flashes.
//
// Pump(kPoll) handles pending events and presents at most every 20 ms;
// Pump(kWait) presents at once and then sleeps until an event comes or the
// blink phase turns.  Hold(time) presents at once and then waits as Pump(kWait)
// does, handling events and redrawing, until the time is up or a key (a STOP,
// a close) is queued: the program's step stays on the screen that long.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc98/machine.h"

namespace pc98 {

class WindowFrontend : public Frontend {
 public:
  // Whether this build has the window and the host seems to have a display
  // (DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER set).
  static bool Available();

  // Opens the window; throws std::runtime_error with SDL's reason when it
  // cannot.
  explicit WindowFrontend(const std::string& title);
  ~WindowFrontend() override;
  WindowFrontend(const WindowFrontend&) = delete;
  WindowFrontend& operator=(const WindowFrontend&) = delete;

  void Pump(Machine& m, PumpMode mode) override;
  void Beep(Machine& m) override;
  std::chrono::milliseconds Hold(Machine& m, std::chrono::milliseconds time) override;

  int scale() const;
  // Composes and presents the machine's picture now.
  void Present(const Machine& m);
  // The picture last presented, as the renderer holds it: (640 x scale) x
  // (400 x scale) pixels in Machine::Compose's layout.
  std::vector<std::uint32_t> ReadBack();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pc98
