// Character patterns: unifont loading, the machine's own glyphs, user
// characters, the small set, and the code conversions they rest on.
#include "pc98/chargen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "pc98/font.h"
#include "pc98/sjis.h"

namespace {

using pc98::Glyph;

// The glyph of code point cp as the hex file itself writes it (read by the
// test, independently of the loader).
Glyph FromHexFile(const std::string& file, const std::string& cp) {
  std::ifstream in(std::string(pc98::kDefaultFontDir) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(cp + ":", 0) != 0) continue;
    const std::string bits = line.substr(cp.size() + 1);
    Glyph g{static_cast<std::uint8_t>(bits.size() / 4), 16, {}};
    const std::size_t per = bits.size() / 16;
    for (std::size_t r = 0; r < 16; ++r) {
      unsigned v = std::stoul(bits.substr(r * per, per), nullptr, 16);
      g.rows[r] = static_cast<std::uint16_t>(per == 2 ? v << 8 : v);
    }
    return g;
  }
  ADD_FAILURE() << cp << " not in " << file;
  return {};
}

class CharGenTest : public ::testing::Test {
 protected:
  pc98::CharGen chars{pc98::Font::Load()};
};

TEST(FontFiles, AMissingFileNamesItAndTheDebianPackage) {
  try {
    pc98::Font::Load("/nonexistent/fonts");
    FAIL() << "no error";
  } catch (const pc98::FontError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("/nonexistent/fonts/unifont.hex"), std::string::npos) << m;
    EXPECT_NE(m.find("\"unifont\""), std::string::npos) << m;
    EXPECT_NE(m.find("apt-get install unifont"), std::string::npos) << m;
  }
}

TEST_F(CharGenTest, AnkAndKanjiComeFromUnifontByTheirUnicode) {
  EXPECT_EQ(chars.Ank('A'), FromHexFile("unifont.hex", "0041"));
  EXPECT_EQ(chars.Ank(0xB1), FromHexFile("unifont.hex", "FF71"));  // half-width katakana A
  // JIS 3021h is 亜 (U+4E9C): the Japanese drawing, which differs from unifont.hex's.
  const Glyph jp = FromHexFile("unifont_jp.hex", "4E9C");
  EXPECT_EQ(chars.Kanji(0x3021), jp);
  EXPECT_NE(jp, FromHexFile("unifont.hex", "4E9C"));
  // A full-width Greek letter (JIS 2621h, U+0391) has an 8-dot glyph: centred.
  const Glyph alpha = FromHexFile("unifont_jp.hex", "0391");
  ASSERT_EQ(alpha.width, 8);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(chars.Kanji(0x2621).rows[r], alpha.rows[r] >> 4);
}

TEST_F(CharGenTest, CodesWithoutAPatternShowAHollowBox) {
  const Glyph& g = chars.Kanji(0x2F21);  // row 15: unassigned
  EXPECT_EQ(g.width, 16);
  EXPECT_EQ(g.rows[1], 0x7FFE);
  EXPECT_EQ(g.rows[7], 0x4002);
  EXPECT_EQ(chars.Kanji(0x0000), g);  // not a JIS code at all
}

TEST_F(CharGenTest, LineGlyphsHaveTheirArmsOnTheCentreLinesUpToTheEdges) {
  // Arms: up = column 7 rows 0..7, down = column 7 rows 7..15, left = row 7
  // columns 0..7, right = row 7 columns 7..15.
  auto expect = [](bool up, bool right, bool down, bool left) {
    Glyph g{16, 16, {}};
    for (int y = 0; y < 16; ++y) {
      if ((up && y <= 7) || (down && y >= 7)) g.rows[y] |= 0x0100;
      if (y == 7) {
        if (left) g.rows[y] |= 0xFF00;
        if (right) g.rows[y] |= 0x01FF;
      }
    }
    return g;
  };
  struct Case {
    std::uint16_t sjis;
    bool up, right, down, left;
  };
  const Case cases[] = {
      {0x86A2, false, true, false, true}, {0x86A4, true, false, true, false}, {0x86AE, false, true, true, false},
      {0x86B2, false, false, true, true}, {0x86B6, true, true, false, false}, {0x86BA, true, false, false, true},
      {0x86DE, true, true, true, true},  // 86DEh = U+253C, the light cross
  };
  for (const Case& c : cases) {
    const std::uint16_t jis = pc98::SjisToJis(static_cast<std::uint8_t>(c.sjis >> 8), c.sjis & 0xFF);
    EXPECT_EQ(chars.Kanji(jis), expect(c.up, c.right, c.down, c.left)) << std::hex << c.sjis;
  }
  // A heavy line is two dots thick: 86A3h = U+2501.
  const Glyph& heavy = chars.Kanji(pc98::SjisToJis(0x86, 0xA3));
  EXPECT_EQ(heavy.rows[7], 0xFFFF);
  EXPECT_EQ(heavy.rows[8], 0xFFFF);
  EXPECT_EQ(heavy.rows[6], 0);
}

TEST_F(CharGenTest, HalfWidthFormsDrawTheAnkPatternInTheLeftHalf) {
  // 8540h = JIS 2921h = "!", 85A4h = JIS 2A26h... row 2Ah cell c is ANK c + 80h.
  const Glyph& g = chars.Kanji(0x2921);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(g.rows[r], chars.Ank('!').rows[r]);
  EXPECT_EQ(chars.Kanji(0x2A31), (Glyph{16, 16, chars.Ank(0xB1).rows}));
}

TEST_F(CharGenTest, UserCharactersTakeTheirPatternOnlyInTheirRows) {
  std::array<std::uint8_t, 32> p{};
  p[0] = 0x0C;  // row 0: 0C00h
  p[31] = 0x01;  // row 15: 0001h
  EXPECT_FALSE(chars.IsUserDefined(0x7621));
  EXPECT_EQ(chars.Kanji(0x7621), (Glyph{16, 16, {}}));  // undefined: blank
  chars.DefineUser(0x7621, p);
  EXPECT_TRUE(chars.IsUserDefined(0x7621));
  EXPECT_EQ(chars.Kanji(0x7621).rows[0], 0x0C00);
  EXPECT_EQ(chars.Kanji(0x7621).rows[15], 0x0001);
  EXPECT_FALSE(chars.IsUserDefined(0x7622));
  EXPECT_THROW(chars.DefineUser(0x3021, p), std::out_of_range);
  EXPECT_THROW(chars.DefineUser(0x767F, p), std::out_of_range);
}

TEST_F(CharGenTest, SmallSetFitsTheNineDotBand) {
  const std::string chars_used = "0123456789.-+E ";
  for (char c : chars_used) {
    const Glyph& g = chars.Small(static_cast<std::uint8_t>(c));
    EXPECT_EQ(g.width, 8);
    EXPECT_EQ(g.height, 8);
    EXPECT_EQ(g.rows[7], 0) << c;                        // the last row stays free
    for (auto r : g.rows) EXPECT_EQ(r & 0x81FF, 0) << c;  // dots only in columns 1-6
  }
  std::set<std::array<std::uint16_t, 16>> distinct;
  for (char c : std::string("0123456789")) distinct.insert(chars.Small(static_cast<std::uint8_t>(c)).rows);
  EXPECT_EQ(distinct.size(), 10u);
  EXPECT_EQ(chars.Small('e'), chars.Small('E'));
  EXPECT_NE(chars.Small('~'), chars.Small(' '));  // unknown: a small box, not nothing
}

TEST(Codes, ShiftJisAndJisConvertBothWays) {
  EXPECT_EQ(pc98::SjisToJis(0x88, 0x9F), 0x3021);
  EXPECT_EQ(pc98::SjisToJis(0xEB, 0x9F), 0x7621);
  EXPECT_EQ(pc98::SjisToJis(0xEB, 0xA0), 0x7622);
  EXPECT_EQ(pc98::SjisToJis(0x86, 0xA2), 0x2C24);
  for (int row = 0x21; row <= 0x7E; ++row)
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      const auto jis = static_cast<std::uint16_t>(row << 8 | cell);
      const std::uint16_t s = pc98::JisToSjis(jis);
      ASSERT_TRUE(pc98::IsLeadByte(s >> 8) && pc98::IsTrailByte(s & 0xFF)) << std::hex << jis;
      ASSERT_EQ(pc98::SjisToJis(s >> 8, s & 0xFF), jis);
    }
}

TEST(Codes, TextOfTheMachinesOwnCharacters) {
  EXPECT_EQ(pc98::JisToUtf8(0x3021), "亜");
  EXPECT_EQ(pc98::JisToUtf8(0x2C24), "─");
  EXPECT_EQ(pc98::JisToUtf8(0x2C3C), "┘");  // 86BAh
  EXPECT_EQ(pc98::JisToUtf8(0x7621), "Å");
  EXPECT_EQ(pc98::JisToUtf8(0x7622), "Å⁻¹");
  EXPECT_EQ(pc98::JisToUtf8(0x7623), "〓");
  EXPECT_EQ(pc98::JisToUtf8(0x2921), "!");
  EXPECT_EQ(pc98::SjisToUtf8("\x8A\xBF" "a\x07\x8A"), "漢a ?");
  EXPECT_EQ(pc98::Utf8ToSjis("漢a"), std::string("\x8A\xBF" "a"));
  EXPECT_EQ(pc98::Utf8ToSjis("\xF0\x9F\x98\x80"), std::nullopt);  // an emoji has no code
}

}  // namespace
