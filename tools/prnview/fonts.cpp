// Font loading: GNU Unifont's .hex files (one glyph a line, "XXXX:" code
// point then 32 or 64 hex digits, 8 or 16 dots wide by 16 rows) and the
// JIS X 0208 table built through iconv.
#include <iconv.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <unordered_set>

#include "tools/prnview/detail/fonts.h"

namespace prnview {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One code unit of EUC-JP (two bytes, JIS + 80h each) to Unicode, or 0.
char32_t Convert(iconv_t cd, unsigned char b1, unsigned char b2) {
  char in[2] = {static_cast<char>(b1), static_cast<char>(b2)};
  char out[8] = {};
  char* inp = in;
  char* outp = out;
  std::size_t inleft = 2, outleft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<std::size_t>(-1)) return 0;
  if (inleft != 0 || sizeof out - outleft != 4) return 0;  // one character exactly
  const auto* u = reinterpret_cast<const unsigned char*>(out);
  return static_cast<char32_t>(u[0] | (u[1] << 8) | (u[2] << 16) | (u[3] << 24));
}

// JIS X 0208 through glibc's EUC-JP, then EUC-JP-MS for NEC's row 13 and
// the other vendor rows EUC-JP leaves out.
void BuildJisTable(Fonts& f) {
  iconv_t plain = iconv_open("UTF-32LE", "EUC-JP");
  iconv_t ms = iconv_open("UTF-32LE", "EUC-JP-MS");
  if (plain == reinterpret_cast<iconv_t>(-1))
    throw FontError("prnview: iconv cannot convert EUC-JP on this system");
  for (int r = 0; r < 94; ++r) {
    for (int c = 0; c < 94; ++c) {
      const auto b1 = static_cast<unsigned char>(0xA1 + r);
      const auto b2 = static_cast<unsigned char>(0xA1 + c);
      char32_t u = Convert(plain, b1, b2);
      if (u == 0 && ms != reinterpret_cast<iconv_t>(-1)) u = Convert(ms, b1, b2);
      f.jis[static_cast<std::size_t>(r * 94 + c)] = u;
    }
  }
  iconv_close(plain);
  if (ms != reinterpret_cast<iconv_t>(-1)) iconv_close(ms);
}

// Reads the glyphs of the wanted code points from a .hex file.
void ReadHex(const std::string& path, const std::unordered_set<char32_t>& wanted,
             std::unordered_map<char32_t, Glyph>& into) {
  std::ifstream in(path);
  if (!in)
    throw FontError("prnview: cannot read the font file " + path +
                    " (install the Debian package unifont)");
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 6) continue;
    char32_t cp = 0;
    bool ok = true;
    for (std::size_t i = 0; i < colon; ++i) {
      const int d = HexDigit(line[i]);
      if (d < 0) { ok = false; break; }
      cp = cp * 16 + static_cast<char32_t>(d);
    }
    if (!ok || !wanted.count(cp)) continue;
    std::string hex = line.substr(colon + 1);
    while (!hex.empty() && (hex.back() == '\r' || hex.back() == ' ')) hex.pop_back();
    if (hex.size() != 32 && hex.size() != 64) continue;
    Glyph g;
    g.width = hex.size() == 32 ? 8 : 16;
    const std::size_t per_row = hex.size() / 16;  // 2 or 4 digits
    for (std::size_t y = 0; y < 16 && ok; ++y) {
      unsigned v = 0;
      for (std::size_t k = 0; k < per_row; ++k) {
        const int d = HexDigit(hex[y * per_row + k]);
        if (d < 0) { ok = false; break; }
        v = v * 16 + static_cast<unsigned>(d);
      }
      if (g.width == 8) v <<= 8;
      g.rows[y] = static_cast<std::uint16_t>(v);
    }
    if (ok) into[cp] = g;
  }
  if (in.bad())
    throw FontError("prnview: error reading the font file " + path);
}

}  // namespace

char32_t Fonts::JisToUnicode(int j1, int j2) const {
  if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E) return 0;
  return jis[static_cast<std::size_t>((j1 - 0x21) * 94 + (j2 - 0x21))];
}

const Glyph* Fonts::AnkGlyph(char32_t cp) const {
  const auto it = ank.find(cp);
  return it == ank.end() ? nullptr : &it->second;
}

const Glyph* Fonts::KanjiGlyph(char32_t cp) const {
  const auto it = jp.find(cp);
  if (it != jp.end()) return &it->second;
  return AnkGlyph(cp);
}

std::shared_ptr<const Fonts> LoadFonts(const std::string& dir) {
  auto fonts = std::make_shared<Fonts>();
  BuildJisTable(*fonts);

  std::unordered_set<char32_t> kanji;
  for (char32_t u : fonts->jis)
    if (u != 0) kanji.insert(u);

  // ANK: JIS X 0201 (Roman with yen sign and overline, half-width katakana),
  // the machine's vertical line graphic, and kanji-mode characters that
  // unifont_jp.hex may lack.
  std::unordered_set<char32_t> ank = kanji;
  for (char32_t c = 0x20; c <= 0x7E; ++c) ank.insert(c);
  ank.insert(0x00A5);
  ank.insert(0x203E);
  ank.insert(0x2502);
  for (char32_t c = 0xFF61; c <= 0xFF9F; ++c) ank.insert(c);

  const std::string base = dir.empty() ? std::string(".") : dir;
  ReadHex(base + "/unifont.hex", ank, fonts->ank);
  ReadHex(base + "/unifont_jp.hex", kanji, fonts->jp);
  if (fonts->ank.count(U'A') == 0)
    throw FontError("prnview: " + base + "/unifont.hex holds no glyph for 'A'; is it a Unifont .hex file?");
  return fonts;
}

}  // namespace prnview
