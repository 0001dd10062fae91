// Build step: the machine's glyphs read from the unifont files by the
// machine's own loader, written as a C++ source (pc98/detail/fontdata.h).
//
//   pc98_mkfont OUT.cpp
//
// Without the font files the source holds no font (the programs then read
// the files, and report them missing, at start).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "pc98/font.h"

namespace {

void WriteGlyph(std::ostream& out, const pc98::Glyph& g) {
  out << "{" << int{g.width} << "," << int{g.height} << ",{";
  for (std::size_t r = 0; r < g.rows.size(); ++r) out << (r ? "," : "") << g.rows[r];
  out << "}},\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: pc98_mkfont OUT.cpp\n";
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path dir = pc98::kDefaultFontDir;
  const fs::path out_file = argv[1], tmp = out_file.string() + ".tmp";
  std::ofstream out(tmp, std::ios::trunc);
  out << "// Made by pc98_mkfont from " << dir.string() << "; not to be edited.\n"
      << "#include \"pc98/detail/fontdata.h\"\n\nnamespace pc98::detail {\n\n";
  std::shared_ptr<const pc98::Font> font;
  try {
    font = pc98::Font::Load(dir);
  } catch (const pc98::FontError& e) {
    std::cerr << "pc98_mkfont: " << e.what() << " (the programs will read the files at start)\n";
  }
  if (!font) {
    out << "const EmbeddedFont* EmbeddedUnifont() { return nullptr; }\n\n}  // namespace pc98::detail\n";
  } else {
    const fs::path files[2] = {dir / "unifont.hex", dir / "unifont_jp.hex"};
    out << "namespace {\n\nconst Glyph kAnk[256] = {\n";
    for (int b = 0; b < 256; ++b) WriteGlyph(out, font->Ank(static_cast<std::uint8_t>(b)));
    out << "};\n\nconst Glyph kKanji[94 * 94] = {\n";
    std::string have;
    for (int i = 0; i < 94 * 94; ++i) {
      const auto jis = static_cast<std::uint16_t>((i / 94 + 0x21) << 8 | (i % 94 + 0x21));
      const pc98::Glyph* g = font->Jis(jis);
      WriteGlyph(out, g ? *g : pc98::Glyph{16, 16, {}});
      have += g ? "1," : "0,";
      if (i % 94 == 93) have += "\n";
    }
    out << "};\n\nconst std::uint8_t kHave[94 * 94] = {\n" << have << "};\n\n"
        << "const EmbeddedFont kFont{\"" << dir.string() << "\", {" << fs::file_size(files[0]) << "u, "
        << fs::file_size(files[1]) << "u}, {" << fs::last_write_time(files[0]).time_since_epoch().count()
        << "LL, " << fs::last_write_time(files[1]).time_since_epoch().count()
        << "LL}, kAnk, kKanji, kHave};\n\n}  // namespace\n\n"
        << "const EmbeddedFont* EmbeddedUnifont() { return &kFont; }\n\n}  // namespace pc98::detail\n";
  }
  out.close();
  if (!out) {
    std::cerr << "pc98_mkfont: cannot write " << tmp.string() << "\n";
    return 1;
  }
  fs::rename(tmp, out_file);
  return 0;
}
