// BELUGO's graph screens on the headless run: the k-range screen FTKRANGE2
// (the range fitted on entry, S and E on the step grid of each kind of file,
// the automatic range, the display range, ESC and Q, help, the stop
// question), the cursor CURSDRAW2 on both graphs (its lines through the
// plotted point, its read-outs), the transform graph PLOTFT2's header and
// the FT screen FTVIEW2.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fourier/belugo.h"
#include "library/graphics.h"
#include "library/numeric.h"
#include "runtime/console.h"
#include "runtime/numtext.h"
#include "spectrum/qevsub_graphs.h"
#include "tests/fourier/belugo_fixture.h"

namespace {

using namespace belugo_test;

std::vector<int> Dots(const pc98::Graphics& g) {
  std::vector<int> d(static_cast<std::size_t>(pc98::Graphics::kWidth * pc98::Graphics::kHeight));
  for (int y = 0; y < pc98::Graphics::kHeight; ++y)
    for (int x = 0; x < pc98::Graphics::kWidth; ++x)
      d[static_cast<std::size_t>(y * pc98::Graphics::kWidth + x)] = g.Dot(x, y);
  return d;
}

struct Changed {
  std::vector<std::pair<int, int>> dots;
  bool Has(int x, int y) const {
    for (const auto& d : dots)
      if (d.first == x && d.second == y) return true;
    return false;
  }
};
Changed Diff(const std::vector<int>& a, const std::vector<int>& b) {
  Changed c;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) c.dots.emplace_back(static_cast<int>(i) % 640, static_cast<int>(i) / 640);
  return c;
}

// ---------------------------------------------------------------------------
// The k-range screen

class KRangeScreen : public BelugoTest {
 protected:
  // The pass of a job up to the k-range screen: grid and integrand, the
  // file line, the chi(k) graph; then FTKRANGE2 with keys.
  std::int16_t Range(const std::string& keys, const Chi& c, spectrum::FTHDR& ft, bool fresh = true) {
    if (fresh) Reset();
    Start(keys);
    ip = 0;  // a new job: the grid is built
    std::int16_t got = 99;
    run->Run([&] {
      lib::ANGFNT();
      rt::Color(6);
      ASSERT_EQ(fourier::FTPREP(c.hdr, ft, c.x, c.chi, k, chi, phase, ip, iq), -1);
      rt::ViewPrint(1, 24);
      rt::Cls();
      rt::Print("SYN");
      rt::ViewPrint(2, 24);
      spectrum::PLOTKDATA(k, chi, ip, iq);
      plot = Dots(Graphics());
      got = fourier::FTKRANGE2(c.hdr, ft, rmax, k, chi, ip, iq);
      after = Dots(Graphics());
      window_top = run->machine().text().window_top();
    });
    return got;
  }
  static spectrum::FTHDR Plain(const Chi& c) {
    spectrum::FTHDR ft = FirstHeader(c);
    spectrum::SetField(ft.scatterer, "0");
    spectrum::SetField(ft.amplitude, "*k0");
    return ft;
  }
  rt::Array<float> k{2001}, chi{2001}, phase{2001};
  std::int16_t ip = 0, iq = 0;
  float rmax = 5.0f;
  std::vector<int> plot, after;
  int window_top = 0;
};

// chi = sin(2 k 2.5 + 0.3), energy kind, k from 0.52 in steps of 0.05.
Chi Sine(int n = 300) {
  return EnergyChi(0.52, 0.05, n, [](double k) { return std::sin(2 * k * 2.5 + 0.3); });
}

TEST_F(KRangeScreen, TheRangeCarriedOverIsFittedToTheData) {
  const Chi c = Sine();  // k 1.02 .. 15.47 used
  struct Case {
    float kmin, kmax;
    float want_min, want_max;
  } cases[] = {
      {0.0f, 0.0f, 1.02f, 15.47f},    // first file of the run
      {3.0f, 10.0f, 3.0f, 10.0f},     // inside: kept
      {0.9f, 25.0f, 1.02f, 15.47f},   // below k(ip), above k(iq)
      {16.0f, 18.0f, 1.02f, 15.47f},  // kmin above k(iq)
      {4.0f, 3.5f, 4.0f, 15.47f},     // kmax not above kmin
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.kmin);
    spectrum::FTHDR ft = Plain(c);
    ft.kmin = cs.kmin;
    ft.kmax = cs.kmax;
    EXPECT_EQ(Range("{SNAP entry}Q", c, ft), -1);
    EXPECT_FLOAT_EQ(ft.kmin, cs.want_min);
    EXPECT_FLOAT_EQ(ft.kmax, cs.want_max);
    EXPECT_EQ(after, plot);  // Q erased the cursor
    EXPECT_EQ(window_top, 2);
  }
  const auto rows = SnapRows("entry");
  EXPECT_EQ(rows[1], "SYN");
  EXPECT_EQ(rows[2], "変換範囲/Å⁻¹");
  EXPECT_EQ(rows[3], " 4 - 15.47");
  EXPECT_EQ(rows[6], " k= 1.02 Å⁻¹");
  EXPECT_NE(rows[7].find("χ="), std::string::npos);
}

TEST_F(KRangeScreen, EscLeavesWithTheCursorDrawnForTheConditions) {
  const Chi c = Sine();
  spectrum::FTHDR ft = Plain(c);
  EXPECT_EQ(Range("66{ESC}", c, ft), 0);
  // The cross-hair of point ip + 20 is still on the graph, through its dot.
  const Changed d = Diff(plot, after);
  ASSERT_FALSE(d.dots.empty());
  const auto p = Graphics().WorldToScreen(k(ip + 20), chi(ip + 20));
  const int x = static_cast<int>(std::lrint(p.x)), y = static_cast<int>(std::lrint(p.y));
  EXPECT_TRUE(d.Has(x, 100));
  EXPECT_TRUE(d.Has(400, y));
  EXPECT_EQ(plot[static_cast<std::size_t>(y * 640 + x)], 7);  // the point's dot
  EXPECT_EQ(window_top, 2);
}

TEST_F(KRangeScreen, SAndEOfferTheCursorsKOnTheStepGridAndKeepTheirBounds) {
  // Energy kind: step 0.05.  The cursor on point ip + 10 (k 1.52): S
  // offers 1.5; the bounds k(ip) - step <= kmin <= kmax - step.
  const Chi c = Sine();
  spectrum::FTHDR ft = Plain(c);
  Range("6S{SNAP s}{RET}{SNAP taken}S0.96{RET}S0.98{RET}E15.53{RET}E15.51{RET}S15.5{RET}Q", c, ft);
  const auto s = SnapRows("s");
  EXPECT_EQ(s[8], "変換k最小値");
  EXPECT_NE(s[9].find("[ 1.5 ]"), std::string::npos) << s[9];
  EXPECT_EQ(SnapRows("taken")[3], " 1.5 - 15.47");
  EXPECT_EQ(SnapRows("taken")[6], " k= 1.52 Å⁻¹");  // the read-out shown again
  EXPECT_FLOAT_EQ(ft.kmin, 0.98f);                   // 0.96 < 1.02 - 0.05 refused
  EXPECT_FLOAT_EQ(ft.kmax, 15.51f);                  // 15.53 > 15.47 + 0.05 refused
  EXPECT_EQ(Beeps(), 3);                             // 0.96, 15.53, 15.5 > kmax - step

  // Wave-number kind with the file's step 0.04: S offers the cursor's k on
  // the 0.04 grid, the bounds use 0.04.
  const Chi w = WaveChi(0.04f, 0.04f, 400, 0.0f, [](double kk) { return std::sin(5 * kk); });
  spectrum::FTHDR fw = Plain(w);
  Range("666E{SNAP e}{RET}E16.05{RET}E16.03{RET}Q", w, fw);
  EXPECT_NE(SnapRows("e")[9].find("[ 2.2 ]"), std::string::npos) << SnapRows("e")[9];  // k(ip + 30) = 2.2
  EXPECT_EQ(SnapRows("e")[8], "変換k最大値");
  EXPECT_FLOAT_EQ(fw.kmax, 16.03f);  // 16.05 > k(iq) 16 + 0.04 refused
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(KRangeScreen, AutomaticRangeFromTheZeroCrossingsAndTheCursorOnKmin) {
  // sin(5 k + 0.3) crosses zero at k = (n pi - 0.3) / 5: above 2.1 first at
  // 2.4533 (grid point after it 2.5); the last before 15.47 at 15.0195
  // (grid point before it 15.0).
  const Chi c = Sine();
  spectrum::FTHDR ft = Plain(c);
  Range("9A{SNAP auto}Q", c, ft);
  EXPECT_FLOAT_EQ(ft.kmin, 2.5f);
  EXPECT_FLOAT_EQ(ft.kmax, 15.0f);
  const auto rows = SnapRows("auto");
  EXPECT_EQ(rows[3], " 2.5 - 15");
  EXPECT_EQ(rows[4], "");
  EXPECT_EQ(rows[6], " k= 2.52 Å⁻¹");  // the point nearest 2.5 (of 2.47 and 2.52)
}

TEST_F(KRangeScreen, DisplayRangeHelpAndPeaks) {
  const Chi c = Sine();
  spectrum::FTHDR ft = Plain(c);
  // CTRL+H at ip + 50, CTRL+Z at ip + 100, ROLL DOWN; Z stops at ip + 100.
  Range("9{BS}9{CTRL-Z}{ROLLDOWN}Z{SNAP zdown}{ROLLUP}Z{SNAP zup}{HELP}{SNAP help}{ESC}P{SNAP p}Q", c, ft);
  EXPECT_EQ(SnapRows("zdown")[4].substr(0, std::string("表示範囲 3.52").size()), "表示範囲 3.52");
  EXPECT_EQ(SnapRows("zdown")[6], " k= 6.02 Å⁻¹");
  EXPECT_EQ(SnapRows("zup")[6], " k= 15.47 Å⁻¹");
  const auto help = SnapRows("help");
  EXPECT_EQ(help[11], "[S] → 変換k最小値設定                  [E] → 変換k最大値設定");
  EXPECT_EQ(help[13], "[ROLL UP] / [ROLL DOWN] → 使用データ全体 / 表示開始-終了点間 を表示する");
  EXPECT_EQ(help[15], "[ESC] → 計算条件変更                   [A] → 変換範囲自動設定");
  EXPECT_EQ(help[16], "[C] → グラフィック画面ハードコピー");
  // P from the last point stays there (no maximum after it).
  EXPECT_EQ(SnapRows("p")[6], " k= 15.47 Å⁻¹");
  // A chosen display range that ends before it starts is refused.
  Range("9{CTRL-Z}9{BS}{ROLLDOWN}Q", c, ft);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(KRangeScreen, StopQuestionAtTheGraph) {
  const Chi c = Sine();
  spectrum::FTHDR ft = Plain(c);
  Reset();
  Start("{CTRL-C}{SNAP ask}n{RET}{CTRL-C}Y{RET}");
  int code = -1;
  code = run->Run([&] {
    ASSERT_EQ(fourier::FTPREP(c.hdr, ft, c.x, c.chi, k, chi, phase, ip, iq), -1);
    spectrum::PLOTKDATA(k, chi, ip, iq);
    rt::ViewPrint(2, 24);
    fourier::FTKRANGE2(c.hdr, ft, rmax, k, chi, ip, iq);
    ADD_FAILURE() << "the program went on after the stop";
  });
  EXPECT_EQ(code, 0);
  EXPECT_NE(SnapRows("ask")[11].find("中止してよろしいですか ?"), std::string::npos) << Snap("ask");
  EXPECT_NE(run->Screen().find("実行を中止します。"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The transform graph and the FT screen

class FtScreen : public BelugoTest {
 protected:
  // A transform of a sine (peak at 2.5) drawn by PLOTFT2, then FTVIEW2.
  void View(const std::string& keys, float kmin = 2.5f) {
    Start(keys);
    const Chi c = Sine();
    ft = FirstHeader(c);
    spectrum::SetField(ft.scatterer, "0");
    spectrum::SetField(ft.amplitude, "*k0");
    ft.kmin = kmin;
    ft.kmax = 15.0f;
    run->Run([&] {
      lib::ANGFNT();
      std::int16_t ip = 0, iq = 0, i1 = 0, i2 = 0;
      ASSERT_EQ(fourier::FTPREP(c.hdr, ft, c.x, c.chi, k, y, phase, ip, iq), -1);
      i1 = ip;
      i2 = iq;
      ASSERT_TRUE(spectrum::FTWINDOW(k, y, ft.kmin, ft.kmax, ft.taper_pct, i1, i2));
      ASSERT_EQ(fourier::FTDIRECT2(ft, 5.0f, k, y, phase, i1, i2, r, re, im, F, peakR, peakA, np),
                spectrum::FtStatus::kOk);
      fourier::PLOTFT2(ft, r, re, im, F, peakR, peakA, np);
      spectrum::SetField(ft.window, "HM");
      plot = Dots(Graphics());
      pos = lib::SEARCHP(r, peakR(1), 1, ft.nr, 0);
      fourier::FTVIEW2(ft, pos, F, im, peakR, peakA, np, "B:\\DATA\\SYN.CHI", ft_name);
      after = Dots(Graphics());
    });
  }
  spectrum::FTHDR ft;
  rt::Array<float> k{2001}, y{2001}, phase{2001}, r{2001}, re{2001}, im{2001}, F{2001}, peakR{100}, peakA{100};
  std::int16_t np = 0, pos = 0;
  std::string ft_name = "B:SYN.FT";
  std::vector<int> plot, after;
};

TEST_F(FtScreen, HeaderLabelsAndTheCursorOnTheHighestPeak) {
  View("{SNAP start}Q");
  const auto rows = SnapRows("start");
  EXPECT_EQ(rows[1], "SYN");          // the FT source without its extension
  EXPECT_EQ(rows[2], "k範囲 2.5");    // kmin aligned at column 3
  EXPECT_EQ(rows[3], "  - 15 Å⁻¹");
  EXPECT_EQ(rows[4], "ハミング窓 20 %");
  EXPECT_EQ(rows[5], "距離/Å");
  EXPECT_EQ(rows[6], " 2.5");
  EXPECT_EQ(rows[7], "｜FT｜");
  EXPECT_EQ(rows[9], "Im(FT)");
  EXPECT_EQ(rows[8], rt::STR(F(251)));
  EXPECT_EQ(after, plot);  // Q erased the cursor
  EXPECT_EQ(pos, 251);
  EXPECT_EQ(run->machine().text().window_top(), 1);
  // A kmin of two digits before its point: the plain text it replaces is
  // blanked.
  View("{SNAP wide}Q", 12.25f);
  EXPECT_EQ(SnapRows("wide")[2], "k範囲12.25");
}

TEST_F(FtScreen, PeaksDipsAndImaginaryMaxima) {
  View("{SNAP p}P{SNAP next}D{SNAP dip}{UP}{SNAP up}Q");
  // The first cursor at the peak: P goes to the next maximum (2.89), D to
  // the next minimum after it, cursor up to the next maximum of Im.
  const double next = std::stod(SnapRows("next")[6]);
  EXPECT_NEAR(next, 2.89, 0.011);
  const double dip = std::stod(SnapRows("dip")[6]);
  EXPECT_GT(dip, next);
  const double up = std::stod(SnapRows("up")[6]);
  EXPECT_GT(up, dip);
  // The read-out of |FT| and Im at the cursor's point.
  const int j = static_cast<int>(std::lrint(up * 100)) + 1;
  EXPECT_EQ(SnapRows("up")[6], rt::STR(r(j)));
  EXPECT_EQ(SnapRows("up")[8], rt::STR(F(j)));
  EXPECT_EQ(SnapRows("up")[10], rt::STR(im(j)));
  EXPECT_GT(im(j), im(j - 1));
  EXPECT_GE(im(j), im(j + 1));
}

TEST_F(FtScreen, CursorDrawnThroughThePlottedPoint) {
  // CURSDRAW2 on the distance graph: the segment at the point's column from
  // 4 dots above |FT| to 6 below max(Im, 0); drawn again, it is gone.
  View("Q");
  std::vector<int> one, two;
  run->Run([&] {
    auto& s = fourier::STATE();
    s.PLOTKIND = fourier::kDistanceGraph;
    std::int16_t i = -300;
    fourier::CURSDRAW2(i);
    EXPECT_EQ(i, 300);
    one = Dots(Graphics());
    i = 0;
    fourier::CURSDRAW2(i);
    two = Dots(Graphics());
  });
  // In view coordinates of the frame's data area, x from 138 on.
  const Changed d = Diff(plot, one);
  const auto top = Graphics().WorldToView(r(300), F(300));
  const auto bottom = Graphics().WorldToView(r(300), im(300) > 0 ? im(300) : 0.0f);
  const int x = static_cast<int>(std::lrint(top.x)) + 138;
  const int y1 = static_cast<int>(std::lrint(top.y)) - 4, y2 = static_cast<int>(std::lrint(bottom.y)) + 6;
  EXPECT_EQ(static_cast<int>(d.dots.size()), std::abs(y2 - y1) + 1);
  for (const auto& [dx, dy] : d.dots) {
    EXPECT_EQ(dx, x);
    EXPECT_GE(dy, std::min(y1, y2));
    EXPECT_LE(dy, std::max(y1, y2));
  }
  // It passes through the dot of |FT| that PLOTFT set.
  const auto dot = Graphics().WorldToScreen(r(300), F(300));
  EXPECT_EQ(static_cast<int>(std::lrint(dot.x)), x);
  EXPECT_EQ(plot[static_cast<std::size_t>(std::lrint(dot.y) * 640 + x)], 7);
  EXPECT_TRUE(d.Has(x, static_cast<int>(std::lrint(dot.y))));
  EXPECT_EQ(plot, two);
}

}  // namespace
