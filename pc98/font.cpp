#include "pc98/font.h"

#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "pc98/sjis.h"

namespace pc98 {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void ReadUnifontHex(std::istream& in, const std::filesystem::path& file,
                    const std::function<bool(char32_t)>& want,
                    const std::function<void(char32_t, const Glyph&)>& take) {
  std::string line;
  long lineno = 0;
  while (std::getline(in, line)) {
    ++lineno;
    const auto colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 6) continue;
    char32_t cp = 0;
    bool ok = true;
    for (std::size_t i = 0; i < colon; ++i) {
      const int d = HexDigit(line[i]);
      if (d < 0) ok = false;
      cp = cp << 4 | static_cast<char32_t>(d < 0 ? 0 : d);
    }
    if (!ok || !want(cp)) continue;
    std::string bits = line.substr(colon + 1);
    while (!bits.empty() && (bits.back() == '\r' || bits.back() == ' ')) bits.pop_back();
    if (bits.size() != 32 && bits.size() != 64) {
      throw FontError("pc98: font file " + file.string() + " line " + std::to_string(lineno) +
                      ": a glyph of " + std::to_string(bits.size()) +
                      " hex digits (32 or 64 expected); reinstall the Debian package \"unifont\"");
    }
    Glyph g;
    const int digits_per_row = static_cast<int>(bits.size()) / 16;
    g.width = static_cast<std::uint8_t>(digits_per_row * 4);
    for (int r = 0; r < 16; ++r) {
      unsigned v = 0;
      for (int k = 0; k < digits_per_row; ++k) {
        const int d = HexDigit(bits[static_cast<std::size_t>(r * digits_per_row + k)]);
        if (d < 0) {
          throw FontError("pc98: font file " + file.string() + " line " + std::to_string(lineno) +
                          ": not a hex digit; reinstall the Debian package \"unifont\"");
        }
        v = v << 4 | static_cast<unsigned>(d);
      }
      g.rows[static_cast<std::size_t>(r)] = static_cast<std::uint16_t>(g.width == 8 ? v << 8 : v);
    }
    take(cp, g);
  }
}

namespace {

// One font file of the machine, read through ReadUnifontHex.
void ReadFontFile(const std::filesystem::path& file, const std::function<bool(char32_t)>& want,
                  const std::function<void(char32_t, const Glyph&)>& take) {
  std::ifstream in(file);
  if (!in) {
    throw FontError("pc98: font file " + file.string() +
                    " not found; install the Debian package \"unifont\" (apt-get install unifont)");
  }
  ReadUnifontHex(in, file, want, take);
}

}  // namespace

const Glyph* Font::Jis(std::uint16_t jis) const {
  if (!IsValidJis(jis)) return nullptr;
  const auto i = static_cast<std::size_t>(((jis >> 8) - 0x21) * 94 + ((jis & 0xFF) - 0x21));
  return have_[i] ? &kanji_[i] : nullptr;
}

std::shared_ptr<const Font> Font::Load(const std::filesystem::path& dir) {
  static std::mutex mu;
  static std::map<std::filesystem::path, std::shared_ptr<const Font>> loaded;
  std::lock_guard<std::mutex> lock(mu);
  if (auto it = loaded.find(dir); it != loaded.end()) return it->second;

  std::shared_ptr<Font> f(new Font());
  f->kanji_.assign(94 * 94, Glyph{16, 16, {}});
  f->have_.assign(94 * 94, 0);

  // ANK: by the Unicode of each byte.
  std::unordered_map<char32_t, std::vector<int>> ank_of;
  for (int b = 0; b < 256; ++b)
    if (char32_t u = AnkToUnicode(static_cast<std::uint8_t>(b))) ank_of[u].push_back(b);
  ReadFontFile(
      dir / "unifont.hex", [&](char32_t cp) { return ank_of.count(cp) != 0; },
      [&](char32_t cp, const Glyph& g) {
        if (g.width != 8) return;
        for (int b : ank_of[cp]) f->ank_[static_cast<std::size_t>(b)] = g;
      });

  // Full-width: by the Unicode of each JIS code.
  std::unordered_map<char32_t, std::vector<std::size_t>> jis_of;
  for (std::size_t i = 0; i < 94 * 94; ++i) {
    const auto jis = static_cast<std::uint16_t>((i / 94 + 0x21) << 8 | (i % 94 + 0x21));
    if (char32_t u = JisToUnicode(jis)) jis_of[u].push_back(i);
  }
  ReadFontFile(
      dir / "unifont_jp.hex", [&](char32_t cp) { return jis_of.count(cp) != 0; },
      [&](char32_t cp, const Glyph& g) {
        Glyph w = g;
        if (g.width == 8) {
          for (auto& r : w.rows) r = static_cast<std::uint16_t>(r >> 4);  // centred
          w.width = 16;
        }
        for (std::size_t i : jis_of[cp]) {
          f->kanji_[i] = w;
          f->have_[i] = 1;
        }
      });

  loaded[dir] = f;
  return f;
}

}  // namespace pc98
