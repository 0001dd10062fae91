// Helpers for the tests of the runtime's I/O: scratch folders, Shift-JIS
// literals, host files, and a frontend that feeds key events and notes what
// the screen looked like at every key wait.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc98/machine.h"
#include "pc98/sjis.h"
#include "runtime/headless.h"
#include "tests/support/scratch.h"

namespace runtime_test {

namespace fs = std::filesystem;

using testsupport::Scratch;

// The Shift-JIS bytes of a UTF-8 literal.
inline std::string Sjis(const std::string& utf8) {
  auto s = pc98::Utf8ToSjis(utf8);
  if (!s) throw std::runtime_error("no Shift-JIS for " + utf8);
  return *s;
}

inline void WriteHost(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string ReadHost(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Rows of a screen text (Utf8Lines), from 1.
inline std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows{""};
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

// A frontend with a queue of key events, handed over one at a wait; it notes
// whether the cursor was shown at each wait.  Runs out with ScriptExhausted.
class FeedFrontend : public pc98::Frontend {
 public:
  void Pump(pc98::Machine& m, PumpMode mode) override {
    if (mode != PumpMode::kWait) return;
    cursor_at_wait.push_back(m.text().cursor_visible());
    if (keys.empty()) throw pc98::ScriptExhausted("feed ran out");
    m.keyboard().Push(keys.front());
    keys.pop_front();
  }
  std::deque<pc98::KeyEvent> keys;
  std::vector<bool> cursor_at_wait;
};

// A headless run on a scratch folder as drive A:.
class RunTest : public ::testing::Test {
 protected:
  void Start(const std::string& keys = {}, rt::HeadlessSetup setup = {}) {
    setup.keys = keys;
    if (setup.drives.empty()) setup.drives['A'] = dir.path();
    run.reset();
    run = std::make_unique<rt::HeadlessRun>(std::move(setup));
  }
  std::string Row(int r) const { return run->Row(r); }

  Scratch dir;
  std::unique_ptr<rt::HeadlessRun> run;
};

}  // namespace runtime_test
