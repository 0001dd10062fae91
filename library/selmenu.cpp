// SELMENU: the one-key menu.
#include <string>

#include "library/detail/console.h"
#include "library/detail/texts.h"
#include "library/prompts.h"
#include "runtime/console.h"
#include "runtime/stop.h"
#include "runtime/strings.h"

namespace lib {

namespace {
constexpr char kCtrlC = 3;
constexpr char kReturn = 13;
constexpr char kCursorLeft[] = "\x1d";
constexpr int kNormal = 6;
constexpr int kHighlight = 14;
}  // namespace

std::string SELMENU(const std::string& keys, const std::string& dflt) {
  const std::string valid = rt::UCase(keys);
  std::string choice;
  {
    rt::StopTrap trap(detail::StopKeyHandler);
    rt::Print(detail::text::kSelectText, rt::kNoEnd);
    if (!dflt.empty()) {
      rt::Color(kHighlight);
      rt::Print(dflt, rt::kNoEnd);
      rt::Print(kCursorLeft, rt::kNoEnd);
      rt::Color(kNormal);
    }
    detail::KeyReader reader;
    for (;;) {
      const detail::OneKey k = reader.Next();
      if (!k.is_char()) {  // a special key or a double-byte character: invalid
        rt::Beep();
        continue;
      }
      const char c = static_cast<char>(k.key.Upper().ch());
      if (static_cast<unsigned char>(c) > 31) {
        rt::Print(std::string(1, c), rt::kNoEnd);
        rt::Print(kCursorLeft, rt::kNoEnd);
      }
      if (c == kCtrlC) {
        rt::Print();
        ABORTASK();
        rt::Beep();  // then as any other invalid key
        continue;
      }
      if (static_cast<unsigned char>(c) > 31 && detail::HasChar(valid, c)) {
        choice.assign(1, c);
        break;
      }
      if (c == kReturn && !dflt.empty()) {
        choice = rt::UCase(dflt.substr(0, rt::CharLen(dflt, 0)));
        rt::Print(choice, rt::kNoEnd);
        break;
      }
      rt::Beep();
    }
  }
  rt::Print();
  return choice;
}

}  // namespace lib
