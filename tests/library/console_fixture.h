// Helpers for the tests of the console questions, the guarded open and the
// file-name dialogues: scratch folders as drives, Shift-JIS literals, a
// headless run driven by a key script with its {SNAP} pictures, and a
// frontend that runs a step of the test at a chosen key wait.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dos/hostdrive.h"
#include "library/detail/console.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"
#include "runtime/headless.h"
#include "tests/runtime/run_fixture.h"

namespace libtest {

namespace fs = std::filesystem;

using runtime_test::ReadHost;
using runtime_test::Sjis;
// A fresh folder under the system's temporary directory, removed afterwards.
using runtime_test::Scratch;

// Writes a host file, creating the folders on the way.
inline void WriteHost(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Rows of a screen text (Utf8Lines or a snapshot), from 1.
inline std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows{""};
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  while (rows.size() <= 25) rows.emplace_back();
  return rows;
}

// Number of times needle occurs in hay.
inline int Count(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size())) ++n;
  return n;
}

// A headless run on scratch drives, the module state of the file dialogues
// reset before and after.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { lib::detail::ResetFileModules(); }
  void TearDown() override {
    run.reset();
    lib::detail::ResetFileModules();
  }

  // keys: the key script.  Drive A is the folder a (the current drive), B
  // the folder b, unless setup names drives itself.
  void Start(const std::string& keys, rt::HeadlessSetup setup = {}) {
    run.reset();
    setup.keys = keys;
    if (setup.drives.empty()) {
      setup.drives['A'] = a.path();
      setup.drives['B'] = b.path();
    }
    setup.snap_dir = snaps.path().string();
    run = std::make_unique<rt::HeadlessRun>(std::move(setup));
  }

  // Drive letter on host folder dir with a fixed free-space figure.
  void MountWithFreeSpace(char letter, const fs::path& dir, std::uint64_t free) {
    dos::HostDrive::Options o;
    o.free_space = [free]() -> dos::Result<std::uint64_t> { return free; };
    run->dos().Mount(letter, std::make_unique<dos::HostDrive>(dir, o));
  }

  // The text of the picture {SNAP name}.
  std::string Snap(const std::string& name) const { return ReadHost(snaps / (name + ".txt")); }
  std::vector<std::string> SnapRows(const std::string& name) const { return Rows(Snap(name)); }
  std::string Screen() const { return run->Screen(); }
  std::vector<std::string> ScreenRows() const { return Rows(run->Screen()); }
  long Beeps() { return run->machine().beep_count(); }

  Scratch a, b, snaps;
  std::unique_ptr<rt::HeadlessRun> run;
};

// A frontend that hands over queued keys one at a wait and runs steps[i]
// (when set) at wait i, before it hands over that wait's key.
class StepFrontend : public pc98::Frontend {
 public:
  void Pump(pc98::Machine& m, PumpMode mode) override {
    if (mode != PumpMode::kWait) return;
    if (waits < steps.size() && steps[waits]) steps[waits]();
    ++waits;
    if (keys.empty()) throw pc98::ScriptExhausted("step frontend ran out");
    m.keyboard().Push(keys.front());
    keys.pop_front();
  }
  std::deque<pc98::KeyEvent> keys;
  std::vector<std::function<void()>> steps;
  std::size_t waits = 0;
};

}  // namespace libtest
