// DSKSPAC: free bytes of a drive, and the current drive.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "library/detail/console.h"
#include "library/files.h"
#include "runtime/run.h"
#include "runtime/strings.h"

namespace lib {

namespace detail {

std::int64_t FreeBytes(std::string_view path) {
  const std::string p = rt::UCase(rt::Trim(path));
  char letter = 0;  // the current drive
  if (HasChar(p, ':')) {
    if (p[0] < 'A' || p[0] > 'Z') return -1;
    letter = p[0];
  }
  const dos::Result<std::uint64_t> free = rt::Dos().FreeBytes(letter);
  if (!free) return -1;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(std::min(*free, kMax));
}

}  // namespace detail

std::int32_t DSKSPAC(const std::string& path) {
  // Today's disks hold more than a long can count: the figure is saturated.
  const std::int64_t free = detail::FreeBytes(path);
  return static_cast<std::int32_t>(std::min<std::int64_t>(free, std::numeric_limits<std::int32_t>::max()));
}

std::string CURDRIVE() { return std::string(1, rt::Dos().CurrentDrive()) + ":"; }

}  // namespace lib
