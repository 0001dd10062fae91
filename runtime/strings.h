// Text helpers with the semantics the program modules rely on.  Texts are
// Shift-JIS byte strings; every scan walks characters, never bytes, so a
// trail byte is never taken for a separator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// Shift-JIS: lead bytes 81h-9Fh and E0h-FCh start a double-byte character.
bool IsLeadByte(std::uint8_t b);
// Length in bytes (1 or 2) of the character starting at byte i of s; a lead
// byte at the end of s, or one not followed by a trail byte (40h-7Eh,
// 80h-FCh), counts as one byte, so invalid Shift-JIS never swallows a
// separator such as a comma or a line end.  0 when i is past the end.
std::size_t CharLen(std::string_view s, std::size_t i);

// Blanks at either end removed: the single-byte blank and the double-byte blank 8140h.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
// Upper case of the single-byte letters a..z only (trail bytes untouched).
std::string UCase(std::string_view s);

// VAL: the value of the longest leading numeric part (after leading blanks
// and tabs), in double precision; 0 when there is none.  The numeric part is
// an optional sign, digits with at most one point (at least one digit), and
// an exponent "E" or "D" with an optional sign, taken only when a digit
// follows: "1.5e" -> 1.5, "12-3" -> 12, "  -3.5E+2x" -> -350.  A text beyond
// the range of a double gives the largest double (with its sign), a tiny one 0.
double Val(std::string_view s);
// The length in bytes of that numeric part at the very start of s (no
// blanks skipped); 0 when s does not start with a number.
std::size_t NumberPrefix(std::string_view s);

// CINT / conversion of a real to an integer: nearest, ties to even.
// Run-time error 6 (overflow) outside the range of long, and for NaN.
long CInt(double x);
// The same into a 16-bit integer: error 6 when the rounded value lies
// outside -32768..32767 (CINT(32767.5) overflows, CINT(-32768.5) is -32768).
std::int16_t CInt16(double x);
// INT: the largest integer not above x.
double Int(double x);

// INSTR (1-based, 0 when absent), character-aware: a match never starts on a
// trail byte nor ends inside a double-byte character.  An empty what gives
// start when start <= LEN(s) (0 for an empty s); start 0 is error 5.
std::size_t InStr(std::string_view s, std::string_view what, std::size_t start = 1);

// A message with its "@" (the first found as a character, never the trail
// byte of a kanji such as "ァ" 8340h) replaced by name; unchanged without one.
std::string WithName(std::string_view message, std::string_view name);

}  // namespace rt
