// A whole headless run for tests.
#include "runtime/headless.h"

#include <sstream>

#include "dos/hostdrive.h"
#include "pc98/frontend/keyscript.h"
#include "runtime/program.h"

namespace rt {

HeadlessRun::HeadlessRun(HeadlessSetup setup)
    : machine_(std::make_unique<pc98::Machine>()),
      frontend_(std::make_unique<pc98::HeadlessFrontend>(pc98::ParseKeyScript(setup.keys, "keys"), "keys",
                                                         setup.snap_dir)),
      dos_(std::make_unique<dos::Dos>()) {
  machine_->AttachFrontend(frontend_.get());
  for (const auto& [letter, dir] : setup.drives) dos_->Mount(letter, std::make_unique<dos::HostDrive>(dir));
  if (dos_->DriveOf(setup.current_drive)) (void)dos_->SetCurrentDrive(setup.current_drive);
  for (const auto& [k, v] : setup.env) dos_->SetEnv(k, v);
  dos_->SetPrinter(setup.printer);
  scope_ = std::make_unique<RunScope>(*machine_, *dos_, nullptr, std::move(setup.program_args));
}

HeadlessRun::~HeadlessRun() {
  scope_.reset();
  machine_->AttachFrontend(nullptr);
}

std::string HeadlessRun::Screen() const { return machine_->text().Utf8Lines(); }

std::string HeadlessRun::Row(int r) const {
  std::istringstream in(Screen());
  std::string line;
  for (int i = 1; std::getline(in, line); ++i)
    if (i == r) return line;
  return {};
}

int HeadlessRun::Run(const std::function<void()>& body) {
  std::ostringstream err;
  const int code = RunProgram("test", body, err);
  err_ += err.str();
  if (code != pc98::kExitScriptExhausted && !frontend_->end_written()) frontend_->WriteEnd(*machine_);
  return code;
}

}  // namespace rt
