// The analysis stages with their screens, driven by key scripts on the
// headless run: VICTPAR on the real Victoreen table, BKGNORM with the region
// dialogue and the XANES view, CHIEXTR with the smoothing display and its
// function keys (slipped in at the key polls), FTSTAGE with the k-range
// screen and the FT view; a synthetic Cu spectrum and the real Cu foil.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/graphics.h"
#include "library/numeric.h"
#include "library/printer.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/items.h"
#include "runtime/stop.h"
#include "spectrum/qevsub.h"
#include "tests/spectrum/screen_fixture.h"

namespace {

using namespace screen_test;
using namespace spectrum;

// The pairs (C, D) of an element's line of VICTOREN.PAR, read here on their
// own: the shape ratio of the edge whose region is pair n, -(Dp - D) / (Cp - C).
double RatioFromFile(const std::string& sym, int n) {
  std::ifstream f(ParameterFolder() / "PARMETER" / "VICTOREN.PAR");
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind(sym + ",", 0) != 0) continue;
    std::vector<double> v;
    std::stringstream s(line.substr(sym.size() + 1));
    for (std::string item; std::getline(s, item, ',');) v.push_back(std::stod(item));
    const double Cp = v[2 * (n - 2)], Dp = v[2 * (n - 2) + 1], C = v[2 * (n - 1)], D = v[2 * (n - 1) + 1];
    return -(Dp - D) / (Cp - C);
  }
  return 0;
}

class Stages : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (!HaveParameters()) GTEST_SKIP() << "parameter files not found in " << ParameterFolder();
  }

  // Conditions as the settings leave them, report off.
  static CONDREC Conditions(std::int16_t measured) {
    CONDREC c;
    CONDSTART(c);
    c.RPTON = 0;
    c.MEASURED = measured;
    c.SPOINT = 11;
    return c;
  }

  // The background stage on the synthetic Cu spectrum (normalised first
  // when measured is 0, as a .XAN would come).
  void Background(const std::string& keys, std::int16_t measured = -1, double c_ratio = 0) {
    std::vector<double> e, m;
    SyntheticCu(e, m, RatioFromFile("Cu", 2));
    Start(keys);
    done = false;
    code = run->Run([&] {
      lib::ANGFNT();
      ASSERT_TRUE(Load(XasImage(e, m), hdr, a));
      cond = Conditions(measured);
      N = hdr.np;
      if (measured == 0) {
        for (int i = 1; i <= N; ++i) a.mu(i) = static_cast<float>(0.5 * (1 + std::tanh((a.E(i) - 8980.0) / 2.0)));
        hdr.e0_ev = 8980.0f;
      } else {
        std::string sym = hdr.absorber;
        VICTPAR(sym, hdr.edge, cond.VICRATIO);
        if (c_ratio != 0) cond.VICRATIO = c_ratio;
      }
      BKGNORM(hdr, a.blocks, cond, a.lambda, a.E, chistart, a.mu, N);
      done = true;
    });
  }

  // Inside a run: a measured spectrum read, its Victoreen ratio, the
  // background stage (its keys from the script), the chi header's E0.
  void Normalise(const std::vector<double>& e, const std::vector<double>& m,
                 const std::function<void(CONDREC&)>& set = nullptr) {
    lib::ANGFNT();
    ASSERT_TRUE(Load(XasImage(e, m), hdr, a));
    cond = Conditions(-1);
    if (set) set(cond);
    std::string sym = hdr.absorber;
    VICTPAR(sym, hdr.edge, cond.VICRATIO);
    N = hdr.np;
    BKGNORM(hdr, a.blocks, cond, a.lambda, a.E, chistart, a.mu, N);
    chihdr.e0_ev = hdr.e0_ev;
  }

  Arrays a;
  SPECHDR hdr;
  CONDREC cond;
  lib::CHIHDR chihdr;
  std::int16_t N = 0, chistart = 0;
  int code = -1;
  bool done = false;
};

// ---------------------------------------------------------------------------
// VICTPAR

TEST_F(Stages, VictoreenRatioFromTheTableReadOncePerAbsorberAndEdge) {
  Start("");
  run->Run([&] {
    std::string sym = "cu";
    double c = 0;
    VICTPAR(sym, "K ", c);
    EXPECT_EQ(sym, "Cu");
    EXPECT_DOUBLE_EQ(c, RatioFromFile("Cu", 2));
    double again = 0;  // the symbol as the header carries it back
    VICTPAR(sym, "K ", again);
    EXPECT_EQ(again, c);
    EXPECT_EQ(detail::VictoreenReads(), 1);
    VICTPAR(sym, "L3", c);
    EXPECT_DOUBLE_EQ(c, RatioFromFile("Cu", 5));
    EXPECT_EQ(detail::VictoreenReads(), 2);
  });
  EXPECT_LT(RatioFromFile("Cu", 2), 0);  // the test read something
}

TEST_F(Stages, VictoreenEdgeNotCoveredEndsTheProgram) {
  Start("");
  bool returned = false;
  const int code = run->Run([&] {
    std::string sym = "H ";
    double c = 0;
    VICTPAR(sym, "K ", c);  // hydrogen: zeros only
    returned = true;
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(returned);
  EXPECT_NE(run->Screen().find("このバージョンでは解析できません。ごめんなさい。"), std::string::npos);
}

// ---------------------------------------------------------------------------
// BKGNORM

TEST_F(Stages, BackgroundWithTheAutomaticRegions) {
  Background("{SNAP regions}Q");
  ASSERT_TRUE(done);
  // The region editor opened on the automatic regions: the pre-edge from
  // the first point to the last at or below the estimate - 841/15 eV, the
  // monitor from E0 + 700 to E0 + 1000 (the data reach 1120 eV above).
  const auto rows = SnapRows("regions");
  EXPECT_EQ(rows[4].substr(0, 14), " Start 8700 eV");
  EXPECT_EQ(rows[5].substr(0, 14), "   End 8925 eV");  // 8981 - 56 = 8925
  EXPECT_EQ(rows[4].substr(54), "Moni Start 9683 eV");
  EXPECT_EQ(rows[5].substr(56), "Moni End 9980 eV");
  EXPECT_EQ(rows[1], " E= 8925 eV");  // the cursor starts at the pre-edge end
  EXPECT_EQ(cond.PRESTART, 8700.0f);
  EXPECT_EQ(cond.PREEND, 8925.0f);
  EXPECT_EQ(cond.E0HAND, 0);
  EXPECT_EQ(hdr.vc, "VC");
  // The synthetic edge lies at 8980 eV; its background is known.
  EXPECT_NEAR(hdr.e0_ev, 8980.0f, 1.5f);
  EXPECT_NEAR(hdr.vic_c, 0.1f, 0.01f);
  // Divided by the jump at E0, the post edge follows the jump's shape
  // (l^3 + c l^4) / (l0^3 + c l0^4).
  const double c = RatioFromFile("Cu", 2), l0 = 12398.43 / 8980.0;
  double pre = 0, post = 0, shape = 0;
  int nq = 0;
  for (int i = 1; i <= N; ++i) {
    if (a.E(i) < 8900) pre = std::max(pre, std::fabs(static_cast<double>(a.mu(i))));
    if (a.E(i) > 9100 && a.E(i) < 9600) {
      const double l = 12398.43 / a.E(i);
      post += a.mu(i), shape += (l * l * l + c * l * l * l * l) / (l0 * l0 * l0 + c * l0 * l0 * l0 * l0), ++nq;
    }
  }
  EXPECT_LT(pre, 0.01);
  EXPECT_NEAR(post / nq, shape / nq, 0.02);
  // The chi start: the point after the first point at or above E0.
  EXPECT_GT(a.E(chistart - 1), hdr.e0_ev - 1e-3f);
  EXPECT_LE(a.E(chistart - 2), hdr.e0_ev);
  EXPECT_EQ(ScreenRows()[1], "");  // the screen cleared
}

TEST_F(Stages, BackgroundWithTheEdgeAndTheChiStartSetByHand) {
  // From the pre-edge end (point 46) 50 points on: 8995 eV, inside pe..ms.
  Background("9D8985{RET}6X{SNAP hand}Q");
  ASSERT_TRUE(done);
  EXPECT_EQ(cond.E0HAND, 1);
  EXPECT_EQ(hdr.e0_ev, 8985.0f);  // kept: no half-height search
  EXPECT_EQ(cond.E0, 8985.0f);
  EXPECT_EQ(a.E(chistart), 9005.0f);
  EXPECT_EQ(SnapRows("hand")[2].substr(60), "Edge 8985 eV");
}

TEST_F(Stages, UnsuitableRegionsGoBackToTheRegionDialogue) {
  // A shape ratio for which the automatic regions cannot fix the jump.
  Background("Q{SNAP bad} {SNAP again}", -1, -0.75);
  EXPECT_FALSE(done);
  EXPECT_EQ(code, 3);  // the script ends at the region editor
  const std::string bad = Snap("bad");
  EXPECT_NE(bad.find("プレエッジ領域やモニター領域が不適当です。"), std::string::npos);
  EXPECT_NE(bad.find("漸化式係数  1.00"), std::string::npos);
  EXPECT_NE(bad.find("領域設定に戻ります。"), std::string::npos);
  EXPECT_NE(bad.find("何かキーを押してください"), std::string::npos);
  EXPECT_NE(bad.find("┌"), std::string::npos);  // the header box above
  const auto again = SnapRows("again");
  EXPECT_EQ(again[5].substr(0, 14), "   End 8925 eV");
  EXPECT_EQ(again[4].substr(54), "Moni Start 9683 eV");
  EXPECT_EQ(cond.PRESTART, 0.0f);  // nothing stored
  EXPECT_EQ(hdr.vc, std::string(2, '\0'));
}

TEST_F(Stages, AJumpThatIsNotPositiveGoesBackToTheRegionDialogue) {
  Background("Q{SNAP jump} {SNAP again}", -1, -0.78);
  EXPECT_FALSE(done);
  EXPECT_EQ(code, 3);
  const std::string jump = Snap("jump");
  EXPECT_NE(jump.find("跳躍量が正の有限値になりません。"), std::string::npos);
  EXPECT_NE(jump.find("領域設定に戻ります。"), std::string::npos);
  EXPECT_NE(jump.find("何かキーを押してください"), std::string::npos);
  EXPECT_EQ(SnapRows("again")[5].substr(0, 14), "   End 8925 eV");
  EXPECT_EQ(hdr.vc, std::string(2, '\0'));  // nothing stored
}

TEST_F(Stages, NormalisedSpectrumAsksForTheChiStart) {
  Background("{SNAP xanes}y{SNAP chistart}9S{SNAP chosen}Q", 0);
  ASSERT_TRUE(done);
  EXPECT_NE(Snap("xanes").find("EXAFS 開始点を指定しますか ?  Yes or No"), std::string::npos);
  // The cursor of CHISTART starts at the first point at or above E0 (8980).
  EXPECT_EQ(SnapRows("chistart")[1], " E= 8980 eV");
  EXPECT_EQ(a.E(chistart), 9030.0f);
  EXPECT_EQ(SnapRows("chosen")[3].substr(49), "EXAFS Start 9030 eV");
  EXPECT_EQ(hdr.vc, std::string(2, '\0'));  // no background for a normalised spectrum
  // Declined: the point after the first one at or above E0.
  Background("n", 0);
  ASSERT_TRUE(done);
  EXPECT_EQ(a.E(chistart), 8981.0f);
}

// ---------------------------------------------------------------------------
// CHIEXTR

class SmoothingScreen : public Stages {
 protected:
  // The synthetic spectrum normalised (automatic regions), then the stage;
  // steps slip keys in at the smoothing's polls.
  void Extract(const std::string& keys, std::vector<PollFrontend::Step> steps = {},
               std::function<void(CONDREC&)> set = nullptr) {
    std::vector<double> e, m;
    SyntheticCu(e, m, RatioFromFile("Cu", 2));
    Start("Q" + keys);
    done = false;
    poll->steps = std::move(steps);
    code = run->Run([&] {
      Normalise(e, m, set);
      if (HasFatalFailure()) return;
      E0 = hdr.e0_ev;
      E = a.E;
      start = chistart;
      CHIEXTR(chihdr, cond, a.E, a.mu, a.angle, a.chi, chistart, N, "A:\\OUT\\CUSYN");
      done = true;
    });
  }
  static pc98::KeyEvent F(int n) { return pc98::KeyEvent::Special(static_cast<std::uint8_t>(58 + n)); }
  float E0 = 0;
  rt::Array<float> E;
  std::int16_t start = 0;
};

TEST_F(SmoothingScreen, AutomaticStopAndWhatTheStageLeaves) {
  Extract("");
  ASSERT_TRUE(done);
  // E - E0 and k of the chi points from the chi start on, up to k = 20.
  ASSERT_GT(N, 100);
  for (int u = 1; u <= N; ++u) {
    ASSERT_FLOAT_EQ(a.E(u), E(u + start - 1) - E0);
    ASSERT_NEAR(a.angle(u), std::sqrt(0.2624682 * a.E(u)), 1e-5);
  }
  EXPECT_LE(a.angle(N), 20.0f);
  EXPECT_EQ(chihdr.n_points, N);
  EXPECT_EQ(chihdr.smooth_passes % 10, 0);
  EXPECT_GE(chihdr.smooth_passes, 10);
  EXPECT_FLOAT_EQ(chihdr.smooth_width_per_angstrom, 11 * 0.05f);
  // The grid: the smallest whole number of 0.05 steps at or above k(1).
  EXPECT_FLOAT_EQ(cond.GRIDSTART, 0.05f * std::ceil(a.angle(1) / 0.05f - 1e-4f));
  // chi of the synthetic oscillation: its k^2 chi keeps the amplitude 0.25
  // within the smoothing's pull on a slowly varying mu0.
  double peak = 0;
  for (int i = 1; i <= N; ++i)
    if (a.angle(i) > 4 && a.angle(i) < 12) peak = std::max(peak, std::fabs(static_cast<double>(a.chi(i)) * a.angle(i) * a.angle(i)));
  EXPECT_NEAR(peak, 0.25 * 0.35 / 0.35, 0.08);
}

TEST_F(SmoothingScreen, SmoothingDisplayAndTheAskMode) {
  // f3 at the first poll: after the first cycle the stage asks; "n" goes on
  // for one more cycle, "y" stops.  The chosen mode's line stands out.
  std::vector<int> f1_colour, f3_colour;
  Extract("{SNAP ask}n{SNAP ask2}y", {{Shows("ファンクションキー機能一覧"), {F(3)}}}, [&](CONDREC&) {
    poll->on_wait = [&](const pc98::Machine& m) {
      if (m.text().Utf8Lines().find("Yes or No") == std::string::npos) return;
      f1_colour.push_back(m.text().At(19, 2).attr);
      f3_colour.push_back(m.text().At(21, 2).attr);
    };
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(chihdr.smooth_passes, 20);
  const auto rows = SnapRows("ask");
  EXPECT_EQ(rows[1], "ファイル CUSYN");
  EXPECT_EQ(rows[2], "波数範囲");
  EXPECT_EQ(rows[4], " 11 点スムージング");
  EXPECT_EQ(rows[5], "最大 32760 回");
  EXPECT_EQ(rows[6], "スムージング回数");
  EXPECT_EQ(rows[7], "  10");  // the counter from column 2
  EXPECT_EQ(rows[8], "極値間隔 (k≧1Å⁻¹)");
  EXPECT_EQ(rows[9].substr(0, 8), " 最大 ");
  EXPECT_NE(rows[9].find("点(k< 12 Å⁻¹)"), std::string::npos);
  EXPECT_EQ(rows[10].substr(0, 8), " 最小 ");
  EXPECT_EQ(rows[12], "スムージング終了しますか ?");
  EXPECT_EQ(rows[13], "   Yes or No");
  EXPECT_EQ(rows[18], "ファンクションキー機能一覧");
  EXPECT_EQ(rows[19], " [f･1]  :  スムージング続行");
  EXPECT_EQ(rows[21], " [f･3]  : マニュアル終了判定");
  EXPECT_EQ(rows[22], " [f･10] : グラフィックコピー");
  EXPECT_EQ(rows[24], " [CTRL]+[C] : 実行中止");
  EXPECT_EQ(SnapRows("ask2")[7], "  20");
  EXPECT_EQ(f3_colour, (std::vector<int>{14, 14}));
  EXPECT_EQ(f1_colour, (std::vector<int>{6, 6}));
}

TEST_F(SmoothingScreen, StopContinueAndPassLimit) {
  struct Case {
    const char* name;
    std::vector<pc98::KeyEvent> keys;
    std::int16_t limit;
    std::int16_t passes;
    bool printer = false;  // the printer channel open (f10 prints)
  };
  const Case cases[] = {
      {"f2 stops after the cycle", {F(2)}, 32760, 10},
      {"f1 smooths on to the limit", {F(1)}, 30, 30},
      {"f3 then f1: the last key wins", {F(3), F(1)}, 40, 40},
      {"a pass limit of 10", {}, 10, 10},
      {"f10 copies the graph and goes on", {F(10), F(2)}, 32760, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PollFrontend::Step> steps;
    if (!c.keys.empty()) steps.push_back({Shows("ファンクションキー機能一覧"), c.keys});
    Extract("", steps, [&](CONDREC& cd) {
      cd.STMAX = c.limit;
      // f10 prints: ESC/P at 80 columns, channel 3 onto a file of drive A.
      lib::PRNSETUP("80", "ESC/P");
      if (!rt::IsOpen(3)) rt::Open("A:\\PRNPORT", dos::OpenMode::kOutput, 3);
    });
    lib::detail::Printer() = {};
    ASSERT_TRUE(done) << "exit " << code;
    EXPECT_EQ(chihdr.smooth_passes, c.passes);
  }
}

TEST_F(SmoothingScreen, CtrlCAsksWhileSmoothing) {
  Extract("{SNAP stop}n{RET}", {{Shows("ファンクションキー機能一覧"), {pc98::KeyEvent::Char(3)}}});
  ASSERT_TRUE(done);
  EXPECT_EQ(SnapRows("stop")[12], "中止してよろしいですか ?");
  EXPECT_GE(chihdr.smooth_passes, 10);
  // Yes ends the program.
  Extract("y{RET}", {{Shows("ファンクションキー機能一覧"), {pc98::KeyEvent::Char(3)}}});
  EXPECT_FALSE(done);
  EXPECT_EQ(code, 0);
  EXPECT_NE(run->Screen().find("実行を中止します。"), std::string::npos);
}

TEST_F(SmoothingScreen, TooFewPointsLeaveNoChi) {
  // A chi start three points before the end: no polynomial can be fitted.
  std::vector<double> e, m;
  SyntheticCu(e, m, RatioFromFile("Cu", 2));
  Start("Q{SNAP few} ");
  done = false;
  code = run->Run([&] {
    Normalise(e, m);
    if (HasFatalFailure()) return;
    chistart = static_cast<std::int16_t>(N - 3);
    CHIEXTR(chihdr, cond, a.E, a.mu, a.angle, a.chi, chistart, N, "CUSYN");
    done = true;
  });
  ASSERT_TRUE(done) << code;
  EXPECT_EQ(N, 0);
  EXPECT_NE(Snap("few").find("χを計算するにはデータ点が少なすぎます。"), std::string::npos);
}

TEST_F(SmoothingScreen, PolynomialOnly) {
  Extract("", {}, [](CONDREC& cd) { cd.EXTMETH = 2; });
  ASSERT_TRUE(done);
  EXPECT_EQ(chihdr.smooth_passes, 0);
  EXPECT_FLOAT_EQ(chihdr.smooth_width_per_angstrom, 11 * 0.05f);
  EXPECT_EQ(chihdr.n_points, N);
}

// The smoothing display watched in a window, on a clock of the test's own:
// every hold moves the clock on by its time, except that a key pressed
// within it is queued at its moment and the rest of the hold comes back, as
// the window does.  Each hold is recorded with the pass counter it showed.
class WatchedSmoothing : public SmoothingScreen {
 protected:
  using ms = std::chrono::milliseconds;
  struct Press {
    ms at;
    pc98::KeyEvent key;
  };
  struct Held {
    ms at, time;
    std::string counter;  // row 7
  };

  void Watch(std::vector<Press> keys, std::int16_t pass_limit, const std::string& script = "") {
    presses = std::move(keys);
    now = ms::zero();
    held.clear();
    Extract(script, {}, [&, pass_limit](CONDREC& cd) {
      cd.STMAX = pass_limit;
      // f10 prints: ESC/P at 80 columns, channel 3 onto a file of drive A;
      // the close button asks the stop question, as in the program.
      lib::PRNSETUP("80", "ESC/P");
      if (!rt::IsOpen(3)) rt::Open("A:\\PRNPORT", dos::OpenMode::kOutput, 3);
      rt::SetCloseHandler(lib::detail::StopKeyHandler);
      std::size_t next = 0;
      poll->hold = [this, next](pc98::Machine& m, ms time) mutable {
        held.push_back({now, time, Rows(m.text().Utf8Lines())[7]});
        if (next < presses.size() && presses[next].at < now + time) {
          const ms at = std::max(now, presses[next].at);
          m.keyboard().Push(presses[next++].key);
          const ms left = now + time - at;
          now = at;
          return left;
        }
        now += time;
        return ms::zero();
      };
    });
    lib::detail::Printer() = {};
  }
  // The time the display took: the clock when the last hold ended.
  ms Took() const { return held.empty() ? ms::zero() : now; }

  std::vector<Press> presses;
  ms now{0};
  std::vector<Held> held;
};

TEST_F(WatchedSmoothing, EachStepStaysAFifthOfASecondAndTheNumbersDoNotChange) {
  // Unwatched (headless): no hold at all.
  Extract("");
  ASSERT_TRUE(done);
  const std::int16_t passes = chihdr.smooth_passes;
  const std::vector<float> chi_unwatched(&a.chi(1), &a.chi(1) + N);
  // Watched: the same passes and the same chi to the bit, six holds of
  // 0.2 s a cycle (before each pair of passes and at the cycle's end), the
  // counter as it stands after each pair.
  Watch({}, 32760);
  ASSERT_TRUE(done);
  EXPECT_EQ(chihdr.smooth_passes, passes);
  EXPECT_EQ(std::vector<float>(&a.chi(1), &a.chi(1) + N), chi_unwatched);
  const int cycles = passes / 10;
  ASSERT_EQ(held.size(), static_cast<std::size_t>(6 * cycles));
  for (std::size_t i = 0; i < held.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(held[i].time, ms(200));
    EXPECT_EQ(held[i].at, ms(200) * static_cast<int>(i));
    const int shown = static_cast<int>(i / 6 * 10 + (i % 6) * 2);  // passes done at this hold
    EXPECT_EQ(held[i].counter, shown == 0 ? "" : "  " + std::to_string(shown));
  }
  EXPECT_EQ(Took(), ms(1200) * cycles);
}

TEST_F(WatchedSmoothing, KeysPressedWhileTheDisplayIsHeldActAsBetweenPasses) {
  using pc98::KeyEvent;
  struct Case {
    const char* name;
    std::vector<Press> keys;
    const char* script;  // the answers to the questions the keys bring
    std::int16_t passes;
  };
  // A cycle takes 1.2 s: 0-1.2 s the first (its last hold, 1.0-1.2 s, shows
  // the counter at 10), 1.2-2.4 s the second.  f1 at the start: smooth on to
  // the limit of 50, so only the keys stop it.
  const Case cases[] = {
      {"f2 in the first cycle", {{ms(0), F(1)}, {ms(300), F(2)}}, "", 10},
      {"f2 while 10 is shown", {{ms(0), F(1)}, {ms(1150), F(2)}}, "", 10},
      {"f2 in the second cycle", {{ms(0), F(1)}, {ms(1250), F(2)}}, "", 20},
      {"f2 in the third cycle", {{ms(0), F(1)}, {ms(3599), F(2)}}, "", 30},
      {"f3 in the first cycle, yes", {{ms(0), F(1)}, {ms(500), F(3)}}, "{SNAP ask}y", 10},
      {"f3 in the second cycle, no, then yes", {{ms(0), F(1)}, {ms(1300), F(3)}}, "{SNAP ask}n{SNAP ask2}y", 30},
      {"nothing: the limit", {{ms(0), F(1)}}, "", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Watch(c.keys, 50, c.script);
    ASSERT_TRUE(done) << "exit " << code;
    EXPECT_EQ(chihdr.smooth_passes, c.passes);
    // A key cuts a hold short, the rest of it follows: the cycles keep
    // their length.
    EXPECT_EQ(Took(), ms(120) * c.passes);
    if (std::string(c.script).find("ask") != std::string::npos) {
      const auto rows = SnapRows("ask");
      EXPECT_EQ(rows[7], c.passes == 10 ? "  10" : "  20");
      EXPECT_EQ(rows[12], "スムージング終了しますか ?");
    }
  }
  // The hold cut by f2 at 0.3 s: 0.1 s held, f2 read, the last 0.1 s held.
  Watch({{ms(300), F(2)}}, 50);
  ASSERT_GE(held.size(), 4u);
  EXPECT_EQ(held[1].at, ms(200));
  EXPECT_EQ(held[1].time, ms(200));
  EXPECT_EQ(held[2].at, ms(300));
  EXPECT_EQ(held[2].time, ms(100));
  EXPECT_EQ(held[3].at, ms(400));
  EXPECT_EQ(held[3].counter, "  4");
}

TEST_F(WatchedSmoothing, CopyAndStopQuestionWhileHeld) {
  // f10 at 0.7 s prints the graph at once (a copy of 400 dot rows in
  // 17 bands of 24), the smoothing goes on; f2 stops it after the second cycle.
  Watch({{ms(0), F(1)}, {ms(700), F(10)}, {ms(1300), F(2)}}, 50);
  ASSERT_TRUE(done) << "exit " << code;
  EXPECT_EQ(chihdr.smooth_passes, 20);
  EXPECT_EQ(Count(ReadHost(drive_a.path() / "PRNPORT"), "\x1B*\x27"), 17);
  EXPECT_EQ(Took(), ms(2400));
  // Closing the window while the display is held asks the stop question;
  // No goes on.
  Watch({{ms(0), F(1)}, {ms(500), pc98::KeyEvent::Close()}, {ms(1300), F(2)}}, 50, "{SNAP stop}n{RET}");
  ASSERT_TRUE(done) << "exit " << code;
  const auto rows = SnapRows("stop");
  EXPECT_EQ(rows[7], "  4");
  EXPECT_EQ(rows[8], "中止してよろしいですか ?");
  EXPECT_EQ(chihdr.smooth_passes, 20);
  // The counter goes on on its row.
  const auto after = std::find_if(held.begin(), held.end(), [](const Held& h) { return h.at == ms(600); });
  ASSERT_NE(after, held.end());
  EXPECT_EQ(after->counter, "  6");
  EXPECT_EQ(Took(), ms(2400));
}

// ---------------------------------------------------------------------------
// FTSTAGE

class FtStageScreen : public SmoothingScreen {
 protected:
  // The FT header of the conditions: k^3 and no phase tables (scatterer
  // "3"), or the default tables for a Cu scatterer.
  void Ft(FTHDR& ft, bool tables) {
    SetField(ft.absorber, "Cu");
    SetField(ft.edge, "K ");
    SetField(ft.scatterer, tables ? "Cu" : "3 ");
    ft.dr = 0.01f;
    SetField(ft.abs_phase, ABSPHDEF(ft.abs_phase, 29, 1, ft.scatterer, 0));
    SetField(ft.sct_phase, SCTPHDEF(ft.sct_phase, ft.scatterer, 1, 0));
    SetField(ft.amplitude, AMPDEF(ft.amplitude, ft.scatterer, 1, 0));
  }
  // The whole road; body runs after CHIEXTR inside the run.
  void Road(const std::string& keys, std::int16_t manual, const std::function<void()>& body) {
    std::vector<double> e, m;
    SyntheticCu(e, m, RatioFromFile("Cu", 2));
    Start("Q" + keys);
    done = false;
    code = run->Run([&] {
      Normalise(e, m, [&](CONDREC& c) { c.MANUFT = manual; });
      if (HasFatalFailure()) return;
      CHIEXTR(chihdr, cond, a.E, a.mu, a.angle, a.chi, chistart, N, "A:\\CUSYN");
      x = a.E;
      chi = a.chi;
      nchi = N;
      body();
      done = true;
    });
  }
  void Stage(FTHDR& ft, std::int16_t& n) {
    a.chi = chi;
    n = nchi;
    FTSTAGE(hdr, a.blocks, chihdr, ft, cond, x, a.angle, a.chi, a.lambda, a.re, a.mu, a.mag, n, "A:\\CUSYN");
  }
  rt::Array<float> x, chi;
  std::int16_t nchi = 0;
};

TEST_F(FtStageScreen, AutomaticRangeAndTheFtView) {
  FTHDR ft;
  std::int16_t n = 0;
  Road("{SNAP view}P{SNAP p}Q", 0, [&] {
    Ft(ft, false);
    Stage(ft, n);
  });
  ASSERT_TRUE(done) << code;
  EXPECT_EQ(ft.nr, 501);
  EXPECT_EQ(ft.window, "HM");
  EXPECT_EQ(ft.taper_pct, 20.0f);
  EXPECT_EQ(ft.de0_ev, 0.0f);
  EXPECT_GE(ft.kmin, 2.1f);
  EXPECT_GT(ft.kmax, ft.kmin + 5.0f);
  EXPECT_EQ(FTKRANGEVAL().kmin, ft.kmin);
  const auto view = SnapRows("view");
  EXPECT_EQ(view[1], "CUSYN");
  EXPECT_EQ(view[5], "距離/Å");
  // The synthetic oscillation sin(2 k 2.5 + 0.5) with a constant phase: the
  // highest |FT| at 2.5 A, where the cursor starts.
  EXPECT_NEAR(std::stof(view[6]), 2.5f, 0.05f);
  EXPECT_EQ(PHTABLES().reads, 0);
  // The r grid from the whole numbers, no drift: r(501) = 5.
  EXPECT_EQ(a.lambda(501), 5.0f);
  EXPECT_EQ(a.lambda(251), 2.5f);
  for (int j = 1; j <= 501; ++j) ASSERT_NEAR(a.mag(j), std::hypot(a.re(j), a.mu(j)), 1e-5f * (1 + a.mag(j)));
}

TEST_F(FtStageScreen, ManualRangeEdgeShiftAndWindow) {
  FTHDR ft;
  std::int16_t n = 0;
  Road("0{RET}{SNAP krange}S3{RET}E12{RET}{SNAP set}Q{SNAP window}10{RET}Q"
       "5{RET}{SNAP again}Q{RET}Q",
       1, [&] {
         Ft(ft, false);
         Stage(ft, n);
         EXPECT_EQ(ft.kmin, 3.0f);
         EXPECT_EQ(ft.kmax, 12.0f);
         EXPECT_EQ(ft.taper_pct, 10.0f);
         EXPECT_EQ(ft.nr, 501);
         // The next spectrum starts from this range; the edge shift moves k.
         Stage(ft, n);
         EXPECT_EQ(ft.de0_ev, 5.0f);
         EXPECT_EQ(ft.kmin, 3.0f);
         EXPECT_EQ(ft.kmax, 12.0f);
         const std::int16_t ip = lib::SEARCHP(x, 5.0f + 3.809986f, 1, nchi, +1);
         EXPECT_NEAR(a.angle(ip), std::sqrt((x(ip) - 5.0) * 0.2624682), 1e-5);
       });
  ASSERT_TRUE(done) << code;
  const auto k = SnapRows("krange");
  EXPECT_EQ(k[1], "ファイル CUSYN");
  EXPECT_EQ(k[2], "変換範囲/Å⁻¹");
  EXPECT_EQ(k[6].substr(0, 4), " k= ");
  EXPECT_EQ(SnapRows("set")[3], " 3 - 12");
  EXPECT_NE(Snap("window").find("窓関数の割合は (0-100%)"), std::string::npos);
  EXPECT_EQ(SnapRows("again")[3], " 3 - 12");  // carried over
}

TEST_F(FtStageScreen, PhaseTablesReadOnceThroughTheParameterDirectory) {
  FTHDR ft;
  std::int16_t n = 0;
  Road("QQ", 0, [&] {
    Ft(ft, true);
    Stage(ft, n);
    EXPECT_EQ(PHTABLES().reads, 3);
    Stage(ft, n);
    EXPECT_EQ(PHTABLES().reads, 3);  // the same tables and elements: none read
  });
  ASSERT_TRUE(done) << code;
  EXPECT_EQ(ft.abs_phase, "TLAPHHS1.PAR");
  EXPECT_EQ(ft.amplitude, "SWK25AMP.PAR");
}

TEST_F(FtStageScreen, NoTransformWithoutPointsInTheKRange) {
  // Five chi points from 0 to 4 eV: only one at or above k = 1 (3.81 eV).
  Start("{SNAP nopoints} ");
  FTHDR ft;
  ft.nr = 99;
  done = false;
  code = run->Run([&] {
    std::int16_t n = 5;
    for (int i = 1; i <= 5; ++i) a.E(i) = static_cast<float>(i - 1), a.chi(i) = 0.1f;
    cond = Conditions(-1);
    Ft(ft, false);
    FTSTAGE(hdr, a.blocks, chihdr, ft, cond, a.E, a.angle, a.chi, a.lambda, a.re, a.mu, a.mag, n, "CUSYN");
    done = true;
  });
  ASSERT_TRUE(done) << code;
  EXPECT_EQ(ft.nr, 0);
  EXPECT_NE(Snap("nopoints").find("フーリエ変換範囲のデータ点が少なすぎます。"), std::string::npos);
}

TEST_F(FtStageScreen, StopQuestionAtTheFtView) {
  FTHDR ft;
  std::int16_t n = 0;
  Road("{CTRL-C}{SNAP ask}y{RET}", 0, [&] {
    Ft(ft, false);
    Stage(ft, n);
  });
  EXPECT_FALSE(done);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(SnapRows("ask")[12], "中止してよろしいですか ?");
  EXPECT_NE(run->Screen().find("実行を中止します。"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The real Cu foil

TEST_F(FtStageScreen, CuFoilRoadWithTheScreens) {
  REQUIRE_SHARED_DATA();
  std::vector<double> e, m;
  ASSERT_TRUE(CuFoil(e, m));
  Start("{SNAP foil_regions}Q{SNAP foil_ft}Q");
  FTHDR ft;
  code = run->Run([&] {
    Normalise(e, m);
    if (HasFatalFailure()) return;
    CHIEXTR(chihdr, cond, a.E, a.mu, a.angle, a.chi, chistart, N, "A:\\CUFOIL");
    Ft(ft, true);
    FTSTAGE(hdr, a.blocks, chihdr, ft, cond, a.E, a.angle, a.chi, a.lambda, a.re, a.mu, a.mag, N, "A:\\CUFOIL");
    done = true;
  });
  ASSERT_TRUE(done) << code;
  // Cu K edge 8979 eV; the first shell of fcc Cu at 2.55 A with the phase correction.
  EXPECT_NEAR(hdr.e0_ev, 8979.0f, 10.0f);
  const float r1 = std::stof(SnapRows("foil_ft")[6]);
  EXPECT_GE(r1, 2.45f);
  EXPECT_LE(r1, 2.65f);
  EXPECT_NE(Snap("foil_regions").find("Moni Start"), std::string::npos);
}

}  // namespace
