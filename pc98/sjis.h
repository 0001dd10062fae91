// Character codes of the machine: Shift-JIS bytes as the programs hold them,
// JIS X 0208 row/cell codes as the screen and the character generator hold
// them, and Unicode for the host (text snapshots, key scripts, window input).
//
// JIS codes are written as one 16-bit number, row in the high byte and cell in
// the low byte, both 21h..7Eh: Shift-JIS 889Fh is JIS 3021h.
//
// Besides JIS X 0208 (as Microsoft's CP932 extends it, converted through
// iconv) the machine has its own rows:
//   - rows 29h-2Ah (Shift-JIS 8540h-85FCh): half-width forms of the ANK
//     characters; row 29h cell c is the ANK byte c, row 2Ah cell c the ANK
//     byte c + 80h (so 8540h is "!" and 85A4h is the half-width katakana A);
//   - row 2Ch from cell 24h (Shift-JIS 86A2h-86EDh): the line glyphs, in the
//     order of Unicode's box-drawing block U+2500-U+254B (86A2h is U+2500,
//     86A4h U+2502, 86AEh U+250C, 86B2h U+2510, 86B6h U+2514, 86BAh U+2518);
//   - rows 76h-77h (Shift-JIS EB9Fh-ECFCh): user-defined characters; the
//     programs define 7621h (Å, Shift-JIS EB9Fh) and 7622h (Å^-1, EBA0h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc98 {

// Shift-JIS lead bytes: 81h-9Fh and E0h-FCh.
bool IsLeadByte(std::uint8_t b);
// Second bytes of a Shift-JIS pair: 40h-7Eh and 80h-FCh.
bool IsTrailByte(std::uint8_t b);

// Row and cell of a Shift-JIS pair (the pair must be lead + trail).
std::uint16_t SjisToJis(std::uint8_t lead, std::uint8_t trail);
// The Shift-JIS pair of a JIS code (row and cell 21h..7Eh), lead byte high.
std::uint16_t JisToSjis(std::uint16_t jis);
// Row and cell both in 21h..7Eh.
bool IsValidJis(std::uint16_t jis);

// The Unicode text a double-byte character shows as: the machine's own rows
// from our table, Å and Å⁻¹ for 7621h and 7622h, JIS X 0208 through CP932;
// "〓" (U+3013) for a code that has no picture.  UTF-8.
std::string JisToUtf8(std::uint16_t jis);
// The Unicode code point of a JIS code through CP932, 0 when there is none
// (the machine's own rows and the user-defined rows have none).
char32_t JisToUnicode(std::uint16_t jis);
// The text an ANK byte shows as: ASCII 20h-7Eh, half-width katakana A1h-DFh,
// a blank for anything else.  UTF-8.
std::string AnkToUtf8(std::uint8_t b);
// Unicode of an ANK byte through CP932 (0 for bytes without a character).
char32_t AnkToUnicode(std::uint8_t b);

// A whole Shift-JIS text as UTF-8, character by character as above (a
// control character shows as a blank, a lone lead byte as "?").
std::string SjisToUtf8(std::string_view sjis);
// A UTF-8 text as Shift-JIS (CP932); nullopt when a character has no code or
// the text is not valid UTF-8.
std::optional<std::string> Utf8ToSjis(std::string_view utf8);

// UTF-8 encoding of one code point.
std::string Utf8(char32_t c);

}  // namespace pc98
