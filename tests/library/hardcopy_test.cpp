// Graph hard copies: the band commands of both families at both
// magnifications (a hand-written golden stream and a dot-for-dot check
// against the plane, computed pin by pin here), the size question, and
// copies placed through the real printer channel, rendered by the printer
// emulator: beside report lines at 80 and 136 columns and on a page of
// their own, with the mended faults (no copy of size 0, no negative
// position, no backward feed, long feeds, lines past the shared block).
#include "library/hardcopy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "library/printer.h"
#include "pc98/graphics.h"
#include "print_fixture.h"
#include "runtime/channels.h"
#include "runtime/error.h"
#include "runtime/headless.h"
#include "runtime/run.h"

namespace {

using printtest::Bands;
using printtest::Complaints;
using printtest::Paper;
using printtest::PosDots;
using printtest::PrintRun;

std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s += static_cast<char>(b);
  return s;
}

pc98::Graphics& Screen() { return rt::Machine().graphics(); }

// Dot (x, y) of the screen set in plane k.
bool PlaneDot(int k, int x, int y) {
  if (x < 0 || y < 0 || x >= 640 || y >= 400) return false;
  return (Screen().Dot(x, y) >> k) & 1;
}

// A synthetic screen: a frame, two diagonals and a sprinkle of dots in
// plane 0 (colour 1), a different sprinkle in plane 1 (colour 2).
void DrawTestScreen() {
  auto& g = Screen();
  g.ClearScreen();
  g.ResetViewport();
  g.Box(0, 0, 639, 399, 1);
  g.Line(0, 0, 639, 399, 1);
  g.Line(0, 399, 639, 0, 1, 0xF0F0);
  std::uint32_t s = 12345;
  for (int i = 0; i < 6000; ++i) {
    s = s * 1103515245u + 12345u;
    const int x = static_cast<int>((s >> 8) % 640), y = static_cast<int>((s >> 20) % 400);
    g.Pset(static_cast<float>(x), static_cast<float>(y), (i % 3 == 0) ? 2 : 1 | (Screen().Dot(x, y) & 2));
  }
}

// The band of screen rows y.. of byte columns c1..c2, computed pin by pin:
// printer column j shows screen column 8 c1 + j / m, pin p screen row
// y + p / m; ESC/P puts pin p in bit 7 - p % 8 of byte p / 8 of the column,
// PC-PR in bit p % 8.
std::string ExpectedBand(char kind, int m, int c1, int c2, int y, int plane) {
  const int cols = m * 8 * (c2 - c1 + 1);
  std::string band;
  if (kind == 'E') {
    band = Bytes({0x1B, 0x2A, 0x27, cols & 0xFF, cols >> 8});
  } else {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", cols);
    band = "\x1BJ" + std::string(digits);
  }
  const std::size_t data = band.size();
  band.append(static_cast<std::size_t>(cols) * 3, '\0');
  for (int j = 0; j < cols; ++j)
    for (int p = 0; p < 24; ++p)
      if (PlaneDot(plane, 8 * c1 + j / m, y + p / m)) {
        const int bit = kind == 'E' ? 7 - p % 8 : p % 8;
        band[data + 3 * static_cast<std::size_t>(j) + static_cast<std::size_t>(p / 8)] |= static_cast<char>(1 << bit);
      }
  return band;
}

class GrImage : public ::testing::Test {
 protected:
  void SetUp() override {
    lib::detail::Printer() = {};
    lib::detail::ResetHardCopy();
  }
  void TearDown() override {
    lib::detail::Printer() = {};
    lib::detail::ResetHardCopy();
  }
  rt::HeadlessRun run;
};

TEST_F(GrImage, GoldenBandsOfATinyPlane) {
  // Three dots: (0, 0), (9, 1) and (15, 23); x 5..10 covers the byte
  // columns 0 and 1, 16 screen dots.
  Screen().Pset(0, 0, 1);
  Screen().Pset(9, 1, 1);
  Screen().Pset(15, 23, 1);
  // A band of cols columns with the given columns' three bytes.
  auto band = [](const std::string& header, int cols, std::vector<std::pair<int, std::string>> set) {
    std::string b = header + std::string(static_cast<std::size_t>(cols) * 3, '\0');
    for (auto& [col, bytes] : set) b.replace(header.size() + 3 * static_cast<std::size_t>(col), 3, bytes);
    return b;
  };
  struct Case {
    char kind;
    std::int16_t m, y;
    std::string spacing, want;
  };
  const std::string e1 = Bytes({0x1B, 0x2A, 0x27, 16, 0}), e2 = Bytes({0x1B, 0x2A, 0x27, 32, 0});
  const Case cases[] = {
      {'E', 1, 0, Bytes({0x1B, 0x41, 0x08}),
       band(e1, 16, {{0, Bytes({0x80, 0, 0})}, {9, Bytes({0x40, 0, 0})}, {15, Bytes({0, 0, 0x01})}})},
      {'P', 1, 0, "\x1BT18",
       band("\x1BJ0016", 16, {{0, Bytes({0x01, 0, 0})}, {9, Bytes({0x02, 0, 0})}, {15, Bytes({0, 0, 0x80})}})},
      // Magnification 2: every dot two columns wide and two pins high.
      {'E', 2, 0, Bytes({0x1B, 0x41, 0x08}),
       band(e2, 32, {{0, Bytes({0xC0, 0, 0})}, {1, Bytes({0xC0, 0, 0})}, {18, Bytes({0x30, 0, 0})},
                     {19, Bytes({0x30, 0, 0})}})},
      {'P', 2, 0, "\x1BT18",
       band("\x1BJ0032", 32, {{0, Bytes({0x03, 0, 0})}, {1, Bytes({0x03, 0, 0})}, {18, Bytes({0x0C, 0, 0})},
                              {19, Bytes({0x0C, 0, 0})}})},
      // The second band at magnification 2 holds rows 12..23: (15, 23) on
      // the last two pins.
      {'E', 2, 12, Bytes({0x1B, 0x41, 0x08}), band(e2, 32, {{30, Bytes({0, 0, 0x03})}, {31, Bytes({0, 0, 0x03})}})},
      {'P', 2, 12, "\x1BT18", band("\x1BJ0032", 32, {{30, Bytes({0, 0, 0xC0})}, {31, Bytes({0, 0, 0xC0})}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + " m=" + std::to_string(c.m) + " y=" + std::to_string(c.y));
    std::int16_t x1 = 10, x2 = 5;  // swapped and written back
    EXPECT_EQ(lib::GRIMSET(x1, x2, c.m, 0, std::string(1, c.kind)), c.spacing);
    EXPECT_EQ(x1, 5);
    EXPECT_EQ(x2, 10);
    EXPECT_EQ(lib::GRIMLINE(c.y), c.want);
    // The data part is cleared for the next band: an empty band follows.
    EXPECT_EQ(lib::GRIMLINE(100), band(c.want.substr(0, c.kind == 'E' ? 5 : 6), 16 * c.m, {}));
    EXPECT_EQ(lib::GRIMEND(), c.kind == 'E' ? Bytes({0x1B, 0x32}) : Bytes({0x1B, 0x41}));
    EXPECT_EQ(lib::GRIMLINE(0), "");  // the buffer is gone
  }
}

TEST_F(GrImage, BandsMatchThePlaneDotForDot) {
  DrawTestScreen();
  struct Case {
    std::int16_t x1, x2, plane;
    int c1, c2, plane_read;
  };
  const Case cases[] = {
      {0, 639, 0, 0, 79, 0},     {237, 639, 0, 29, 79, 0}, {137, 639, 1, 17, 79, 1},
      {-20, 900, 0, 0, 79, 0},   {639, 300, 0, 37, 79, 0}, {100, 107, 7, 12, 13, 0},
      {3, 3, 1, 0, 0, 1},
  };
  for (char kind : {'E', 'P'})
    for (std::int16_t m : {1, 2})
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, kind) + " m=" + std::to_string(m) + " x " + std::to_string(c.x1) + ".." +
                     std::to_string(c.x2));
        std::int16_t x1 = c.x1, x2 = c.x2;
        lib::GRIMSET(x1, x2, m, c.plane, std::string(1, kind));
        EXPECT_EQ(x1 / 8, c.c1);
        EXPECT_EQ(x2 / 8, c.c2);
        // Bands from the top, one past the last row (390: rows 390..399 and
        // blank pins below) and one wholly below the screen.
        for (int y : {0, 24, 12, 200, 376, 390, 396, 400, -6})
          ASSERT_EQ(lib::GRIMLINE(static_cast<std::int16_t>(y)), ExpectedBand(kind, m, c.c1, c.c2, y, c.plane_read))
              << "y=" << y;
        lib::GRIMEND();
      }
}

TEST_F(GrImage, AnAllBlankBandIsItsHeaderAndZeroBytes) {
  for (char kind : {'E', 'P'})
    for (std::int16_t m : {1, 2}) {
      std::int16_t x1 = 237, x2 = 639;
      lib::GRIMSET(x1, x2, m, 0, std::string(1, kind));
      const std::string b = lib::GRIMLINE(0);
      const std::size_t header = kind == 'E' ? 5 : 6;
      // n = m x 24 x (byte columns): the saved copies' band lengths.
      ASSERT_EQ(b.size(), header + static_cast<std::size_t>(m) * 24 * 51);
      EXPECT_EQ(b.substr(header), std::string(b.size() - header, '\0'));
    }
}

TEST_F(GrImage, EndingTheBandsGivesTheFamilysSixthOfAnInch) {
  // Before any band set-up the printer's kind decides.
  lib::detail::Printer().kind = 'P';
  EXPECT_EQ(lib::GRIMEND(), Bytes({0x1B, 0x41}));
  lib::detail::Printer().kind = 'E';
  EXPECT_EQ(lib::GRIMEND(), Bytes({0x1B, 0x32}));
  // Afterwards the family of the last set-up, whatever the printer's kind.
  std::int16_t x1 = 0, x2 = 7;
  lib::GRIMSET(x1, x2, 1, 0, "P");
  EXPECT_EQ(lib::GRIMEND(), Bytes({0x1B, 0x41}));
  EXPECT_EQ(lib::GRIMEND(), Bytes({0x1B, 0x41}));
}

TEST_F(GrImage, MagnificationOtherThanOneOrTwoIsIllegal) {
  for (std::int16_t m : {0, 3, -1}) {
    std::int16_t x1 = 0, x2 = 7;
    try {
      lib::GRIMSET(x1, x2, m, 0, "E");
      ADD_FAILURE() << m;
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.code(), 5);
    }
  }
}

TEST_F(GrImage, RenderedBandsReproduceThePlane) {
  DrawTestScreen();
  for (char kind : {'E', 'P'})
    for (std::int16_t m : {1, 2}) {
      SCOPED_TRACE(std::string(1, kind) + " m=" + std::to_string(m));
      std::int16_t x1 = 137, x2 = 639;
      std::string stream = lib::GRIMSET(x1, x2, m, 0, std::string(1, kind));
      for (int y = 0; y < 400; y += 24 / m) stream += lib::GRIMLINE(static_cast<std::int16_t>(y)) + "\r\n";
      stream += lib::GRIMEND();
      const auto r = printtest::Render(stream, kind, 136);
      ASSERT_EQ(Complaints(r), "");
      ASSERT_EQ(Bands(r).size(), static_cast<std::size_t>(400 * m / 24 + 1));
      const auto& page = r.pages.at(0);
      // Row and column of the paper against the screen dot they show.
      int wrong = 0;
      for (int row = 0; row < 400 * m + 24; ++row)
        for (int col = 0; col < 8 * 63 * m; ++col)
          if (page.Inked(col, row) != PlaneDot(0, 136 + col / m, row / m)) ++wrong;
      EXPECT_EQ(wrong, 0);
    }
}

// ---------------------------------------------------------------------------
// COPYSIZE

TEST(CopySize, AnswersAndTheirTexts) {
  struct Case {
    const char* keys;
    std::int16_t want;
    const char* echo;
    long beeps;
  };
  const Case cases[] = {
      {"s", 1, "Small", 0},       {"L", 2, "Large", 0},        {"x9{RET}l", 2, "Large", 3},
      {"{ESC}", 0, "コピー中止", 0}, {"{CTRL-C}", 0, "コピー中止", 0}, {"{F1}{UP}S", 1, "Small", 2},
  };
  for (const Case& c : cases) {
    rt::HeadlessSetup setup;
    setup.keys = c.keys;
    rt::HeadlessRun run(setup);
    EXPECT_EQ(lib::COPYSIZE(), c.want) << c.keys;
    EXPECT_EQ(run.Row(1), std::string("コピーの大きさは  Large or Small  ") + c.echo) << c.keys;
    EXPECT_EQ(run.machine().beep_count(), c.beeps) << c.keys;
    // No stop question after CTRL+C: the next row stays empty.
    EXPECT_EQ(run.Row(2), "") << c.keys;
  }
}

// ---------------------------------------------------------------------------
// GRCOPY and GRCOPYLN through channel 3

// The graph of the bands on paper against the screen: band k shows screen
// rows y1 + k * 24 / m.., its columns screen columns from 8 (x1 \ 8).
int WrongDots(const prnview::Render& r, int m, int x1, int y1) {
  int wrong = 0;
  const auto bands = Bands(r);
  for (std::size_t k = 0; k < bands.size(); ++k) {
    const auto& b = bands[k].box;
    const auto& page = r.pages.at(static_cast<std::size_t>(bands[k].page));
    for (int p = 0; p < 24; ++p)
      for (int j = 0; j < b.width; ++j)
        if (page.Inked(b.x + j, b.y + p) !=
            PlaneDot(0, 8 * (x1 / 8) + j / m, y1 + static_cast<int>(k) * 24 / m + p / m))
          ++wrong;
  }
  return wrong;
}

struct BesideCase {
  char kind;
  int columns;
  std::int16_t size, x1, y1, x2;
  // By hand from the copy's rules: the size that comes back, the left edge
  // in 1/60 inch, the first feed V, the first band's position S and the end
  // of the shared block E (head dots from 1), the pitch and the bands.
  std::int16_t size_back, margin;
  int V, S, E, pitch, bands;
};

const BesideCase kBeside[] = {
    // 80 columns, a small copy of the whole screen: M = 450 - 12 x 640 \ 36.
    {'E', 80, 1, 0, 0, 639, 1, 237, 17, 53, 495, 36, 17},
    {'P', 80, 1, 0, 0, 639, 1, 210, 9, 33, 440, 32, 17},
    // 136 columns, large beside the text, centred on column 102.
    {'E', 136, -2, 237, 0, 639, -2, 476, 37, 109, 990, 36, 34},
    {'P', 136, -2, 237, 0, 639, -2, 459, 17, 41, 880, 32, 34},
    // A low graph (288 dots) comes back as size 1, still at magnification 2.
    {'P', 136, -2, 408, 256, 639, 1, 525, 9, 93, 440, 32, 12},
    {'E', 136, -2, 408, 256, 639, 1, 534, 17, 113, 495, 36, 12},
    // 136 columns, small: centred on column 102.
    {'E', 136, 1, 0, 0, 639, 1, 505, 17, 53, 495, 36, 17},
    // A large copy 1280 dots wide beside the text of an 80-column PC-PR
    // printer would start left of the paper (450 - 480): it starts at 0.
    {'P', 80, -2, 0, 0, 639, -2, 0, 17, 41, 880, 32, 34},
};

TEST(GrCopy, BesideTheTextBandsLandBetweenTheLines) {
  for (const BesideCase& c : kBeside) {
    SCOPED_TRACE(std::string(1, c.kind) + " " + std::to_string(c.columns) + " size " + std::to_string(c.size) +
                 " x " + std::to_string(c.x1));
    const int lines = (c.E - c.V) / c.pitch;  // the lines the block holds
    PrintRun pr(c.kind, c.columns);
    DrawTestScreen();
    std::int16_t size = c.size;
    const std::int16_t margin = lib::GRCOPY(c.x1, c.y1, c.x2, 399, size, 0);
    EXPECT_EQ(margin, c.margin);
    EXPECT_EQ(size, c.size_back);
    // Text only where there is room left of the graph.
    const bool with_text = c.margin > 60;
    for (int i = 0; i < lines; ++i) {
      if (with_text) rt::Print(3, lib::PRNHPOS(4) + "line " + std::to_string(10 + i), rt::kNoEnd);
      lib::GRCOPYLN();
    }
    lib::GRCOPY(c.x1, -1, c.x2, 399, size, 0);
    rt::Print(3, "after");
    const auto r = printtest::Render(pr.Bytes(), c.kind, c.columns);
    ASSERT_EQ(Complaints(r), "");

    // Text: one line per pitch from the first feed; then "after" at the end
    // of the block.
    const auto text = prnview::TextLines(r);
    ASSERT_EQ(text.size(), with_text ? static_cast<std::size_t>(lines + 1) : 1u);
    for (int i = 0; with_text && i < lines; ++i) {
      EXPECT_EQ(text[static_cast<std::size_t>(i)].text, "line " + std::to_string(10 + i));
      EXPECT_EQ(text[static_cast<std::size_t>(i)].top_row, c.V - 1 + i * c.pitch) << i;
      EXPECT_EQ(text[static_cast<std::size_t>(i)].first_x, PosDots(c.kind, 4));
    }
    Paper paper(c.kind);
    paper.Feed(c.V - 1 + (lines - 1) * c.pitch);
    paper.Feed(c.E - (c.V + (lines - 1) * c.pitch));
    EXPECT_EQ(text.back().text, "after");
    EXPECT_EQ(text.back().top_row, paper.Row());

    // Bands: every one of the graph, 24 dots apart from S, at the margin,
    // and the plane reproduced on paper.
    const auto bands = Bands(r);
    ASSERT_EQ(bands.size(), static_cast<std::size_t>(c.bands));
    const int m = std::abs(c.size);
    for (int k = 0; k < c.bands; ++k) {
      EXPECT_EQ(bands[static_cast<std::size_t>(k)].box.y, c.S - 1 + 24 * k) << k;
      EXPECT_EQ(bands[static_cast<std::size_t>(k)].box.x, PosDots(c.kind, c.margin)) << k;
    }
    EXPECT_EQ(bands[0].box.width, m * (640 - 8 * (c.x1 / 8)));
    EXPECT_EQ(WrongDots(r, m, c.x1, c.y1), 0);
    // The graph stands to the right of the text.
    if (with_text) {
      EXPECT_GT(bands[0].box.x, text[0].first_x + 7 * (c.kind == 'E' ? 18 : 16));
    }
  }
}

TEST(GrCopy, OnAPageOfItsOwnTheGraphIsCentredAndEndsWithAFormFeed) {
  struct Case {
    char kind;
    int columns;
    std::int16_t x1, margin;
  };
  // (80 L - W) x 3 \ L and (66 L - W) x 3 \ L, W = 2 x the graph's dots.
  const Case cases[] = {
      {'E', 80, 0, 26}, {'P', 80, 0, 0}, {'E', 80, 237, 104}, {'P', 80, 237, 87},
      {'E', 136, 0, 0}, {'E', 136, 237, 62}, {'P', 136, 237, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + " " + std::to_string(c.columns) + " x " + std::to_string(c.x1));
    PrintRun pr(c.kind, c.columns);
    DrawTestScreen();
    std::int16_t size = 2;
    EXPECT_EQ(lib::GRCOPY(c.x1, 0, 639, 399, size, 0), c.margin);
    EXPECT_EQ(size, 2);
    lib::GRCOPYLN();  // no copy beside text: a plain line end
    EXPECT_EQ(lib::GRCOPY(c.x1, -1, 639, 399, size, 0), 0);
    rt::Print(3, "after");
    const auto r = printtest::Render(pr.Bytes(), c.kind, c.columns);
    ASSERT_EQ(Complaints(r), "");
    const auto bands = Bands(r);
    ASSERT_EQ(bands.size(), 34u);  // 400 rows in bands of 12
    // The first feed (1/5 inch), the plain line end at that spacing, then
    // the band spacing fed once before the first band.
    const int pitch = c.kind == 'E' ? 36 : 32;
    const int top = 2 * pitch + 24;
    for (std::size_t k = 0; k < bands.size(); ++k) {
      EXPECT_EQ(bands[k].page, 0);
      EXPECT_EQ(bands[k].box.y, top + 24 * static_cast<int>(k)) << k;
      EXPECT_EQ(bands[k].box.x, PosDots(c.kind, c.margin));
    }
    EXPECT_EQ(WrongDots(r, 2, c.x1, 0), 0);
    // The form feed: "after" at the top of the next page.
    const auto text = prnview::TextLines(r);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].page, 1);
    EXPECT_EQ(text[0].top_row, 0);
  }
}

TEST(GrCopy, SizeZeroPrintsNothing) {
  for (char kind : {'E', 'P'}) {
    PrintRun pr(kind, 80);
    std::int16_t size = 0;
    EXPECT_EQ(lib::GRCOPY(0, 0, 639, 399, size, 0), 0);
    EXPECT_EQ(lib::GRCOPY(0, -1, 639, 399, size, 0), 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(pr.Bytes(), "");
    lib::GRCOPYLN();
    EXPECT_EQ(pr.Bytes(), "\r\n");
  }
}

TEST(GrCopy, AFinishedCopyLeavesPlainLineEnds) {
  PrintRun pr('E', 80);
  std::int16_t size = 1;
  lib::GRCOPY(0, 0, 639, 399, size, 0);
  lib::GRCOPY(0, -1, 639, 399, size, 0);
  const std::string before = pr.Bytes();
  lib::GRCOPYLN();
  lib::GRCOPY(0, -1, 639, 399, size, 0);  // a second finish does nothing
  EXPECT_EQ(pr.Bytes(), before + "\r\n");
}

TEST(GrCopy, AFinishRightAfterTheStartFeedsTheWholeBlockInParts) {
  // 478 dots (ESC/P) and 863 dots (PC-PR, 647/120 inch) are beyond one line
  // spacing command: the feed comes in parts, and the text after the copy
  // still stands at the end of the block.
  struct Case {
    char kind;
    std::int16_t size;
    int V, E;
  };
  const Case cases[] = {{'E', 1, 17, 495}, {'P', -2, 17, 880}, {'E', -2, 37, 990}};
  for (const Case& c : cases) {
    PrintRun pr(c.kind, 136);
    std::int16_t size = c.size;
    lib::GRCOPY(0, 0, 639, 399, size, 0);
    lib::GRCOPY(0, -1, 639, 399, size, 0);
    rt::Print(3, "after");
    const auto r = printtest::Render(pr.Bytes(), c.kind, 136);
    ASSERT_EQ(Complaints(r), "");
    Paper paper(c.kind);
    paper.Feed(c.V - 1);
    paper.Feed(c.E - c.V);
    const auto text = prnview::TextLines(r);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].top_row, paper.Row()) << c.kind;
  }
}

TEST(GrCopy, LinesPastTheSharedBlockKeepTheirPitch) {
  // 13 lines fill the block of a small ESC/P copy (17 + 13 x 36 = 485, the
  // block ends at 495); the lines after it advance by the whole pitch too
  // instead of stopping short at the block's end, and the text after the
  // copy follows the last line.
  PrintRun pr('E', 80);
  DrawTestScreen();
  std::int16_t size = 1;
  lib::GRCOPY(0, 0, 639, 399, size, 0);
  for (int i = 0; i < 16; ++i) {
    rt::Print(3, "line " + std::to_string(10 + i), rt::kNoEnd);
    lib::GRCOPYLN();
  }
  lib::GRCOPY(0, -1, 639, 399, size, 0);
  rt::Print(3, "after");
  const auto r = printtest::Render(pr.Bytes(), 'E', 80);
  ASSERT_EQ(Complaints(r), "");
  const auto text = prnview::TextLines(r);
  ASSERT_EQ(text.size(), 17u);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(text[static_cast<std::size_t>(i)].top_row, 16 + 36 * i) << i;
  EXPECT_EQ(Bands(r).size(), 17u);
}

TEST(GrCopy, AGraphTallerThanItsBlockNeverFeedsBackwards) {
  // Rows 0..799 (the lower half off the screen, blank) make a graph of 816
  // dots for a block of 495: its first band would lie above the first line.
  for (char kind : {'E', 'P'}) {
    PrintRun pr(kind, 80);
    DrawTestScreen();
    std::int16_t size = 1;
    const std::int16_t margin = lib::GRCOPY(0, 0, 639, 799, size, 0);
    for (int i = 0; i < 30; ++i) {
      rt::Print(3, "line " + std::to_string(10 + i), rt::kNoEnd);
      lib::GRCOPYLN();
    }
    lib::GRCOPY(0, -1, 639, 799, size, 0);
    const auto r = printtest::Render(pr.Bytes(), kind, 80);
    ASSERT_EQ(Complaints(r), "") << kind;
    const auto bands = Bands(r);
    ASSERT_EQ(bands.size(), 34u) << kind;
    const int first_row = kind == 'E' ? 16 : 8;
    EXPECT_EQ(bands[0].box.y, first_row) << kind;
    for (std::size_t k = 1; k < bands.size(); ++k) EXPECT_EQ(bands[k].box.y, bands[k - 1].box.y + 24) << kind;
    EXPECT_EQ(bands[0].box.x, PosDots(kind, margin));
    EXPECT_EQ(WrongDots(r, 1, 0, 0), 0);
  }
}

}  // namespace
