// Keyboard input: single keys (no echo), the key poll, and the line input
// of the prompts through the line editor.
//
//   rt::Key k = rt::GetKey();                  // waits; no echo
//   if (k.Is('Y')) ...                         // a character key
//   if (k.IsSpecial(pc98::keycode::kHelp)) ... // HELP, never the letter "O"
//   std::string name = rt::InputItem(" ");     // one item, asked again if bad
//   std::string line = rt::LineInput("]  ");   // the whole line
//
// One-key reads.  A special key (function keys, cursor keys, ROLL UP/DOWN,
// HELP) comes back as one Key of kind special with its code; it never equals
// a character key, whatever its code (HELP is 79, the code of "O").
// Function-key texts are never typed into one-key reads.
//
// The line editor (every line input below).  Characters typed are echoed at
// the cursor, which is shown while the line is edited; BS (08h) removes the
// last character, a double-byte character whole; a function key types its
// text (rt::SetKey) as if each byte were typed (a CR in it ends the line);
// RETURN ends the line.  Other control keys, CTRL+C included, and special
// keys other than f1-f10 are ignored.  A line holds at most kMaxLine bytes:
// a key that does not fit beeps.  A lead byte not followed by a trail byte is
// dropped with a beep, so an answer is always whole Shift-JIS characters.
//
// The STOP key in any of these waits: see stop.h (trapped while armed, else
// the program ends with "*Break*").
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// A key as the programs read it: a character byte, or a special key with its
// code (pc98::keycode).  There is no conversion between the two.
class Key {
 public:
  enum class Kind : std::uint8_t { kChar, kSpecial };

  static constexpr Key Char(std::uint8_t c) { return Key(Kind::kChar, c); }
  static constexpr Key Special(std::uint8_t code) { return Key(Kind::kSpecial, code); }

  bool is_char() const { return kind_ == Kind::kChar; }
  bool is_special() const { return kind_ == Kind::kSpecial; }
  // The character byte (only for a character key: std::logic_error otherwise).
  std::uint8_t ch() const;
  // The key code (only for a special key: std::logic_error otherwise).
  std::uint8_t code() const;
  // True only for the character key c.
  bool Is(char c) const { return is_char() && code_ == static_cast<std::uint8_t>(c); }
  // True only for the special key with this code.
  bool IsSpecial(std::uint8_t code) const { return is_special() && code_ == code; }
  // Function key n (1-10): the special keys 59..68.
  bool IsFunctionKey(int n) const { return is_special() && n >= 1 && n <= 10 && code_ == 58 + n; }
  // The key with a..z in upper case (a special key unchanged).
  Key Upper() const;
  // The key text of the language: one byte for a character, NUL followed by
  // the code for a special key (so a special key's text is never one byte).
  std::string Text() const;

  friend bool operator==(const Key&, const Key&) = default;

 private:
  constexpr Key(Kind k, std::uint8_t c) : kind_(k), code_(c) {}
  Kind kind_;
  std::uint8_t code_;
};

// INPUT$(1): waits for one key, no echo.
Key GetKey();
// INKEY$: the next key if one is waiting, never waits.  (Headless, the key
// script is read only by waits, so a poll never takes a key meant for a
// later prompt.)
std::optional<Key> InKey();
// The screen held for a person to watch before the program goes on (the
// smoothing display between its passes), the keys read with InKey as they
// come: in the window up to `time`, redrawn and alive, back early when a key
// (a STOP, a close) is waiting, with the part of `time` not held; headless
// and under a key script back at once with zero, so nothing is paced there.
// Unlike the other calls it does not act on a STOP itself: that is left to
// the poll after it (InKey).
//   for (auto left = kHold;;) { left = rt::Hold(left); Poll(); if (left <= 0ms) break; }
std::chrono::milliseconds Hold(std::chrono::milliseconds time);

// Longest line the editor takes, in bytes.
inline constexpr std::size_t kMaxLine = 255;

// LINE INPUT "prompt"; v$: prints prompt, edits a line, ends it; the line
// as typed.
std::string LineInput(std::string_view prompt);
// INPUT "prompt", v$ (no question mark): one item (items.h, OneItem): blanks
// around it dropped, double quotes removed.  An answer that is not one item
// (two comma-separated items, text after a closing quote) prints kRedo on
// its own line and asks again from the prompt.
std::string InputItem(std::string_view prompt);
// INPUT into a number: as InputItem; the item must be a number as a whole
// (an empty answer is 0), else kRedo and the question again.
double InputNumber(std::string_view prompt);
float InputSingle(std::string_view prompt);
// Into a 16-bit integer: rounded to nearest, ties to even; a value outside
// -32768..32767 is asked again like a text.
std::int16_t InputInt16(std::string_view prompt);
// The stop question's answer: prints prompt, edits a line, and leaves the
// cursor on that line after RETURN; the first character typed ("" for an
// empty line).
std::string InputFirstChar(std::string_view prompt);

// The message of an answer that is not what the input asked for.
inline constexpr std::string_view kRedo = "?Redo from start";

}  // namespace rt
