// Font loading: GNU Unifont's .hex files, read by the machine's reader
// (pc98::ReadUnifontHex) into tables by Unicode code point, and the JIS X
// 0208 table built through iconv.
#include <iconv.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "tools/prnview/detail/fonts.h"

namespace prnview {

namespace {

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
void ReadHex(const std::string& path, const pc98::CodePoints& wanted,
             std::unordered_map<char32_t, Glyph>& into) {
  std::ifstream in(path);
  if (!in)
    throw FontError("prnview: cannot read the font file " + path +
                    " (install the Debian package unifont)");
  pc98::ReadUnifontHex(
      in, path, wanted, [&](char32_t cp, const Glyph& g) { into[cp] = g; });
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

  pc98::CodePoints kanji;
  for (char32_t u : fonts->jis)
    if (u != 0) kanji.Add(u);

  // ANK: JIS X 0201 (Roman with yen sign and overline, half-width katakana),
  // the machine's vertical line graphic, and kanji-mode characters that
  // unifont_jp.hex may lack.
  pc98::CodePoints ank = kanji;
  for (char32_t c = 0x20; c <= 0x7E; ++c) ank.Add(c);
  ank.Add(0x00A5);
  ank.Add(0x203E);
  ank.Add(0x2502);
  for (char32_t c = 0xFF61; c <= 0xFF9F; ++c) ank.Add(c);

  const std::string base = dir.empty() ? std::string(".") : dir;
  ReadHex(base + "/unifont.hex", ank, fonts->ank);
  ReadHex(base + "/unifont_jp.hex", kanji, fonts->jp);
  if (fonts->ank.count(U'A') == 0)
    throw FontError("prnview: " + base + "/unifont.hex holds no glyph for 'A'; is it a Unifont .hex file?");
  return fonts;
}

}  // namespace prnview
