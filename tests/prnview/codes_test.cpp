// Set-up, line spacing, horizontal positions, pages and unknown codes.
#include <gtest/gtest.h>

#include "tests/prnview/stream_builder.h"

namespace prnview_test {
namespace {

class PrnviewCodes : public ::testing::TestWithParam<Family> {};

INSTANTIATE_TEST_SUITE_P(Printers, PrnviewCodes, ::testing::Values(Family::kEscP, Family::kPcPr),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST_P(PrnviewCodes, SetUpAndResetAreUnderstoodAndTellTheFamily) {
  const Family f = GetParam();
  for (const Bytes& start : {SetUpCodes(f), ResetCodes(f), ResetCodes(f) + SetUpCodes(f)}) {
    EXPECT_EQ(prnview::DetectFamily(start), f);
    // Detected, not given: the first control code decides.
    prnview::Options opt;
    const Bytes stream = start + S("A") + kCrLf + S("B");
    const prnview::Render r = prnview::RenderStream(stream, opt, TestFonts());
    EXPECT_EQ(r.family, f);
    EXPECT_TRUE(r.problems.empty()) << ProblemList(r);
    const auto t = Texts(r);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0]->box.y, 0);
    // Set-up and reset leave 1/6-inch line spacing: 30 dots at 180 dpi,
    // 26 2/3 dots at 160 dpi (the second line's top is row 26).
    EXPECT_EQ(t[1]->box.y, Dpi(f) / 6);
    EXPECT_EQ(t[1]->box.x, 0);
  }
}

TEST(PrnviewDetect, AStreamWithoutFamilyCodesNeedsTheFamilyGiven) {
  const Bytes plain = S("HELLO") + kCrLf;
  EXPECT_EQ(prnview::DetectFamily(plain), std::nullopt);
  prnview::Options opt;
  EXPECT_THROW(prnview::RenderStream(plain, opt, TestFonts()), std::invalid_argument);
  opt.columns = 100;
  opt.family = Family::kEscP;
  EXPECT_THROW(prnview::RenderStream(plain, opt, TestFonts()), std::invalid_argument);
}

// PRNLF(n) counts head dots: n/180 inch on ESC/P, and on PC-PR the two digits
// n * 3 \ 4 in 1/120 inch, which the 160-dpi head turns into d * 4 / 3 dots.
TEST_P(PrnviewCodes, LineSpacingOfPrnlfFeedsTheRightNumberOfDots) {
  const Family f = GetParam();
  for (int n : {24, 32, 36, 1, 7, 99, 130}) {
    SCOPED_TRACE(n);
    const Bytes stream = SetUpCodes(f) + Lf(f, n) + kCrLf + S("X");
    const prnview::Render r = Print(stream, f);
    ASSERT_TRUE(r.problems.empty()) << ProblemList(r);
    const auto t = Texts(r);
    ASSERT_EQ(t.size(), 1u);
    const int expected = f == Family::kEscP ? n : (n * 3 / 4) * 160 / 120;
    EXPECT_EQ(t[0]->box.y, expected);
  }
}

TEST(PrnviewFeeds, WorkedExamplePrnlf24IsOneBandOnBothFamilies) {
  const Bytes escp = B({0x1B, 0x33, 0x18});
  const Bytes pcpr = B({0x1B, 0x54, '1', '8'});
  EXPECT_EQ(Texts(Print(escp + kCrLf + S("X"), Family::kEscP))[0]->box.y, 24);
  EXPECT_EQ(Texts(Print(pcpr + kCrLf + S("X"), Family::kPcPr))[0]->box.y, 24);
}

TEST(PrnviewFeeds, FractionalPcPrSpacingAddsUpExactly) {
  // ESC T 05 is 5/120 inch = 6 2/3 dots: three feeds are 20 dots, not 3 x 6.
  const Family f = Family::kPcPr;
  Bytes s = SetUpCodes(f) + B({0x1B, 0x54, '0', '5'});
  for (int i = 0; i < 3; ++i) s += kCrLf;
  s += S("X");
  EXPECT_EQ(Texts(Print(s, f))[0]->box.y, 20);
  // ESC A (1/6 inch) three times: 80 dots exactly.
  Bytes a = B({0x1B, 0x41}) + kCrLf + kCrLf + kCrLf + S("X");
  EXPECT_EQ(Texts(Print(a, f))[0]->box.y, 80);
}

TEST(PrnviewFeeds, EscPSpacingCommandsOfTheBandCode) {
  const Family f = Family::kEscP;
  // ESC A 8 = 8/60 inch = 24 dots (one band), ESC 2 = 1/6 inch = 30 dots.
  const Bytes s = B({0x1B, 0x41, 0x08}) + kCrLf + B({0x1B, 0x32}) + kCrLf + S("X");
  EXPECT_EQ(Texts(Print(s, f))[0]->box.y, 24 + 30);
}

// PRNHPOS(n) is n/60 inch: 3 dots a unit on ESC/P; on PC-PR the four digits
// n * 8 \ 3 are 1/160 inch, one dot each.
TEST_P(PrnviewCodes, AbsoluteHorizontalPositionsLandOnTheirDots) {
  const Family f = GetParam();
  for (int n : {60, 8, 38, 68, 130, 430, 450}) {
    SCOPED_TRACE(n);
    const prnview::Render r = Print(SetUpCodes(f) + HPos(f, n) + S("X"), f);
    ASSERT_TRUE(r.problems.empty()) << ProblemList(r);
    const int expected = f == Family::kEscP ? 3 * n : n * 8 / 3;
    EXPECT_EQ(Texts(r)[0]->box.x, expected);
  }
}

TEST(PrnviewPositions, WorkedExamplePrnhpos60IsOneInchOnBothFamilies) {
  const prnview::Render e = Print(B({0x1B, 0x24, 0x3C, 0x00}) + S("X"), Family::kEscP);
  const prnview::Render p = Print(B({0x1B, 0x46, '0', '1', '6', '0'}) + S("X"), Family::kPcPr);
  EXPECT_EQ(Texts(e)[0]->box.x, e.dpi_x);
  EXPECT_EQ(Texts(p)[0]->box.x, p.dpi_x);
}

TEST_P(PrnviewCodes, CarriageReturnGoesBackToTheLeftEdgeOnTheSameLine) {
  const Family f = GetParam();
  const prnview::Render r = Print(SetUpCodes(f) + HPos(f, 100) + S("AB") + B({0x0D}) + S("C"), f);
  const auto t = Texts(r);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1]->box.x, 0);
  EXPECT_EQ(t[1]->box.y, t[0]->box.y);
}

TEST_P(PrnviewCodes, FormFeedStartsANewPageAndLongFeedsRunOntoTheNext) {
  const Family f = GetParam();
  const int page_rows = 11 * Dpi(f);
  {
    const prnview::Render r = Print(SetUpCodes(f) + S("A") + kFormFeed + S("B") + kFormFeed, f);
    ASSERT_EQ(r.pages.size(), 2u);  // the closing form feed adds no empty page
    EXPECT_EQ(r.page_height, page_rows);
    const auto t = Texts(r);
    EXPECT_EQ(t[1]->page, 1);
    EXPECT_EQ(t[1]->box.y, 0);
  }
  {
    // Two form feeds in a row leave a blank page between.
    const prnview::Render r = Print(SetUpCodes(f) + S("A") + kFormFeed + kFormFeed + S("B"), f);
    ASSERT_EQ(r.pages.size(), 3u);
    EXPECT_EQ(Texts(r)[1]->page, 2);
    EXPECT_EQ(r.CountInk(1, {0, 0, r.page_width, r.page_height}), 0);
    EXPECT_FALSE(r.pages[1].Inked(0, 0));
  }
  {
    // Fan-fold paper: 24-dot feeds past the end of the page go on at the top
    // of the next one.
    Bytes s = SetUpCodes(f) + Lf(f, 24);
    const int feeds = page_rows / 24 + 2;
    for (int i = 0; i < feeds; ++i) s += kCrLf;
    s += S("X");
    const prnview::Render r = Print(s, f);
    const auto t = Texts(r);
    EXPECT_EQ(t[0]->page, 1);
    EXPECT_EQ(t[0]->box.y, feeds * 24 - page_rows);
  }
  {
    prnview::Options opt;
    opt.family = f;
    opt.page_length_inch = 12;
    const prnview::Render r = prnview::RenderStream(S("A"), opt, TestFonts());
    EXPECT_EQ(r.page_height, 12 * Dpi(f));
  }
}

TEST_P(PrnviewCodes, PaperWidthOf80And136Columns) {
  const Family f = GetParam();
  EXPECT_EQ(Print(S("A"), f, 80).page_width, 8 * Dpi(f));
  EXPECT_EQ(Print(S("A"), f, 136).page_width, 136 * Dpi(f) / 10);
  // Text past the right edge is cut off and reported.
  const prnview::Render r = Print(HPos(f, 470) + S("ABCDEFGH"), f, 80);
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_NE(r.problems[0].message.find("right edge"), std::string::npos);
}

struct BadCode {
  const char* name;
  Family family;
  Bytes stream;
  std::size_t offset;
  const char* bytes;
};

void PrintTo(const BadCode& c, std::ostream* os) { *os << c.name; }

class PrnviewUnknownCodes : public ::testing::TestWithParam<BadCode> {};

TEST_P(PrnviewUnknownCodes, AreReportedWithTheirOffsetAndPrintingGoesOn) {
  const BadCode& c = GetParam();
  const prnview::Render r = Print(c.stream, c.family);
  ASSERT_EQ(r.problems.size(), 1u) << ProblemList(r);
  EXPECT_EQ(r.problems[0].offset, c.offset);
  EXPECT_EQ(r.problems[0].bytes, c.bytes);
  EXPECT_FALSE(r.problems[0].message.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Streams, PrnviewUnknownCodes,
    ::testing::Values(
        BadCode{"EscPUnknownEsc", Family::kEscP, S("AB") + B({0x1B, 0x7A}) + S("C"), 2, "1B 7A"},
        BadCode{"EscPUnknownFs", Family::kEscP, S("A") + B({0x1C, 0x78}) + S("B"), 1, "1C 78"},
        BadCode{"EscPOtherDensity", Family::kEscP,
                B({0x1B, 0x2A, 0x20, 0x01, 0x00, 0xFF, 0xFF, 0xFF}) + S("A"), 0, "1B 2A 20"},
        BadCode{"EscPShiftJisWithoutKanjiMode", Family::kEscP, S("AB") + B({0x8B, 0x7A}), 2, "8B"},
        BadCode{"EscPPcPrCodeSent", Family::kEscP, S("X") + B({0x1B, 0x4B}), 1, "1B 4B"},
        BadCode{"PcPrFs", Family::kPcPr, S("AB") + B({0x1C, 0x26}), 2, "1C"},
        BadCode{"PcPrBell", Family::kPcPr, S("ABC") + B({0x07}) + S("D"), 3, "07"},
        BadCode{"PcPrSpacingWithoutDigits", Family::kPcPr, B({0x1B, 0x54, '1', 'x'}) + kCrLf, 0,
                "1B 54"},
        BadCode{"PcPrEscPResetSent", Family::kPcPr, S("X") + B({0x1B, 0x40}), 1, "1B 40"},
        BadCode{"PcPrBandCutShort", Family::kPcPr, S("X") + B({0x1B, 0x4A, '0', '0', '0', '2', 1, 2, 3}),
                1, "1B 4A 30 30 30 32"},
        BadCode{"PcPrDownloadNotClosed", Family::kPcPr,
                B({0x1B, 0x2B, 0x76, 0x22}) + AngstromPattern() + B({0x0D}), 76, "0D"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrnviewProblems, CodeKnownToTheOtherFamilyOnlyIsNotGuessed) {
  // ESC 3 24 on PC-PR: ESC 3 is reported, and its parameter byte (18h, a
  // control code) is reported on its own.
  const prnview::Render r = Print(B({0x1B, 0x33, 0x18}), Family::kPcPr);
  ASSERT_EQ(r.problems.size(), 2u);
  EXPECT_EQ(r.problems[0].offset, 0u);
  EXPECT_EQ(r.problems[1].offset, 2u);
}

}  // namespace
}  // namespace prnview_test
