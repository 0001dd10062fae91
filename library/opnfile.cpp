// OPNFILE: the guarded open of every file a user names, with its file-error
// recovery menu (OPNRECOVER), and OPNDIR, the listing in place of an open.
//
// An open of a name goes through attempts; a file error of an attempt is
// caught, its message and the recovery menu shown, and the user's choice
// decides what comes next:
//   [C] another name ("C" back)   [D] another drive, tried again
//   [X] another disk, tried again [F] a listing of a path ("F" back)
//   [S] a command, menu again     [I] ignore ("I" back)
//   [Q] the stop question, menu again
//   [O] (only for an existing file where a new one is required) overwrite.
// The attempts run in loops: a choice is cleared before every attempt, so an
// attempt that succeeds or fails silently never acts on an earlier answer.
#include <string>

#include "library/detail/console.h"
#include "library/detail/texts.h"
#include "library/files.h"
#include "library/prompts.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/input.h"
#include "runtime/run.h"
#include "runtime/strings.h"

namespace lib {

namespace {

namespace t = detail::text;

constexpr int kNotFound = 53;
constexpr int kExists = 100;  // raised here: a new file was required and the name exists
constexpr char kNoChoice = ' ';

// State of the module, shared by every open of the run.
struct State {
  std::string work;      // the name being opened (the menu may change its drive or replace it)
  int last_error = 0;    // of the last failed attempt, 0 before each attempt
  bool must_be_new = false;
  bool staged = false;  // an output data file ("BN"): written beside its name, put in place when whole
  char last_choice = kNoChoice;  // the answer of the last recovery menu
};
State g;

// The open kinds of the mode letters.
bool KindOf(char letter, dos::OpenMode& mode) {
  switch (letter) {
    case 'I': mode = dos::OpenMode::kInput; return true;
    case 'O': mode = dos::OpenMode::kOutput; return true;
    case 'B': mode = dos::OpenMode::kBinary; return true;
    case 'A': mode = dos::OpenMode::kAppend; return true;
    case 'R': mode = dos::OpenMode::kRandom; return true;
    default: return false;
  }
}

// The message of a file error, "" for one the recovery does not handle.
std::string Message(int code) {
  switch (code) {
    case 52: case 64: case 76: return rt::WithName(t::kBadName, g.work);
    case 75: return rt::WithName(t::kBadNameOrProtected, g.work);
    case 53: return rt::WithName(t::kNotFound, g.work);
    case 54: return t::kBadMode;
    case 55: return rt::WithName(t::kAlreadyOpen, g.work);
    case 67: return t::kTooMany;
    case 68: case 71: return t::kNotReady;
    case 70: return rt::WithName(t::kProtected, g.work);
    case 72: return t::kMediaError;
    case kExists: return rt::WithName(t::kExists, g.work);
    default: return {};
  }
}

// OPNRECOVER: the recovery handler of a failed attempt.  Records the error,
// shows its message and the menu and stores the answer as the last choice;
// [S] and [Q] show the menu again.  An error it does not know ends the
// program with the error report.
void OPNRECOVER(int code) {
  g.last_error = code;
  // Not found while a new file is required: the probe found the name free.
  if (code == kNotFound && g.must_be_new) return;
  const std::string message = Message(code);
  if (message.empty()) throw rt::RuntimeError(code, "OPNFILE");
  rt::HandlingError handling(code);
  rt::Print(message);
  for (;;) {
    rt::Beep();
    rt::Print(t::kOpenMenu1);
    if (code == kExists) rt::Print(t::kOpenMenuO, rt::kNoEnd);
    rt::Print(t::kOpenMenuF);
    rt::Print(t::kMenuSIQ);
    const std::string choice = SELMENU(code == kExists ? "CDXFSIQO" : "CDXFSIQ", "");
    g.last_choice = choice[0];
    switch (g.last_choice) {
      case 'D':
        g.work = detail::OnDrive(g.work, detail::ReadDriveLetter(t::kOpenDrive));
        return;
      case 'X':
        WAITREADY();
        return;
      case 'F':
        g.work = rt::InputItem(t::kPathPrompt);
        return;
      case 'S':
        detail::DosCommand();
        continue;
      case 'Q':
        ABORTASK();
        continue;
      default:  // C, I, O
        return;
    }
  }
}

// One attempt: opens the working name on the channel (an output file is
// opened, closed and, when that went well, opened again).  True when it is
// open; a failure went through the recovery handler.
bool Attempt(dos::OpenMode mode, int channel) {
  g.last_error = 0;
  g.last_choice = kNoChoice;
  int code = 0;
  try {
    if (g.staged && mode == dos::OpenMode::kBinary)
      rt::OpenStaged(g.work, channel);
    else
      rt::Open(g.work, mode, channel);
    if (mode == dos::OpenMode::kOutput) {
      rt::Close(channel);
      rt::Open(g.work, mode, channel);
    }
  } catch (const rt::RuntimeError& e) {
    code = e.code();
  }
  if (code != 0) {
    rt::Close(channel);
    OPNRECOVER(code);
  }
  return g.last_error == 0;
}

// What an open hands back, and whether it is over.
struct Outcome {
  bool done = false;
  std::string mode;
};

// The attempts of one kind until the file is open ("") or the user chose
// otherwise.  restart: set when a must-be-new open needs its probe again.
Outcome OpenLoop(dos::OpenMode mode, int channel, bool* restart = nullptr) {
  for (;;) {
    if (Attempt(mode, channel)) return {true, ""};
    switch (g.last_choice) {
      case 'D':
      case 'X':
        if (restart != nullptr && g.must_be_new) {
          *restart = true;
          return {false, ""};
        }
        continue;
      case 'F':
        return {true, OPNDIR(g.work)};
      case 'I':
        return {true, "I"};
      default:  // C
        return {true, "C"};
    }
  }
}

// Whether the drive of the working name holds need bytes beside the old
// file, which stays until the new one is complete.
bool RoomForOverwrite(std::int64_t need) {
  if (need < 0) return true;
  const std::int64_t free = detail::FreeBytes(g.work);
  if (free < 0) return false;
  return free > need;
}

// The probe of a must-be-new open: done with the mode to hand back, or not
// done when the file is to be created.
Outcome Probe(int channel, std::int64_t need) {
  for (;;) {
    g.last_error = 0;
    g.last_choice = kNoChoice;
    int code = 0;
    try {
      rt::Open(g.work, dos::OpenMode::kInput, channel);
      rt::Close(channel);
    } catch (const rt::RuntimeError& e) {
      code = e.code();
    }
    if (code != 0) {
      rt::Close(channel);
      OPNRECOVER(code);
      if (g.last_error == kNotFound) return {false, ""};
    } else {
      OPNRECOVER(kExists);
      rt::Close(channel);
      if (g.last_choice == 'O') {
        if (!RoomForOverwrite(need)) {
          rt::Beep();
          rt::Print({t::kNoSpace, static_cast<long>(need), t::kNeedBytes});
          return {true, "C"};
        }
        g.must_be_new = false;
        // A staged output replaces the old file only once it is whole;
        // any other overwrite empties it now.
        if (g.staged) return {false, ""};
        const Outcome emptied = OpenLoop(dos::OpenMode::kOutput, channel);
        if (!emptied.mode.empty()) return emptied;
        rt::Close(channel);
        return {false, ""};
      }
    }
    switch (g.last_choice) {
      case 'I':
      case 'C':
        return {true, std::string(1, g.last_choice)};
      case 'F':
        return {true, OPNDIR(g.work)};
      case 'D':
      case 'X':
        continue;
      default:
        return {false, ""};
    }
  }
}

}  // namespace

namespace detail {

void ResetOpnfile() { g = State{}; }

char ReadDriveLetter(std::string_view prompt) {
  rt::Print(prompt, rt::kNoEnd);
  KeyReader keys;
  for (;;) {
    const OneKey k = keys.Next();
    if (!k.is_char()) continue;
    const std::uint8_t c = k.key.Upper().ch();
    if (c >= 'A' && c <= 'Z') {
      rt::Print(std::string(1, static_cast<char>(c)));
      return static_cast<char>(c);
    }
  }
}

std::string OnDrive(std::string_view name, char letter) {
  // Only a leading "X:" is a drive; a name without one gets the new drive in
  // front rather than losing its first character.
  const bool has_drive = name.size() >= 2 && name[1] == ':' && rt::CharLen(name, 0) == 1;
  return std::string(1, letter) + ":" + std::string(name.substr(has_drive ? 2 : 0));
}

void DosCommand() {
  if (rt::Headless()) {
    // Nobody could see or answer the command processor.
    rt::Print(t::kNoCommandHeadless);
    return;
  }
  // Only what the user types here reaches the command processor.
  const std::string command = rt::RTrim(rt::InputItem(t::kCommandPrompt));
  if (command.empty()) rt::Print(t::kExitHint);
  pc98::TextScreen& screen = rt::Machine().text();
  const pc98::TextScreen saved = screen;
  const dos::Result<int> status = rt::Dos().RunCommand(command);
  screen = saved;
  if (!status) rt::Print(t::kNoCommand);
}

}  // namespace detail

std::string OPNDIR(std::string& spec) {
  if (DIRLIST(g.work) != 0) return "C";
  spec = g.work;
  return "F";
}

void OPNFILE(std::string& name, std::string& mode, std::int16_t channel) { OPNFILE(name, mode, channel, -1); }

void OPNFILE(std::string& name, std::string& mode, std::int16_t channel, std::int32_t need) {
  rt::Place here("OPNFILE");
  g.work = name;
  if (detail::HasChar(g.work, '*') || detail::HasChar(g.work, '?')) {
    mode = OPNDIR(name);
    return;
  }
  const std::string letters = rt::UCase(rt::LTrim(mode));
  const char letter = letters.empty() ? ' ' : letters[0];
  dos::OpenMode kind;
  if (!KindOf(letter, kind)) {
    mode = "";
    return;
  }
  const bool has_n = detail::HasChar(letters, 'N');
  const bool has_o = detail::HasChar(letters, 'O');
  const bool records = letter == 'B' || letter == 'R';
  g.must_be_new = has_n && (records || letter == 'O');
  g.staged = letter == 'B' && has_n;
  const bool must_exist = records && !has_n && has_o;

  if (must_exist) {
    g.must_be_new = false;
    const Outcome r = OpenLoop(dos::OpenMode::kInput, channel);
    if (!r.mode.empty()) {
      mode = r.mode;
      return;
    }
    rt::Close(channel);
  }
  bool reprobed = false;  // after [D] or [X] the name handed back is the working name
  for (;;) {
    if (g.must_be_new) {
      const Outcome p = Probe(channel, need);
      if (p.done) {
        mode = p.mode;
        if (reprobed) name = g.work;
        return;
      }
    }
    bool restart = false;
    const Outcome r = OpenLoop(kind, channel, &restart);
    if (restart) {
      reprobed = true;
      continue;
    }
    mode = r.mode;
    if (r.mode.empty() || reprobed) name = g.work;
    return;
  }
}

}  // namespace lib
