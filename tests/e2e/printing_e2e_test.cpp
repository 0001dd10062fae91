// qevomir's printed analysis report end to end: the real executable,
// headless, on the Cu foil of the reference data, with the printer going to
// a host file through channel 3 (the printer driver's device), at 80 and
// 136 columns in both printer families; the printout rendered by the
// printer emulator and checked on its pages: the text lines at their rows,
// the peak table against the written FT file, the six graphs beside the
// text or on a page of their own, nothing printed over anything else; and
// the report selection switching copies and the report itself off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_files.h"
#include "tests/support/shared_data.h"
#include "tools/prnview/prnview.h"

namespace {

namespace fs = std::filesystem;

using e2e::F32;
using e2e::ReadFile;
// A single-quoted shell word.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class Printing : public e2e::ScratchTest {
 protected:
  Printing() : ScratchTest("qev-print") {}

  // The Cu foil made into B:CURT.XAS, then qevomir with keys/<script> and
  // the printer's width and family; true when it ended normally.
  bool Run(const std::string& script, int columns, const std::string& family) {
    fs::remove_all(work / "A");
    fs::remove_all(work / "B");
    fs::remove(work / "printer.out");
    fs::create_directories(work / "A");
    fs::create_directories(work / "B");
    const std::string mkxas = Quote(MKXAS_EXE) + " " +
                              Quote((testsupport::SharedData() / "spectra" / "cu_metal_rt.xdi").string()) + " " +
                              Quote((work / "B" / "CURT.XAS").string()) + " --mu 4 > " +
                              Quote((work / "mkxas.txt").string()) + " 2>&1";
    if (std::system(mkxas.c_str()) != 0) {
      ADD_FAILURE() << ReadFile(work / "mkxas.txt");
      return false;
    }
    const std::string cmd =
        "cd " + Quote(work.string()) + " && timeout 120 env -i PATH=/usr/bin:/bin HOME=" + Quote(work.string()) +
        " QEV_CONFIG=/dev/null QEV_DRIVE_A=" + Quote((work / "A").string()) +
        " QEV_DRIVE_B=" + Quote((work / "B").string()) + " QEV_PRINTER=" + Quote((work / "printer.out").string()) +
        " QEV_PRNLEN=" + std::to_string(columns) + " QEV_PRNCTRL=" + family + " " + Quote(QEVOMIR_EXE) +
        " --display=headless --keys=" + Quote(std::string(E2E_KEYS_DIR) + "/" + script) +
        " --snap-dir=" + Quote((work / "snaps").string()) + " -- CURT > " + Quote((work / "stderr.txt").string()) +
        " 2>&1";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(status, 0) << ReadFile(work / "stderr.txt");
    // The normal end took the saved-copies file and the placeholder away.
    EXPECT_FALSE(fs::exists(work / "A" / "QEVTEMP.$$$"));
    EXPECT_FALSE(fs::exists(work / "A" / "QEVTEMP$.$$$"));
    return status == 0;
  }

  prnview::Render Rendered(char kind, int columns) const {
    static const auto fonts = prnview::LoadFonts();
    const std::string bytes = ReadFile(work / "printer.out");
    prnview::Options opt;
    opt.family = kind == 'E' ? prnview::Family::kEscP : prnview::Family::kPcPr;
    opt.columns = columns;
    return prnview::RenderStream(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                 opt, *fonts);
  }

  // The highest |FT| of the written FT file and its distance.
  void FtPeak(float& r, float& height) const {
    const std::string b = ReadFile(work / "B" / "CURT.FT");
    ASSERT_GE(b.size(), 248u);
    const float rmin = F32(b, 238), dr = F32(b, 242);
    const int nr = static_cast<std::uint8_t>(b[246]) | (static_cast<std::uint8_t>(b[247]) << 8);
    ASSERT_EQ(b.size(), 248u + 8u * static_cast<std::size_t>(nr));
    height = -1;
    for (int j = 0; j < nr; ++j) {
      const double re = F32(b, 248 + 8 * static_cast<std::size_t>(j)), im = F32(b, 252 + 8 * static_cast<std::size_t>(j));
      const float mag = static_cast<float>(std::sqrt(re * re + im * im));
      if (mag > height) height = mag, r = rmin + dr * static_cast<float>(j);
    }
  }

};

std::vector<prnview::Item> Bands(const prnview::Render& r) {
  std::vector<prnview::Item> v;
  for (const auto& it : r.items)
    if (it.kind == prnview::InkKind::kImage) v.push_back(it);
  return v;
}

std::string Complaints(const prnview::Render& r) {
  std::string s;
  for (const auto& p : r.problems) s += std::to_string(p.offset) + ": " + p.bytes + ": " + p.message + "\n";
  for (const auto& o : r.overprints) s += "overprint on page " + std::to_string(o.page + 1) + "\n";
  return s;
}

int Dots(char kind, int pos60) { return kind == 'E' ? 3 * pos60 : pos60 * 8 / 3; }

// The text page of the Cu foil's report: line number -> start of its text
// (a block of beamline data, its first scan block, a measured spectrum smoothed;
// the peak lines from 32 on are checked apart).
const std::map<int, std::string> kCuLines = {
    {1, "ＥＸＡＦＳ解析  QEVOMIR  Ver. 2.8  解析レポート"},
    {2, "ＣＵＲＴ   Date "},
    {3, "試料"},
    {4, " Cu"},
    {5, "測定データファイル cu_metal_rt."},
    {6, "ビームライン BL13ID"},
    {7, "蓄積リング電流値 "},
    {8, "分光結晶 Si(111)      格子面間隔 "},
    {9, "暗電流   Io "},
    {10, " ブロック1"},
    {11, "吸収原子 Cu  K 吸収端"},
    {13, "プレエッジ範囲 "},
    {14, "モニター範囲　 "},
    {15, " μBG= "},
    {16, "規格化計算範囲 "},
    {17, "吸収端エネルギー "},
    {18, " 仮の吸収端エネルギー   1:"},
    {19, "仮μ0  kの 5 次式    重み k4"},
    {20, "スムージング範囲 "},
    {21, "11点スムージング "},
    {23, "吸収原子位相補正  H.-S.波動関数, l=1"},
    {24, "散乱原子位相補正  球面波, K･L1端, r=2.5"},
    {25, "後方散乱能補正　  球面波, K･L1端, r=2.5    散乱原子 Cu"},
    {26, "フーリエ変換時吸収端補正  "},
    {27, "フーリエ変換範囲 "},
    {28, "ハミング窓関数  20 %"},
    {30, "フーリエ変換ピーク位置"},
    {31, "  距離/\u212B          ｜FT｜"},
};

// The text page: the lines above at their rows (line k at k pitches, the
// lines after the first scan block moved down by the further blocks, one
// line each) and positions, nothing else before the peaks, the peaks from
// line 32 on (moved likewise) with the highest first, as the FT file has it.
void CheckTextPage(const prnview::Render& r, char kind, int columns, int blocks, float peak_r,
                   float peak_height) {
  const int pitch = kind == 'E' ? 36 : 32;
  const int m = columns == 80 ? 30 : 0;
  const int more = blocks - 1;
  std::map<int, prnview::TextLine> by_line;
  for (const auto& l : prnview::TextLines(r)) {
    if (l.page != 0) continue;
    ASSERT_EQ(l.top_row % pitch, 0) << l.text;
    by_line[l.top_row / pitch] = l;
  }
  for (const auto& [line, want] : kCuLines) {
    const int k = line > 10 ? line + more : line;
    ASSERT_TRUE(by_line.count(k)) << "line " << k << " " << want;
    const auto& l = by_line[k];
    EXPECT_EQ(l.text.substr(0, want.size()), want) << "line " << k;
    EXPECT_EQ(l.first_x, Dots(kind, m + (k == 1 ? 4 : 8))) << "line " << k;
  }
  for (int i = 2; i <= blocks; ++i) {
    ASSERT_TRUE(by_line.count(9 + i)) << "block " << i;
    EXPECT_EQ(by_line[9 + i].text.rfind(" ブロック" + std::to_string(i), 0), 0u) << by_line[9 + i].text;
  }
  for (int k : {12, 22, 29}) EXPECT_FALSE(by_line.count(k + more)) << "line " << k << ": " << by_line[k + more].text;
  // Peaks: from line 32, each "distance   height", the first the FT's top.
  const int top = 32 + more;
  int peaks = 0;
  for (int k = top; k <= 53; ++k)
    if (by_line.count(k)) ++peaks;
  EXPECT_GE(peaks, 1);
  for (int k = top; k < top + peaks; ++k) EXPECT_TRUE(by_line.count(k)) << "gap in the peak list at " << k;
  EXPECT_FALSE(by_line.count(54));
  ASSERT_TRUE(by_line.count(top));
  std::istringstream first(by_line[top].text);
  double r_printed = 0, height_printed = 0;
  first >> r_printed >> height_printed;
  EXPECT_NEAR(r_printed, peak_r, 1e-4);
  EXPECT_NEAR(height_printed, peak_height, 1e-5 * peak_height);
  const auto& height_item = r.items.at(static_cast<std::size_t>(by_line[top].items.back()));
  EXPECT_EQ(height_item.box.x, Dots(kind, m + 105));
}

TEST_F(Printing, TheCuFoilReportInBothFamiliesAndWidths) {
  REQUIRE_SHARED_DATA();
  for (char kind : {'E', 'P'})
    for (int columns : {80, 136}) {
      SCOPED_TRACE(std::string(1, kind) + " " + std::to_string(columns));
      ASSERT_TRUE(Run("report_all.keys", columns, kind == 'E' ? "ESC/P" : "PC-PR"));
      const auto r = Rendered(kind, columns);
      ASSERT_EQ(Complaints(r), "");
      float peak_r = 0, peak_height = 0;
      FtPeak(peak_r, peak_height);
      const std::string xas = ReadFile(work / "B" / "CURT.XAS");
      const int blocks = e2e::I16(xas, 216);
      ASSERT_GE(blocks, 1);
      ASSERT_LE(blocks, 10);
      CheckTextPage(r, kind, columns, blocks, peak_r, peak_height);
      const int pitch = kind == 'E' ? 36 : 32;
      const auto bands = Bands(r);
      ASSERT_EQ(bands.size(), 6u * 17u);
      // Each copy: 17 bands one below the other at its print position, each
      // of its width (columns 0-639, 232-639 or 136-639 of the screen), with
      // ink on them.
      struct Copy {
        int x60, width, first_row;
      };
      std::map<int, Copy> copies;
      if (columns == 136) {
        ASSERT_EQ(r.pages.size(), 1u);
        const bool e = kind == 'E';
        copies = {{1, {e ? 430 : 416, 640, 2 * pitch}},   {2, {e ? 430 : 416, 640, 15 * pitch}},
                  {3, {e ? 430 : 416, 640, 28 * pitch}},  {4, {e ? 660 : 658, 408, 28 * pitch}},
                  {5, {e ? 430 : 416, 408, 41 * pitch}},  {6, {e ? 627 : 620, 504, 41 * pitch}}};
      } else {
        // Page 2: the name line, then the four places with their gaps.
        ASSERT_EQ(r.pages.size(), 2u);
        const auto lines = prnview::TextLines(r);
        ASSERT_EQ(lines.back().page, 1);
        EXPECT_EQ(lines.back().text.rfind("ＣＵＲＴ   Date ", 0), 0u);
        const int gap = kind == 'E' ? 40 : 0, top = 2 * pitch + 24;
        copies = {{1, {40, 640, top}},
                  {2, {40, 640, top + 408 + gap}},
                  {3, {40, 640, top + 2 * (408 + gap)}},
                  {4, {300, 408, top + 2 * (408 + gap)}},
                  {5, {40, 408, top + 3 * (408 + gap)}},
                  {6, {262, 504, top + 3 * (408 + gap)}}};
      }
      for (const auto& [n, c] : copies) {
        SCOPED_TRACE("copy " + std::to_string(n));
        std::vector<prnview::Item> mine;
        for (const auto& b : bands)
          if (b.box.x == Dots(kind, c.x60) && b.box.y >= c.first_row && b.box.y < c.first_row + 408) mine.push_back(b);
        ASSERT_EQ(mine.size(), 17u);
        for (int k = 0; k < 17; ++k) {
          EXPECT_EQ(mine[static_cast<std::size_t>(k)].box.y, c.first_row + 24 * k);
          EXPECT_EQ(mine[static_cast<std::size_t>(k)].box.width, c.width);
          EXPECT_EQ(mine[static_cast<std::size_t>(k)].page, columns == 136 ? 0 : 1);
        }
        int ink = 0;
        for (const auto& b : mine) ink += r.CountInk(b.page, b.box, prnview::InkKind::kImage);
        EXPECT_GT(ink, 1000);
      }
    }
}

TEST_F(Printing, CopiesAndTheReportSwitchedOffInTheSelection) {
  REQUIRE_SHARED_DATA();
  // Copies 3 and 6 off: the XANES and the FT graph are missing, the other
  // four stand where they stood; the conditions list shows the selection.
  ASSERT_TRUE(Run("report_select.keys", 136, "ESC/P"));
  EXPECT_NE(ReadFile(work / "snaps" / "conditions.txt").find("グラフィック画面コピー １２  ４５"), std::string::npos)
      << ReadFile(work / "snaps" / "conditions.txt");
  auto r = Rendered('E', 136);
  ASSERT_EQ(Complaints(r), "");
  auto bands = Bands(r);
  EXPECT_EQ(bands.size(), 4u * 17u);
  std::map<std::pair<int, int>, int> at;  // (x, first row of the place) -> bands
  for (const auto& b : bands) ++at[{b.box.x, (b.box.y / 36 - 2) / 13}];
  const std::map<std::pair<int, int>, int> want = {
      {{3 * 430, 0}, 17}, {{3 * 430, 1}, 17}, {{3 * 660, 2}, 17}, {{3 * 430, 3}, 17}};
  EXPECT_EQ(at, want);

  // At 80 columns the graph page has copies 1, 2, 4 and 5: every place has
  // a graph, so on PC-PR the places follow without a gap.
  ASSERT_TRUE(Run("report_select.keys", 80, "PC-PR"));
  r = Rendered('P', 80);
  ASSERT_EQ(Complaints(r), "");
  bands = Bands(r);
  ASSERT_EQ(bands.size(), 4u * 17u);
  const int top = 2 * 32 + 24;
  std::vector<int> rows_40, rows_300;
  for (const auto& b : bands) EXPECT_EQ(b.page, 1);
  for (const auto& b : bands) (b.box.x == Dots('P', 40) ? rows_40 : rows_300).push_back(b.box.y);
  ASSERT_EQ(rows_40.size(), 3u * 17u);
  ASSERT_EQ(rows_300.size(), 17u);
  EXPECT_EQ(rows_40[0], top);                        // copy 1
  EXPECT_EQ(rows_40[17], top + 408);      // copy 2
  EXPECT_EQ(rows_300[0], top + 2 * 408);  // copy 4, alone in place 3
  EXPECT_EQ(rows_40[34], top + 3 * 408);  // copy 5, without copy 6

  // The report off: nothing printed at all, and the list says so.
  ASSERT_TRUE(Run("report_off.keys", 136, "ESC/P"));
  EXPECT_NE(ReadFile(work / "snaps" / "conditions.txt").find("グラフィック画面コピー レポートなし"), std::string::npos);
  EXPECT_EQ(ReadFile(work / "printer.out"), "");
}

}  // namespace
