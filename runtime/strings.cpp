// Text helpers: Shift-JIS character walking, trimming, upper case, VAL,
// rounding to integers and INSTR.
#include "runtime/strings.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

#include "runtime/error.h"

namespace rt {

namespace {

bool IsTrailByte(std::uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

std::uint8_t Byte(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

// Length of the blank (1 or 2 bytes) starting at character boundary i, or 0.
std::size_t BlankAt(std::string_view s, std::size_t i) {
  if (s[i] == ' ') return 1;
  if (Byte(s, i) == 0x81 && CharLen(s, i) == 2 && Byte(s, i + 1) == 0x40) return 2;
  return 0;
}

}  // namespace

bool IsLeadByte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

std::size_t CharLen(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  if (IsLeadByte(Byte(s, i)) && i + 1 < s.size() && IsTrailByte(Byte(s, i + 1))) return 2;
  return 1;
}

std::string LTrim(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t b = BlankAt(s, i);
    if (b == 0) break;
    i += b;
  }
  return std::string(s.substr(i));
}

std::string RTrim(std::string_view s) {
  // Walk forward so that a trail byte is never taken for part of a blank;
  // remember where the last non-blank character ends.
  std::size_t end = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t b = BlankAt(s, i);
    if (b != 0) {
      i += b;
    } else {
      i += CharLen(s, i);
      end = i;
    }
  }
  return std::string(s.substr(0, end));
}

std::string Trim(std::string_view s) { return RTrim(LTrim(s)); }

std::string UCase(std::string_view s) {
  std::string out(s);
  std::size_t i = 0;
  while (i < out.size()) {
    const std::size_t n = CharLen(out, i);
    if (n == 1 && out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
    i += n;
  }
  return out;
}

std::size_t NumberPrefix(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  auto digit = [&](std::size_t k) { return k < n && s[k] >= '0' && s[k] <= '9'; };
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t mant = 0;
  while (digit(i)) ++i, ++mant;
  if (i < n && s[i] == '.') {
    ++i;
    while (digit(i)) ++i, ++mant;
  }
  if (mant == 0) return 0;
  // An exponent counts only with at least one digit.
  if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::size_t j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    if (digit(j)) {
      while (digit(j)) ++j;
      i = j;
    }
  }
  return i;
}

double Val(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  s.remove_prefix(i);
  const std::size_t len = NumberPrefix(s);
  if (len == 0) return 0.0;
  // from_chars reads neither a leading "+" nor a "D" exponent.
  std::string text(s.substr(0, len));
  bool negative = false;
  std::size_t start = 0;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    start = 1;
  }
  for (char& c : text)
    if (c == 'd' || c == 'D') c = 'e';
  double v = 0.0;
  const auto r = std::from_chars(text.data() + start, text.data() + text.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the range of a double: the largest double when the text is
    // large, zero when it is tiny.  The decimal magnitude of the text is the
    // place of its first non-zero digit plus its exponent.
    long place = 0;  // digits before the point from the first non-zero one; minus leading zeros after it
    bool seen = false, after_point = false;
    std::size_t k = start;
    for (; k < text.size() && text[k] != 'e'; ++k) {
      if (text[k] == '.') {
        after_point = true;
      } else if (!seen && text[k] == '0') {
        if (after_point) --place;
      } else {
        seen = true;
        if (!after_point) ++place;
      }
    }
    long x = 0;
    if (k < text.size()) {
      ++k;
      const bool xneg = k < text.size() && text[k] == '-';
      if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
      for (; k < text.size(); ++k) x = std::min(x * 10 + (text[k] - '0'), 1000000L);
      if (xneg) x = -x;
    }
    v = place + x > 0 ? std::numeric_limits<double>::max() : 0.0;
  }
  return negative ? -v : v;
}

long CInt(double x) {
  const double r = std::nearbyint(x);  // the default rounding mode: ties to even
  if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18)) throw RuntimeError(6);
  return static_cast<long>(r);
}

std::int16_t CInt16(double x) {
  const double r = std::nearbyint(x);
  if (!(r >= -32768.0 && r <= 32767.0)) throw RuntimeError(6);
  return static_cast<std::int16_t>(r);
}

double Int(double x) { return std::floor(x); }

std::size_t InStr(std::string_view s, std::string_view what, std::size_t start) {
  if (start == 0) throw RuntimeError(5);
  if (s.empty() || start > s.size()) return 0;
  if (what.empty()) return start;
  std::size_t i = 0;
  while (i < s.size()) {
    if (i + 1 >= start && s.size() - i >= what.size() && s.compare(i, what.size(), what) == 0) {
      // The match must also end on a character boundary.
      std::size_t j = i;
      while (j < i + what.size()) j += CharLen(s, j);
      if (j == i + what.size()) return i + 1;
    }
    i += CharLen(s, i);
  }
  return 0;
}

std::string WithName(std::string_view message, std::string_view name) {
  std::string out(message);
  if (const std::size_t at = InStr(out, "@"); at != 0) out.replace(at - 1, 1, name);
  return out;
}

}  // namespace rt
