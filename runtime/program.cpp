// Program start and end: the main wrapper, program end, the fatal report.
#include "runtime/program.h"

#include <algorithm>
#include <csignal>
#include <exception>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "dos/config.h"
#include "dos/dos.h"
#include "pc98/frontend/headless.h"
#include "pc98/frontend/options.h"
#include "pc98/frontend/session.h"
#include "pc98/sjistext.h"
#include "runtime/detail/state.h"
#include "runtime/run.h"
#include "runtime/stop.h"

namespace rt {

using pc98::literals::operator""_sj;

namespace {

// The fatal error report.
constexpr std::string_view kFatalText = "実行時エラーが発生しました。"_sj;
constexpr std::string_view kPlaceText = "発生箇所 : "_sj;
constexpr std::string_view kUnknownPlace = "不明"_sj;

constexpr int kOutOfMemory = 7;
constexpr int kIllegalCall = 5;

// The temporary files of the running program (DOS names).
std::vector<std::string>& TempFiles() {
  static std::vector<std::string> names;
  return names;
}

// After a fatal report: the temporary files go as at the normal end; what
// cannot be deleted now is told on standard error (the next start reports
// and removes it).
void DeleteTempFiles(detail::RunState& r, std::string_view name, std::ostream& err) {
  for (const std::string& t : TempFiles()) {
    const dos::Result<dos::Existence> e = r.dos->Exists(t);
    if (!e || *e != dos::Existence::kFile) continue;
    if (const dos::Error d = r.dos->Delete(t); d != dos::Error::kNone)
      err << name << ": temporary file left: error " << dos::Code(d) << " (" << dos::Describe(d) << ")\n";
  }
  TempFiles().clear();
}

// Closes what the program left open; a failure can only be told on
// standard error now.
void CloseQuietly(detail::RunState& r, std::string_view name, std::ostream& err) {
  for (auto& slot : r.channels) {
    if (!slot) continue;
    std::unique_ptr<detail::Channel> ch = std::move(slot);
    if (const dos::Error e = ch->file.Close(); e != dos::Error::kNone)
      err << name << ": closing a file at the end: error " << dos::Code(e) << " (" << dos::Describe(e) << ")\n";
  }
}

void ShowFatal(int code, const std::string& place) {
  detail::ConsoleFreshLine();
  detail::ConsoleWrite(FatalMessage(code));
  detail::ConsoleLineEnd();
  detail::ConsoleWrite(FatalPlace(place));
  detail::ConsoleLineEnd();
  detail::ConsoleWrite(kAnyKeyPrompt);
  (void)detail::Run().machine->WaitKey();  // any key, STOP included
  detail::ConsoleLineEnd();
  detail::Run().end_seen = true;
}

}  // namespace

std::string FatalMessage(int code) { return std::string(kFatalText) + " (ERR=" + std::to_string(code) + ")"; }

std::string FatalPlace(std::string_view place) {
  return std::string(kPlaceText) + std::string(place.empty() ? kUnknownPlace : place);
}

[[noreturn]] void EndProgram() { throw ProgramEnd{0}; }

void TempFile(std::string_view name) {
  auto& names = TempFiles();
  if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

void DeleteTempFiles() {
  std::ostringstream ignored;  // what cannot be deleted the next start reports
  DeleteTempFiles(detail::Run(), "", ignored);
}

void ForgetTempFile(std::string_view name) {
  auto& names = TempFiles();
  names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

int RunProgram(std::string_view name, const std::function<void()>& body, std::ostream& err) {
  detail::RunState& r = detail::Run();
  int exit_code = 0;
  bool fatal = false;
  int code = 0;
  std::string place;
  r.error_place.clear();
  try {
    body();
  } catch (const ProgramEnd& e) {
    exit_code = e.exit_code;
  } catch (const pc98::ScriptExhausted& e) {
    err << e.message() << "\n";
    CloseQuietly(r, name, err);
    return pc98::kExitScriptExhausted;
  } catch (const RuntimeError& e) {
    fatal = true;
    code = e.code();
    place = e.where().empty() ? r.error_place : e.where();
  } catch (const std::bad_alloc&) {
    fatal = true;
    code = kOutOfMemory;
    place = r.error_place;
  } catch (const std::exception&) {
    // A machine or library call refused its arguments: the language's
    // illegal function call, at the innermost place it passed through.
    fatal = true;
    code = kIllegalCall;
    place = r.error_place.empty() ? CurrentPlace() : r.error_place;
  }
  if (fatal) {
    err << name << ": run-time error " << code << (place.empty() ? std::string() : " in " + place) << "\n";
    r.stop_armed = false;
    try {
      ShowFatal(code, place);
    } catch (const pc98::ScriptExhausted& e) {
      err << e.message() << "\n";
      CloseQuietly(r, name, err);
      DeleteTempFiles(r, name, err);
      return pc98::kExitScriptExhausted;
    }
  }
  CloseQuietly(r, name, err);
  if (fatal) DeleteTempFiles(r, name, err);
  TempFiles().clear();
  // A window keeps the last screen until a key or a second close, unless
  // the end has just waited for its key (the break, the fatal report).
  if (r.session) r.session->Finish(!r.end_seen);
  return exit_code;
}

int Main(std::string_view name, int argc, char** argv, const std::function<void()>& body) {
  const std::string prog(name);
  // A write past the host's file-size limit is a full disk (61) for the
  // program, never a signal that ends it.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  try {
    pc98::FrontendOptions opts = pc98::TakeFrontendOptions(args);
    const dos::Config config = dos::LoadConfig();
    for (const std::string& w : config.warnings) std::cerr << prog << ": " << w << "\n";
    dos::Dos dos(config);
    pc98::Session session(std::move(opts), {}, prog);
    RunScope run(session.machine(), dos, &session, args);
    return RunProgram(name, body, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << prog << ": " << e.what() << "\n";
    return 2;
  }
}

}  // namespace rt
