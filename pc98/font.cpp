#include "pc98/font.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "pc98/detail/fontdata.h"
#include "pc98/sjis.h"

namespace pc98 {

namespace {

// The value of each byte as a hex digit, -1 for the others.
constexpr std::array<std::int8_t, 256> kHexValue = [] {
  std::array<std::int8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    t[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(
        c >= '0' && c <= '9' ? c - '0'
        : c >= 'A' && c <= 'F' ? c - 'A' + 10
        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                               : -1);
  }
  return t;
}();

int HexDigit(char c) { return kHexValue[static_cast<unsigned char>(c)]; }

}  // namespace

void CodePoints::Add(char32_t cp) {
  const std::size_t w = cp / 64;
  if (w >= bits_.size()) bits_.resize(w + 1, 0);
  bits_[w] |= std::uint64_t{1} << (cp % 64);
}

namespace {

[[noreturn]] void BadGlyph(const std::filesystem::path& file, long lineno, const std::string& what) {
  throw FontError("pc98: font file " + file.string() + " line " + std::to_string(lineno) + ": " +
                  what + "; reinstall the Debian package \"unifont\"");
}

}  // namespace

namespace {

// One line of a .hex file (without its line end): the glyph to take when its
// code point is wanted.
inline void HexLine(const char* line, const char* eol, long lineno, const std::filesystem::path& file,
             const CodePoints& want, const std::function<void(char32_t, const Glyph&)>& take) {
  // The code point: one to six hex digits before the first colon.
  const std::size_t len = static_cast<std::size_t>(eol - line);
  std::size_t colon = 0;
  char32_t cp = 0;
  bool ok = true;
  for (; colon < len && colon <= 6 && line[colon] != ':'; ++colon) {
    const int d = HexDigit(line[colon]);
    ok = ok && d >= 0;
    cp = cp << 4 | static_cast<char32_t>(d & 15);
  }
  if (colon == 0 || colon > 6 || colon == len || !ok || !want.Has(cp)) return;
  const char* bits = line + colon + 1;
  std::size_t nbits = static_cast<std::size_t>(eol - bits);
  while (nbits > 0 && (bits[nbits - 1] == '\r' || bits[nbits - 1] == ' ')) --nbits;
  if (nbits != 32 && nbits != 64)
    BadGlyph(file, lineno, "a glyph of " + std::to_string(nbits) + " hex digits (32 or 64 expected)");
  Glyph g;
  const std::size_t digits_per_row = nbits / 16;
  g.width = static_cast<std::uint8_t>(digits_per_row * 4);
  for (std::size_t r = 0; r < 16; ++r) {
    unsigned v = 0;
    for (std::size_t k = 0; k < digits_per_row; ++k) {
      const int d = HexDigit(bits[r * digits_per_row + k]);
      if (d < 0) BadGlyph(file, lineno, "not a hex digit");
      v = v << 4 | static_cast<unsigned>(d);
    }
    g.rows[r] = static_cast<std::uint16_t>(g.width == 8 ? v << 8 : v);
  }
  take(cp, g);
}

}  // namespace

void ReadUnifontHex(std::istream& in, const std::filesystem::path& file, const CodePoints& want,
                    const std::function<void(char32_t, const Glyph&)>& take) {
  // The file in blocks of 256 KB; the whole lines of each are scanned in place
  // and a line cut at the block's end is carried over to the next.
  std::vector<char> buf(std::size_t{1} << 18);
  std::size_t have = 0;
  long lineno = 0;
  bool eof = false;
  while (!eof) {
    if (have == buf.size()) buf.resize(buf.size() * 2);  // a line longer than the block
    in.read(buf.data() + have, static_cast<std::streamsize>(buf.size() - have));
    const auto got = static_cast<std::size_t>(in.gcount());
    eof = have + got < buf.size();
    have += got;
    const char* p = buf.data();
    const char* const end = p + have;
    for (;;) {
      const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (eol == nullptr) {
        if (eof && p < end) {  // the last line, without a line end
          HexLine(p, end, ++lineno, file, want, take);
          p = end;
        }
        break;
      }
      HexLine(p, eol, ++lineno, file, want, take);
      p = eol + 1;
    }
    have = static_cast<std::size_t>(end - p);
    std::memmove(buf.data(), p, have);
  }
}

namespace {

// One font file of the machine, read through ReadUnifontHex.
void ReadFontFile(const std::filesystem::path& file, const CodePoints& want,
                  const std::function<void(char32_t, const Glyph&)>& take) {
  std::ifstream in(file);
  if (!in) {
    throw FontError("pc98: font file " + file.string() +
                    " not found; install the Debian package \"unifont\" (apt-get install unifont)");
  }
  ReadUnifontHex(in, file, want, take);
}

}  // namespace

namespace {

// The places a glyph goes to, by its code point: the set to read and the
// (code point, index) pairs in code point order.
struct Targets {
  CodePoints want;
  std::vector<std::pair<char32_t, std::size_t>> at;

  void Add(char32_t cp, std::size_t index) {
    want.Add(cp);
    at.emplace_back(cp, index);
  }
  void Sort() { std::sort(at.begin(), at.end()); }
  template <class F>
  void ForEach(char32_t cp, F f) const {
    auto it = std::lower_bound(at.begin(), at.end(), std::pair<char32_t, std::size_t>{cp, 0});
    for (; it != at.end() && it->first == cp; ++it) f(it->second);
  }
};

}  // namespace

const Glyph* Font::Jis(std::uint16_t jis) const {
  if (!IsValidJis(jis)) return nullptr;
  const auto i = static_cast<std::size_t>(((jis >> 8) - 0x21) * 94 + ((jis & 0xFF) - 0x21));
  return have_[i] ? &kanji_[i] : nullptr;
}

#ifndef PC98_FONT_GENERATOR
namespace {

// Whether the build's font was made from the files of dir as they are now.
bool MadeFrom(const detail::EmbeddedFont& e, const std::filesystem::path& dir) {
  if (dir.lexically_normal() != std::filesystem::path(e.dir).lexically_normal()) return false;
  const char* names[2] = {"unifont.hex", "unifont_jp.hex"};
  for (int i = 0; i < 2; ++i) {
    std::error_code ec1, ec2;
    const auto size = std::filesystem::file_size(dir / names[i], ec1);
    const auto time = std::filesystem::last_write_time(dir / names[i], ec2);
    if (ec1 || ec2 || size != e.size[i] || time.time_since_epoch().count() != e.mtime[i]) return false;
  }
  return true;
}

}  // namespace
#endif

std::shared_ptr<const Font> Font::Load(const std::filesystem::path& dir) {
  static std::mutex mu;
  static std::map<std::filesystem::path, std::shared_ptr<const Font>> loaded;
  std::lock_guard<std::mutex> lock(mu);
  if (auto it = loaded.find(dir); it != loaded.end()) return it->second;

  std::shared_ptr<Font> f(new Font());
#ifndef PC98_FONT_GENERATOR
  if (const detail::EmbeddedFont* e = detail::EmbeddedUnifont(); e != nullptr && MadeFrom(*e, dir)) {
    std::copy(e->ank, e->ank + 256, f->ank_.begin());
    f->kanji_.assign(e->kanji, e->kanji + 94 * 94);
    f->have_.assign(e->have, e->have + 94 * 94);
    loaded[dir] = f;
    return f;
  }
#endif
  f->kanji_.assign(94 * 94, Glyph{16, 16, {}});
  f->have_.assign(94 * 94, 0);

  // ANK: by the Unicode of each byte.
  Targets ank;
  for (int b = 0; b < 256; ++b)
    if (char32_t u = AnkToUnicode(static_cast<std::uint8_t>(b))) ank.Add(u, static_cast<std::size_t>(b));
  ank.Sort();
  ReadFontFile(dir / "unifont.hex", ank.want, [&](char32_t cp, const Glyph& g) {
    if (g.width != 8) return;
    ank.ForEach(cp, [&](std::size_t b) { f->ank_[b] = g; });
  });

  // Full-width: by the Unicode of each JIS code.
  Targets full;
  for (std::size_t i = 0; i < 94 * 94; ++i) {
    const auto jis = static_cast<std::uint16_t>((i / 94 + 0x21) << 8 | (i % 94 + 0x21));
    if (char32_t u = JisToUnicode(jis)) full.Add(u, i);
  }
  full.Sort();
  ReadFontFile(dir / "unifont_jp.hex", full.want, [&](char32_t cp, const Glyph& g) {
    Glyph w = g;
    if (g.width == 8) {
      for (auto& r : w.rows) r = static_cast<std::uint16_t>(r >> 4);  // centred
      w.width = 16;
    }
    full.ForEach(cp, [&](std::size_t i) {
      f->kanji_[i] = w;
      f->have_[i] = 1;
    });
  });

  loaded[dir] = f;
  return f;
}

}  // namespace pc98
