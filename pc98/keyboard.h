// The keyboard of the machine: a queue of key events as the programs read them.
//
// A key event is one of
//   - a character byte (ANK, a Shift-JIS byte of a typed kanji, or a control
//     character: 3 CTRL+C, 8 CTRL+H/BS, 9 TAB, 13 RETURN, 26 CTRL+Z, 27 ESC);
//   - a special key with its code (the programs read it as NUL followed by the
//     code, but it stays ONE event here): see namespace keycode;
//   - the STOP key, which is not a character at all; the window's close
//     button is a STOP event of its own kind (KeyEvent::Close), so that the
//     programs can ask their stop question wherever they wait.
// Function-key texts are not expanded here: a function key arrives as the
// special key 59..68; line input types its text (TextScreen::KeyText).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace pc98 {

namespace keycode {
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kF1 = 59;  // f1..f10 are 59..68
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kShiftF1 = 84;  // shift+f1..f10 are 84..93
inline constexpr std::uint8_t kShiftF2 = 85;
inline constexpr std::uint8_t kRollUp = 81;
inline constexpr std::uint8_t kRollDown = 73;
inline constexpr std::uint8_t kHelp = 79;
}  // namespace keycode

struct KeyEvent {
  enum class Kind : std::uint8_t { kChar, kSpecial, kStop };
  Kind kind = Kind::kChar;
  std::uint8_t code = 0;  // the byte (kChar) or the key code (kSpecial); 0 for kStop

  static constexpr KeyEvent Char(std::uint8_t c) { return {Kind::kChar, c}; }
  static constexpr KeyEvent Special(std::uint8_t c) { return {Kind::kSpecial, c}; }
  static constexpr KeyEvent Stop() { return {Kind::kStop, 0}; }
  // The window's close button: a STOP (is_stop) that says where it came from.
  static constexpr KeyEvent Close() { return {Kind::kStop, 1}; }
  bool is_char() const { return kind == Kind::kChar; }
  bool is_special() const { return kind == Kind::kSpecial; }
  bool is_stop() const { return kind == Kind::kStop; }
  bool is_close() const { return kind == Kind::kStop && code == 1; }
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// First in, first out.  Holds at most kCapacity events; a key pressed while
// the queue is full is dropped (Push returns false), as a full type-ahead
// buffer drops keys.
class Keyboard {
 public:
  static constexpr std::size_t kCapacity = 256;

  bool Push(KeyEvent e);
  std::optional<KeyEvent> Pop();
  // Removes the earliest STOP event from the queue, wherever it stands, and
  // says whether there was one.  The break check of the runtime calls it
  // between statements; the key events around it stay in order.
  bool TakeStop();
  // The same, giving the event taken (a STOP or a close).
  std::optional<KeyEvent> TakeStopEvent();
  // Whether e is in the queue (not yet read).
  bool Contains(KeyEvent e) const;
  bool empty() const { return q_.empty(); }
  std::size_t size() const { return q_.size(); }
  void Clear() { q_.clear(); }

 private:
  std::deque<KeyEvent> q_;
};

}  // namespace pc98
