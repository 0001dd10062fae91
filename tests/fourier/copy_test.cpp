// BELUGO's hard copies, driven from the graph screens with their keys and
// rendered by the printer emulator: the lines of the condition block and
// the peak list where they land, how many of them each size holds, the
// graph's bands beside them or on their own, nothing printed over anything
// else, the copy title becoming the FT name, and a copy declined at the size
// question printing nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fourier/belugo.h"
#include "library/dectab.h"
#include "library/graphics.h"
#include "library/numeric.h"
#include "runtime/console.h"
#include "runtime/numtext.h"
#include "runtime/run.h"
#include "spectrum/qevsub_graphs.h"
#include "tests/fourier/belugo_fixture.h"

namespace {

using namespace belugo_test;

class HardCopy : public BelugoTest {
 protected:
  // The FT screen of a sine's transform with the peak list given (heights
  // falling), then FTVIEW2 with keys; the printer channel open.
  void FtScreen(const std::string& keys, int npeaks, int columns = 80, const std::string& family = "ESC/P") {
    Start(keys, columns, family);
    const Chi c = EnergyChi(0.52, 0.05, 300, [](double k) { return std::sin(2 * k * 2.5 + 0.3); });
    ft = FirstHeader(c);
    spectrum::SetField(ft.scatterer, "0");
    spectrum::SetField(ft.amplitude, "*k0");
    ft.kmin = 2.5f;
    ft.kmax = 15.0f;
    run->Run([&] {
      lib::ANGFNT();
      lib::PRNOPEN();
      rt::Array<float> k(2001), y(2001), phase(2001), r(2001), re(2001), im(2001), F(2001), pr(100), pa(100);
      std::int16_t ip = 0, iq = 0, np = 0;
      ASSERT_EQ(fourier::FTPREP(c.hdr, ft, c.x, c.chi, k, y, phase, ip, iq), -1);
      std::int16_t i1 = ip, i2 = iq;
      ASSERT_TRUE(spectrum::FTWINDOW(k, y, ft.kmin, ft.kmax, ft.taper_pct, i1, i2));
      ASSERT_EQ(fourier::FTDIRECT2(ft, 5.0f, k, y, phase, i1, i2, r, re, im, F, pr, pa, np),
                spectrum::FtStatus::kOk);
      fourier::PLOTFT2(ft, r, re, im, F, pr, pa, np);
      // The list to print: npeaks of them, 2.5 / 1.6 first.
      for (int p = 1; p <= npeaks; ++p) {
        peakR(p) = static_cast<float>(2.5 + 0.25 * (p - 1));
        peakA(p) = static_cast<float>(1.6 / p);
      }
      std::int16_t pos = 251;
      fourier::FTVIEW2(ft, pos, F, im, peakR, peakA, static_cast<std::int16_t>(npeaks), "B:SYN.CHI", ft_name);
      date = rt::Date();
    });
  }
  prnview::Render Rendered(char kind = 'E', int columns = 80) const { return Render(Printed(), kind, columns); }

  spectrum::FTHDR ft;
  rt::Array<float> peakR{100}, peakA{100};
  std::string ft_name = "B:SYN.FT", date;
};

// The text lines of a render, trailing blanks left off.  The emulator
// gives the printer's Å as U+212B and its vertical line graphic 96h as │.
std::vector<prnview::TextLine> Lines(const prnview::Render& r) {
  std::vector<prnview::TextLine> lines = prnview::TextLines(r);
  for (auto& l : lines)
    while (!l.text.empty() && l.text.back() == ' ') l.text.pop_back();
  return lines;
}
constexpr char kA[] = "\u212B";

// Each text line one pitch (1/5 inch: 36 rows on ESC/P, 32 on PC-PR) below
// the one before, except where blank lines of the block lie between.
void ExpectPitch(const std::vector<prnview::TextLine>& lines, int first, int last, int pitch) {
  for (int i = first + 1; i <= last; ++i)
    EXPECT_EQ(lines[static_cast<std::size_t>(i)].top_row - lines[static_cast<std::size_t>(i - 1)].top_row, pitch)
        << lines[static_cast<std::size_t>(i)].text;
}

TEST_F(HardCopy, SmallCopyOfTheFtScreenListsThreeOfFivePeaks) {
  FtScreen("C{SNAP title}abc{RET}{SNAP size}S{SNAP done}Q", 5);
  EXPECT_EQ(ft_name, "abc");  // the title is the next FT name
  EXPECT_NE(Snap("title").find("コピータイトル (8文字まで)"), std::string::npos);
  EXPECT_NE(Snap("size").find("コピーの大きさは  Large or Small"), std::string::npos);
  const prnview::Render r = Rendered();
  EXPECT_EQ(Complaints(r), "");
  const auto lines = Lines(r);
  ASSERT_EQ(lines.size(), 13u);
  const std::vector<std::string> want = {
      "試料 synthetic",
      "ａｂｃ  Date " + date,
      "吸収原子 Cu  K 吸収端",
      "吸収原子位相補正  補正なし",
      "散乱原子位相補正  補正なし",
      "後方散乱能補正　  kの0乗",
      "フーリエ変換時吸収端補正 0eV",
      "フーリエ変換範囲",
      std::string("  2.5 - 15 ") + kA + "-1",
      "ハミング窓関数  20 %",
  };
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i].text, want[i]) << i;
  // Peaks 1 to 3 of 5: position and height, highest first.
  EXPECT_EQ(lines[10].text, std::string("ピーク位置:2.5") + kA + "     │FT│:1.6");
  EXPECT_EQ(lines[11].text, std::string("2.75") + kA + "         0.8");
  EXPECT_EQ(lines[12].text, std::string("3") + kA + "            " + lib::DECTAB(2, 1.6f / 3));
  ExpectPitch(lines, 0, 12, 36);
  // The text starts at the margin of 30/60 inch (90 dots); the peak columns
  // at margin + 3, + 54 and + 109, + 139.
  EXPECT_EQ(lines[0].first_x, 90);
  EXPECT_EQ(lines[10].first_x, 99);
  EXPECT_EQ(lines[11].first_x, 3 * 84);
  // The graph to the right of the text, from screen x = 137 (whole bytes:
  // 136 .. 639, 504 printer columns at magnification 1), 17 bands.
  const auto bands = Bands(r);
  ASSERT_EQ(bands.size(), 17u);
  for (const auto& b : bands) {
    EXPECT_EQ(b.box.width, 504);
    EXPECT_GT(b.box.x, lines[10].first_x + 400);
  }
  for (std::size_t i = 1; i < bands.size(); ++i) EXPECT_EQ(bands[i].box.y - bands[i - 1].box.y, 24);
}

TEST_F(HardCopy, LargeCopiesAt136ColumnsBesideTheTextAndOnAPage) {
  // Beside the text (yes): 26 lines, the first 16 of 20 peaks.
  FtScreen("Cbig{RET}L{SNAP side}Y{RET}Q", 20, 136);
  EXPECT_NE(Snap("side").find("図を横に並べますか ?"), std::string::npos);
  prnview::Render r = Rendered('E', 136);
  EXPECT_EQ(Complaints(r), "");
  auto lines = Lines(r);
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[0].first_x, 0);  // the margin is 0 at 136 columns
  EXPECT_EQ(lines[25].text.substr(0, 4 + std::string(kA).size()), std::string("6.25") + kA);  // peak 16
  ExpectPitch(lines, 0, 25, 36);
  auto bands = Bands(r);
  ASSERT_FALSE(bands.empty());
  EXPECT_EQ(bands[0].box.width, 1008);  // magnification 2
  EXPECT_LT(bands.front().box.y, lines[25].top_row);

  // A page of its own (no): the lines first, the peaks listed and no blank
  // lines added, then the graph centred below them.
  fs::remove(out.path() / "printer.out");
  Reset();
  FtScreen("Cbig{RET}LN{RET}Q", 20, 136);
  r = Rendered('E', 136);
  EXPECT_EQ(Complaints(r), "");
  lines = Lines(r);
  ASSERT_EQ(lines.size(), 26u);
  bands = Bands(r);
  ASSERT_FALSE(bands.empty());
  EXPECT_GT(bands.front().box.y, lines.back().top_row);
  EXPECT_EQ(bands[0].box.width, 1008);
}

TEST_F(HardCopy, TheSizeQuestionDeclinedPrintsNothingButTheTitleStays) {
  FtScreen("Cabc{RET}{ESC}Q", 5);
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(ft_name, "abc");
  // An empty title empties the FT name.
  Reset();
  FtScreen("C{RET}{ESC}Q", 5);
  EXPECT_EQ(ft_name, "");
  EXPECT_EQ(Printed(), "");
}

TEST_F(HardCopy, PcPrFamilyRendersClean) {
  FtScreen("Cabc{RET}SQ", 2, 80, "PC-PR");
  const prnview::Render r = Rendered('P', 80);
  EXPECT_EQ(Complaints(r), "");
  const auto lines = Lines(r);
  ASSERT_EQ(lines.size(), 12u);  // 10 conditions, 2 peaks, one blank line
  ExpectPitch(lines, 0, 11, 32);
  EXPECT_EQ(lines[11].text, std::string("2.75") + kA + "         0.8");
}

// The k-range screen's copy: the chi graph with nine condition lines and
// blank lines to 13.
class KRangeCopy : public BelugoTest {
 protected:
  void Copy(const std::string& keys, const std::string& scatterer) {
    Start(keys);
    Chi c = EnergyChi(0.52, 0.05, 300, [](double k) { return std::sin(2 * k * 2.5 + 0.3); });
    ft = FirstHeader(c, "B:\\DATA\\SYN.CHI");
    spectrum::SetField(ft.scatterer, scatterer);
    spectrum::SetField(ft.amplitude, "*k3");
    spectrum::SetField(ft.abs_phase, "");
    spectrum::SetField(ft.sct_phase, "");
    ft.de0_ev = 1.5f;
    run->Run([&] {
      lib::ANGFNT();
      lib::PRNOPEN();
      rt::Array<float> k(2001), chi(2001), phase(2001);
      std::int16_t ip = 0, iq = 0;
      ASSERT_EQ(fourier::FTPREP(c.hdr, ft, c.x, c.chi, k, chi, phase, ip, iq), -1);
      rt::ViewPrint(2, 24);
      spectrum::PLOTKDATA(k, chi, ip, iq);
      float rmax = 5.0f;
      result = fourier::FTKRANGE2(c.hdr, ft, rmax, k, chi, ip, iq);
    });
  }
  std::int16_t result = 0;
  spectrum::FTHDR ft;
};

TEST_F(KRangeCopy, ChiGraphWithItsConditions) {
  Copy("6C{SNAP size}S{SNAP copied}Q", "Fe");
  EXPECT_EQ(result, -1);
  EXPECT_EQ(SnapRows("copied")[6], SnapRows("size")[6]);  // the cursor stayed
  EXPECT_EQ(SnapRows("copied")[6].substr(0, 3), " k=");
  const prnview::Render r = Render(Printed(), 'E', 80);
  EXPECT_EQ(Complaints(r), "");
  const auto lines = Lines(r);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0].text, "試料 synthetic");
  EXPECT_EQ(lines[1].text.substr(0, std::string("ＳＹＮ  Date ").size()), "ＳＹＮ  Date ");
  EXPECT_EQ(lines[2].text, "測定データファイル SYN.XAS");
  EXPECT_EQ(lines[3].text, std::string("スムージング幅 0.35") + kA + "-1   40 回");
  EXPECT_EQ(lines[4].text, "吸収原子 Cu  K 吸収端   散乱原子 Fe");
  EXPECT_EQ(lines[5].text, "後方散乱能補正　  kの3乗");
  EXPECT_EQ(lines[6].text, "フーリエ変換時吸収端補正 1.5eV");
  EXPECT_EQ(lines[7].text, "フーリエ変換範囲");
  EXPECT_EQ(lines[8].text, "  " + lib::DECTAB(2, ft.kmin) + " -" + rt::STR(ft.kmax) + " " + kA + "-1");
  ExpectPitch(lines, 0, 8, 36);
  // The graph from x = 237 (whole bytes 232 .. 639: 408 columns), and the
  // block of 13 lines: the paper stands at its end after the copy.
  const auto bands = Bands(r);
  ASSERT_EQ(bands.size(), 17u);
  EXPECT_EQ(bands[0].box.width, 408);

  // A k weight as scatterer: the line ends after the edge.
  fs::remove(out.path() / "printer.out");
  Reset();
  Copy("CSQ", "4");
  const auto four = Lines(Render(Printed(), 'E', 80));
  ASSERT_EQ(four.size(), 9u);
  EXPECT_EQ(four[4].text, "吸収原子 Cu  K 吸収端");
}

}  // namespace
