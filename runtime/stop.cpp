// The STOP key: the trap, the break, and the check at every runtime call.
#include "runtime/stop.h"

#include <chrono>
#include <exception>

#include "runtime/detail/state.h"
#include "runtime/error.h"

namespace rt {

namespace detail {

namespace {

// How often a runtime call lets the frontend handle host events.
constexpr auto kPumpInterval = std::chrono::milliseconds(20);

[[noreturn]] void Break(RunState& r) {
  ConsoleFreshLine();
  ConsoleWrite(kBreakText);
  ConsoleLineEnd();
  ConsoleWrite(kAnyKeyPrompt);
  (void)r.machine->WaitKey();  // any key, STOP included
  ConsoleLineEnd();
  r.end_seen = true;
  throw ProgramEnd{0};
}

}  // namespace

void OnStop(RunState& r, bool close) {
  if (r.in_stop_handler) return;  // the handler's question is already up
  std::function<void()> handler;
  if (r.stop_armed && r.stop_handler) {
    handler = r.stop_handler;
  } else if (close && r.close_handler) {
    handler = r.close_handler;
  } else {
    Break(r);
  }
  r.in_stop_handler = true;
  try {
    handler();
  } catch (...) {
    r.in_stop_handler = false;
    throw;
  }
  r.in_stop_handler = false;
}

void Enter() {
  RunState& r = Run();
  const auto now = std::chrono::steady_clock::now();
  if (now - r.last_pump >= kPumpInterval) {
    r.last_pump = now;
    r.machine->Pump();
  }
  // An error that left a place has been handled by now.
  if (!r.error_place.empty() && std::uncaught_exceptions() == 0) r.error_place.clear();
  if (const auto e = r.machine->keyboard().TakeStopEvent()) OnStop(r, e->is_close());
}

pc98::KeyEvent NextKey() {
  RunState& r = Run();
  for (;;) {
    Enter();
    const pc98::KeyEvent e = r.machine->WaitKey();
    if (!e.is_stop()) return e;
    OnStop(r, e.is_close());
  }
}

}  // namespace detail

void ArmStop(std::function<void()> handler) {
  detail::RunState& r = detail::Run();
  r.stop_handler = std::move(handler);
  r.stop_armed = true;
}

void DisarmStop() {
  if (detail::RunState* r = detail::CurrentRun()) r->stop_armed = false;
}

bool StopArmed() { return detail::Run().stop_armed; }

StopTrap::StopTrap(std::function<void()> handler) {
  detail::RunState& r = detail::Run();
  previous_ = r.stop_handler;
  was_armed_ = r.stop_armed;
  ArmStop(std::move(handler));
}

StopTrap::~StopTrap() {
  if (detail::RunState* r = detail::CurrentRun()) {
    r->stop_handler = std::move(previous_);
    r->stop_armed = was_armed_;
  }
}

void CheckStop() { detail::Enter(); }

void SetCloseHandler(std::function<void()> handler) { detail::Run().close_handler = std::move(handler); }

}  // namespace rt
