#include "pc98/frontend/session.h"

#include "pc98/frontend/snapshot.h"
#include "pc98/frontend/window.h"

namespace pc98 {

namespace {

bool WindowBuilt() {
#if PC98_WITH_WINDOW
  return true;
#else
  return false;
#endif
}

}  // namespace

Session::Session(FrontendOptions opts, MachineConfig config, const std::string& title)
    : opts_(std::move(opts)), machine_(std::make_unique<Machine>(config)) {
  using Display = FrontendOptions::Display;
  bool window = opts_.display == Display::kWindow;
  if (opts_.display == Display::kAuto) window = opts_.keys_file.empty() && WindowBuilt() && WindowFrontend::Available();
  if (window && !WindowBuilt())
    throw UsageError("this build has no window frontend (configured with SUITE_WITH_WINDOW=OFF or without SDL2); "
                     "use --display=headless");
#if PC98_WITH_WINDOW
  if (window) {
    frontend_ = std::make_unique<WindowFrontend>(title);
    opts_.display = Display::kWindow;
  }
#else
  (void)title;
#endif
  if (!frontend_) {
    std::vector<ScriptItem> script;
    if (!opts_.keys_file.empty()) script = LoadKeyScript(opts_.keys_file);
    auto h = std::make_unique<HeadlessFrontend>(std::move(script), opts_.keys_file, opts_.snap_dir, opts_.keys_skip);
    headless_ = h.get();
    frontend_ = std::move(h);
    opts_.display = Display::kHeadless;
  }
  machine_->AttachFrontend(frontend_.get());
}

Session::~Session() {
  if (machine_) machine_->AttachFrontend(nullptr);
}

void Session::Snapshot(std::string_view name) {
  if (!opts_.snap_dir.empty()) WriteSnapshot(*machine_, opts_.snap_dir, name);
}

void Session::Finish(bool hold) {
  if (finished_) return;
  finished_ = true;
  if (headless_) {
    headless_->WriteEnd(*machine_);
    return;
  }
  Snapshot("end");
  if (hold) {
    machine_->keyboard().Clear();
    (void)machine_->WaitKey();
  }
}

std::vector<std::string> Session::HandOverArgs() const {
  FrontendOptions o = opts_;
  if (headless_) o.keys_skip = headless_->used();
  return ToArgs(o);
}

}  // namespace pc98
