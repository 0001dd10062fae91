// Text: ANK and kanji cells, kanji wrapping, the Angstrom sign, bold, wide,
// super- and subscripts, and the text lines the tests of the reports read.
#include <fstream>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "tests/prnview/stream_builder.h"

namespace prnview_test {
namespace {

using Dots = std::set<std::pair<int, int>>;

// The inked dots of page 0 inside r, relative to r's corner.
Dots InkIn(const prnview::Render& r, const prnview::Rect& box) {
  Dots d;
  for (int y = box.y; y < box.Bottom(); ++y)
    for (int x = box.x; x < box.Right(); ++x)
      if (r.pages.at(0).Inked(x, y)) d.insert({x - box.x, y - box.y});
  return d;
}

// JIS X 0208 codes of the kanji used below (EUC-JP less 80h per byte).
const Bytes kKyuu = B({0x35, 0x5B});   // 吸
const Bytes kShuu = B({0x3C, 0x7D});   // 収
const Bytes kGen = B({0x38, 0x36});    // 原
const Bytes kShi = B({0x3B, 0x52});    // 子

class PrnviewText : public ::testing::TestWithParam<Family> {};

INSTANTIATE_TEST_SUITE_P(Printers, PrnviewText, ::testing::Values(Family::kEscP, Family::kPcPr),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST_P(PrnviewText, AnkIsPicaAndTheBaselineIsTheFootOfTheCapitals) {
  const Family f = GetParam();
  const prnview::Render r = Print(SetUpCodes(f) + Lf(f, 100) + kCrLf + S("HHH"), f);
  const auto t = Texts(r);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]->text, "HHH");
  // Ten characters per inch.
  EXPECT_EQ(t[0]->box.width * 10, 3 * Dpi(f));
  EXPECT_EQ(t[0]->box.height, 24);
  int lowest = -1, highest = 1 << 30;
  for (const auto& [x, y] : InkIn(r, t[0]->box)) {
    lowest = std::max(lowest, y + t[0]->box.y);
    highest = std::min(highest, y + t[0]->box.y);
  }
  EXPECT_EQ(lowest, t[0]->baseline_row);
  // Unifont's H fills rows 4 to 13 of 16; at 24/16 that is 15 rows.
  EXPECT_EQ(lowest - highest + 1, 15);
}

TEST_P(PrnviewText, KanjiWrappingOfAMixedTextIsOneRun) {
  const Family f = GetParam();
  // PRNKANJI of "吸収原子 Cu 子": kanji mode around each double-byte run.
  const Bytes text = Kanji(f, kKyuu + kShuu + kGen + kShi) + S(" Cu ") + Kanji(f, kShi);
  const prnview::Render r = Print(SetUpCodes(f) + text + kCrLf, f);
  ASSERT_TRUE(r.problems.empty()) << ProblemList(r);
  const auto t = Texts(r);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]->text, "吸収原子 Cu 子");
  // Kanji pitch 3/20 inch on both: 24 + 3 dots at 180 dpi after the ESC/P
  // set-up's kanji spacing (FS S 0 3), 24 dots at 160 dpi.
  const int kanji = f == Family::kEscP ? 27 : 24;
  const int ank = Dpi(f) / 10;
  EXPECT_EQ(t[0]->box.width, 5 * kanji + 4 * ank);
}

TEST_P(PrnviewText, KanjiModeLeftOnIsReportedNotGuessed) {
  const Family f = GetParam();
  // Kanji mode on, one kanji, then an ANK letter without kanji mode off.
  const Bytes s = SetUpCodes(f) + KanjiOn(f) + kKyuu + S("A") + kCrLf;
  const prnview::Render r = Print(s, f);
  ASSERT_EQ(r.problems.size(), 1u) << ProblemList(r);
  EXPECT_EQ(r.problems[0].offset, SetUpCodes(f).size() + KanjiOn(f).size() + 2);
}

// The kanji glyph is unifont_jp's 16 x 16 pattern of the character's Unicode
// code point, scaled to 24 x 24: source rows and columns of even index cover
// two printer dots, odd ones one.
TEST_P(PrnviewText, KanjiGlyphIsTheUnifontPatternScaledToTheCell) {
  const Family f = GetParam();
  std::ifstream in("/usr/share/unifont/unifont_jp.hex");
  std::string line, hex;
  while (std::getline(in, line))
    if (line.rfind("5438:", 0) == 0) hex = line.substr(5, 64);
  ASSERT_EQ(hex.size(), 64u) << "unifont_jp.hex has no 16-dot glyph for U+5438";
  auto src = [&](int x, int y) {
    const unsigned row = std::stoul(hex.substr(static_cast<std::size_t>(y) * 4, 4), nullptr, 16);
    return (row >> (15 - x)) & 1u;
  };
  int expected_dots = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (src(x, y)) expected_dots += (x % 2 == 0 ? 2 : 1) * (y % 2 == 0 ? 2 : 1);

  const prnview::Render r = Print(SetUpCodes(f) + Kanji(f, kKyuu), f);
  ASSERT_TRUE(r.problems.empty()) << ProblemList(r);
  const auto t = Texts(r);
  ASSERT_EQ(t[0]->text, "吸");
  const Dots dots = InkIn(r, t[0]->box);
  EXPECT_EQ(static_cast<int>(dots.size()), expected_dots);
  for (const auto& [x, y] : dots) EXPECT_TRUE(src(x * 2 / 3, y * 2 / 3)) << x << "," << y;
}

TEST(PrnviewAngstrom, EscPPrintsJis2272FromTheKanjiFont) {
  const Family f = Family::kEscP;
  const prnview::Render r = Print(SetUpCodes(f) + S("d") + Angstrom(f), f);
  ASSERT_TRUE(r.problems.empty()) << ProblemList(r);
  const auto t = Texts(r);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]->text, "d\u212B");
  EXPECT_GT(r.CountInk(0, {18, 0, 27, 24}, prnview::InkKind::kText), 20);
}

TEST(PrnviewAngstrom, PcPrPrintsTheDownloadedPatternDotForDot) {
  const Family f = Family::kPcPr;
  const Bytes pattern = AngstromPattern();
  for (const Bytes& between : {Bytes{}, ResetCodes(f)}) {
    // The download survives a reset.
    const Bytes s = SetUpCodes(f) + between + HPos(f, 60) + Angstrom(f);
    const prnview::Render r = Print(s, f);
    ASSERT_TRUE(r.problems.empty()) << ProblemList(r);
    const auto t = Texts(r);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0]->text, "\u212B");
    EXPECT_EQ(t[0]->box.width, 24);
    for (int c = 0; c < 24; ++c) {
      for (int pin = 0; pin < 24; ++pin) {
        const bool on = (pattern[static_cast<std::size_t>(c * 3 + pin / 8)] >> (pin % 8)) & 1;
        EXPECT_EQ(r.pages[0].Inked(160 + c, pin), on) << "column " << c << " pin " << pin;
      }
    }
  }
}

TEST(PrnviewAngstrom, PcPrAngstromWithoutTheDownloadIsReported) {
  const Family f = Family::kPcPr;
  const Bytes s = ResetCodes(f) + S("A") + Angstrom(f);
  const prnview::Render r = Print(s, f);
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0].offset, ResetCodes(f).size() + 1 + 2);
  EXPECT_EQ(r.problems[0].bytes, "76 21");
}

TEST_P(PrnviewText, BoldStrikesEveryDotAgainOneDotToTheRight) {
  const Family f = GetParam();
  const prnview::Render plain = Print(SetUpCodes(f) + S("W"), f);
  const prnview::Render bold = Print(SetUpCodes(f) + Bold(f, true) + S("W") + Bold(f, false) + S("W"), f);
  ASSERT_TRUE(bold.problems.empty()) << ProblemList(bold);
  const prnview::Rect cell{0, 0, Dpi(f) / 10 + 1, 24};
  const Dots p = InkIn(plain, cell);
  Dots expected = p;
  for (const auto& [x, y] : p) expected.insert({x + 1, y});
  EXPECT_EQ(InkIn(bold, cell), expected);
  // Bold off: the second W is plain again.
  const int pitch = Dpi(f) / 10;
  const Dots second = InkIn(bold, {pitch, 0, pitch, 24});
  EXPECT_EQ(second, InkIn(plain, {0, 0, pitch, 24}));
}

TEST(PrnviewWide, PcPrWidensEveryCharacter) {
  const Family f = Family::kPcPr;
  const prnview::Render plain = Print(SetUpCodes(f) + S("W"), f);
  const prnview::Render wide = Print(SetUpCodes(f) + WideOn(f) + S("W") + WideOff(f) + S("W"), f);
  ASSERT_TRUE(wide.problems.empty()) << ProblemList(wide);
  Dots expected;
  for (const auto& [x, y] : InkIn(plain, {0, 0, 16, 24})) {
    expected.insert({2 * x, y});
    expected.insert({2 * x + 1, y});
  }
  EXPECT_EQ(InkIn(wide, {0, 0, 32, 24}), expected);
  EXPECT_EQ(Texts(wide)[0]->box.width, 32 + 16);
}

TEST(PrnviewWide, EscPWidensKanjiOnly) {
  const Family f = Family::kEscP;
  // PRNWIDE(1) + "試料"-like kanji + PRNWIDE(0), then ANK.
  const Bytes s = SetUpCodes(f) + WideOn(f) + Kanji(f, kKyuu + kShuu) + S("A") + WideOff(f) + S("A");
  const prnview::Render r = Print(s, f);
  ASSERT_TRUE(r.problems.empty()) << ProblemList(r);
  EXPECT_EQ(Texts(r)[0]->box.width, 2 * 2 * 27 + 18 + 18);
}

TEST_P(PrnviewText, SuperAndSubscriptsPrintInTheUpperAndLowerHalf) {
  const Family f = GetParam();
  for (int n : {1, -1}) {
    SCOPED_TRACE(n);
    const Bytes s = SetUpCodes(f) + S("H") + SupSub(f, n) + S("H") + SupSub(f, 0) + S("H");
    const prnview::Render r = Print(s, f);
    ASSERT_TRUE(r.problems.empty()) << ProblemList(r);
    const auto t = Texts(r);
    ASSERT_EQ(t.size(), 1u);  // one run: the style changes do not move the head
    EXPECT_EQ(t[0]->text, "HHH");
    const int pitch = Dpi(f) / 10;
    const Dots normal = InkIn(r, {0, 0, pitch, 24});
    const Dots script = InkIn(r, {pitch, 0, pitch, 24});
    ASSERT_FALSE(script.empty());
    for (const auto& [x, y] : script) {
      if (n > 0) EXPECT_LT(y, 12);
      else EXPECT_GE(y, 12);
    }
    EXPECT_LT(script.size(), normal.size());
    EXPECT_EQ(InkIn(r, {2 * pitch, 0, pitch, 24}), normal);  // back to normal
  }
}

TEST(PrnviewTextLines, HalfWidthKatakanaAndTheVerticalLineGraphic) {
  // "ｼｪﾙ" as the fit report prints it, and "96h FT 96h" of the peak list.
  const prnview::Render r = Print(B({0xBC, 0xAA, 0xD9, 0x20, 0x96}) + S("FT") + B({0x96}), Family::kPcPr);
  ASSERT_TRUE(r.problems.empty()) << ProblemList(r);
  EXPECT_EQ(Texts(r)[0]->text, "\uFF7C\uFF6A\uFF99 \u2502FT\u2502");
}

TEST(PrnviewTextLines, TextLinesJoinTheRunsOfOneLine) {
  const Family f = Family::kEscP;
  const Bytes s = SetUpCodes(f) + Lf(f, 36) + kCrLf + HPos(f, 8) + S("AB") + HPos(f, 68) + S("CD") + kCrLf +
                  HPos(f, 8) + S("EF");
  const prnview::Render r = Print(s, f);
  const auto lines = prnview::TextLines(r);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].top_row, 36);
  EXPECT_EQ(lines[0].first_x, 24);
  // 68/60 inch is 204 dots; "AB" ends at 24 + 36 = 60: eight pica cells between.
  EXPECT_EQ(lines[0].text, "AB        CD");
  EXPECT_EQ(lines[0].items.size(), 2u);
  EXPECT_EQ(lines[1].top_row, 72);
  EXPECT_EQ(lines[1].baseline_row, 72 + 20);
}

}  // namespace
}  // namespace prnview_test
