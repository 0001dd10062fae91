// Program start and end: the main wrapper every program of the suite calls,
// program end, and the fatal run-time error report.
//
//   int main(int argc, char** argv) {
//     return rt::Main("KORU", argc, argv, [] { koru::Run(); });
//   }
//
// Main: takes the frontend options out of the arguments (pc98/frontend/
// options.h), loads the DOS configuration (dos/config.h; its warnings go to
// standard error as "NAME: warning"), creates the DOS and the frontend
// session, hands the DOS the frontend options and the command tail (the
// remaining arguments), installs the run (run.h) and runs the body.  Then:
//   - the body returns or throws rt::ProgramEnd: every channel is closed,
//     the last pictures are written, exit code 0;
//   - the key script runs out while the program waits for a key
//     (pc98::ScriptExhausted): its message on standard error, exit code 3;
//   - an rt::RuntimeError nobody handled: the fatal report (below), then as
//     at program end, exit code 0; std::bad_alloc is reported as error 7
//     (out of memory), any other exception of the program (an argument no
//     statement takes) as error 5 (illegal function call); after the report
//     the temporary files the program named with rt::TempFile are deleted,
//     as its normal end would;
//   - a bad frontend option, an unreadable key script or a missing font
//     before the program starts: the message on standard error, exit code 2.
//
// The fatal report, on the text screen (Shift-JIS), starting on a new line:
//   実行時エラーが発生しました。 (ERR=62)
//   発生箇所 : READPHP                  (the error's place; 不明 when none)
//   何かキーを押してください             (and a wait for any key)
// and on standard error "NAME: run-time error 62 in READPHP".
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "runtime/error.h"

namespace rt {

int Main(std::string_view name, int argc, char** argv, const std::function<void()>& body);

// A temporary file of the program (a DOS name), deleted after a fatal
// report, as the program's normal end deletes it; a name already named is
// kept once.  ForgetTempFile drops it again (the program removed it itself).
void TempFile(std::string_view name);
void ForgetTempFile(std::string_view name);
// Deletes the temporary files named with TempFile that exist, without a
// message, and forgets them all: for a program that hands over to another
// one, which would otherwise find them as leftovers.  Their channels must be
// closed.
void DeleteTempFiles();

// END: ends the program (throws rt::ProgramEnd).
[[noreturn]] void EndProgram();

// The part of Main after the run is installed: runs body and turns its end
// into the exit code as described above; standard-error messages go to err,
// prefixed with name.  Tests call it on a headless run.
int RunProgram(std::string_view name, const std::function<void()>& body, std::ostream& err);

// The report's lines (Shift-JIS, without line ends) for an error; place is
// the error's where() or, when that is empty, the place it passed through.
std::string FatalMessage(int code);
std::string FatalPlace(std::string_view place);

}  // namespace rt
