// ANYKEY: the any-key wait, the yes/no question, the stop question, the
// suite's termination after a stop, and the STOP-key handler of the waits.
#include <string>

#include "library/detail/console.h"
#include "library/detail/texts.h"
#include "library/files.h"
#include "library/prompts.h"
#include "pc98/textscreen.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/input.h"
#include "runtime/program.h"
#include "runtime/run.h"
#include "runtime/stop.h"
#include "runtime/strings.h"

namespace lib {

namespace detail {

OneKey KeyReader::Next() {
  rt::Key k = pending_ ? *pending_ : rt::GetKey();
  pending_.reset();
  if (!k.is_char() || !rt::IsLeadByte(k.ch())) return {k, false};
  const rt::Key trail = rt::GetKey();
  if (trail.is_char()) {
    const char pair[2] = {static_cast<char>(k.ch()), static_cast<char>(trail.ch())};
    if (rt::CharLen(std::string_view(pair, 2), 0) == 2) return {k, true};
  }
  // A lead byte alone: no character; the key after it is read next.
  pending_ = trail;
  return {k, true};
}

void BlankToCursor() {
  const int row = rt::CsrLin();
  const int col = rt::Pos();
  rt::Locate(row, 1);
  rt::Print(std::string(static_cast<std::size_t>(col), ' '), rt::kNoEnd);
  rt::Locate(row, 1);
}

void StopKeyHandler() {
  rt::Print();
  ABORTASK();
}

void CloseKeyHandler() {
  // After No the whole text screen (cells, cursor, colour, text window)
  // comes back as it was, so that the text still lines up with the graphics
  // and a later print finds its rows.  The question stands on the line below
  // the cursor, or on the cursor's own line, blanked, at the foot of the
  // text window, which would scroll.
  pc98::TextScreen& screen = rt::Machine().text();
  const pc98::TextScreen before = screen;
  const int row = rt::CsrLin();
  if (row == screen.window_bottom()) {
    rt::Locate(row, 1);
    rt::Print(std::string(pc98::TextScreen::kCols, ' '), rt::kNoEnd);
    rt::Locate(row, 1);
  } else {
    rt::Print();
  }
  ABORTASK();
  screen = before;
}

}  // namespace detail

namespace {
constexpr char kCtrlC = 3;
}  // namespace

void ANYKEY() {
  detail::KeyReader keys;
  for (;;) {
    rt::StopTrap trap(detail::StopKeyHandler);
    rt::Print(rt::kAnyKeyPrompt, rt::kNoEnd);
    const detail::OneKey k = keys.Next();
    if (k.Is(kCtrlC)) {
      rt::Locate(rt::CsrLin(), 1);
      ABORTASK();
      continue;  // the trap is disarmed and armed again with the prompt
    }
    break;
  }
  detail::BlankToCursor();
}

void WAITREADY() {
  rt::Print(detail::text::kReadyText, rt::kNoEnd);
  ANYKEY();
}

std::int16_t YESNO(const std::string& message) {
  detail::KeyReader keys;
  for (;;) {
    rt::StopTrap trap(detail::StopKeyHandler);
    rt::Print(message + detail::text::kYesNoText, rt::kNoEnd);
    for (;;) {
      const detail::OneKey k = keys.Next();
      const rt::Key upper = k.key.Upper();
      if (k.is_char() && upper.Is('Y')) {
        rt::Print("Yes");
        return -1;
      }
      if (k.is_char() && upper.Is('N')) {
        rt::Print("No");
        return 0;
      }
      if (k.Is(kCtrlC)) {
        rt::Print();
        ABORTASK();
        break;  // the whole question again on the new line
      }
      rt::Beep();
    }
  }
}

void ABORTASK() {
  const std::string answer = rt::InputFirstChar(detail::text::kAbortQuestion);
  if (rt::UCase(answer) == "Y") ABORTRUN();
  detail::BlankToCursor();
}

void ABORTRUN() {
  rt::DisarmStop();
  rt::Beep();
  rt::Print();
  rt::Print(detail::text::kAbortText);
  rt::CloseAll();
  // The printer placeholder stays while a file error is being handled: the
  // next start removes it with its message.
  if (rt::Err() == 0) {
    const std::string placeholder = TEMPDIR() + detail::text::kPlaceholderName;
    // (a placeholder that cannot be deleted now is removed at the next start)
    if (FILEXIST(placeholder) == -1) (void)rt::Dos().Delete(placeholder);
  }
  rt::EndProgram();
}

}  // namespace lib
