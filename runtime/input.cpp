// Keyboard input: one-key reads, the poll, and the line editor under every
// line input.
#include "runtime/input.h"

#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "pc98/sjis.h"
#include "runtime/detail/state.h"
#include "runtime/error.h"
#include "runtime/items.h"
#include "runtime/strings.h"

namespace rt {

std::uint8_t Key::ch() const {
  if (!is_char()) throw std::logic_error("rt::Key::ch() of a special key");
  return code_;
}

std::uint8_t Key::code() const {
  if (!is_special()) throw std::logic_error("rt::Key::code() of a character key");
  return code_;
}

Key Key::Upper() const {
  if (is_char() && code_ >= 'a' && code_ <= 'z') return Char(static_cast<std::uint8_t>(code_ - 'a' + 'A'));
  return *this;
}

std::string Key::Text() const {
  if (is_char()) return std::string(1, static_cast<char>(code_));
  return std::string{'\0', static_cast<char>(code_)};
}

namespace {

Key FromEvent(const pc98::KeyEvent& e) {
  return e.is_special() ? Key::Special(e.code) : Key::Char(e.code);
}

// The line editor.  Each character typed is echoed through the console and
// its cells remembered, so BS can blank exactly the cells it took (a
// double-byte character two, wherever the console put it) even after the
// line wrapped or the window scrolled.
class LineEditor {
 public:
  LineEditor() : m_(*detail::Run().machine), t_(m_.text()) {}

  std::string Edit() {
    const bool was_visible = t_.cursor_visible();
    t_.SetCursorVisible(true);
    try {
      while (!done_) {
        const pc98::KeyEvent e = detail::NextKey();
        if (e.is_special()) {
          if (e.code >= pc98::keycode::kF1 && e.code <= pc98::keycode::kF10) {
            const std::string text = t_.KeyText(e.code - pc98::keycode::kF1 + 1);
            for (char c : text) {
              Type(static_cast<std::uint8_t>(c));
              if (done_) break;
            }
          }
          continue;
        }
        Type(e.code);
      }
    } catch (...) {
      t_.SetCursorVisible(was_visible);
      throw;
    }
    t_.SetCursorVisible(was_visible);
    return line_;
  }

 private:
  struct Echoed {
    int row, col;
    std::size_t offset, width;
  };

  void Type(std::uint8_t b) {
    if (lead_ >= 0) {
      const auto lead = static_cast<std::uint8_t>(lead_);
      lead_ = -1;
      if (pc98::IsTrailByte(b)) {
        Add(std::string{static_cast<char>(lead), static_cast<char>(b)});
        return;
      }
      m_.Beep();  // a lead byte alone is no character
    }
    if (b == '\r') {
      done_ = true;
    } else if (b == 0x08) {
      Erase();
    } else if (b < 0x20 || b == 0x7F) {
      // other control keys do nothing here
    } else if (IsLeadByte(b)) {
      lead_ = b;
    } else {
      Add(std::string(1, static_cast<char>(b)));
    }
  }

  void Add(const std::string& ch) {
    if (line_.size() + ch.size() > kMaxLine) {
      m_.Beep();
      return;
    }
    const pc98::TextScreen::Pos before = t_.cursor();
    const bool wrap_before = t_.wrap_pending();
    m_.Print(ch);
    const pc98::TextScreen::Pos after = t_.cursor();
    const int width = static_cast<int>(ch.size());
    const int last_col = t_.wrap_pending() ? pc98::TextScreen::kCols : after.col - 1;
    Echoed e{after.row, last_col - width + 1, line_.size(), ch.size()};
    // The character went to the next line; on the window's bottom row that
    // scrolled everything typed before up one row.
    const bool new_line = wrap_before || (width == 2 && before.col == pc98::TextScreen::kCols);
    if (new_line && e.row == before.row)
      for (Echoed& p : echoed_) --p.row;
    echoed_.push_back(e);
    line_ += ch;
  }

  static bool OnScreen(int row) { return row >= 1 && row <= pc98::TextScreen::kRows; }

  void Erase() {
    if (echoed_.empty()) return;
    const Echoed e = echoed_.back();
    echoed_.pop_back();
    line_.resize(e.offset);
    if (OnScreen(e.row)) {
      t_.Locate(e.row, e.col);
      m_.Print(std::string(e.width, ' '));
      t_.Locate(e.row, e.col);
    }
    // Echo the character before again, so the cursor stands exactly as it
    // did after it (a wrap pending after column 80 included).
    if (!echoed_.empty()) {
      const Echoed& p = echoed_.back();
      if (OnScreen(p.row)) {
        t_.Locate(p.row, p.col);
        m_.Print(std::string_view(line_).substr(p.offset, p.width));
      }
    }
  }

  pc98::Machine& m_;
  pc98::TextScreen& t_;
  std::string line_;
  std::vector<Echoed> echoed_;
  int lead_ = -1;
  bool done_ = false;
};

std::string EditLine(std::string_view prompt, bool end_line) {
  detail::Enter();
  detail::ConsoleWrite(prompt);
  std::string line = LineEditor().Edit();
  if (end_line) detail::ConsoleLineEnd();
  return line;
}

void Redo() {
  detail::ConsoleWrite(kRedo);
  detail::ConsoleLineEnd();
}

// A number answer: nullopt when it is not one.
std::optional<double> NumberAnswer(const std::string& line) {
  const std::optional<std::string> item = OneItem(line);
  if (!item) return std::nullopt;
  const std::string t = Trim(*item);
  if (t.empty()) return 0.0;
  if (NumberPrefix(t) != t.size()) return std::nullopt;
  return Val(t);
}

}  // namespace

Key GetKey() { return FromEvent(detail::NextKey()); }

std::optional<Key> InKey() {
  detail::Enter();
  detail::RunState& r = detail::Run();
  const std::optional<pc98::KeyEvent> e = r.machine->PollKey();
  if (!e) return std::nullopt;
  if (e->is_stop()) {
    detail::OnStop(r, e->is_close());
    return std::nullopt;
  }
  return FromEvent(*e);
}

std::chrono::milliseconds Hold(std::chrono::milliseconds time) {
  // No Enter(): a STOP or a close comes back as a waiting key and is acted
  // on by the poll after the hold, where the program expects it.
  return detail::Run().machine->Hold(time);
}

std::string LineInput(std::string_view prompt) { return EditLine(prompt, true); }

std::string InputItem(std::string_view prompt) {
  for (;;) {
    const std::string line = EditLine(prompt, true);
    if (std::optional<std::string> item = OneItem(line)) return *item;
    Redo();
  }
}

double InputNumber(std::string_view prompt) {
  for (;;) {
    if (const std::optional<double> v = NumberAnswer(EditLine(prompt, true))) return *v;
    Redo();
  }
}

float InputSingle(std::string_view prompt) {
  for (;;) {
    const std::optional<double> v = NumberAnswer(EditLine(prompt, true));
    if (v && std::fabs(*v) <= static_cast<double>(FLT_MAX)) return static_cast<float>(*v);
    Redo();
  }
}

std::int16_t InputInt16(std::string_view prompt) {
  for (;;) {
    if (const std::optional<double> v = NumberAnswer(EditLine(prompt, true))) {
      try {
        return CInt16(*v);
      } catch (const RuntimeError&) {
        // overflow: asked again
      }
    }
    Redo();
  }
}

std::string InputFirstChar(std::string_view prompt) {
  const std::string line = EditLine(prompt, false);
  return line.substr(0, CharLen(line, 0));
}

}  // namespace rt
