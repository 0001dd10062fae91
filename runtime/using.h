// Formatted output (PRINT USING): format strings in which
//   "#"      a digit position ("+", "-", "**", "$$" and "," are not used by the suite)
//   "."      the decimal point
//   "^^^^"   an exponent field after the digit positions ("E+dd")
//   "&  &"   a text field as wide as the two ampersands and the blanks between
//   "!"      the first character of a text
//   "@"      a whole text (the suite's name for BASIC's "&")
//   "_"      the next character is literal
// and every other character is copied.  A number too wide for its field is
// printed whole with "%" in front.  When there are more items than fields the
// format is used again from its start; the format is Shift-JIS aware (a trail
// byte is never taken as a field character).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace rt {

class UsingArg {
 public:
  UsingArg(float v) : v_(static_cast<double>(v)), single_(true) {}
  UsingArg(double v) : v_(v), single_(false) {}
  UsingArg(int v) : v_(static_cast<double>(v)), single_(false) {}
  UsingArg(long v) : v_(static_cast<double>(v)), single_(false) {}
  UsingArg(std::int16_t v) : v_(static_cast<double>(v)), single_(false) {}
  UsingArg(std::string_view s) : v_(std::string(s)) {}
  UsingArg(const std::string& s) : v_(s) {}
  UsingArg(const char* s) : v_(std::string(s)) {}

  bool is_text() const { return std::holds_alternative<std::string>(v_); }
  bool is_single() const { return single_; }
  double number() const { return std::get<double>(v_); }
  const std::string& text() const { return std::get<std::string>(v_); }

 private:
  std::variant<double, std::string> v_;
  bool single_ = false;
};

// The text PRINT USING fmt; args... writes (without a line end).  Rules of
// rounding, signs, exponent fields and the "%" mark: using.cpp.  Errors:
// RuntimeError 5 for items left and no field in fmt, 13 for a number given
// to a text field or a text to a number field.
std::string USING(std::string_view fmt, std::initializer_list<UsingArg> args);
// The same over a list built at run time.
std::string USING(std::string_view fmt, std::span<const UsingArg> args);

}  // namespace rt
