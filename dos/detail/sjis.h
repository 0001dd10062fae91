// Shift-JIS (code page 932) to and from UTF-8, through iconv.  DOS names and
// environment values are Shift-JIS inside the layer; host names, host paths
// and host environment values are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dos::detail {

// Strict conversions: nullopt when a byte sequence does not convert.
std::optional<std::string> SjisToUtf8(std::string_view sjis);
std::optional<std::string> Utf8ToSjis(std::string_view utf8);

}  // namespace dos::detail
