// DOS names: Shift-JIS checks, 8.3 components, the parse of a full name,
// wildcard matching, and the DOS names under which host directory entries
// are seen.  Pure functions on byte strings; no host access.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/error.h"

namespace dos::detail {

// Longest DOS name accepted by the parser (bytes).  DOS itself allows far
// less; anything longer is a bad file name rather than a truncated one.
inline constexpr std::size_t kMaxNameBytes = 255;

bool IsLeadByte(std::uint8_t b);
bool IsTrailByte(std::uint8_t b);
// Length (1 or 2) of the character at i, or 0 when the bytes at i are no
// valid Shift-JIS character (a lone lead byte, 80h, A0h, FDh-FFh).
std::size_t SjisCharLen(std::string_view s, std::size_t i);
bool IsValidSjis(std::string_view s);
// Upper case of the single-byte letters a-z; trail bytes are left alone.
std::string UpperAscii(std::string_view s);
// The longest prefix of s of at most n bytes that does not split a character.
std::string_view CutChars(std::string_view s, std::size_t n);

// One component of a DOS path in canonical form: upper case, base cut to 8
// and extension to 3 bytes, joined by "." when there is an extension.
// "." and ".." come back unchanged.  Bad file name (64): empty, empty base,
// more than one ".", a character DOS does not allow; "*" and "?" only with
// wildcards allowed.
Result<std::string> CanonicalComponent(std::string_view comp, bool wildcards);

struct ParsedName {
  char drive = 0;                       // 'A'..'Z', 0 when the name has none
  bool absolute = false;                // the path starts at the root ("\")
  std::vector<std::string> components;  // canonical, "." and ".." kept
  bool trailing_separator = false;      // ends in "\" or is a bare drive
};

// Parses a DOS name (drive, "\"-separated path, 8.3 components); only the
// last component may hold wildcards, and only when allowed.  Bad file name
// (64): empty, NUL bytes, invalid Shift-JIS, "/", a ":" anywhere but after a
// leading drive letter, an empty component, a bad component, longer than
// kMaxNameBytes.
Result<ParsedName> ParseName(std::string_view name, bool wildcards);

// Base name of a canonical component (the part before ".").
std::string_view BaseOf(std::string_view canonical);

// DOS matching of a canonical name against a canonical pattern: name and
// extension compared as blank-padded 8 + 3 fields, "?" matching any byte or
// the padding, "*" filling the rest of its field with "?".
bool WildMatch(std::string_view pattern, std::string_view name);

// How the entries of one host directory are seen under DOS.  A host name that
// is a valid 8.3 name (after conversion to Shift-JIS and upper case, and that
// converts back to itself up to ASCII case) is seen under that name; the
// first of several such names differing only in case (in byte order) wins.
// Every other name gets an alias: up to six characters of its base, "~",
// a number, and up to three characters of its last extension
// ("Sample data.xas" -> "SAMPLE~1.XAS"), numbered in byte order of the host
// names.  Names beginning with "." are not seen at all.
struct MappedEntry {
  std::string host;  // host name (UTF-8 bytes as stored)
  std::string dos;   // canonical DOS name (Shift-JIS)
};
std::vector<MappedEntry> MapDirectory(std::vector<std::string> host_names);

}  // namespace dos::detail
