// The unifont reader: what a .hex line may look like (line ends, blanks, a
// last line without its end, lines that are no glyph), lines cut by the
// reader's blocks, the errors with their line numbers, the machine's whole
// character set against the files read line by line here, and the glyphs the
// build made against those read at load.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "pc98/chargen.h"
#include "pc98/detail/fontdata.h"
#include "pc98/font.h"
#include "pc98/sjis.h"

namespace {

using pc98::Glyph;

// The glyphs of text whose code points are in want, by code point.
std::map<char32_t, Glyph> Read(const std::string& text, std::initializer_list<char32_t> want) {
  pc98::CodePoints set;
  for (char32_t c : want) set.Add(c);
  std::istringstream in(text);
  std::map<char32_t, Glyph> got;
  pc98::ReadUnifontHex(in, "test.hex", set, [&](char32_t cp, const Glyph& g) { got[cp] = g; });
  return got;
}

const std::string kA = "0000000018242442427E424242420000";  // 8 x 16
const std::string kWide = std::string(60, '0') + "8001";        // 16 x 16

TEST(UnifontReader, TakesTheWantedGlyphsOfEveryLineForm) {
  const std::string text = "0041:" + kA + "\r\n" +      // CR LF
                           "0042:" + kA + "  \n" +      // trailing blanks
                           "# 0043:" + kA + "\n" +      // no code point
                           "00G44:" + kA + "\n" +       // not hex
                           "0012345:" + kA + "\n" +     // seven digits
                           "\n" +                       // empty
                           "0045:" + kA + "\n" +        // not wanted
                           "10FFFD:" + kWide + "\n" +   // six digits, 16 wide
                           "4E9C:" + kWide;             // last line without its end
  const auto got = Read(text, {0x41, 0x42, 0x43, 0x44, 0x12345, 0x10FFFD, 0x4E9C});
  ASSERT_EQ(got.size(), 4u);
  const Glyph& a = got.at(0x41);
  EXPECT_EQ(a.width, 8);
  EXPECT_EQ(a.rows[4], 0x1800);
  EXPECT_EQ(a.rows[9], 0x7E00);
  EXPECT_EQ(got.at(0x42), a);
  EXPECT_EQ(got.at(0x10FFFD).width, 16);
  EXPECT_EQ(got.at(0x10FFFD).rows[15], 0x8001);
  EXPECT_EQ(got.at(0x4E9C), got.at(0x10FFFD));
}

TEST(UnifontReader, LinesLongerThanAndAcrossTheReadBlocks) {
  // A comment line of 600 KB, then glyphs at every offset around the block
  // ends of 256 KB.
  std::string text = std::string(600000, 'x') + "\n";
  for (char32_t cp = 0x100; text.size() < 1200000; ++cp) {
    char code[8];
    std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(cp));
    text += std::string(code) + ":" + kA + "\n";
  }
  pc98::CodePoints all;
  for (char32_t c = 0x100; c < 0x10000; ++c) all.Add(c);
  std::istringstream in(text);
  std::size_t n = 0;
  char32_t next = 0x100;
  pc98::ReadUnifontHex(in, "test.hex", all, [&](char32_t cp, const Glyph& g) {
    EXPECT_EQ(cp, next++);
    EXPECT_EQ(g.rows[9], 0x7E00) << std::hex << static_cast<unsigned>(cp);
    ++n;
  });
  EXPECT_EQ(n, (1200000 - 600001 + 37) / 38);
}

TEST(UnifontReader, AWantedGlyphThatIsNotOneNamesFileAndLine) {
  struct Case {
    std::string text, message;
  } cases[] = {
      {"0041:" + kA + "\n0042:" + kA.substr(2) + "\n", "test.hex line 2: a glyph of 30 hex digits"},
      {"\n\n\n0042:" + kA.substr(0, 31) + "Z\n", "test.hex line 4: not a hex digit"},
  };
  for (const Case& c : cases) {
    try {
      Read(c.text, {0x41, 0x42});
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const pc98::FontError& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find(c.message), std::string::npos) << m;
      EXPECT_NE(m.find("\"unifont\""), std::string::npos) << m;
    }
  }
  // The same lines unwanted are passed over.
  EXPECT_TRUE(Read(cases[0].text, {0x43}).empty());
}

// Every ANK byte and JIS code of the machine against the font files read
// here line by line.
TEST(UnifontReader, TheMachineHasEveryGlyphOfTheFiles) {
  auto file = [](const char* name) {
    std::map<char32_t, std::string> m;
    std::ifstream in(std::string(pc98::kDefaultFontDir) + "/" + name);
    std::string line;
    while (std::getline(in, line)) {
      const auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      m[static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] = line.substr(colon + 1);
    }
    return m;
  };
  const auto base = file("unifont.hex"), jp = file("unifont_jp.hex");
  ASSERT_FALSE(base.empty()) << "unifont.hex not found";
  auto glyph = [](const std::string& bits) {
    Glyph g{static_cast<std::uint8_t>(bits.size() / 4), 16, {}};
    const std::size_t per = bits.size() / 16;
    for (std::size_t r = 0; r < 16; ++r) {
      const unsigned v = static_cast<unsigned>(std::stoul(bits.substr(r * per, per), nullptr, 16));
      g.rows[r] = static_cast<std::uint16_t>(per == 2 ? v << 8 : v);
    }
    return g;
  };
  const auto font = pc98::Font::Load();
  int ank = 0, kanji = 0;
  for (int b = 0; b < 256; ++b) {
    const char32_t u = pc98::AnkToUnicode(static_cast<std::uint8_t>(b));
    const auto it = base.find(u);
    if (u == 0 || it == base.end() || it->second.size() != 32) continue;
    EXPECT_EQ(font->Ank(static_cast<std::uint8_t>(b)), glyph(it->second)) << b;
    ++ank;
  }
  for (int row = 0x21; row <= 0x7E; ++row) {
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      const auto jis = static_cast<std::uint16_t>(row << 8 | cell);
      const char32_t u = pc98::JisToUnicode(jis);
      const auto it = u == 0 ? jp.end() : jp.find(u);
      if (it == jp.end()) {
        EXPECT_EQ(font->Jis(jis), nullptr) << std::hex << jis;
        continue;
      }
      Glyph want = glyph(it->second);
      if (want.width == 8) {  // centred in the 16-dot field
        for (auto& r : want.rows) r = static_cast<std::uint16_t>(r >> 4);
        want.width = 16;
      }
      ASSERT_NE(font->Jis(jis), nullptr) << std::hex << jis;
      EXPECT_EQ(*font->Jis(jis), want) << std::hex << jis;
      ++kanji;
    }
  }
  EXPECT_GT(ank, 150);
  EXPECT_GT(kanji, 6000);
}

// The glyphs the build made from the files (which the default folder's font
// takes) against the same files read at load, reached through another folder.
TEST(UnifontReader, TheBuildsGlyphsAreThoseOfTheFiles) {
  const pc98::detail::EmbeddedFont* e = pc98::detail::EmbeddedUnifont();
  if (e == nullptr) GTEST_SKIP() << "the build found no unifont files";
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("pc98-fonts-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const char* name : {"unifont.hex", "unifont_jp.hex"})
    fs::create_symlink(fs::path(e->dir) / name, dir / name);
  const auto read = pc98::Font::Load(dir);
  fs::remove_all(dir);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(e->ank[b], read->Ank(static_cast<std::uint8_t>(b))) << b;
  for (int i = 0; i < 94 * 94; ++i) {
    const auto jis = static_cast<std::uint16_t>((i / 94 + 0x21) << 8 | (i % 94 + 0x21));
    const Glyph* g = read->Jis(jis);
    ASSERT_EQ(e->have[i] != 0, g != nullptr) << std::hex << jis;
    if (g != nullptr) {
      EXPECT_EQ(e->kanji[i], *g) << std::hex << jis;
    }
  }
}

}  // namespace
