// Bit-image bands: their dots against the band bytes at both magnifications,
// and text lines mixed with bands the way the report's line engine mixes them.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tests/prnview/stream_builder.h"

namespace prnview_test {
namespace {

using Screen = std::vector<std::vector<bool>>;  // [row][x]

// The band bytes of a screen strip (24/m rows), built the way the hard copy
// builds them: each screen row r strikes m pins given by the family's weight,
// each screen dot becomes m printer columns.
Bytes EncodeBand(Family f, int m, const Screen& screen) {
  const int width = static_cast<int>(screen[0].size());
  Bytes data(static_cast<std::size_t>(width * m * 3), 0);
  for (int x = 0; x < width; ++x) {
    std::uint32_t acc = 0;
    for (int r = 0; r < 24 / m; ++r) {
      if (!screen[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)]) continue;
      std::uint32_t w;
      if (f == Family::kEscP) {
        w = m == 1 ? (0x80u >> (r % 8)) << (8 * (r / 8))
                   : ((0x80u >> (2 * (r % 4))) | (0x40u >> (2 * (r % 4)))) << (8 * (r / 4));
      } else {
        w = m == 1 ? 1u << r : 3u << (2 * r);
      }
      acc += w;
    }
    for (int k = 0; k < m; ++k) {
      const std::size_t at = static_cast<std::size_t>((x * m + k) * 3);
      data[at] = static_cast<std::uint8_t>(acc & 0xFF);
      data[at + 1] = static_cast<std::uint8_t>((acc >> 8) & 0xFF);
      data[at + 2] = static_cast<std::uint8_t>((acc >> 16) & 0xFF);
    }
  }
  return BandHeader(f, width * m) + data;
}

Screen PseudoRandomStrip(int rows, int width, std::uint32_t seed) {
  Screen s(static_cast<std::size_t>(rows), std::vector<bool>(static_cast<std::size_t>(width)));
  for (auto& row : s)
    for (std::size_t x = 0; x < row.size(); ++x) {
      seed = seed * 1103515245u + 12345u;
      row[x] = (seed >> 16) % 5 < 2;
    }
  return s;
}

struct BandCase {
  Family family;
  int m;
};

void PrintTo(const BandCase& c, std::ostream* os) { *os << prnview::FamilyName(c.family) << " m=" << c.m; }

class PrnviewBands : public ::testing::TestWithParam<BandCase> {};

INSTANTIATE_TEST_SUITE_P(Printers, PrnviewBands,
                         ::testing::Values(BandCase{Family::kEscP, 1}, BandCase{Family::kEscP, 2},
                                           BandCase{Family::kPcPr, 1}, BandCase{Family::kPcPr, 2}),
                         [](const auto& info) {
                           return std::string(Name(info.param.family)) + "M" +
                                  std::to_string(info.param.m);
                         });

TEST_P(PrnviewBands, EveryPrinterDotIsTheScreenDotItCameFrom) {
  const auto [f, m] = GetParam();
  const Screen screen = PseudoRandomStrip(24 / m, 16, 7u + static_cast<std::uint32_t>(m));
  const Bytes s = SetUpCodes(f) + Lf(f, 24) + kCrLf + HPos(f, 60) + EncodeBand(f, m, screen) + kCrLf;
  const prnview::Render r = Print(s, f);
  ASSERT_TRUE(r.problems.empty()) << ProblemList(r);
  const auto img = Images(r);
  ASSERT_EQ(img.size(), 1u);
  EXPECT_TRUE(Texts(r).empty());
  const int x0 = Dpi(f);  // 60/60 inch
  EXPECT_EQ(img[0]->box.x, x0);
  EXPECT_EQ(img[0]->box.y, 24);
  EXPECT_EQ(img[0]->box.width, 16 * m);
  EXPECT_EQ(img[0]->box.height, 24);
  for (int pin = 0; pin < 24; ++pin) {
    for (int col = 0; col < 16 * m; ++col) {
      const bool expected = screen[static_cast<std::size_t>(pin / m)][static_cast<std::size_t>(col / m)];
      EXPECT_EQ(r.pages[0].Inked(x0 + col, 24 + pin), expected) << "column " << col << " pin " << pin;
    }
  }
  // Nothing outside the band.
  EXPECT_EQ(r.CountInk(0, {0, 0, r.page_width, r.page_height}),
            r.CountInk(0, img[0]->box, prnview::InkKind::kImage));
}

TEST_P(PrnviewBands, ABlankBandIsPlacedButInksNothingAndTheHeadMovesOn) {
  const auto [f, m] = GetParam();
  const Screen blank(static_cast<std::size_t>(24 / m), std::vector<bool>(8));
  const prnview::Render r = Print(EncodeBand(f, m, blank) + S("X"), f);
  ASSERT_TRUE(r.problems.empty()) << ProblemList(r);
  ASSERT_EQ(Images(r).size(), 1u);
  EXPECT_EQ(r.CountInk(0, Images(r)[0]->box), 0);
  EXPECT_EQ(Texts(r)[0]->box.x, 8 * m);  // the text follows the band's columns
}

// A strip of the report: text lines at the line pitch, and the graph bands of
// one place printed between them to the right, with the paper advanced in
// dots as the report's line engine advances it.
class PrnviewReportLines : public ::testing::TestWithParam<Family> {};

INSTANTIATE_TEST_SUITE_P(Printers, PrnviewReportLines, ::testing::Values(Family::kEscP, Family::kPcPr),
                         [](const auto& info) { return std::string(Name(info.param)); });

struct Strip {
  Bytes stream;
  int pitch, top, bands, graph_x;
};

Strip ReportStrip(Family f, int lines) {
  Strip st;
  st.pitch = f == Family::kEscP ? 36 : 32;
  st.top = f == Family::kEscP ? 73 : 65;     // top of the first graph place
  st.graph_x = f == Family::kEscP ? 430 : 416;
  st.bands = 5;
  const int height = st.bands * 24;
  Bytes& s = st.stream;
  s = ResetCodes(f) + Lf(f, st.pitch) + kCrLf;
  int pos = st.pitch + 1, d = 0;
  auto skip = [&](int target) {
    if (target > pos) s += Lf(f, target - pos) + kCrLf;
    pos = target;
  };
  for (int k = 1; k <= lines; ++k) {
    s += HPos(f, 8) + S("line " + std::to_string(k) + " of the text page");
    const int next = pos + st.pitch;
    if (pos < st.top && st.top < next) skip(st.top);
    if (st.top <= pos && pos < st.top + height) {
      while (d < height) {
        skip(st.top + d);
        // A framed band: left and right columns and one row of pins per band.
        Screen band(24, std::vector<bool>(200));
        for (int y = 0; y < 24; ++y) band[static_cast<std::size_t>(y)][0] = band[static_cast<std::size_t>(y)][199] = true;
        for (int x = 0; x < 200; ++x) band[static_cast<std::size_t>((d / 24 * 5) % 24)][static_cast<std::size_t>(x)] = true;
        s += HPos(f, st.graph_x) + EncodeBand(f, 1, band);
        d += 24;
        if (st.top + d >= next) break;
      }
      if (st.top + height < next) skip(st.top + height);
    }
    skip(next);
  }
  return st;
}

TEST_P(PrnviewReportLines, TextLinesAndBandsLandWhereTheLineEnginePutsThem) {
  const Family f = GetParam();
  const Strip st = ReportStrip(f, 8);
  const prnview::Render r = Print(st.stream, f, 136);
  ASSERT_TRUE(r.problems.empty()) << ProblemList(r);
  EXPECT_TRUE(r.overprints.empty());

  // Text line k stands at head position pitch * k + 1, counted from 1.
  const auto lines = prnview::TextLines(r);
  ASSERT_EQ(lines.size(), 8u);
  for (int k = 1; k <= 8; ++k) {
    const auto& l = lines[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(l.top_row, st.pitch * k);
    EXPECT_EQ(l.first_x, f == Family::kEscP ? 24 : 21);  // 8/60 inch: 3 dots a unit, or 8 * 8 \ 3
    EXPECT_EQ(l.text, "line " + std::to_string(k) + " of the text page");
  }
  // Band b starts at the place's top + 24 b (head position, counted from 1).
  const auto img = Images(r);
  ASSERT_EQ(static_cast<int>(img.size()), st.bands);
  const int graph_x = f == Family::kEscP ? 3 * st.graph_x : st.graph_x * 8 / 3;
  for (int b = 0; b < st.bands; ++b) {
    EXPECT_EQ(img[static_cast<std::size_t>(b)]->box.y, st.top - 1 + 24 * b);
    EXPECT_EQ(img[static_cast<std::size_t>(b)]->box.x, graph_x);
  }
  // Text and image never share a region.
  for (const prnview::Item* t : Texts(r))
    EXPECT_EQ(r.KindsIn(t->page, t->box), static_cast<unsigned>(prnview::InkKind::kText));
  for (const prnview::Item* i : img)
    EXPECT_EQ(r.KindsIn(i->page, i->box), static_cast<unsigned>(prnview::InkKind::kImage));
}

TEST_P(PrnviewReportLines, ABandPrintedOverTextIsFound) {
  const Family f = GetParam();
  Screen band(24, std::vector<bool>(64, true));
  const Bytes s = ResetCodes(f) + HPos(f, 8) + S("text under the band") + B({0x0D}) + HPos(f, 20) +
                  EncodeBand(f, 1, band);
  const prnview::Render r = Print(s, f);
  ASSERT_EQ(r.overprints.size(), 1u);
  const prnview::Overprint& o = r.overprints[0];
  EXPECT_EQ(r.items[static_cast<std::size_t>(o.first_item)].kind, prnview::InkKind::kText);
  EXPECT_EQ(r.items[static_cast<std::size_t>(o.second_item)].kind, prnview::InkKind::kImage);
  const int x = f == Family::kEscP ? 60 : 53;
  EXPECT_GE(o.box.x, x);
  EXPECT_LT(o.box.Right(), x + 64 + 1);
  EXPECT_GT(o.dots, 0);
}

}  // namespace
}  // namespace prnview_test
