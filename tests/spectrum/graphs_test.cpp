// The graphs and cursor screens of QEVOMIR on the headless run: the key
// loop CURSKEY with a recording cursor, the XOR cursor of CURSDRAW on each
// kind of graph, the frames and curves of the plots, and the screens
// REGNEDIT, CHISTART, FTKRANGE and FTVIEW driven by key scripts and checked
// from their {SNAP} texts, their results and the graphics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/graphics.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/run.h"
#include "tests/spectrum/arrays.h"
#include "tests/spectrum/screen_fixture.h"

namespace {

using namespace screen_test;
using namespace spectrum;
using spectrum_test::Fill;

// ---------------------------------------------------------------------------
// CURSKEY

std::vector<int> moves;
void Record(std::int16_t& i) { moves.push_back(i); }

class CursKey : public ScreenTest {};

TEST_F(CursKey, MovesClampsAndReturnsOnlyTheScreensKeys) {
  struct Case {
    const char* script;
    std::int16_t pos;
    const char* keys;
    std::string xkeys;
    std::string want;  // key text returned
    std::vector<int> moves;
    long beeps;
  };
  const std::string roll_up = rt::Key::Special(pc98::keycode::kRollUp).Text();
  const Case cases[] = {
      {"7Q", 30, "", "", "Q", {1}, 0},                         // less than 50 after first: first
      {"9Q", 80, "", "", "Q", {100}, 0},                       // beyond last: last
      {"13469Q", 50, "", "", "Q", {49, 50, 40, 50, 100}, 0},
      {"hzq", 50, "", "", "Q", {1, 100}, 0},                   // lower case as upper case
      {"258Q", 50, "", "", "Q", {}, 3},                        // digits without a move beep
      {"xs", 50, "SE", "", "S", {}, 1},                        // a key not in the list beeps
      {"1H3Q", 50, "1H3", "", "Q", {49, 1, 2}, 0},             // move keys are never returned
      {"{BS}", 50, "\x08", "", "\x08", {}, 0},                 // CTRL+H is not "H"
      {"{ROLLUP}", 50, "", {static_cast<char>(81)}, roll_up, {}, 0},
      {"{ROLLUP}{ROLLDOWN}Q", 50, "", "", "Q", {}, 2},         // special keys not in xkeys beep
      {"{UP}Q", 50, "H", "", "Q", {}, 1},                      // cursor up is not "H"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Start(c.script);
    moves.clear();
    std::string got;
    std::int16_t pos = c.pos;
    run->Run([&] { got = CURSKEY(pos, 1, 100, c.keys, c.xkeys, "", 12, Record); });
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(moves, c.moves);
    if (!c.moves.empty()) {
      EXPECT_EQ(pos, c.moves.back());
    }
    EXPECT_EQ(Beeps(), c.beeps);
  }
}

TEST_F(CursKey, HelpShowsTheScreensLinesAndTheCommonOnes) {
  Start("{HELP}{SNAP help}xQ");
  std::string got;
  std::int16_t pos = 5;
  run->Run([&] {
    rt::Color(2);
    got = CURSKEY(pos, 1, 10, "", "", Sjis("[S] → 始点") + "\r" + Sjis("[E] → 終点"), 6, Record);
  });
  EXPECT_EQ(got, "Q");
  const auto rows = SnapRows("help");
  EXPECT_EQ(rows[6], "[S] → 始点");
  EXPECT_EQ(rows[7], "[E] → 終点");
  EXPECT_NE(Snap("help").find("[Q] → コマンド入力終了"), std::string::npos);
  EXPECT_EQ(run->machine().text().colour(), 2);  // the status colour again
  EXPECT_TRUE(Graphics().shown());
}

TEST_F(CursKey, CtrlCAsksWhetherToStop) {
  // Any answer but yes: the screen goes on in the status colour.
  Start("{CTRL-C}{SNAP ask}n{RET}Q");
  std::string got;
  std::int16_t pos = 5;
  run->Run([&] { got = CURSKEY(pos, 1, 10, "", "", "", 12, Record); });
  EXPECT_EQ(got, "Q");
  EXPECT_EQ(SnapRows("ask")[12], "中止してよろしいですか ?");
  EXPECT_EQ(run->machine().text().colour(), 2);
  // Yes ends the program.
  Start("{CTRL-C}y{RET}");
  bool returned = false;
  EXPECT_EQ(run->Run([&] {
    CURSKEY(pos, 1, 10, "", "", "", 12, Record);
    returned = true;
  }), 0);
  EXPECT_FALSE(returned);
  EXPECT_NE(run->Screen().find("実行を中止します。"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Plots and the cursor

// Synthetic energy graph: E 8900 + i eV, mu a smooth step, 200 points.
struct EnergyData {
  rt::Array<float> E = Fill(200, [](int i) { return 8900.0 + i; });
  rt::Array<float> mu = Fill(200, [](int i) { return 0.2 + 1.0 / (1.0 + std::exp(-(i - 100) / 4.0)); });
};

class Plots : public ScreenTest {};

TEST_F(Plots, WideGraphFrameAndCurveInsideTheDataArea) {
  Start("");
  EnergyData d;
  run->Run([&] {
    PLOTWIDE(d.E, d.mu, 0.2f, 1.2f, d.E(1), 1, d.E(200), 200);
    const pc98::Graphics& g = Graphics();
    // The box of the whole-screen frame: corners of the box, band below.
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 382}, {639, 382}}) EXPECT_EQ(g.Dot(x, y), 3) << x << "," << y;
    const ColourCount c = CountColour(g, 7, 1, 1, 638, 381);
    EXPECT_EQ(c.outside, 0);
    EXPECT_GE(c.inside, 150);
    // The y range: 2 % below the lowest and 5 % above the highest value.
    const float span = 1.2f - 0.2f;
    EXPECT_NEAR(g.WorldToScreen(d.E(1), 0.2f - 0.02f * span).y, 381, 0.5);
    EXPECT_NEAR(g.WorldToScreen(d.E(1), 1.2f + 0.05f * span).y, 1, 0.5);
  });
}

TEST_F(Plots, WaveNumberAxisFollowsTheLastK) {
  Start("");
  run->Run([&] {
    for (const auto& ends : {std::pair{10.0f, 10.0f}, {10.00001f, 20.0f}}) {
      const float last = ends.first, right_end = ends.second;
      SCOPED_TRACE(last);
      rt::Array<float> k = Fill(100, [&](int i) { return 1.0 + (last - 1.0) * (i - 1) / 99.0; });
      k(100) = last;
      const rt::Array<float> y = Fill(100, [&](int i) { return std::sin(k(i) * 2.0); });
      PLOTKDATA(k, y, 1, 100);
      const pc98::Graphics& g = Graphics();
      EXPECT_NEAR(g.WorldToScreen(right_end, 0).x, 638, 0.5);  // the axis ends at the right edge
      EXPECT_NEAR(g.WorldToScreen(0, 0).x, 238, 0.5);
      for (auto [x, y2] : {std::pair{237, 0}, {639, 0}, {237, 382}, {639, 382}}) EXPECT_EQ(g.Dot(x, y2), 3);
      EXPECT_EQ(CountColour(g, 7, 238, 1, 638, 381).outside, 0);
      EXPECT_GT(CountColour(g, 3, 237, 383, 639, 399).inside, 0);  // the tick labels
      EXPECT_GT(CountColour(g, 1, 238, 1, 638, 381).inside, 100);  // the dashed zero line
      // PLOTKDATA2: the same box without the label band (the frame clears
      // only its own area: a band left by an earlier graph stays).
      rt::Machine().graphics().ClearScreen();
      PLOTKDATA2(k, y, 1, 100);
      EXPECT_EQ(g.Dot(237, 382), 3);
      EXPECT_EQ(CountColour(g, 3, 237, 383, 639, 399).inside, 0);
      EXPECT_NEAR(g.WorldToScreen(right_end, 0).x, 638, 0.5);
    }
  });
}

TEST_F(Plots, EnergyCursorIsXorDrawnAndErased) {
  Start("");
  EnergyData d;
  run->Run([&] {
    lib::ANGFNT();
    PLOTWIDE(d.E, d.mu, 0.2f, 1.2f, d.E(1), 1, d.E(200), 200);
    GRAPHS().PLOTKIND = kEnergyGraph;
    GRAPHS().x = &d.E;
    GRAPHS().y = &d.mu;
    const std::vector<int> plot = Dots(Graphics());
    // The cross-hair at point 120, from the world window of the frame.
    const float span = 1.0f;
    const double wx = (d.E(120) - d.E(1)) * 637.0 / (d.E(200) - d.E(1)) + 1;
    const double top = 1.2 + 0.05 * span, bottom = 0.2 - 0.02 * span;
    const double wy = (top - d.mu(120)) * 380.0 / (top - bottom) + 1;
    std::int16_t i = -120;
    CURSDRAW(i);
    EXPECT_EQ(i, 120);  // handed back positive
    const CursorMark m = GRAPHS().CURSMARK;
    EXPECT_NEAR(m.x, wx, 0.51);
    EXPECT_NEAR(m.y, wy, 0.51);
    for (auto [x, y] : Changed(plot, Dots(Graphics()))) {
      EXPECT_TRUE((y == m.y && x >= 1 && x <= 638) || (x == m.x && y >= 1 && y <= 381)) << x << "," << y;
    }
    // Every dot of the lines complemented except the crossing (drawn twice).
    EXPECT_EQ(Changed(plot, Dots(Graphics())).size(), 638u + 381u - 2u);
    const auto rows = ScreenRows();
    EXPECT_EQ(rows[1], " E= 9020 eV");
    EXPECT_EQ(rows[2].substr(0, 3), "μ=");
    // Another point: the old lines go, the new ones come.
    std::int16_t j = 40;
    CURSDRAW(j);
    EXPECT_EQ(GRAPHS().CURSMARK.x, std::lrint((d.E(40) - d.E(1)) * 637.0 / 199.0) + 1);
    for (auto [x, y] : Changed(plot, Dots(Graphics()))) EXPECT_TRUE(x == GRAPHS().CURSMARK.x || y == GRAPHS().CURSMARK.y);
    std::int16_t zero = 0;
    CURSDRAW(zero);
    EXPECT_EQ(Dots(Graphics()), plot);  // nothing of the cursor left
    Picture("cursor_energy");
  });
}

// Synthetic transform: |FT| with two peaks, Im oscillating, r 0..5.
struct FtData {
  FTHDR hdr;
  rt::Array<float> r{2001}, re{2001}, im{2001}, F{2001};
  rt::Array<float> peakR{100}, peakA{100};
  std::int16_t npeaks = 0;
  FtData() {
    hdr.nr = 501;
    hdr.kmin = 2.5f;
    hdr.kmax = 12.0f;
    hdr.taper_pct = 20.0f;
    for (int j = 1; j <= 501; ++j) {
      const double x = (j - 1) / 100.0;
      r(j) = static_cast<float>(x);
      F(j) = static_cast<float>(2.0 * std::exp(-std::pow((x - 2.2) / 0.2, 2)) +
                                0.8 * std::exp(-std::pow((x - 4.0) / 0.25, 2)));
      im(j) = static_cast<float>(F(j) * std::sin(12.0 * x));
    }
    npeaks = 2;
    peakR(1) = 2.2f, peakA(1) = F(221);
    peakR(2) = 4.0f, peakA(2) = F(401);
  }
};

TEST_F(Plots, TransformGraphLabelsAndDistanceCursor) {
  Start("");
  FtData d;
  run->Run([&] {
    lib::ANGFNT();
    PLOTFT(d.hdr, d.r, d.re, d.im, d.F, d.peakR, d.peakA, d.npeaks, "A:\\DATA\\CUFOIL");
    const auto rows = ScreenRows();
    EXPECT_EQ(rows[1], "CUFOIL");
    EXPECT_EQ(rows[2], "k範囲 2.5");
    EXPECT_EQ(rows[3], "  - 12 Å⁻¹");
    EXPECT_EQ(rows[4], "ハミング窓 20 %");
    const pc98::Graphics& g = Graphics();
    for (auto [x, y] : {std::pair{137, 0}, {639, 0}, {137, 382}, {639, 382}}) EXPECT_EQ(g.Dot(x, y), 3);
    EXPECT_EQ(CountColour(g, 7, 138, 0, 639, 381).outside, 0);
    EXPECT_GT(CountColour(g, 5, 138, 1, 638, 381).inside, 100);  // Im(FT)
    // The peak's label centred over it, above the top of the curve.
    const auto top = g.WorldToScreen(2.2f, d.peakA(1));
    int lo = 640, hi = -1;
    for (int y = static_cast<int>(top.y) - 12; y < static_cast<int>(top.y) - 2; ++y)
      for (int x = 138; x < 639; ++x)
        if (g.Dot(x, y) == 7) lo = std::min(lo, x), hi = std::max(hi, x);
    EXPECT_NEAR((lo + hi) / 2.0, top.x, 8);
    // The cursor: a segment from 4 dots above |FT| to 6 dots below max(Im, 0).
    GraphState& s = GRAPHS();
    s.PLOTKIND = kDistanceGraph;
    s.x = &d.r;
    s.y = &d.F;
    s.y2 = &d.im;
    const std::vector<int> plot = Dots(g);
    std::int16_t i = -221;
    CURSDRAW(i);
    const CursorMark m = s.CURSMARK;
    EXPECT_NEAR(m.x, g.WorldToScreen(d.r(221), 0).x, 0.51);
    EXPECT_NEAR(m.y, g.WorldToView(0, d.F(221)).y - 4, 0.51);
    EXPECT_NEAR(m.y2, g.WorldToView(0, std::max(d.im(221), 0.0f)).y + 6, 0.51);
    const auto changed = Changed(plot, Dots(g));
    EXPECT_EQ(changed.size(), static_cast<std::size_t>(m.y2 - m.y + 1));
    for (auto [x, y] : changed) EXPECT_EQ(x, m.x);
    const auto after = ScreenRows();
    EXPECT_EQ(after[6], " 2.2");
    EXPECT_EQ(after[8].substr(0, 2), " 2");
    std::int16_t zero = 0;
    CURSDRAW(zero);
    EXPECT_EQ(Dots(g), plot);
  });
}

TEST_F(Plots, PeakLabelsStayInsideTheFrame) {
  Start("");
  FtData d;
  for (int j = 1; j <= 501; ++j) d.F(j) = d.im(j) = 0;
  d.F(3) = 1.0f;      // a peak at the left edge
  d.F(499) = 1.0f;    // and one at the right edge
  d.peakR(1) = d.r(3), d.peakA(1) = 1.0f;
  d.peakR(2) = d.r(499), d.peakA(2) = 1.0f;
  run->Run([&] {
    PLOTFT(d.hdr, d.r, d.re, d.im, d.F, d.peakR, d.peakA, 2, "X");
    const pc98::Graphics& g = Graphics();
    const int y0 = static_cast<int>(std::lrint(g.WorldToView(0, 1.0f).y)) - 8;
    int lo = 640, hi = -1;
    for (int y = y0; y < y0 + 8; ++y)
      for (int x = 0; x < 640; ++x)
        if (g.Dot(x, y) == 7) lo = std::min(lo, x), hi = std::max(hi, x);
    EXPECT_GE(lo, 138);  // ".02" starts at 138
    EXPECT_LE(lo, 138 + 8);
    EXPECT_LE(hi, 639);  // "4.98" ends at the right edge
    EXPECT_GE(hi, 639 - 8);
  });
}

TEST_F(Plots, FlatCurvesStillGetAFrame) {
  // All values equal, and a transform that is 0 everywhere: the frame opens
  // the empty range, the points lie inside it.
  Start("");
  FtData d;
  for (int j = 1; j <= 501; ++j) d.F(j) = d.im(j) = 0;
  run->Run([&] {
    const rt::Array<float> k = Fill(50, [](int i) { return 0.2 * i; });
    const rt::Array<float> y = Fill(50, [](int) { return 0.3; });
    PLOTKDATA(k, y, 1, 50);
    EXPECT_EQ(CountColour(Graphics(), 7, 238, 1, 638, 381).outside, 0);
    EXPECT_GE(CountColour(Graphics(), 7, 238, 1, 638, 381).inside, 40);
    PLOTFT(d.hdr, d.r, d.re, d.im, d.F, d.peakR, d.peakA, 0, "FLAT");
    EXPECT_EQ(Graphics().Dot(137, 0), 3);
    EXPECT_GT(CountColour(Graphics(), 7, 138, 1, 638, 381).inside, 400);
  });
}

// ---------------------------------------------------------------------------
// REGNEDIT

class RegionEditor : public ScreenTest {
 protected:
  struct Result {
    std::int16_t ps = 1, pe = 50, ms = 150, me = 200, cs = 0;
    float E0 = 9000.0f;
    std::int16_t hand = 0;
    long beeps = 0;
  };
  // Runs the editor from ps 1, pe 50, ms 150, me 200, E0 = E(100) = 9000 eV.
  Result Edit(const std::string& keys) {
    Start(keys);
    Result r;
    run->Run([&] {
      lib::ANGFNT();
      rt::Color(2);
      PLOTWIDE(d.E, d.mu, 0.2f, 1.2f, d.E(1), 1, d.E(200), 200);
      plot = Dots(Graphics());
      CONDREC cond;
      cond.E0HAND = 1;  // cleared on entry
      REGNEDIT(cond, d.E, d.mu, r.ps, r.pe, r.ms, r.me, r.cs, r.E0, 200);
      r.hand = cond.E0HAND;
      after = Dots(Graphics());
    });
    r.beeps = Beeps();
    return r;
  }
  EnergyData d;
  std::vector<int> plot, after;
};

TEST_F(RegionEditor, BoundariesKeepTheirDistancesAndTheEdge) {
  struct Case {
    const char* keys;
    Result want;
  };
  const Case cases[] = {
      {"Q", {}},
      {"1111SQ", {.beeps = 1}},                                  // 46: not 5 points before the end
      {"11111SQ", {.ps = 45}},                                   // 45
      {"6E4S66666EQ", {.ps = 50, .pe = 60, .beeps = 1}},         // 60; 50; at E0 = 9000: beep
      {"66666E6EQ", {.pe = 50, .beeps = 2}},                     // at and above E0: beep
      {"9<6<Q", {.ms = 110, .beeps = 1}},                        // at E0: beep; 110 taken
      {"99>3333>3>Q", {.me = 155, .beeps = 2}},                 // 150 and 154 too close to ms
      {"Z1111<1<Q", {.ms = 195, .beeps = 1}},                    // 196 too close to me
      {"6X9XZXQ", {.cs = 0}},                                    // 60, 110, then the end: removed
      {"9XQ", {.cs = 100}},
      {"XQ", {.beeps = 1}},                                      // at the pre-edge end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const Result r = Edit(c.keys);
    Result w = c.want;
    EXPECT_EQ(r.ps, w.ps);
    EXPECT_EQ(r.pe, w.pe);
    EXPECT_EQ(r.ms, w.ms);
    EXPECT_EQ(r.me, w.me);
    EXPECT_EQ(r.cs, w.cs);
    EXPECT_EQ(r.E0, w.E0);
    EXPECT_EQ(r.hand, 0);
    EXPECT_EQ(r.beeps, w.beeps);
    EXPECT_EQ(after, plot);  // the cursor erased on leaving
  }
}

TEST_F(RegionEditor, EdgeByHandAndItsRemoval) {
  // 100 is inside pe..ms: 9010 eV taken, then 0 restores the edge of the entry.
  Result r = Edit("9D{SNAP ask}9010{RET}{SNAP edge}D0{RET}{SNAP noedge}Q");
  EXPECT_EQ(r.E0, 9000.0f);
  EXPECT_EQ(r.hand, 0);
  EXPECT_EQ(SnapRows("edge")[2].substr(60), "Edge 9010 eV");
  EXPECT_EQ(SnapRows("noedge")[2].find("Edge"), std::string::npos);
  // The dialogue asks from row 8 with the point's energy as the default.
  EXPECT_EQ(SnapRows("ask")[8].find("吸収端エネルギー/eV"), 0u);
  EXPECT_NE(SnapRows("ask")[8].find("9000"), std::string::npos);
  EXPECT_EQ(SnapRows("edge")[8], "");  // the dialogue's rows cleared after
  // Kept when the editor is left; outside E(pe)..E(ms) refused with a beep.
  r = Edit("9D9010{RET}Q");
  EXPECT_EQ(r.E0, 9010.0f);
  EXPECT_EQ(r.hand, 1);
  r = Edit("9D9100{RET}Q");
  EXPECT_EQ(r.E0, 9000.0f);
  EXPECT_EQ(r.hand, 0);
  EXPECT_EQ(r.beeps, 1);
  r = Edit("DQ");  // at the pre-edge end: no dialogue
  EXPECT_EQ(r.beeps, 1);
}

TEST_F(RegionEditor, ReadOutsHelpAndStop) {
  const Result r = Edit("11111S{SNAP start}6X{SNAP chi}{HELP}{SNAP help} {CTRL-C}{SNAP stop}n{RET}{SNAP back}Q");
  EXPECT_EQ(r.ps, 45);
  EXPECT_EQ(r.cs, 55);
  const auto start = SnapRows("start");
  EXPECT_EQ(start[1], " E= 8945 eV");
  EXPECT_EQ(start[4].substr(0, 15), " Start 8945 eV");
  EXPECT_EQ(SnapRows("chi")[3].substr(53), "EXAFS Start 8955 eV");
  const auto help = SnapRows("help");
  EXPECT_EQ(help[6], "[S] → バックグラウンド開始点設定");
  EXPECT_EQ(help[11], "[X] → χ計算開始点任意設定、 取り消しはデータの終わりを指定する");
  EXPECT_EQ(SnapRows("stop")[6], "中止してよろしいですか ?");
  EXPECT_EQ(SnapRows("back")[6], "");
  EXPECT_EQ(after, plot);
}

TEST_F(RegionEditor, StopQuestionAnsweredYesEndsTheProgram) {
  Start("6{CTRL-C}y{RET}");
  bool returned = false;
  const int code = run->Run([&] {
    PLOTWIDE(d.E, d.mu, 0.2f, 1.2f, d.E(1), 1, d.E(200), 200);
    CONDREC cond;
    std::int16_t ps = 1, pe = 50, ms = 150, me = 200, cs = 0;
    float E0 = 9000;
    REGNEDIT(cond, d.E, d.mu, ps, pe, ms, me, cs, E0, 200);
    returned = true;
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(returned);
  EXPECT_NE(run->Screen().find("実行を中止します。"), std::string::npos);
}

// ---------------------------------------------------------------------------
// CHISTART

class ChiStartScreen : public ScreenTest {
 protected:
  // The near-edge graph of points 70..170 with E0 = 9000 eV (point 100).
  std::int16_t Choose(const std::string& keys, float E0 = 9000.0f) {
    Start(keys);
    std::int16_t got = -1;
    run->Run([&] {
      PLOTWIDE(d.E, d.mu, 0.2f, 1.2f, E0 - 30, 70, E0 + 70, 170);
      plot = Dots(Graphics());
      got = CHISTART(d.E, d.mu, E0, 70, 170);
      after = Dots(Graphics());
      colour = run->machine().text().colour();
    });
    return got;
  }
  EnergyData d;
  std::vector<int> plot, after;
  int colour = 0;
};

TEST_F(ChiStartScreen, KeysAndResult) {
  EXPECT_EQ(Choose("Q"), 0);  // nothing chosen
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(colour, 6);
  EXPECT_EQ(after, plot);
  EXPECT_EQ(Choose("S1SQ"), 0);  // at E0 and below: beep
  EXPECT_EQ(Beeps(), 2);
  EXPECT_EQ(Choose("3S{SNAP s}Q"), 101);
  EXPECT_EQ(SnapRows("s")[3].substr(49), "EXAFS Start 9001 eV");
  EXPECT_EQ(SnapRows("s")[1], " E= 9001 eV");
  EXPECT_EQ(Choose("3SZS{SNAP z}Q"), 0);  // the last shown point removes it
  EXPECT_EQ(SnapRows("z")[3], "");
  // A read-out as wide as an energy with decimals is removed whole.
  for (int i = 1; i <= 200; ++i) d.E(i) += 0.125f;
  EXPECT_EQ(Choose("3S{SNAP wide}ZS{SNAP z}Q"), 0);
  EXPECT_EQ(SnapRows("wide")[3].substr(49), "EXAFS Start 9001.125 eV");
  EXPECT_EQ(SnapRows("z")[3], "");
  for (int i = 1; i <= 200; ++i) d.E(i) -= 0.125f;
  EXPECT_EQ(Choose("sq"), 0);  // lower case; "s" at E0 beeps
  EXPECT_EQ(Beeps(), 1);
  // The cursor starts at the first point at or above E0.
  EXPECT_EQ(Choose("S{SNAP half}Q", 9000.5f), 101);
  EXPECT_EQ(SnapRows("half")[1], " E= 9001 eV");
}

// ---------------------------------------------------------------------------
// FTKRANGE

class KRange : public ScreenTest {
 protected:
  // chi(k) = sin(2 k 2.5) on k = 0.05 i, i = 20..300 (1 to 15 1/A): ip 20, iq 300.
  struct Out {
    float kmin = 0, kmax = 0, pct = 20;
  };
  Out Range(const std::string& keys) { return Range(keys, Out{}); }
  Out Range(const std::string& keys, Out in) {
    Start(keys);
    run->Run([&] {
      lib::ANGFNT();
      rt::ViewPrint(1, 24);
      PLOTKDATA(k, y, 20, 300);
      rt::Print("CUFOIL");
      rt::ViewPrint(2, 24);
      plot = Dots(Graphics());
      FTHDR hdr;
      FTKRANGE(hdr, k, y, 20, 300, 0.05f, in.kmin, in.kmax, in.pct);
      after = Dots(Graphics());
      window_top = run->machine().text().window_top();
    });
    return in;
  }
  rt::Array<float> k = Fill(2001, [](int i) { return 0.05 * i; });
  rt::Array<float> y = Fill(2001, [](int i) { return std::sin(5.0 * 0.05 * i); });
  std::vector<int> plot, after;
  int window_top = 0;
};

TEST_F(KRange, EntryRangeAndValuePrompts) {
  // kmin 0 becomes k(ip), a kmax not above it k(iq); the window as it was.
  Out o = Range("{SNAP entry}Q{RET}");
  EXPECT_FLOAT_EQ(o.kmin, 1.0f);
  EXPECT_FLOAT_EQ(o.kmax, 15.0f);
  EXPECT_FLOAT_EQ(o.pct, 20.0f);
  EXPECT_EQ(window_top, 2);
  EXPECT_EQ(after, plot);
  const auto entry = SnapRows("entry");
  EXPECT_EQ(entry[1], "CUFOIL");
  EXPECT_EQ(entry[2], "変換範囲/Å⁻¹");
  EXPECT_EQ(entry[3], " 1 - 15");  // DECTAB(2, 1) from column 2
  EXPECT_EQ(entry[6], " k= 1 Å⁻¹");
  // S and E on the cursor's k, typed values; out of bounds beeps.
  o = Range("66S{SNAP s}{RET}{SNAP s2}E12.34{RET}S14.99{RET}E0.9{RET}S.95{RET}Q{RET}");
  EXPECT_FLOAT_EQ(o.kmin, 0.95f);  // k(ip) - step is still taken
  EXPECT_FLOAT_EQ(o.kmax, 12.34f);
  EXPECT_EQ(Beeps(), 2);
  const auto s = SnapRows("s");
  EXPECT_EQ(s[8], "変換 k最小値/Å⁻¹");
  EXPECT_NE(s[9].find("2"), std::string::npos);  // the default: k of the cursor, 2.0
  EXPECT_EQ(SnapRows("s2")[3], " 2 - 15");
  EXPECT_EQ(SnapRows("s2")[6], " k= 2 Å⁻¹");  // the read-out shown again
}

TEST_F(KRange, WindowPercentageAskedUntilInRange) {
  Out o = Range("Q101{RET}-1{RET}0{RET}");
  EXPECT_FLOAT_EQ(o.pct, 0.0f);
  EXPECT_EQ(Count(run->Screen(), "窓関数の割合は (0-100%)"), 3);
  o = Range("Q100{RET}");
  EXPECT_FLOAT_EQ(o.pct, 100.0f);
}

TEST_F(KRange, DisplayRangeRollAndPeaks) {
  // CTRL+H at 70 (k 3.5), CTRL+Z at 120 (k 6): ROLL DOWN plots 70..120 and Z
  // then stops at 120; ROLL UP gives the whole range back, and Z goes to 300.
  Range("99{BS}{SNAP h}9{CTRL-Z}{SNAP z}{ROLLDOWN}{SNAP down}9Z{SNAP zdown}{ROLLUP}Z{SNAP zup}Q{RET}");
  EXPECT_EQ(SnapRows("h")[4].substr(0, 14), "表示範囲 6");
  EXPECT_EQ(SnapRows("z")[4], "表示範囲 6");  // the start stays beside it
  EXPECT_EQ(SnapRows("z")[5].substr(10), "- 8.5");
  EXPECT_EQ(SnapRows("zdown")[6], " k= 8.5 Å⁻¹");
  EXPECT_EQ(SnapRows("zup")[6], " k= 15 Å⁻¹");
  // P and D walk the maxima and minima of y.
  Range("P{SNAP p}D{SNAP d}Q{RET}");
  // sin(5 k) has a maximum at 5 k = 5 pi / 2 (k 1.571: the grid point 1.55)
  // and then a minimum at 5 k = 7 pi / 2 (k 2.199: 2.2).
  EXPECT_EQ(SnapRows("p")[6], " k= 1.55 Å⁻¹");
  EXPECT_EQ(SnapRows("d")[6], " k= 2.2 Å⁻¹");
}

TEST_F(KRange, RollDownOfAnInvertedRangeIsRefused) {
  Range("9{CTRL-Z}9{BS}{ROLLDOWN}Q{RET}");
  EXPECT_EQ(Beeps(), 1);
}

// ---------------------------------------------------------------------------
// FTVIEW

class FtView : public ScreenTest {};

TEST_F(FtView, PeaksDipsAndImaginaryMaxima) {
  Start("{SNAP start}P{SNAP p}D{SNAP d}{UP}{SNAP up}Q");
  FtData d;
  std::int16_t pos = 1;
  std::vector<int> plot, after;
  run->Run([&] {
    lib::ANGFNT();
    PLOTFT(d.hdr, d.r, d.re, d.im, d.F, d.peakR, d.peakA, d.npeaks, "CUFOIL");
    plot = Dots(Graphics());
    FTVIEW(pos, d.F, d.im, 501);
    after = Dots(Graphics());
  });
  EXPECT_EQ(after, plot);
  const auto start = SnapRows("start");
  EXPECT_EQ(start[5], "距離/Å");
  EXPECT_EQ(start[7], "｜FT｜");
  EXPECT_EQ(start[9], "Im(FT)");
  EXPECT_EQ(start[6], " 0");
  // |FT| rises to its first maximum at 2.2, falls to the dip between the
  // peaks; Im's next maximum lies after that.
  EXPECT_EQ(SnapRows("p")[6], " 2.2");
  const float dip = std::stof(SnapRows("d")[6]);
  EXPECT_GT(dip, 2.6f);
  EXPECT_LT(dip, 3.8f);
  int idip = static_cast<int>(std::lrint(dip * 100)) + 1;
  int iup = idip + 1;
  while (!(d.im(iup) >= d.im(iup - 1) && d.im(iup) > d.im(iup + 1))) ++iup;
  EXPECT_FLOAT_EQ(std::stof(SnapRows("up")[6]), d.r(iup));
  EXPECT_EQ(pos, iup);
  EXPECT_EQ(run->machine().text().colour(), 6);
  EXPECT_EQ(ScreenRows()[5], "");  // rows 1-24 cleared
}

}  // namespace
