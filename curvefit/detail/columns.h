// Screen columns of Shift-JIS texts (a byte is a column).  Internal.
#pragma once

#include <string>

#include "runtime/strings.h"

namespace curvefit::detail {

// The text cut to at most n bytes, never inside a double-byte character.
inline std::string CutColumns(const std::string& s, std::size_t n) {
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t len = rt::CharLen(s, i);
    if (i + len > n) break;
    i += len;
  }
  return s.substr(0, i);
}

}  // namespace curvefit::detail
