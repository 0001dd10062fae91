// Graphics helpers: tick intervals, Shift-JIS to JIS, text on the graphics
// screen, the graph frame with its bands, ticks and labels, the user
// characters, the graphics layer and the complementing cursor lines.
// Drawing is checked dot by dot on the machine's planes.
#include "library/graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "pc98/frontend/snapshot.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"
#include "runtime/error.h"
#include "runtime/headless.h"

namespace {

using pc98::Graphics;

// ---------------------------------------------------------------------------
// DECADE and SCLINTV

TEST(Decade, PowerOfTenAtOrBelowTheMagnitude) {
  const float cases[] = {1.0f,    5.0f,  9.99f,  10.0f, 99.0f, 0.5f,   0.1f,   0.0999f,
                         1234.0f, 1e-5f, -350.0f, 3e30f, 7e-30f, 1000.0f, 0.001f, 2.5e-3f};
  for (float x : cases) {
    // An independent reference: the decimal exponent, in double precision,
    // of the value the single stands for (1e-5f is a little below 1e-5).
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", std::fabs(static_cast<double>(x)));
    const double want = std::pow(10.0, std::floor(std::log10(std::strtod(text, nullptr))));
    EXPECT_NEAR(lib::DECADE(x) / want, 1.0, 1e-6) << x;
  }
}

TEST(Decade, ZeroAndValuesThatAreNotFiniteFallBackToOne) {
  EXPECT_EQ(lib::DECADE(0.0f), 1.0f);
  EXPECT_EQ(lib::DECADE(-0.0f), 1.0f);
  EXPECT_EQ(lib::DECADE(INFINITY), 1.0f);
  EXPECT_EQ(lib::DECADE(NAN), 1.0f);
}

TEST(SclIntv, IntervalsForTheListedRanges) {
  const std::pair<float, float> cases[] = {
      {7.0f, 1.0f},  {3.0f, 0.5f},   {2.0f, 0.2f},      {1.0f, 0.1f},     {10.0f, 1.0f},
      {0.6f, 0.1f},  {1000.0f, 100.0f}, {5.0f, 0.5f},   {5.5f, 1.0f},     {1.5f, 0.2f},
      {0.03f, 0.005f}, {450.0f, 50.0f}, {-7.0f, 0.1f},
  };
  for (auto [range, want] : cases) EXPECT_NEAR(lib::SCLINTV(range) / want, 1.0, 1e-6) << range;
}

TEST(SclIntv, EveryRangeGetsMoreThanFourAndAtMostTenIntervalsOfOneTwoOrFive) {
  for (int e = -6; e <= 6; ++e) {
    for (double m = 1.0; m < 10.0; m += 0.37) {
      const double range = m * std::pow(10.0, e);
      const float step = lib::SCLINTV(static_cast<float>(range));
      const double count = range / step;
      EXPECT_GT(count, 4.0 - 1e-4) << range;
      EXPECT_LE(count, 10.0 + 1e-4) << range;
      const double mant = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
      EXPECT_TRUE(std::fabs(mant - 1) < 1e-4 || std::fabs(mant - 2) < 1e-4 || std::fabs(mant - 5) < 1e-4)
          << range << " -> " << step;
    }
  }
}

TEST(SclIntv, FlatDataGetsAFallbackInterval) {
  EXPECT_FLOAT_EQ(lib::SCLINTV(0.0f), 0.1f);
  EXPECT_FLOAT_EQ(lib::SCLINTV(INFINITY), 0.1f);
  EXPECT_FLOAT_EQ(lib::SCLINTV(NAN), 0.1f);
}

// ---------------------------------------------------------------------------
// JISCHR and SMALLTXT

TEST(JisChr, ConvertsTheFirstDoubleByteCharacter) {
  EXPECT_EQ(lib::JISCHR("\x88\x9F"), "\x30\x21");
  EXPECT_EQ(lib::JISCHR("\x81\x40"), "\x21\x21");  // the double-byte blank
  EXPECT_EQ(lib::JISCHR("\xEB\x9F"), "\x76\x21");  // the user character Å
  EXPECT_EQ(lib::JISCHR("\x86\xA2"), "\x2C\x24");  // a line glyph
  EXPECT_EQ(lib::JISCHR("\x88\x9F\x88\xA0rest"), "\x30\x21");
  // Anything else comes back unchanged.
  EXPECT_EQ(lib::JISCHR("abc"), "abc");
  EXPECT_EQ(lib::JISCHR(""), "");
  EXPECT_EQ(lib::JISCHR("\x88"), "\x88");        // a lead byte alone
  EXPECT_EQ(lib::JISCHR("\x88\x0D"), "\x88\x0D");  // not followed by a second byte
  EXPECT_EQ(lib::JISCHR("\x80\x41"), "\x80\x41");  // 80h starts no character
}

TEST(JisChr, AgreesWithTheMachinesConversionForEveryPair) {
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const std::string s{static_cast<char>(lead), static_cast<char>(trail)};
      const std::uint16_t want = pc98::SjisToJis(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
      const std::string got = lib::JISCHR(s);
      ASSERT_EQ(got.size(), 2u);
      ASSERT_EQ(static_cast<std::uint8_t>(got[0]) << 8 | static_cast<std::uint8_t>(got[1]), want)
          << std::hex << lead << " " << trail;
    }
  }
}

TEST(SmallTxt, MarksEverySingleByteCharacterAndDropsDoubleByteOnes) {
  EXPECT_EQ(lib::SMALLTXT("1.5"), std::string("\x01" "1\x01.\x01" "5"));
  EXPECT_EQ(lib::SMALLTXT("\x8A\xBF" "2\x8E\x9A"), std::string("\x01" "2"));
  // A trail byte that reads as a letter is not taken for one (83h 45h is a
  // katakana E).
  EXPECT_EQ(lib::SMALLTXT("\x83\x45"), "");
  EXPECT_EQ(lib::SMALLTXT(""), "");
}

// ---------------------------------------------------------------------------
// Drawing on the machine

// A headless run: its machine is the one the library draws on.
class MachineTest : public ::testing::Test {
 protected:
  Graphics& g() { return m.graphics(); }

  rt::HeadlessRun run;
  pc98::Machine& m = run.machine();
};

using Dot = std::tuple<int, int, int>;  // x, y, colour

// Every dot that is not 0 inside the rectangle.
std::set<Dot> Dots(const Graphics& g, int x1, int y1, int x2, int y2) {
  std::set<Dot> s;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (int c = g.Dot(x, y); c != 0) s.insert({x, y, c});
  return s;
}

std::set<Dot> AllDots(const Graphics& g) { return Dots(g, 0, 0, Graphics::kWidth - 1, Graphics::kHeight - 1); }

bool SamePlanes(const Graphics& a, const Graphics& b) {
  for (int k = 0; k < Graphics::kPlanes; ++k) {
    const auto pa = a.Plane(k), pb = b.Plane(k);
    if (!std::equal(pa.begin(), pa.end(), pb.begin())) return false;
  }
  return true;
}

TEST_F(MachineTest, KputAdvancesByCharacter) {
  struct Glyphs {
    std::string text;
    // Where each pattern must land: x, and the pattern.
    std::vector<std::pair<int, const pc98::Glyph*>> at;
  };
  const auto& ch = m.chars();
  const Glyphs cases[] = {
      {"1.5", {{100, &ch.Ank('1')}, {107, &ch.Ank('.')}, {114, &ch.Ank('5')}}},
      {"A\x8A\xBF" "B", {{100, &ch.Ank('A')}, {108, &ch.Kanji(0x3441)}, {124, &ch.Ank('B')}}},
      // Control codes and FFh draw nothing and do not advance.
      {std::string("A\x02\x1F\x00\xFF" "B", 6), {{100, &ch.Ank('A')}, {108, &ch.Ank('B')}}},
      // The small set: the same advances, 8 rows.
      {lib::SMALLTXT("1.5"), {{100, &ch.Small('1')}, {107, &ch.Small('.')}, {114, &ch.Small('5')}}},
      // A double-byte character after character 1 is one character (its
      // trail byte is not drawn on its own).
      {"\x01\x82\x60" "A", {{100, &ch.Small(0x82)}, {108, &ch.Ank('A')}}},
      // A lone lead byte is a single-byte character.
      {"\x88" "1", {{100, &ch.Ank(0x88)}, {108, &ch.Ank('1')}}},
  };
  for (const Glyphs& c : cases) {
    g().ClearScreen();
    lib::KPUT(100, 50, c.text, 5, 0);
    Graphics want;
    for (auto [x, glyph] : c.at) want.DrawGlyph(x, 50, *glyph, 5);
    EXPECT_EQ(AllDots(g()), AllDots(want)) << c.text;
  }
}

TEST_F(MachineTest, KputDrawsOnlyThePatternDotsInModeZero) {
  g().ClearViewport(2);
  lib::KPUT(10, 10, "8", 7, 0);
  const pc98::Glyph& eight = m.chars().Ank('8');
  int pattern = 0, kept = 0;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 8; ++c) {
      const bool on = eight.rows[static_cast<std::size_t>(r)] & (0x8000u >> c);
      const int dot = g().Dot(10 + c, 10 + r);
      if (on) pattern += dot == 7;
      else kept += dot == 2;
    }
  EXPECT_GT(pattern, 10);
  EXPECT_EQ(pattern + kept, 128);
  // A colour outside the machine's range is an illegal function call.
  EXPECT_THROW(lib::KPUT(0, 0, "A", 16, 0), std::invalid_argument);
}

TEST_F(MachineTest, AngfntDefinesTheAngstromSigns) {
  EXPECT_FALSE(m.chars().IsUserDefined(0x7621));
  lib::ANGFNT();
  ASSERT_TRUE(m.chars().IsUserDefined(0x7621));
  ASSERT_TRUE(m.chars().IsUserDefined(0x7622));
  const std::uint16_t a[16] = {0x0C00, 0x1200, 0x1200, 0x0C00, 0x0000, 0x0C00, 0x1200, 0x1200,
                               0x2100, 0x2100, 0x2100, 0x7F80, 0x4080, 0x4080, 0x4080, 0x0000};
  const pc98::Glyph& ga = m.chars().Kanji(0x7621);
  const pc98::Glyph& gi = m.chars().Kanji(0x7622);
  for (std::size_t r = 0; r < 16; ++r) {
    EXPECT_EQ(ga.rows[r], a[r]) << r;
    // Å^-1 is Å with "-1" in the top-right corner (columns 9-15, rows 0-5).
    EXPECT_EQ(gi.rows[r] & 0xFF80u, a[r]) << r;
  }
  EXPECT_EQ(gi.rows[4] & 0x007Fu, 0x7Au);  // the minus sign and the 1
  // KPUT of EB9Fh draws the defined pattern.
  lib::KPUT(0, 0, "\xEB\x9F", 7, 0);
  EXPECT_EQ(g().Dot(4, 0), 7);   // top of the ring
  EXPECT_EQ(g().Dot(1, 11), 7);  // the crossbar
  EXPECT_EQ(g().Dot(0, 0), 0);
}

TEST_F(MachineTest, GrpdispShowsAndHidesTheGraphicsLayer) {
  lib::GRPDISP(0);
  EXPECT_FALSE(g().shown());
  lib::GRPDISP(-1);
  EXPECT_TRUE(g().shown());
  lib::GRPDISP(0);
  lib::GRPDISP(1);
  EXPECT_TRUE(g().shown());
}

TEST_F(MachineTest, LiosegHasAWorkSegment) { EXPECT_NE(lib::LIOSEG(), 0); }

TEST_F(MachineTest, AnXorCrossHairDrawnTwiceLeavesTheScreenUnchanged) {
  std::int16_t x1 = 100, y1 = 50, x2 = 500, y2 = 350;
  lib::FRAME(x1, y1, x2, y2, 0.0f, 10.0f, 1.0f, -1.0f, 1.0f, 0.5f, 3);
  g().Line(0.0f, -1.0f, 10.0f, 1.0f, 7);  // a curve across the data area
  Graphics before = g();
  lib::LINEXOR(300, 51, 300, 349, 2);
  lib::LINEXOR(101, 200, 499, 200, 2);
  // Once drawn, every dot of the cross changes to 7 - colour; the centre is
  // complemented twice and keeps its colour.
  for (int y = 51; y <= 349; ++y) {
    if (y == 200) continue;
    ASSERT_EQ(g().Dot(300, y), 7 - before.Dot(300, y)) << y;
  }
  for (int x = 101; x <= 499; ++x) {
    if (x == 300) continue;
    ASSERT_EQ(g().Dot(x, 200), 7 - before.Dot(x, 200)) << x;
  }
  EXPECT_EQ(g().Dot(300, 200), before.Dot(300, 200));
  EXPECT_EQ(g().Dot(300, 52), 7);  // black became white
  EXPECT_EQ(g().Dot(300, 50), before.Dot(300, 50));  // the box line is not part of the cross
  lib::LINEXOR(300, 51, 300, 349, 2);
  lib::LINEXOR(101, 200, 499, 200, 2);
  EXPECT_TRUE(SamePlanes(g(), before));
}

TEST_F(MachineTest, LinexorRefusesAnUnknownMode) {
  try {
    lib::LINEXOR(0, 0, 10, 10, 3);
    FAIL() << "no error";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.code(), 5);
  }
  EXPECT_THROW(lib::LINEXOR(0, 0, 10, 10, -1), rt::RuntimeError);
  EXPECT_TRUE(AllDots(g()).empty());
}

// ---------------------------------------------------------------------------
// FRAME

TEST_F(MachineTest, FrameSortsAndClipsItsCorners) {
  struct Case {
    std::int16_t x1, y1, x2, y2;
    std::int16_t want[4];
  };
  const Case cases[] = {
      {500, 300, 100, 50, {100, 50, 500, 300}},
      {-20, -5, 700, 450, {0, 0, 639, 399}},
      {700, 399, -1, 0, {0, 0, 639, 399}},
      {10, 20, 30, 40, {10, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    std::int16_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    lib::FRAME(x1, y1, x2, y2, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 7);
    EXPECT_EQ(x1, c.want[0]);
    EXPECT_EQ(y1, c.want[1]);
    EXPECT_EQ(x2, c.want[2]);
    EXPECT_EQ(y2, c.want[3]);
    // The box is drawn on the handed-back corners.
    EXPECT_EQ(g().Dot(x1, y1), 7);
    EXPECT_EQ(g().Dot(x2, y2), 7);
  }
}

// Whatever range it gets, FRAME draws its box and leaves a world window
// that maps finite points finitely: ends that are no number, infinite or
// vast, and empty ranges, never make it throw.
TEST_F(MachineTest, FrameDrawsWhateverRangeItGets) {
  const float nan = std::nanf(""), inf = INFINITY;
  struct Case {
    float xmin, xmax, xstep, ymin, ymax, ystep;
  } cases[] = {
      {nan, nan, 1.0f, nan, nan, 1.0f},  {0.0f, inf, 1.0f, -inf, 1.0f, 0.5f}, {-3e38f, 3e38f, 1e37f, 0.0f, 0.0f, 1.0f},
      {5.0f, 5.0f, nan, 1.0f, nan, nan}, {0.0f, 10.0f, 1.0f, -inf, inf, 0.1f}, {2.0f, 1.0f, -1.0f, 3e38f, 3e38f, 1.0f},
  };
  for (const Case& c : cases) {
    std::int16_t x1 = 100, y1 = 50, x2 = 500, y2 = 300;
    ASSERT_NO_THROW(lib::FRAME(x1, y1, x2, y2, c.xmin, c.xmax, c.xstep, c.ymin, c.ymax, c.ystep, 7))
        << c.xmin << " " << c.xmax << " " << c.ymin << " " << c.ymax;
    EXPECT_EQ(g().Dot(x1, y1), 7);
    const pc98::Graphics::ViewPoint v = g().WorldToView(0.0f, 0.0f);
    EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y));
  }
}

// The dots the box outline (x1, y1)-(x2, b) leaves in the band below it.
struct BandFixture {
  static int BoxBottom(const Graphics& g, int x, int y1, int y2) {
    // The lowest row above y2 that the box's bottom line covers at column x
    // (the bottom line runs the whole width, a tick does not reach x).
    for (int y = y2; y > y1; --y)
      if (g.Dot(x, y) != 0 && g.Dot(x + 1, y) != 0 && g.Dot(x + 2, y) != 0) return y;
    return -1;
  }
};

TEST_F(MachineTest, FrameBandDependsOnHeightAndStep) {
  struct Case {
    std::int16_t y2;
    float xstep;
    int bottom;  // the row of the box's bottom line
  };
  const Case cases[] = {
      {199, 1.0f, 199 - 9},    // 200 dots high: the 9-dot band
      {200, 1.0f, 200 - 17},   // 201 dots high: the 17-dot band
      {399, 1.0f, 399 - 17},
      {199, 0.0f, 199},        // no x ticks: no band
      {300, -1.0f, 300},       // ticks without labels: no band
  };
  for (const Case& c : cases) {
    std::int16_t x1 = 20, y1 = 0, x2 = 620, y2 = c.y2;
    lib::FRAME(x1, y1, x2, y2, 0.0f, 10.0f, c.xstep, 0.0f, 1.0f, 0.0f, 6);
    EXPECT_EQ(BandFixture::BoxBottom(g(), 300, 0, c.y2), c.bottom) << c.y2 << " " << c.xstep;
    // Nothing below the box but the labels: none without a band.
    const auto below = Dots(g(), 0, c.bottom + 1, 639, 399);
    if (c.xstep > 0) {
      EXPECT_FALSE(below.empty());
    } else {
      EXPECT_TRUE(below.empty()) << c.y2 << " " << c.xstep;
    }
    g().ClearScreen();
  }
}

TEST_F(MachineTest, FrameClearsItsAreaFirst) {
  g().ClearViewport(4);
  std::int16_t x1 = 100, y1 = 100, x2 = 200, y2 = 150;
  lib::FRAME(x1, y1, x2, y2, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 7);
  EXPECT_EQ(g().Dot(150, 125), 0);  // inside: cleared
  EXPECT_EQ(g().Dot(99, 125), 4);   // outside: untouched
  EXPECT_EQ(g().Dot(201, 125), 4);
}

// The label band of a frame whose tick viewport is x 100..500 and whose
// world x runs 0.1..0.5: ticks every 100 dots, labels ".1" to ".5".
class TickLabels : public MachineTest {
 protected:
  // Draws the frame and the expected labels (patterns put at hand-computed
  // places) and compares the bands.
  void Check(std::int16_t y2, bool small) {
    std::int16_t x1 = 99, y1 = 0, x2 = 501;
    lib::FRAME(x1, y1, x2, y2, 0.1f, 0.5f, 0.1f, 0.0f, 10.0f, 0.0f, 3);
    const int b = y2 - (small ? 9 : 17);
    // Tick columns 100, 200, 300, 400, 500; label ".d" (7 + 8 dots) starts 8
    // dots left of its tick, but not left of x1 + 1 = 100 nor right of
    // x2 - 16 = 485.
    const int tick_x[] = {100, 200, 300, 400, 500};
    const int label_x[] = {100, 192, 292, 392, 485};
    Graphics want;
    const auto& ch = m.chars();
    for (int i = 0; i < 5; ++i) {
      const auto digit = static_cast<std::uint8_t>('1' + i);
      want.DrawGlyph(label_x[i], b + 1, small ? ch.Small('.') : ch.Ank('.'), 3);
      want.DrawGlyph(label_x[i] + 7, b + 1, small ? ch.Small(digit) : ch.Ank(digit), 3);
    }
    EXPECT_EQ(Dots(g(), 0, b + 1, 639, 399), Dots(want, 0, b + 1, 639, 399));
    // Each tick rises from the row above the box bottom by 2/133 of the box
    // height, rounded to the nearest dot.
    const int top = static_cast<int>(std::lround((b - 1) - (b - y1) * 2.0 / 133.0));
    for (int x : tick_x) {
      for (int y = top; y <= b - 1; ++y) EXPECT_EQ(g().Dot(x, y), 3) << x << " " << y;
      EXPECT_EQ(g().Dot(x, top - 1), 0) << x;
    }
    // No other tick: row b - 1 holds the five ticks and the box's sides.
    std::set<int> cols;
    for (int x = 0; x < 640; ++x)
      if (g().Dot(x, b - 1) != 0) cols.insert(x);
    EXPECT_EQ(cols, (std::set<int>{99, 100, 200, 300, 400, 500, 501}));
  }
};

TEST_F(TickLabels, NormalCharactersInAFrameOf201Dots) { Check(200, false); }
TEST_F(TickLabels, SmallCharactersInAFrameOf200Dots) { Check(199, true); }

TEST_F(MachineTest, FrameLeavesTheDataAreaAndWorldWindowSet) {
  std::int16_t x1 = 99, y1 = 10, x2 = 501, y2 = 300;
  lib::FRAME(x1, y1, x2, y2, 0.0f, 4.0f, 1.0f, -2.0f, 2.0f, 1.0f, 3);
  const int b = 300 - 17;
  EXPECT_EQ(g().viewport(), (Graphics::Rect{100, 11, 500, b - 1}));
  const auto lo = g().WorldToScreen(0.0f, -2.0f), hi = g().WorldToScreen(4.0f, 2.0f);
  EXPECT_FLOAT_EQ(lo.x, 100.0f);
  EXPECT_FLOAT_EQ(lo.y, b - 1.0f);
  EXPECT_FLOAT_EQ(hi.x, 500.0f);
  EXPECT_FLOAT_EQ(hi.y, 11.0f);
  // y ticks at -2, -1, 0, 1, 2 from the left edge, 3/319 of the x range
  // long (4 dots here).
  std::vector<int> rows;
  for (int y = 11; y <= b - 1; ++y)
    if (g().Dot(102, y) == 3) rows.push_back(y);
  ASSERT_EQ(rows.size(), 5u);
  for (float v = -2.0f; v <= 2.0f; v += 1.0f) {
    // The machine rounds the view coordinate (ties to even).
    const int row = static_cast<int>(std::lrint(g().WorldToView(0.0f, v).y)) + 11;
    EXPECT_EQ(g().Dot(100, row), 3);
    EXPECT_EQ(g().Dot(104, row), 3);
    EXPECT_EQ(g().Dot(105, row), 0);
  }
}

// Counts the x ticks on the third row above the box bottom b and the y
// ticks on the column just right of the data area's left edge.
struct TickCount {
  int x = 0, y = 0;
};
TickCount CountTicks(const Graphics& g, int x1, int x2, int y1, int b) {
  TickCount t;
  for (int x = x1 + 1; x < x2; ++x) t.x += g.Dot(x, b - 3) != 0;
  for (int y = y1 + 1; y <= b - 1; ++y) t.y += g.Dot(x1 + 2, y) != 0;
  return t;
}

TEST_F(MachineTest, AFlatCurveStillGetsAFrame) {
  // Flat data: the range is 0, so are the margins; the interval is the fallback.
  std::int16_t x1 = 0, y1 = 0, x2 = 639, y2 = 399;
  const float y = 5.0f;
  ASSERT_NO_THROW(lib::FRAME(x1, y1, x2, y2, 0.0f, 10.0f, lib::SCLINTV(10.0f), y, y,
                             lib::SCLINTV(0.0f), 3));
  // The flat value lies in the middle of the data area (rows 1..381).
  EXPECT_FLOAT_EQ(g().WorldToScreen(0.0f, y).y, 191.0f);
  g().Line(0.0f, y, 10.0f, y, 7);
  EXPECT_EQ(g().Dot(320, 191), 7);
  EXPECT_EQ(g().Dot(0, 382), 3);  // the box
  // 5 +- 1 with ticks every 0.1 (single-precision steps may miss the top one).
  const int rows = CountTicks(g(), 0, 639, 0, 382).y;
  EXPECT_GE(rows, 20);
  EXPECT_LE(rows, 21);

  // Flat in x as well, and flat at 0.
  ASSERT_NO_THROW(lib::FRAME(x1, y1, x2, y2, 3.0f, 3.0f, lib::SCLINTV(0.0f), 0.0f, 0.0f,
                             lib::SCLINTV(0.0f), 3));
  EXPECT_FLOAT_EQ(g().WorldToScreen(3.0f, 0.0f).x, 319.5f);  // 2..4 over columns 1..638
  EXPECT_FLOAT_EQ(g().WorldToScreen(3.0f, 0.0f).y, 191.0f);  // -1..1
}

TEST_F(MachineTest, TickStepsThatCannotAdvanceFallBackToTheRangesInterval) {
  std::int16_t x1 = 0, y1 = 0, x2 = 639, y2 = 399;
  // x 1e6 .. 1e6 + 4 in steps of 1e-12 (a step that does not move even a
  // double there), y 0..4 in steps of 1e-30 (far more ticks than dots):
  // both get SCLINTV(4) = 0.5, nine ticks.
  lib::FRAME(x1, y1, x2, y2, 1.0e6f, 1.0e6f + 4.0f, 1.0e-12f, 0.0f, 4.0f, 1.0e-30f, 3);
  const TickCount t = CountTicks(g(), 0, 639, 0, 382);
  EXPECT_EQ(t.x, 9);
  EXPECT_EQ(t.y, 9);
  // A step that is not a number draws the fallback ticks too (no labels:
  // it is not above 0).
  lib::FRAME(x1, y1, x2, y2, 0.0f, 1.0f, -NAN, 0.0f, 1.0f, 0.0f, 3);
  EXPECT_EQ(CountTicks(g(), 0, 639, 0, 399).x, 11);
}

// A frame with the 17-dot band above one with the 9-dot band, a curve in
// each and a cross-hair, written as a PNG when LIBRARY_SNAP_DIR names a
// folder (for looking at it).
TEST_F(MachineTest, FrameSnapshot) {
  std::int16_t x1 = 60, y1 = 0, x2 = 639, y2 = 219;
  lib::FRAME(x1, y1, x2, y2, 0.1f, 0.5f, 0.1f, -1.0f, 1.0f, 0.5f, 3);
  for (int i = 0; i < 400; ++i) {
    const float x0 = 0.1f + 0.001f * i, x1f = x0 + 0.001f;
    g().Line(x0, std::sin(x0 * 40.0f), x1f, std::sin(x1f * 40.0f), 7);
  }
  lib::LINEXOR(340, 1, 340, 200, 2);
  std::int16_t a1 = 60, b1 = 230, a2 = 639, b2 = 399;
  lib::FRAME(a1, b1, a2, b2, 0.0f, 20.0f, 2.0f, 0.0f, 3.0f, 1.0f, 3);
  for (int i = 0; i < 200; ++i) g().Pset(0.1f * i, 1.5f + std::cos(0.3f * i), 5);
  lib::ANGFNT();
  lib::KPUT(0, 100, "\x82\x8B(\xEB\xA0)", 7, 0);
  EXPECT_FALSE(AllDots(g()).empty());
  if (const char* dir = std::getenv("LIBRARY_SNAP_DIR")) pc98::WriteSnapshot(m, dir, "frame");
}

}  // namespace
