// The run: the current machine and DOS, ERR, the error places, program
// start in place, date and time.
#include "runtime/run.h"

#include <exception>
#include <stdexcept>

#include "pc98/frontend/session.h"
#include "runtime/detail/state.h"
#include "runtime/error.h"

namespace rt {

namespace detail {

namespace {
// State: the run installed by the innermost RunScope.
RunState* g_run = nullptr;
}  // namespace

RunState& Run() {
  if (g_run == nullptr) throw std::logic_error("rt: no run installed (rt::Main or rt::RunScope)");
  return *g_run;
}

RunState* CurrentRun() { return g_run; }
void SetCurrentRun(RunState* r) { g_run = r; }

[[noreturn]] void Raise(int code) { throw RuntimeError(code, CurrentPlace()); }

}  // namespace detail

RunScope::RunScope(pc98::Machine& machine, dos::Dos& dos, pc98::Session* session,
                   std::vector<std::string> program_args)
    : state_(std::make_unique<detail::RunState>(machine, dos)), previous_(detail::CurrentRun()) {
  state_->session = session;
  state_->program_args = std::move(program_args);
  dos.SetArguments(session ? session->HandOverArgs() : std::vector<std::string>{}, state_->program_args);
  dos.SetScreenSink(&state_->sink);
  detail::SetCurrentRun(state_.get());
}

RunScope::~RunScope() {
  for (auto& ch : state_->channels) {
    if (ch) (void)ch->file.Close();
    ch.reset();
  }
  if (detail::CurrentRun() == state_.get()) {
    state_->dos->SetScreenSink(previous_ && previous_->dos == state_->dos ? &previous_->sink : nullptr);
    detail::SetCurrentRun(previous_);
  }
}

pc98::Machine& Machine() { return *detail::Run().machine; }
dos::Dos& Dos() { return *detail::Run().dos; }
pc98::Session* Session() { return detail::Run().session; }
bool Headless() {
  const detail::RunState& r = detail::Run();
  return r.session == nullptr || r.session->headless();
}

int Err() { return detail::Run().err; }
void SetErr(int code) { detail::Run().err = code; }

HandlingError::HandlingError(int code) : previous_(Err()) { SetErr(code); }
HandlingError::~HandlingError() {
  if (detail::RunState* r = detail::CurrentRun()) r->err = previous_;
}

Place::Place(const char* name) : name_(name), uncaught_(std::uncaught_exceptions()) {
  if (detail::RunState* r = detail::CurrentRun()) {
    r->places.push_back(name_);
    // A new procedure runs: whatever error left a place before was handled.
    r->error_place.clear();
  }
}

Place::~Place() {
  detail::RunState* r = detail::CurrentRun();
  if (r == nullptr) return;
  if (std::uncaught_exceptions() > uncaught_ && r->error_place.empty()) r->error_place = name_;
  if (!r->places.empty()) r->places.pop_back();
}

std::string CurrentPlace() {
  const detail::RunState* r = detail::CurrentRun();
  if (r == nullptr || r->places.empty()) return {};
  return r->places.back();
}

dos::Error StartProgram(std::string_view name) {
  detail::Enter();
  detail::RunState& r = detail::Run();
  // The key script goes on where this program stands.
  if (r.session) r.dos->SetArguments(r.session->HandOverArgs(), r.program_args);
  return r.dos->StartProgram(name);
}

std::string Date() { return dos::Dos::DateText(Dos().Now()); }
std::string Time() { return dos::Dos::TimeText(Dos().Now()); }

}  // namespace rt
