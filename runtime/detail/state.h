// The state of a run, shared by the runtime's modules.  Internal.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos.h"
#include "pc98/machine.h"
#include "runtime/items.h"

namespace pc98 {
class Session;
}

namespace rt::detail {

inline constexpr int kChannels = 15;

// Where "SCRN:" writes go: the console.
class ConsoleSink : public dos::ScreenSink {
 public:
  explicit ConsoleSink(pc98::Machine& m) : m_(m) {}
  void WriteScreen(std::string_view bytes) override { m_.Print(bytes); }

 private:
  pc98::Machine& m_;
};

struct Channel {
  dos::File file;
  dos::OpenMode mode = dos::OpenMode::kInput;
  std::uint64_t record_len = 128;
  std::uint64_t column = 0;  // text output: bytes since the last line end
  // Input channels: the text of the whole file up to its 1Ah end mark, and
  // the reader positioned at byte `base` of it.
  std::string text;
  std::unique_ptr<ItemReader> reader;
  std::uint64_t base = 0;
};

struct RunState {
  RunState(pc98::Machine& m, dos::Dos& d) : machine(&m), dos(&d), sink(m) {}

  pc98::Machine* machine;
  dos::Dos* dos;
  pc98::Session* session = nullptr;
  std::vector<std::string> program_args;
  ConsoleSink sink;

  std::array<std::unique_ptr<Channel>, kChannels> channels;

  int err = 0;  // ERR

  std::function<void()> stop_handler;
  bool stop_armed = false;
  bool in_stop_handler = false;
  std::function<void()> close_handler;  // the window's close while no trap is armed
  bool end_seen = false;                // the end was shown with a key wait (break, fatal report)

  std::vector<const char*> places;  // rt::Place, innermost last
  std::string error_place;          // the innermost place an error left
  std::chrono::steady_clock::time_point last_pump{};
};

// The current run; std::logic_error when none is installed.
RunState& Run();
RunState* CurrentRun();
void SetCurrentRun(RunState* r);

// The entry of every runtime call that reaches the machine: lets the
// frontend handle host events now and then, and acts on a STOP press.
void Enter();
// What a STOP press (close: the window's close button) does now: the
// handler, nothing inside it, the close handler, or the break.
void OnStop(RunState& r, bool close = false);
// The next key event of a key or line wait, STOP handled.
pc98::KeyEvent NextKey();

// Run-time error code at the current place.
[[noreturn]] void Raise(int code);

// Console output without the STOP check (for the runtime's own messages).
void ConsoleWrite(std::string_view bytes);
void ConsoleLineEnd();
// Starts a new line unless the cursor is at column 1.
void ConsoleFreshLine();

}  // namespace rt::detail
