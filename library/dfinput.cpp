// DFINPUT: the value prompts with a default (real, integer, text).
#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>

#include "library/detail/console.h"
#include "library/detail/texts.h"
#include "library/prompts.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/strings.h"

namespace lib {

namespace {

constexpr char kOpen[] = " [";
constexpr char kClose[] = "]  ";

// Whether every character of s is one of the single-byte characters of allowed.
bool OnlyOf(std::string_view s, std::string_view allowed) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = rt::CharLen(s, i);
    if (n != 1 || allowed.find(s[i]) == std::string_view::npos) return false;
    i += n;
  }
  return true;
}

void Refuse(const char* message) {
  rt::Beep();
  rt::Print(message);
}

}  // namespace

float DFINREAL(const std::string& prompt, float dflt) {
  for (;;) {
    rt::Print({prompt, kOpen, dflt}, rt::kNoEnd);
    const std::string answer = rt::Trim(rt::LineInput(kClose));
    if (!OnlyOf(answer, "0123456789+-.eE")) {
      Refuse(detail::text::kBadCharText);
      continue;
    }
    if (answer.empty()) return dflt;
    const double v = rt::Val(answer);
    // A value beyond single precision would overflow: asked again.
    if (std::fabs(v) > static_cast<double>(FLT_MAX)) {
      Refuse(detail::text::kRangeText);
      continue;
    }
    return static_cast<float>(v);
  }
}

std::int16_t DFININT(const std::string& prompt, std::int16_t dflt, std::int16_t& lo, std::int16_t& hi) {
  if (lo == hi) {
    lo = -32768;
    hi = 32767;
  }
  for (;;) {
    rt::Print({prompt, kOpen, dflt}, rt::kNoEnd);
    const std::string answer = rt::Trim(rt::LineInput(kClose));
    if (!OnlyOf(answer, "0123456789+-")) {
      Refuse(detail::text::kBadCharText);
      continue;
    }
    if (answer.empty()) return dflt;
    const double v = rt::Val(answer);
    if (v < lo || v > hi) {
      Refuse(detail::text::kRangeText);
      continue;
    }
    return rt::CInt16(v);
  }
}

std::string DFINTEXT(const std::string& prompt, const std::string& dflt) {
  rt::Print({prompt, kOpen, dflt}, rt::kNoEnd);
  std::string answer = rt::InputItem(kClose);
  return answer.empty() ? dflt : answer;
}

}  // namespace lib
