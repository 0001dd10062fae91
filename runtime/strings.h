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
// byte at the end of s counts as one byte.
std::size_t CharLen(std::string_view s, std::size_t i);

// Blanks at either end removed: the single-byte blank and the double-byte blank 8140h.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
// Upper case of the single-byte letters a..z only (trail bytes untouched).
std::string UCase(std::string_view s);

// VAL: the value of the longest leading numeric part (after leading blanks),
// in double precision; 0 when there is none.
double Val(std::string_view s);

// CINT / conversion of a real to an integer: nearest, ties to even.
long CInt(double x);
// INT: the largest integer not above x.
double Int(double x);

// INSTR (1-based, 0 when absent), character-aware: a match never starts on a trail byte.
std::size_t InStr(std::string_view s, std::string_view what, std::size_t start = 1);

}  // namespace rt
