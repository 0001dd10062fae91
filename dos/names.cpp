// DOS names: the checks and canonical forms every service resolves through.
#include "dos/detail/names.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "dos/detail/sjis.h"

namespace dos::detail {

namespace {

std::uint8_t Byte(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

// Single-byte characters DOS accepts in a file name.
bool IsNameByte(std::uint8_t b, bool wildcards) {
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) return true;
  if (b >= 0xA1 && b <= 0xDF) return true;  // half-width katakana
  switch (b) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '(': case ')':
    case '-': case '@': case '^': case '_': case '`': case '{': case '}': case '~':
      return true;
    case '*': case '?':
      return wildcards;
    default:
      return false;
  }
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Splits a canonical component into its two blank-padded fields (8 + 3).
std::string Fields(std::string_view comp, bool pattern) {
  std::string_view base = comp, ext;
  if (comp != "." && comp != "..") {
    const auto dot = comp.find('.');
    if (dot != std::string_view::npos) {
      base = comp.substr(0, dot);
      ext = comp.substr(dot + 1);
    }
  }
  std::string out;
  auto put = [&](std::string_view f, std::size_t width) {
    std::size_t n = 0;
    for (; n < f.size() && n < width; ++n) {
      if (pattern && f[n] == '*') break;
      out += f[n];
    }
    const bool star = pattern && n < f.size() && f[n] == '*';
    for (; n < width; ++n) out += star ? '?' : ' ';
  };
  put(base, 8);
  put(ext, 3);
  return out;
}

// The DOS name a host name is seen under without an alias, if it has one.
std::optional<std::string> CleanName(const std::string& host) {
  const auto sjis = Utf8ToSjis(host);
  if (!sjis) return std::nullopt;
  auto canon = CanonicalComponent(*sjis, false);
  if (!canon || *canon == "." || *canon == "..") return std::nullopt;
  if (*canon != UpperAscii(*sjis)) return std::nullopt;  // cut, or a trailing "."
  return *canon;
}

// One field of an alias: double-byte characters kept, "." and blanks dropped,
// other characters DOS does not allow replaced by "_", upper case.
std::string AliasField(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = SjisCharLen(s, i);
    if (len == 2) {
      out.append(s.substr(i, 2));
      i += 2;
      continue;
    }
    const std::uint8_t b = Byte(s, i);
    ++i;
    if (len == 0) {
      out += '_';
    } else if (b == '.' || b == ' ') {
      continue;
    } else {
      out += IsNameByte(b, false) ? static_cast<char>(b) : '_';
    }
  }
  return UpperAscii(out);
}

std::string AliasBasis(const std::string& host, std::string* ext) {
  std::string s;
  if (auto sjis = Utf8ToSjis(host)) {
    s = *sjis;
  } else {
    // Not convertible: every non-ASCII character becomes one "_".
    for (unsigned char c : host) {
      if (c < 0x80) s += static_cast<char>(c);
      else if (c >= 0xC0) s += '_';
    }
  }
  std::string_view v = s;
  const auto dot = v.rfind('.');  // "." is never a trail byte
  std::string_view base = v, e;
  if (dot != std::string_view::npos && dot > 0) {
    base = v.substr(0, dot);
    e = v.substr(dot + 1);
  }
  *ext = std::string(CutChars(AliasField(e), 3));
  std::string b = AliasField(base);
  return b.empty() ? std::string("_") : b;
}

}  // namespace

bool IsLeadByte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool IsTrailByte(std::uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

std::size_t SjisCharLen(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  const std::uint8_t b = Byte(s, i);
  if (IsLeadByte(b)) return (i + 1 < s.size() && IsTrailByte(Byte(s, i + 1))) ? 2 : 0;
  if (b == 0x80 || b == 0xA0 || b >= 0xFD) return 0;
  return 1;
}

bool IsValidSjis(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = SjisCharLen(s, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size();) {
    const std::size_t len = std::max<std::size_t>(1, SjisCharLen(out, i));
    if (len == 1 && out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
    i += len;
  }
  return out;
}

std::string_view CutChars(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t len = std::max<std::size_t>(1, SjisCharLen(s, i));
    if (i + len > n) break;
    i += len;
  }
  return s.substr(0, i);
}

Result<std::string> CanonicalComponent(std::string_view comp, bool wildcards) {
  if (comp == "." || comp == "..") return std::string(comp);
  std::size_t dot = std::string_view::npos;
  for (std::size_t i = 0; i < comp.size();) {
    const std::size_t len = SjisCharLen(comp, i);
    if (len == 0) return Error::kBadFileName;
    if (len == 1) {
      const std::uint8_t b = Byte(comp, i);
      if (b == '.') {
        if (dot != std::string_view::npos) return Error::kBadFileName;
        dot = i;
      } else if (!IsNameByte(b, wildcards)) {
        return Error::kBadFileName;
      }
    }
    i += len;
  }
  std::string_view base = comp.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : comp.substr(dot + 1);
  if (base.empty()) return Error::kBadFileName;
  std::string out = UpperAscii(CutChars(base, 8));
  ext = CutChars(ext, 3);
  if (!ext.empty()) out += "." + UpperAscii(ext);
  return out;
}

Result<ParsedName> ParseName(std::string_view name, bool wildcards) {
  if (name.empty() || name.size() > kMaxNameBytes) return Error::kBadFileName;
  if (name.find('\0') != std::string_view::npos) return Error::kBadFileName;
  if (!IsValidSjis(name)) return Error::kBadFileName;
  // "/" and ":" are never trail bytes, so a plain search finds only real ones.
  if (name.find('/') != std::string_view::npos) return Error::kBadFileName;

  ParsedName out;
  std::string_view rest = name;
  if (rest.size() >= 2 && rest[1] == ':' && IsAsciiLetter(rest[0])) {
    out.drive = static_cast<char>(rest[0] & ~0x20);
    rest.remove_prefix(2);
  }
  if (rest.find(':') != std::string_view::npos) return Error::kBadFileName;
  if (rest.empty()) {
    out.trailing_separator = true;
    return out;
  }
  if (rest[0] == '\\') {
    out.absolute = true;
    rest.remove_prefix(1);
    if (rest.empty()) {
      out.trailing_separator = true;
      return out;
    }
  }
  // Split at the backslashes that are whole characters.
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i < rest.size();) {
    const std::size_t len = SjisCharLen(rest, i);
    if (len == 1 && rest[i] == '\\') {
      pieces.push_back(rest.substr(start, i - start));
      start = i + 1;
    }
    i += len;
  }
  pieces.push_back(rest.substr(start));
  if (pieces.back().empty()) {
    out.trailing_separator = true;
    pieces.pop_back();
  }
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const bool last = k + 1 == pieces.size() && !out.trailing_separator;
    auto comp = CanonicalComponent(pieces[k], wildcards && last);
    if (!comp) return comp.error();
    out.components.push_back(std::move(*comp));
  }
  return out;
}

std::string_view BaseOf(std::string_view canonical) {
  if (canonical == "." || canonical == "..") return canonical;
  return canonical.substr(0, canonical.find('.'));
}

bool WildMatch(std::string_view pattern, std::string_view name) {
  const std::string p = Fields(pattern, true);
  const std::string n = Fields(name, false);
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

std::vector<MappedEntry> MapDirectory(std::vector<std::string> host_names) {
  std::sort(host_names.begin(), host_names.end());
  std::vector<MappedEntry> out;
  std::set<std::string> taken;
  std::vector<std::string> pending;
  for (auto& h : host_names) {
    if (h.empty() || h[0] == '.') continue;
    auto clean = CleanName(h);
    if (clean && taken.insert(*clean).second) {
      out.push_back({h, *clean});
    } else {
      pending.push_back(h);
    }
  }
  // The first free number of an alias depends only on its stem (the six
  // characters of the base that every "~n" form begins with) and its
  // extension, and names are only ever added to `taken`: the search for a
  // stem goes on from the number after the one it gave last, so that a
  // folder of many names sharing a stem is mapped in linear time.
  std::map<std::pair<std::string, std::string>, unsigned> next_number;
  for (auto& h : pending) {
    std::string ext;
    const std::string base = AliasBasis(h, &ext);
    unsigned& next = next_number[{std::string(CutChars(base, 6)), ext}];
    for (unsigned n = std::max(next, 1u);; ++n) {
      const std::string suffix = "~" + std::to_string(n);
      std::string cand = std::string(CutChars(base, 8 - suffix.size())) + suffix;
      if (!ext.empty()) cand += "." + ext;
      if (taken.insert(cand).second) {
        out.push_back({h, cand});
        next = n + 1;
        break;
      }
    }
  }
  return out;
}

}  // namespace dos::detail
