// INPUTFN: the file-name prompt with its defaults, and the name helpers
// KEYCLEAR, FNSHORT, FNNAME and FNNOEXT.  Names are Shift-JIS: every scan
// walks characters, so the trail byte 5Ch of a kanji is never a "\".
#include <algorithm>
#include <string>

#include "library/detail/console.h"
#include "library/dialogs.h"
#include "runtime/console.h"
#include "runtime/input.h"

namespace lib {

namespace detail {

std::string CompleteName(std::string a, std::string_view drive, std::string_view dir, std::string_view extension) {
  if (!HasChar(a, ':') && !drive.empty()) a = std::string(drive) + ":" + a;
  if (!HasChar(a, '\\') && !dir.empty()) {
    const std::size_t colon = FindChar(a, ':');
    a.insert(colon == std::string::npos ? 0 : colon + 1, dir);
  }
  if (!extension.empty()) {
    const std::size_t slash = FindLastChar(a, '\\');
    const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
    if (FindChar(a, '.', from) == std::string::npos) a += "." + std::string(extension);
  }
  return a;
}

}  // namespace detail

void KEYCLEAR(std::int16_t first, std::int16_t last) {
  // Keys outside 1..10 do not exist: the range is clamped to them.
  for (int n = std::max<int>(first, 1); n <= std::min<int>(last, 10); ++n) rt::SetKey(n, "");
}

std::string INPUTFN(const std::string& prompt, const std::string& drive, const std::string& directory,
                    const std::string& extension) {
  rt::Print(prompt + " ", rt::kNoEnd);
  if (!drive.empty()) rt::Print("[" + drive + ":] ", rt::kNoEnd);
  const std::string dir = detail::WithBackslash(directory);
  if (!dir.empty()) rt::Print("[" + dir + "] ", rt::kNoEnd);
  if (!extension.empty()) rt::Print("[." + extension + "] ", rt::kNoEnd);
  return detail::CompleteName(rt::InputItem(" "), drive, dir, extension);
}

std::string FNNAME(const std::string& path) {
  std::string s = path;
  if (const std::size_t colon = detail::FindChar(s, ':'); colon != std::string::npos) s.erase(0, colon + 1);
  if (const std::size_t slash = detail::FindLastChar(s, '\\'); slash != std::string::npos) s.erase(0, slash + 1);
  return s;
}

std::string FNNOEXT(const std::string& path) {
  const std::size_t slash = detail::FindLastChar(path, '\\');
  const std::size_t dot = detail::FindChar(path, '.', slash == std::string::npos ? 0 : slash + 1);
  return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string FNSHORT(const std::string& name, const std::string& drive, const std::string& directory,
                    const std::string& extension) {
  std::string s = name;
  if (drive + ":" + directory + FNNAME(name) == s) s = FNNAME(name);
  if (FNNOEXT(s) + "." + extension == s) s = FNNOEXT(s);
  return s;
}

}  // namespace lib
