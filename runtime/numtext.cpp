// Number text: PRINT and STR$ of numbers without a format string.
//
// Free form of a real (the rule of Microsoft BASIC dialects, as their
// manuals describe PRINT):
//   1. Round the exact binary value, half away from zero, to P significant
//      digits (P = 7 for single, 16 for double precision) and drop trailing
//      zeros.  Write the result as 0.d1...dn x 10^e.
//   2. The plain form is used when it needs no more than P digit positions:
//        0 < e <= P           digits with the point after e of them
//                             (1 <= |x| < 10^P)
//        e <= 0, n - e <= P   a point, -e zeros, the digits
//   3. Otherwise the exponent form d1.d2...dn, "E" (single) or "D" (double),
//      the exponent's sign and at least two digits.
//
// For single precision this gives:
//   largest plain magnitude   9999999 (x rounds below 10^7); 1E+07 and above
//                             take the exponent: 10000000 -> "1E+07",
//                             12345678 -> "1.234568E+07"
//   smallest plain magnitude  .0000001 (1E-7, one digit after six zeros);
//                             1E-08 and below take the exponent, and so does
//                             every value below 10^-6 with more digits than
//                             fit the seven positions: 1.5E-07, and
//                             1/30 -> "3.333333E-02" while .05 stays ".05"
// Double precision: 9999999999999999 and .0000000000000001 (1D-16) are the
// plain limits; 1D+16, 1D-17 and 1.5D-16 take the exponent.
//
// A positive number or zero gets a leading blank, a negative one "-".  The
// integer part 0 is never written (".5", "-.25").  Zero is " 0"; a negative
// zero reads like zero.  Non-finite values (which the arithmetic of the
// programs never hands over on purpose) read " INF", "-INF" and " NAN".
#include "runtime/numtext.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#include "runtime/detail/decimal.h"

namespace rt {
namespace detail {

namespace {

// Parses the scientific text of std::to_chars ("-d.ddde+XX", "inf", "nan").
Decimal FromScientific(const char* first, const char* last) {
  Decimal d;
  std::string_view s(first, static_cast<std::size_t>(last - first));
  if (!s.empty() && s.front() == '-') {
    d.negative = true;
    s.remove_prefix(1);
  }
  if (s == "inf") {
    d.infinite = true;
    return d;
  }
  if (s.size() >= 3 && s.substr(0, 3) == "nan") {
    d.nan = true;
    return d;
  }
  const auto epos = s.find('e');
  std::string_view mant = s.substr(0, epos);
  int e10 = 0;
  if (epos != std::string_view::npos) {
    std::string_view ex = s.substr(epos + 1);
    if (!ex.empty() && ex.front() == '+') ex.remove_prefix(1);
    std::from_chars(ex.data(), ex.data() + ex.size(), e10);
  }
  for (char c : mant)
    if (c >= '0' && c <= '9') d.digits.push_back(c);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  // A leading zero only stands for the value zero.
  if (!d.digits.empty() && d.digits.front() == '0') d.digits.clear();
  d.exp = d.digits.empty() ? 0 : e10 + 1;
  return d;
}

Decimal Scientific(double v, int precision) {
  // 1 sign, 1 digit, 1 point, precision digits, "e-308": 800 is plenty.
  char buf[800];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision);
  if (r.ec != std::errc()) std::abort();  // the buffer is sized for every double
  return FromScientific(buf, r.ptr);
}

void Strip(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exp = 0;
}

// Keep the first `keep` digits (keep >= 0), rounding half away from zero.
void KeepDigits(Decimal& d, int keep) {
  if (!d.finite() || keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    d.exp = 0;
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
      d.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      // All nines (or nothing kept): the value becomes 10^exp.
      d.digits.insert(d.digits.begin(), '1');
      ++d.exp;
    }
  }
  Strip(d);
}

}  // namespace

// The exact expansion of a double has at most 767 significant digits, that
// of a float at most 112.
Decimal ExactDecimal(double v) { return Scientific(v, 770); }
Decimal ExactDecimal(float v) { return Scientific(static_cast<double>(v), 120); }

Decimal ShortestDecimal(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  if (r.ec != std::errc()) std::abort();
  return FromScientific(buf, r.ptr);
}

void RoundSignificant(Decimal& d, int n) { KeepDigits(d, n < 1 ? 1 : n); }

void RoundPlaces(Decimal& d, int places) {
  if (!d.finite() || d.digits.empty()) return;
  const long keep = static_cast<long>(d.exp) + places;
  if (keep < 0) {
    d.digits.clear();
    d.exp = 0;
    return;
  }
  if (keep == 0) {
    // 10^-(places+1) <= |x| < 10^-places: either 10^-places or zero.
    if (d.digits.front() >= '5') {
      d.digits = "1";
      ++d.exp;
    } else {
      d.digits.clear();
      d.exp = 0;
    }
    return;
  }
  if (keep < static_cast<long>(d.digits.size())) KeepDigits(d, static_cast<int>(keep));
}

}  // namespace detail

namespace {

std::string NonFinite(const detail::Decimal& d) {
  if (d.nan) return " NAN";
  return d.negative ? "-INF" : " INF";
}

// Free form of a decimal rounded to `sig` significant digits.
std::string FreeForm(detail::Decimal d, int sig, char exp_letter) {
  if (!d.finite()) return NonFinite(d);
  detail::RoundSignificant(d, sig);
  if (d.zero()) return " 0";
  std::string out(1, d.negative ? '-' : ' ');
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exp;
  if (e > 0 && e <= sig) {
    if (n <= e) {
      out += d.digits;
      out.append(static_cast<std::size_t>(e - n), '0');
    } else {
      out.append(d.digits, 0, static_cast<std::size_t>(e));
      out += '.';
      out.append(d.digits, static_cast<std::size_t>(e));
    }
    return out;
  }
  if (e <= 0 && n - e <= sig) {
    out += '.';
    out.append(static_cast<std::size_t>(-e), '0');
    out += d.digits;
    return out;
  }
  out += d.digits[0];
  if (n > 1) {
    out += '.';
    out.append(d.digits, 1);
  }
  const int x = e - 1;
  out += exp_letter;
  out += x < 0 ? '-' : '+';
  const int ax = x < 0 ? -x : x;
  if (ax < 10) out += '0';
  out += std::to_string(ax);
  return out;
}

}  // namespace

std::string STR(float x) { return FreeForm(detail::ExactDecimal(x), 7, 'E'); }

std::string STR(int x) { return (x < 0 ? "" : " ") + std::to_string(x); }

std::string STR(long x) { return (x < 0 ? "" : " ") + std::to_string(x); }

std::string STRD(double x) { return FreeForm(detail::ExactDecimal(x), 16, 'D'); }

}  // namespace rt
