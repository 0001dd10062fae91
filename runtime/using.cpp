// Formatted output (PRINT USING).
//
// Number fields "###.##": the value is rounded half away from zero to the
// field's decimals (a single from its exact binary value, any other number
// from its shortest decimal text) and right-justified in the positions before
// the point; a minus sign takes one of them, and the zero before the point is
// written only when a position is left for it ("##.##" of .78 is " 0.78",
// "#.##" of -.5 is "-.50").  A value that rounds to zero is written without a
// sign.
//
// Exponent fields "##.##^^^^": the first position before the point holds the
// sign (blank or "-"), the others one digit each; the significant digits are
// left-justified and the exponent adjusted, so "##.######^^^^" of 1.5 is
// " 1.500000E+00" and of -1234.5 "-1.234500E+03"; "###.##^^^^" of 1.5 is
// " 15.00E-01".  A field without positions before the point (".##^^^^") has
// no sign position: a negative value does not fit.  Zero is written with
// the exponent E+00.  The exponent letter is always "E".
//
// A number that does not fit is written whole in the narrowest form with the
// field's decimals (and exponent form) and "%" in front: "##.##" of 123.456
// is "%123.46", ".##" of .999 "%1.00", an exponent of three digits
// "%1.00E+100".  Non-finite values are "%INF", "%-INF", "%NAN".
//
// Text fields: "&  &" is as wide as the two ampersands and the blanks between;
// the text is cut to that width (never inside a double-byte character, whose
// place is then blank) and padded with blanks.  "@" writes the whole text,
// "!" its first character (a blank for an empty text).  "&" without a closing
// "&" (with only blanks between) is an ordinary character.
//
// The format is walked character by character, so a trail byte is never a
// field character.  When items remain at the end of the format, it is used
// again from its start; once the items are used up, the ordinary characters
// up to the next field (or the end) are still written.  A format without any
// field given an item is error 5; a number for a text field or a text for a
// number field is error 13 (type mismatch).
#include "runtime/using.h"

#include <string>

#include "runtime/detail/decimal.h"
#include "runtime/error.h"
#include "runtime/strings.h"

namespace rt {

namespace {

struct Field {
  enum Kind { kNone, kNumber, kText, kWhole, kFirst } kind = kNone;
  std::size_t len = 0;  // bytes of the format it takes
  int before = 0;       // "#" positions before the point
  bool point = false;
  int places = 0;  // "#" positions after the point
  bool exponent = false;
  std::size_t width = 0;  // text field width
};

// The field starting at character boundary i of f, if any.
Field FieldAt(std::string_view f, std::size_t i) {
  Field fd;
  const std::size_t n = f.size();
  const char c = f[i];
  if (c == '#' || (c == '.' && i + 1 < n && f[i + 1] == '#')) {
    std::size_t j = i;
    while (j < n && f[j] == '#') ++fd.before, ++j;
    if (j < n && f[j] == '.') {
      fd.point = true;
      ++j;
      while (j < n && f[j] == '#') ++fd.places, ++j;
    }
    if (f.substr(j, 4) == "^^^^") {
      fd.exponent = true;
      j += 4;
    }
    fd.kind = Field::kNumber;
    fd.len = j - i;
    return fd;
  }
  if (c == '&') {
    std::size_t j = i + 1;
    while (j < n && f[j] == ' ') ++j;
    if (j < n && f[j] == '&') {
      fd.kind = Field::kText;
      fd.len = j - i + 1;
      fd.width = fd.len;
    }
    return fd;
  }
  if (c == '@') {
    fd.kind = Field::kWhole;
    fd.len = 1;
  } else if (c == '!') {
    fd.kind = Field::kFirst;
    fd.len = 1;
  }
  return fd;
}

detail::Decimal DigitsOf(const UsingArg& a) {
  if (a.is_single()) return detail::ExactDecimal(static_cast<float>(a.number()));
  return detail::ShortestDecimal(a.number());
}

// Digit k (0-based from the first) of d, '0' beyond the digits.
char DigitAt(const detail::Decimal& d, long k) {
  if (k < 0 || k >= static_cast<long>(d.digits.size())) return '0';
  return d.digits[static_cast<std::size_t>(k)];
}

std::string NonFinite(const detail::Decimal& d) {
  if (d.nan) return "%NAN";
  return d.negative ? "%-INF" : "%INF";
}

std::string FixedNumber(detail::Decimal d, const Field& fd) {
  detail::RoundPlaces(d, fd.places);
  const bool neg = d.negative && !d.zero();
  std::string ip;  // integer digits, empty for 0
  for (long k = 0; k < d.exp; ++k) ip += DigitAt(d, k);
  std::string tail;
  if (fd.point) {
    tail += '.';
    for (long p = 0; p < fd.places; ++p) tail += DigitAt(d, d.exp + p);
  }
  const std::string sign = neg ? "-" : "";
  const std::size_t room = static_cast<std::size_t>(fd.before);
  if (ip.size() + sign.size() > room) return "%" + sign + ip + tail;
  // The zero before the point only where a position is left for it.
  const std::string lead = sign + (ip.empty() && sign.size() < room ? std::string("0") : ip);
  return std::string(room - lead.size(), ' ') + lead + tail;
}

std::string ExponentNumber(detail::Decimal d, const Field& fd) {
  int digits_before = fd.before > 0 ? fd.before - 1 : 0;  // one position holds the sign
  bool sign_place = fd.before > 0;
  if (digits_before + fd.places == 0) {
    // "#^^^^": the only position must take the digit.
    digits_before = 1;
    sign_place = false;
  }
  const int sig = digits_before + fd.places;
  int x = 0;
  std::string mant;
  if (d.zero()) {
    std::string ip(static_cast<std::size_t>(digits_before), ' ');
    if (digits_before > 0) ip.back() = '0';
    mant = ip;
    if (fd.point) mant += '.' + std::string(static_cast<std::size_t>(fd.places), '0');
  } else {
    detail::RoundSignificant(d, sig);
    x = d.exp - digits_before;
    for (int k = 0; k < digits_before; ++k) mant += DigitAt(d, k);
    if (fd.point) {
      mant += '.';
      for (int k = 0; k < fd.places; ++k) mant += DigitAt(d, digits_before + k);
    }
  }
  const bool neg = d.negative && !d.zero();
  const int ax = x < 0 ? -x : x;
  std::string e = std::string("E") + (x < 0 ? '-' : '+') + (ax < 10 ? "0" : "") + std::to_string(ax);
  if (e.size() == 4 && (sign_place || !neg))
    return (sign_place ? std::string(neg ? "-" : " ") : std::string()) + mant + e;
  return "%" + std::string(neg ? "-" : "") + mant + e;
}

std::string Number(const UsingArg& a, const Field& fd) {
  if (a.is_text()) throw RuntimeError(13);
  const detail::Decimal d = DigitsOf(a);
  if (!d.finite()) return NonFinite(d);
  return fd.exponent ? ExponentNumber(d, fd) : FixedNumber(d, fd);
}

std::string Text(const UsingArg& a, const Field& fd) {
  if (!a.is_text()) throw RuntimeError(13);
  const std::string& t = a.text();
  switch (fd.kind) {
    case Field::kWhole:
      return t;
    case Field::kFirst:
      return t.empty() ? std::string(" ") : t.substr(0, CharLen(t, 0));
    default: {
      std::size_t i = 0;
      while (i < t.size() && i + CharLen(t, i) <= fd.width) i += CharLen(t, i);
      return t.substr(0, i) + std::string(fd.width - i, ' ');
    }
  }
}

}  // namespace

std::string USING(std::string_view fmt, std::span<const UsingArg> args) {
  std::string out;
  std::size_t item = 0;
  std::size_t i = 0;
  bool any_field = false;
  for (;;) {
    if (i >= fmt.size()) {
      if (item >= args.size()) break;
      if (!any_field) throw RuntimeError(5);
      i = 0;
      continue;
    }
    const Field fd = FieldAt(fmt, i);
    if (fd.kind != Field::kNone) {
      any_field = true;
      if (item >= args.size()) break;
      const UsingArg& a = args[item++];
      out += fd.kind == Field::kNumber ? Number(a, fd) : Text(a, fd);
      i += fd.len;
      continue;
    }
    const std::size_t n = CharLen(fmt, i);
    if (n == 1 && fmt[i] == '_' && i + 1 < fmt.size()) {
      const std::size_t m = CharLen(fmt, i + 1);
      out.append(fmt, i + 1, m);
      i += 1 + m;
      continue;
    }
    out.append(fmt, i, n);
    i += n;
  }
  return out;
}

std::string USING(std::string_view fmt, std::initializer_list<UsingArg> args) {
  return USING(fmt, std::span<const UsingArg>(args.begin(), args.size()));
}

}  // namespace rt
