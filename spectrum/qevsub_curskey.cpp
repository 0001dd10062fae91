// QEVSUB: CURSKEY, the graph-cursor key loop.
#include "spectrum/qevsub_curskey.h"

#include "library/prompts.h"
#include "pc98/keyboard.h"
#include "runtime/console.h"
#include "runtime/input.h"

namespace spectrum {

namespace {
constexpr char kCtrlC = 3;
constexpr int kStatusColour = 2;
constexpr int kQuestionColour = 7;
}  // namespace

std::string CURSKEY(std::int16_t& pos, std::int16_t first, std::int16_t last, const std::string& keys,
                    const std::string& xkeys, const std::string& help, std::int16_t row,
                    CursorProc cursor) {
  for (;;) {
    const rt::Key key = rt::GetKey().Upper();
    int to = pos;
    bool moved = key.is_char();
    if (moved) {
      switch (key.ch()) {
        case '1': to = pos - 1; break;
        case '3': to = pos + 1; break;
        case '4': to = pos - 10; break;
        case '6': to = pos + 10; break;
        case '7': to = pos - 50; break;
        case '9': to = pos + 50; break;
        case 'H': to = first; break;
        case 'Z': to = last; break;
        default: moved = false; break;
      }
    }
    if (moved) {
      if (to < first) to = first;
      if (to > last) to = last;
      pos = static_cast<std::int16_t>(to);
      cursor(pos);
      continue;
    }
    if (key.IsSpecial(pc98::keycode::kHelp)) {
      lib::CURHELP(help, row);
      continue;
    }
    if (key.Is('Q')) return key.Text();
    if (key.Is(kCtrlC)) {
      rt::Color(kQuestionColour);
      rt::Locate(row, 1);
      lib::ABORTASK();
      rt::Color(kStatusColour);
      continue;
    }
    if (key.is_special()) {
      if (xkeys.find(static_cast<char>(key.code())) != std::string::npos) return key.Text();
    } else if (key.ch() != 0 && keys.find(static_cast<char>(key.ch())) != std::string::npos) {
      return key.Text();
    }
    rt::Beep();
  }
}

}  // namespace spectrum
