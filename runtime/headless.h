// A whole run without a window, for the tests of the layers above: a
// machine on the headless frontend fed by a key script, a DOS on the given
// host directories, and the run installed (run.h) for the object's lifetime.
//
//   rt::HeadlessRun run({.keys = "abc{RET}", .drives = {{'A', tmp}}});
//   std::string s = rt::InputItem(" ");               // "abc"
//   int code = run.Run([] { ...; rt::EndProgram(); });  // as main would end
//   EXPECT_NE(run.Screen().find("..."), npos);
//
// Nothing of the host configuration is read: no configuration file, no
// QEV_ variables, no home folder.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "dos/dos.h"
#include "pc98/frontend/headless.h"
#include "pc98/machine.h"
#include "runtime/run.h"

namespace rt {

struct HeadlessSetup {
  std::string keys;  // the key script's text (pc98/frontend/keyscript.h)
  std::map<char, std::filesystem::path> drives;  // host directory of each drive
  char current_drive = 'A';
  std::map<std::string, std::string> env;  // the DOS environment (Shift-JIS)
  std::string printer;                     // printer destination ("" none)
  std::string snap_dir;                    // pictures of {SNAP}; "" none
  std::vector<std::string> program_args;   // the command tail
};

class HeadlessRun {
 public:
  explicit HeadlessRun(HeadlessSetup setup = {});
  ~HeadlessRun();
  HeadlessRun(const HeadlessRun&) = delete;
  HeadlessRun& operator=(const HeadlessRun&) = delete;

  pc98::Machine& machine() { return *machine_; }
  dos::Dos& dos() { return *dos_; }
  pc98::HeadlessFrontend& frontend() { return *frontend_; }

  // The 25 rows as the screen shows them (UTF-8, trailing blanks removed).
  std::string Screen() const;
  // Row r (1-25) of Screen().
  std::string Row(int r) const;
  // Runs body as a program's main runs it (rt::RunProgram) and gives the
  // exit code; the standard-error messages are kept in err().
  int Run(const std::function<void()>& body);
  const std::string& err() const { return err_; }

 private:
  std::unique_ptr<pc98::Machine> machine_;
  std::unique_ptr<pc98::HeadlessFrontend> frontend_;
  std::unique_ptr<dos::Dos> dos_;
  std::unique_ptr<RunScope> scope_;
  std::string err_;
};

}  // namespace rt
