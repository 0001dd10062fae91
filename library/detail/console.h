// Helpers shared by the console questions, the guarded open, the listing and
// the file-name dialogues.  Internal: the procedures of prompts.h, files.h
// and dialogs.h are the interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/input.h"
#include "runtime/strings.h"

namespace lib::detail {

// One key of a one-key read.  A double-byte character typed at a one-key
// question arrives as two character keys; the reader takes both as one key
// (double_byte), so its trail byte (often a letter: "ア" is 83h 41h) never
// counts as a key of its own.  Special keys stay special (HELP is never "O").
struct OneKey {
  rt::Key key = rt::Key::Char(0);
  bool double_byte = false;
  // The single-byte character key c (a..z compared in upper case when upper).
  bool Is(char c) const { return !double_byte && key.Is(c); }
  // A single-byte character key (not special, not half of a double-byte one).
  bool is_char() const { return !double_byte && key.is_char(); }
};

// Reads the keys of one question.  A key that followed a lone lead byte is
// kept for the next Next(), so nothing typed is lost.  (anykey.cpp)
class KeyReader {
 public:
  OneKey Next();

 private:
  std::optional<rt::Key> pending_;
};

// Blanks the cursor's row from column 1 up to and including the cursor's
// column and puts the cursor in column 1.  (anykey.cpp)
void BlankToCursor();

// The STOP-key handler of ANYKEY, YESNO and SELMENU: an empty line and the
// stop question; the interrupted wait goes on when it returns.  (anykey.cpp)
void StopKeyHandler();
// What closing the window does at a wait where STOP is not trapped (a
// screen's key wait, a typed prompt, work): the stop question on the line
// below the cursor (on the cursor's line at the foot of the text window,
// so that nothing scrolls), and after No the text screen exactly as it was
// before.  (anykey.cpp)
void CloseKeyHandler();

// Positions of the single-byte character c in s, walking characters (a trail
// byte 5Ch of a kanji is no "\"); npos when absent.
inline std::size_t FindChar(std::string_view s, char c, std::size_t from = 0) {
  for (std::size_t i = from; i < s.size();) {
    const std::size_t n = rt::CharLen(s, i);
    if (n == 1 && s[i] == c) return i;
    i += n;
  }
  return std::string_view::npos;
}
inline std::size_t FindLastChar(std::string_view s, char c) {
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = rt::CharLen(s, i);
    if (n == 1 && s[i] == c) last = i;
    i += n;
  }
  return last;
}
inline bool HasChar(std::string_view s, char c) { return FindChar(s, c) != std::string_view::npos; }
// Whether the last character of s is the single-byte c.
inline bool EndsWithChar(std::string_view s, char c) {
  return !s.empty() && FindLastChar(s, c) == s.size() - 1;
}
// s consists of exactly one character.
inline bool OneCharacter(std::string_view s) { return !s.empty() && rt::CharLen(s, 0) == s.size(); }

// The drive key of the recovery menus: prints prompt, reads keys without echo
// until one of A to Z (a to z taken in upper case) arrives, prints it and
// ends the line.  Other keys are ignored without a beep.  (opnfile.cpp)
char ReadDriveLetter(std::string_view prompt);
// name on drive letter: its drive letter replaced, or "X:" put in front of a
// name that names no drive.  (opnfile.cpp)
std::string OnDrive(std::string_view name, char letter);
// The [S] choice of the recovery menus: asks for a command and runs it
// through the command processor; refused with a message in a headless run.
// (opnfile.cpp)
void DosCommand();

// The recovery handler of the listing: message and menu for a listing error;
// false when the user gave up with [I], true to list again.  Errors it does
// not handle end the program (the run-time error is raised).  (dir.cpp)
bool DIRRECOVER(int code);

// Free bytes of the path's drive in 64 bits, -1 for a bad drive.  (dskspac.cpp)
std::int64_t FreeBytes(std::string_view path);

// INPUTFN's completion of an answer with the default drive, directory (with
// its trailing "\") and extension.  (inputfn.cpp)
std::string CompleteName(std::string a, std::string_view drive, std::string_view dir,
                         std::string_view extension);
// directory with a "\" added when it is not empty and does not end in one.
inline std::string WithBackslash(std::string_view directory) {
  std::string d(directory);
  if (!d.empty() && !EndsWithChar(d, '\\')) d += '\\';
  return d;
}

// Module state back to the start of a run (tests): OPNFILE, DIR, TEMPIO,
// OPNREAD and OPNWRIT.
void ResetOpnfile();
void ResetDir();
void ResetTempio();
void ResetOpnread();
void ResetOpnwrit();
inline void ResetFileModules() {
  ResetOpnfile();
  ResetDir();
  ResetTempio();
  ResetOpnread();
  ResetOpnwrit();
}

}  // namespace lib::detail
