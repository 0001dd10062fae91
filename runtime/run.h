// The run: the machine and the DOS a program runs on, and the run-wide state
// of the runtime (file channels, the STOP-key trap, the last trapped error,
// the procedure places named for the error report).
//
// A program's main installs them with rt::Main (program.h); a test installs
// them itself:
//
//   pc98::Machine m;                       // + a frontend for key waits
//   dos::Dos d(cfg);
//   rt::RunScope run(m, d);                // rt::Machine(), rt::Dos() from now on
//   rt::Print({"abc"});
//
// (runtime/headless.h sets all of this up headless in one object.)
//
// State: one run at a time.  RunScope makes its run the current one and
// gives the previous one back when it ends; every runtime call that reaches
// the machine or the DOS works on the current run, and calling one with no
// run installed is a std::logic_error.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos.h"
#include "pc98/machine.h"

namespace pc98 {
class Session;
}

namespace rt {

namespace detail {
struct RunState;
}

class RunScope {
 public:
  // session: the program's frontend session, nullptr in tests without one.
  // program_args: the arguments left after the frontend options (the command
  // tail, also handed on when another program is started in place).
  RunScope(pc98::Machine& machine, dos::Dos& dos, pc98::Session* session = nullptr,
           std::vector<std::string> program_args = {});
  ~RunScope();  // closes every channel still open (errors ignored)
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  std::unique_ptr<detail::RunState> state_;
  detail::RunState* previous_;
};

// The machine and the DOS of the current run.
pc98::Machine& Machine();
dos::Dos& Dos();
// The frontend session, nullptr when the run has none (tests).
pc98::Session* Session();
// True when no window shows the run: the headless frontend, or no session.
bool Headless();

// ERR: the number of the file error being handled.  The library's error
// handlers set it when they catch an error and clear it when they are done;
// 0 means no error is being handled.
int Err();
void SetErr(int code);
// ERR set for the lifetime of the object and restored afterwards (the
// handler's RESUME).
class HandlingError {
 public:
  explicit HandlingError(int code);
  ~HandlingError();
  HandlingError(const HandlingError&) = delete;
  HandlingError& operator=(const HandlingError&) = delete;

 private:
  int previous_;
};

// Names the procedure running while the object lives: a run-time error the
// runtime raises inside it carries this name as its place, and an error
// raised elsewhere without a place (a subscript out of range, an overflow)
// is reported at the innermost place it passed through.
//
//   void READPHP(...) { rt::Place here("READPHP"); ... }
//
// name must outlive the object (a literal).
class Place {
 public:
  explicit Place(const char* name);
  ~Place();
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;

 private:
  const char* name_;
  int uncaught_;
};
// The innermost place named now ("" when none).
std::string CurrentPlace();

// Starts one of the suite's program files in place of this program (the
// DOS's StartProgram, handing on the frontend options with the key script
// position reached so far and nothing else).  Returns only on failure, with
// the DOS error (53 for a name that is no program of the suite).
dos::Error StartProgram(std::string_view name);

// Date and time of the DOS clock as the suite writes them: "2024-05-01",
// "13:45:07".
std::string Date();
std::string Time();

}  // namespace rt
