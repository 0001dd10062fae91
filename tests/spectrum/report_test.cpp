// The report selection, the saved-copies file and the printed analysis
// report: the selection screen and its summary, the space reserved for the
// copies (checked against a drive with exactly that much room), the copies
// saved at their offsets and read back band for band against the screens
// they came from, the immediate hard copy, and the report rendered by the
// printer emulator at 80 and 136 columns in both families: where every text
// line lands, which lines a spectrum leaves out, where each graph stands,
// nothing printed over anything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dos/hostdrive.h"
#include "dos/memdrive.h"
#include "library/dectab.h"
#include "library/hardcopy.h"
#include "library/printer.h"
#include "pc98/graphics.h"
#include "pc98/sjis.h"
#include "runtime/bytes.h"
#include "runtime/channels.h"
#include "runtime/run.h"
#include "spectrum/analrpt.h"
#include "spectrum/condrec.h"
#include "spectrum/rptsel.h"
#include "tests/library/print_fixture.h"

namespace {

using printtest::Bands;
using printtest::Complaints;
using printtest::PosDots;
using printtest::PrintRun;
using runtime_test::ReadHost;
using runtime_test::Sjis;
using spectrum::CONDREC;

namespace fs = std::filesystem;

std::string Utf8(const std::string& sjis) { return pc98::SjisToUtf8(sjis); }

CONDREC Conditions(std::int16_t measured) {
  CONDREC c;
  spectrum::CONDSTART(c);
  c.MEASURED = measured;
  return c;
}

// Copies switched on: the flags of CONDREC from a list of copy numbers.
CONDREC WithCopies(std::initializer_list<int> on, std::int16_t measured = -1) {
  CONDREC c = Conditions(measured);
  for (int i = 1; i <= 6; ++i) c.COPYON(i) = 0;
  for (int i : on) c.COPYON(i) = -1;
  return c;
}

pc98::Graphics& Screen() { return rt::Machine().graphics(); }

using Plane = std::vector<std::uint8_t>;

// A screen of its own for copy n: a frame, a diagonal and a sprinkle of
// dots seeded by n; its plane 0 is kept for comparing with the paper.
Plane DrawScreen(int n) {
  auto& g = Screen();
  g.ClearScreen();
  g.ResetViewport();
  g.Box(static_cast<float>(3 * n), 5, 639, 399 - static_cast<float>(n), 1);
  g.Line(0, 0, 639, static_cast<float>(40 * n), 1);
  std::uint32_t s = 977u * static_cast<std::uint32_t>(n) + 1;
  for (int i = 0; i < 3000; ++i) {
    s = s * 1103515245u + 12345u;
    g.Pset(static_cast<float>((s >> 8) % 640), static_cast<float>((s >> 20) % 400), 1);
  }
  const auto p = g.Plane(0);
  return Plane(p.begin(), p.end());
}

bool Dot(const Plane& p, int x, int y) {
  if (x < 0 || y < 0 || x >= 640 || y >= 400) return false;
  return (p[static_cast<std::size_t>(y) * 80 + static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1;
}

// The band of screen rows y.., columns from 8 c1, as the printer family
// carries it, computed pin by pin from the plane.
std::string ExpectedBand(const Plane& p, char kind, int c1, int y) {
  const int cols = 8 * (80 - c1);
  std::string band;
  if (kind == 'E') {
    band = std::string("\x1B\x2A\x27", 3) + static_cast<char>(cols & 0xFF) + static_cast<char>(cols >> 8);
  } else {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", cols);
    band = "\x1BJ" + std::string(digits);
  }
  const std::size_t data = band.size();
  band.append(3 * static_cast<std::size_t>(cols), '\0');
  for (int j = 0; j < cols; ++j)
    for (int pin = 0; pin < 24; ++pin)
      if (Dot(p, 8 * c1 + j, y + pin))
        band[data + 3 * static_cast<std::size_t>(j) + static_cast<std::size_t>(pin / 8)] |=
            static_cast<char>(1 << (kind == 'E' ? 7 - pin % 8 : pin % 8));
  return band;
}

// Dots of a band on paper that differ from the plane it shows.
int WrongDots(const prnview::Render& r, const prnview::Item& band, const Plane& p, int x0, int y0) {
  const auto& page = r.pages.at(static_cast<std::size_t>(band.page));
  int wrong = 0;
  for (int pin = 0; pin < 24; ++pin)
    for (int j = 0; j < band.box.width; ++j)
      if (page.Inked(band.box.x + j, band.box.y + pin) != Dot(p, x0 + j, y0 + pin)) ++wrong;
  return wrong;
}

// A printing run with a reserved saved-copies file on drive A.
class Report : public ::testing::Test {
 protected:
  void Begin(char kind, int columns, const std::string& keys = "") {
    pr.reset();
    spectrum::detail::ResetReport();
    pr = std::make_unique<PrintRun>(kind, columns, keys);
    runtime_test::WriteHost(File(), "");  // as the program's start leaves it
  }
  void TearDown() override {
    pr.reset();
    spectrum::detail::ResetReport();
  }
  fs::path File() const { return pr->drive / "QEVTEMP.$$$"; }
  std::string Bytes() const { return pr->Bytes(); }
  // Drive A again with free bytes of room.
  void Room(std::uint64_t free) {
    dos::HostDrive::Options o;
    o.free_space = [free]() -> dos::Result<std::uint64_t> { return free; };
    pr->run->dos().Mount('A', std::make_unique<dos::HostDrive>(pr->drive.path(), o));
  }
  std::unique_ptr<PrintRun> pr;
};

// ---------------------------------------------------------------------------
// COPYLIST and RPTSEL

TEST(CopyList, TheSelectionInTwelveColumns) {
  struct Case {
    std::int16_t report;
    std::vector<int> copies;
    const char* want;
  };
  const Case cases[] = {
      {0, {1, 2, 3}, "レポートなし"},
      {-1, {2, 5}, "  ２    ５  "},
      {-1, {1, 2, 3, 4, 5, 6}, "１２３４５６"},
      {-1, {}, "            "},
      {-1, {6}, "          ６"},
  };
  for (const Case& c : cases) {
    CONDREC cond = Conditions(-1);
    for (int i = 1; i <= 6; ++i) cond.COPYON(i) = 0;
    for (int i : c.copies) cond.COPYON(i) = -1;
    cond.RPTON = c.report;
    const std::string got = spectrum::COPYLIST(cond);
    EXPECT_EQ(got.size(), 12u);
    EXPECT_EQ(Utf8(got), c.want);
  }
}

TEST_F(Report, SelectionScreenSwitchesItemsAndStoresThemAtEsc) {
  struct Case {
    const char* keys;
    std::array<std::int16_t, 7> want;  // copies 1..6, then the report
    long beeps;
  };
  const Case cases[] = {
      {"{ESC}", {-1, -1, -1, -1, -1, -1, -1}, 0},
      {"{RET}{RET}{ESC}", {-1, -1, -1, -1, -1, -1, -1}, 0},  // twice: as it was
      {"{DOWN}{RET}{DOWN}{DOWN}{RET}{ESC}", {-1, 0, -1, 0, -1, -1, -1}, 0},
      {"{UP}{RET}{ESC}", {-1, -1, -1, -1, -1, -1, 0}, 0},  // item 1 up wraps to 7
      {"{UP}{DOWN}{DOWN}{RET}x{CTRL-C}{ESC}", {-1, 0, -1, -1, -1, -1, -1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Begin('E', 80, c.keys);
    CONDREC cond = Conditions(-1);
    rt::Locate(3, 1);
    spectrum::RPTSEL(cond, 3);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(cond.COPYON(i), c.want[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_EQ(cond.RPTON, c.want[6]);
    EXPECT_EQ(pr->run->machine().beep_count(), c.beeps);
    // The screen: heading, the seven items with their state at column 51,
    // the help line.
    const auto row = [&](int r) { return pr->run->Row(r); };
    EXPECT_EQ(row(3), "                   データ                         コピー");
    const char* items[7] = {"１:元のＸ線吸収スペクトル＆バックグラウンド吸収線",
                            "２:バックグラウンド吸収差引後のＸ線吸収スペクトル",
                            "３:規格化ＸＡＮＥＳスペクトル",
                            "４:ＥＸＡＦＳ χ×k3乗 と μo",
                            "５:後方散乱能補正後のＥＸＡＦＳ χ",
                            "６:ＥＸＡＦＳフーリエ変換",
                            "   数値データを含む全レポートのプリント出力"};
    for (int i = 1; i <= 7; ++i) {
      const std::string sjis = Sjis(row(3 + i));
      const std::string item = Sjis(items[i - 1]);
      EXPECT_EQ(sjis.substr(0, item.size()), item) << i;
      EXPECT_EQ(Utf8(sjis.substr(50)), c.want[static_cast<std::size_t>(i - 1)] == 0 ? "しない" : " する") << i;
    }
    EXPECT_EQ(row(11), "カーソルキー[↑],[↓]で変更する項目を選んで [ﾘﾀｰﾝ],  変更終了 → [ESC]");
  }
}

// ---------------------------------------------------------------------------
// TMPRESV and SCRSAVE

TEST_F(Report, ReservingChecksTheRoomTheCopiesWillTake) {
  struct Case {
    char kind;
    CONDREC cond;
    std::int32_t need;  // (band lengths + 44) x 17
  };
  const Case cases[] = {
      {'P', WithCopies({4}), 21658},                                // (1230 + 44) x 17
      {'E', WithCopies({1, 2, 3, 4, 5}), 140709},                   // (3 x 1925 + 2 x 1229 + 44) x 17
      {'E', WithCopies({1, 2, 3, 4, 5}, 0), (1925 + 2 * 1229 + 44) * 17},  // normalised: no 1, 2
      {'P', WithCopies({1, 3}), (2 * 1926 + 44) * 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.need));
    // One byte more than needed: the file is emptied.
    Begin(c.kind, 80);
    printtest::fs::path f = File();
    runtime_test::WriteHost(f, "left from the last spectrum");
    Room(static_cast<std::uint64_t>(c.need) + 1);
    spectrum::TMPRESV(c.cond);
    EXPECT_TRUE(fs::exists(f));
    EXPECT_EQ(fs::file_size(f), 0u);
    EXPECT_FALSE(rt::IsOpen(5));
    // Exactly the need: too little, the program ends with the message.
    Begin(c.kind, 80);
    runtime_test::WriteHost(File(), "x");
    Room(static_cast<std::uint64_t>(c.need));
    EXPECT_EQ(pr->run->Run([&] { spectrum::TMPRESV(c.cond); }), 0);
    const std::string screen = pr->run->Screen();
    EXPECT_NE(screen.find("バイト以上必要です"), std::string::npos) << screen;
    EXPECT_NE(screen.find(std::to_string(c.need)), std::string::npos) << screen;
  }
}

TEST_F(Report, NothingToSaveLeavesTheFileAlone) {
  Begin('E', 80);
  runtime_test::WriteHost(File(), "kept");
  spectrum::TMPRESV(WithCopies({6}));
  spectrum::TMPRESV(WithCopies({1, 2}, 0));  // a normalised spectrum has no copies 1, 2
  EXPECT_EQ(ReadHost(File()), "kept");
}

TEST_F(Report, SavedCopiesLieAtTheirOffsetsBandForBand) {
  struct Case {
    char kind;
    std::vector<int> copies;
    std::vector<std::int32_t> offsets;
  };
  const Case cases[] = {
      {'E', {1, 2, 3, 4, 5}, {0, 32725, 65450, 98175, 119068}},
      {'P', {4}, {0}},
      {'P', {3, 5}, {0, 17 * 1926}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Begin(c.kind, 80);
    CONDREC cond = Conditions(-1);
    for (int i = 1; i <= 5; ++i) cond.COPYON(i) = 0;
    for (int n : c.copies) cond.COPYON(n) = -1;
    runtime_test::WriteHost(File(), "");
    spectrum::TMPRESV(cond);
    std::map<int, Plane> screens;
    for (int n : c.copies) {
      screens[n] = DrawScreen(n);
      rt::Locate(5, 1);
      spectrum::SCRSAVE(static_cast<std::int16_t>(n), n <= 3 ? 0 : 237);
      EXPECT_EQ(pr->run->Row(5), "保存終了") << n;
      EXPECT_EQ(rt::CurrentColor(), 6);
      EXPECT_FALSE(rt::IsOpen(5));
    }
    const std::string file = ReadHost(File());
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    std::int32_t total = 0;
    for (std::size_t k = 0; k < c.copies.size(); ++k) {
      const int n = c.copies[k];
      const int x0 = n <= 3 ? 0 : 237;
      const int length = 24 * (80 - x0 / 8) + (c.kind == 'E' ? 5 : 6);
      EXPECT_EQ(rt::GetI16(bytes, 8 * static_cast<std::size_t>(n) - 4), length) << n;
      EXPECT_EQ(rt::GetI16(bytes, 8 * static_cast<std::size_t>(n) - 2), 17) << n;
      EXPECT_EQ(rt::GetI32(bytes, 8 * static_cast<std::size_t>(n)), c.offsets[k]) << n;
      for (int b = 0; b < 17; ++b)
        ASSERT_EQ(file.substr(44 + static_cast<std::size_t>(c.offsets[k]) + static_cast<std::size_t>(b * length),
                              static_cast<std::size_t>(length)),
                  ExpectedBand(screens[n], c.kind, x0 / 8, 24 * b))
            << "copy " << n << " band " << b;
      total += 17 * length;
    }
    EXPECT_EQ(rt::GetI32(bytes, 0), total);
    EXPECT_EQ(file.size(), 44u + static_cast<std::size_t>(total));
  }
}

// A copy the disk has no room for is not saved, with the message, and the
// copies saved before it stay whole and indexed.
TEST_F(Report, ACopyWithoutRoomLeavesTheCopiesBeforeIt) {
  Begin('E', 80);
  const int length = 24 * 80 + 5;
  auto mem = std::make_unique<dos::MemDrive>(44 + 2 * 17 * length + 17 * length / 2);
  dos::MemDrive* a = mem.get();
  ASSERT_EQ(a->AddFile("\\QEVTEMP.$$$", ""), dos::Error::kNone);
  pr->run->dos().Mount('A', std::move(mem));
  std::map<int, Plane> screens;
  for (int n : {1, 2, 3}) {
    screens[n] = DrawScreen(n);
    rt::Locate(5, 1);
    EXPECT_EQ(pr->run->Run([&] { spectrum::SCRSAVE(static_cast<std::int16_t>(n), 0); }), 0);
    EXPECT_FALSE(rt::IsOpen(5));
    if (n < 3) {
      EXPECT_EQ(pr->run->Row(5), "保存終了") << n;
    }
  }
  EXPECT_NE(pr->run->Screen().find("画面のコピーを一時ファイル A:\\QEVTEMP.$$$ に保存できませんでした。 (ERR=61)"),
            std::string::npos)
      << pr->run->Screen();
  const std::string file = *a->Contents("\\QEVTEMP.$$$");
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  EXPECT_EQ(rt::GetI32(bytes, 0), 2 * 17 * length);
  for (int n : {1, 2}) {
    EXPECT_EQ(rt::GetI16(bytes, 8 * static_cast<std::size_t>(n) - 4), length);
    EXPECT_EQ(rt::GetI32(bytes, 8 * static_cast<std::size_t>(n)), (n - 1) * 17 * length);
    for (int b = 0; b < 17; ++b)
      ASSERT_EQ(file.substr(44 + static_cast<std::size_t>(((n - 1) * 17 + b) * length), static_cast<std::size_t>(length)),
                ExpectedBand(screens[n], 'E', 0, 24 * b))
          << "copy " << n << " band " << b;
  }
  EXPECT_EQ(rt::GetI16(bytes, 20), 0);  // no entry for copy 3
}

TEST_F(Report, TheImmediateCopyPrintsColumns237To639) {
  for (char kind : {'E', 'P'}) {
    SCOPED_TRACE(kind);
    Begin(kind, 80);
    const Plane screen = DrawScreen(9);
    spectrum::SCRCOPY();
    EXPECT_NE(pr->run->Screen().find("コピー中"), std::string::npos);
    const auto r = printtest::Render(Bytes(), kind, 80);
    ASSERT_EQ(Complaints(r), "");
    const auto bands = Bands(r);
    ASSERT_EQ(bands.size(), 17u);
    for (int b = 0; b < 17; ++b) {
      EXPECT_EQ(bands[static_cast<std::size_t>(b)].box.y, 24 * b);
      EXPECT_EQ(bands[static_cast<std::size_t>(b)].box.x, 0);
      EXPECT_EQ(WrongDots(r, bands[static_cast<std::size_t>(b)], screen, 232, 24 * b), 0) << b;
    }
  }
}

TEST_F(Report, TheImmediateCopyAsksWhatThePrinterIs) {
  spectrum::detail::ResetReport();
  lib::detail::Printer() = {};
  lib::detail::ResetHardCopy();
  runtime_test::Scratch drive, out;
  rt::HeadlessSetup setup;
  setup.keys = "136{RET}p";
  setup.drives = {{'A', drive.path()}};
  setup.printer = (out.path() / "printer.out").string();
  rt::HeadlessRun run(setup);
  lib::PRNOPEN();
  spectrum::SCRCOPY();
  EXPECT_EQ(lib::PRNCOLS(), 136);
  EXPECT_EQ(lib::PRNTYPE(), "P");
  lib::PRNFLUSH();
  const auto r = printtest::Render(ReadHost(out.path() / "printer.out"), 'P', 136);
  EXPECT_EQ(Complaints(r), "");
  EXPECT_EQ(Bands(r).size(), 17u);
  lib::detail::Printer() = {};
}

// ---------------------------------------------------------------------------
// ANALRPT

struct Input {
  spectrum::SPECHDR hdr;
  rt::Array<spectrum::SCANBLK> blocks{10};
  lib::CHIHDR chi;
  spectrum::FTHDR ft;
  CONDREC cond = Conditions(-1);
  rt::Array<float> peakR{100}, peakA{100};
  std::int16_t npeaks = 5;
  std::string base = "B:\\DATA\\CUFOIL";

  Input() {
    using spectrum::SetField;
    SetField(hdr.sample, Sjis("Cu foil 10 μm, 室温"));
    SetField(hdr.data_file, "CU0501.DAT");
    SetField(hdr.date, "24-05-01");
    SetField(hdr.time, "13:45:07");
    SetField(hdr.instrument, "BL-10B");
    SetField(hdr.crystal, "Si(311)");
    hdr.d_spacing = 1.6375f;
    hdr.source1 = 2.5f;
    hdr.source2 = 350.5f;
    hdr.io_term = 12.0f;
    hdr.i_term = 8.0f;
    SetField(hdr.absorber, "Cu");
    SetField(hdr.edge, "K");
    hdr.e0_ev = 8980.5f;
    hdr.vic_a = 1.234f;
    hdr.vic_b = 0.0567f;
    hdr.vic_c = -0.089f;
    hdr.jump = 1.25f;
    Blocks(3);
    cond.PRESTART = 8700;
    cond.PREEND = 8900;
    cond.MONSTART = 9100;
    cond.MONEND = 9400;
    cond.POSTSTART = 9050;
    cond.POSTEND = 9350;
    cond.E0EST = 8979;
    cond.E0 = 8980.5f;
    cond.ORDER = 5;
    cond.WEIGHT = 3;
    cond.KINTV = 0.05f;
    cond.SPOINT = 11;
    cond.GRIDSTART = 1.0f;
    cond.GRIDEND = 16.0f;
    chi.smooth_passes = 20;
    SetField(ft.abs_phase, "TLAPHHS1.PAR");
    SetField(ft.sct_phase, "SWK25SPH.PAR");
    SetField(ft.amplitude, "SWK25AMP.PAR");
    SetField(ft.scatterer, "Cu");
    ft.de0_ev = 0;
    ft.kmin = 3.0f;
    ft.kmax = 15.5f;
    ft.taper_pct = 20;
    Peaks(5);
  }
  void Blocks(int nb) {
    hdr.nb = static_cast<std::int16_t>(nb);
    for (int i = 1; i <= nb; ++i) blocks(i) = {20.0f - 0.5f * static_cast<float>(i), -0.005f, 1.0f, 100};
    hdr.blocks_end = 20.0f - 0.5f * static_cast<float>(nb + 1);
  }
  void Peaks(int n) {
    npeaks = static_cast<std::int16_t>(n);
    for (int j = 1; j <= n; ++j) {
      peakR(j) = 0.25f * static_cast<float>(j) + 2.0f;
      peakA(j) = 1.5f / static_cast<float>(j);
    }
  }
  void Print() const { spectrum::ANALRPT(hdr, blocks, chi, ft, cond, peakR, peakA, npeaks, base); }
};

// The lines of the text page as they should come out, from line 1: the
// start of each line's text ("" for a line that must stay empty).
std::vector<std::string> ExpectedLines(const Input& in) {
  const bool measured = in.cond.MEASURED != 0;
  const std::string inst = in.hdr.instrument;
  const bool bl = inst.find("BL") != std::string::npos;
  const bool orpa = !bl && inst.find("ORPA") != std::string::npos;
  std::vector<std::string> v;
  v.push_back("ＥＸＡＦＳ解析  QEVOMIR  Ver. 2.8  解析レポート");
  v.push_back("ＣＵＦＯＩＬ   Date ");
  v.push_back("試料");
  v.push_back(" Cu foil 10 μm, 室温");
  v.push_back("測定データファイル CU0501.DAT");
  v.push_back(bl ? "ビームライン BL-10B" : orpa ? "ミラヌス " + Utf8(inst) : Utf8(inst));
  if (bl) v.push_back("蓄積リング電流値  350.5 mA");
  if (orpa) v.push_back("Ｘ線源出力  2.5 kV    350.5 mA");
  v.push_back("分光結晶 Si(311)      格子面間隔  1.6375 \u212B");
  v.push_back(bl ? "暗電流   Io  12 counts/s   I  8 counts/s" : "積算時間  Io  12 秒   I  8 秒");
  for (int i = 1; i <= in.hdr.nb; ++i) v.push_back(" ブロック" + std::to_string(i));
  v.push_back("吸収原子 Cu  K 吸収端");
  v.push_back("");
  if (measured) {
    v.push_back("プレエッジ範囲  8700 eV  - 8900 eV");
    v.push_back("モニター範囲　  9100 eV  - 9400 eV");
  }
  v.push_back(" μBG= 1.234λ3 +");
  if (measured) v.push_back("規格化計算範囲  9050 eV  - 9350 eV");
  v.push_back("吸収端エネルギー  8980.5 eV     跳躍量 1.25");
  if (measured) v.push_back(" 仮の吸収端エネルギー   1: 8979 eV    2: 8980.5 eV");
  const bool smoothed = in.chi.smooth_passes > 0;
  v.push_back(std::string(smoothed ? "仮" : "") + "μ0  kの 5 次式    重み k3");
  if (smoothed) {
    v.push_back("スムージング範囲  1 - 16 \u212B-1   間隔  0.05 \u212B-1");
    v.push_back("11点スムージング  20 回");
  }
  v.push_back("");
  v.push_back("吸収原子位相補正  H.-S.波動関数, l=1");
  v.push_back("散乱原子位相補正  球面波, K･L1端, r=2.5");
  v.push_back("後方散乱能補正　  球面波, K･L1端, r=2.5    散乱原子 Cu");
  v.push_back("フーリエ変換時吸収端補正  0 eV");
  v.push_back("フーリエ変換範囲  3 - 15.5 \u212B-1");
  v.push_back("ハミング窓関数  20 %");
  v.push_back("");
  if (in.npeaks > 0) {
    v.push_back("フーリエ変換ピーク位置");
    v.push_back("  距離/\u212B          ｜FT｜");
  }
  for (int j = 1; j <= in.npeaks && v.size() < 53; ++j) v.push_back(" ");  // a peak: checked apart
  while (v.size() < 53) v.push_back("");
  return v;
}

struct Printed {
  prnview::Render render;
  std::vector<prnview::TextLine> lines;
  int end_row = -1;  // where the paper stood before the closing form feed
};

// Renders a report; the form feed that ends the text page is replaced by a
// mark that shows where the paper stood (at 80 columns the first form feed:
// no bit image comes before it; at 136 the closing one).
Printed Render(const std::string& stream, char kind, int columns) {
  Printed p;
  EXPECT_FALSE(stream.empty());
  if (stream.empty()) return p;
  EXPECT_EQ(stream.back(), '\f');
  p.render = printtest::Render(stream, kind, columns);
  const std::size_t ff = columns == 80 ? stream.find('\f') : stream.size() - 1;
  const auto marked = printtest::Render(stream.substr(0, ff) + "#", kind, columns);
  const auto marks = prnview::TextLines(marked);
  for (const auto& l : marks)
    if (l.text == "#" || (!l.text.empty() && l.text.back() == '#')) p.end_row = l.top_row;
  p.lines = prnview::TextLines(p.render);
  return p;
}

// Checks the text page: every expected line at its row (line k at k
// pitches), at its position, with its text; nothing on the empty lines; the
// paper at line 54 at the end.
void CheckTextPage(const Printed& p, const Input& in, char kind, int columns) {
  const int pitch = kind == 'E' ? 36 : 32;
  const int m = columns == 80 ? 30 : 0;
  const auto expected = ExpectedLines(in);
  std::map<int, const prnview::TextLine*> by_row;
  for (const auto& l : p.lines)
    if (l.page == 0) by_row[l.top_row] = &l;
  int peak = 0;
  for (std::size_t k = 1; k <= expected.size(); ++k) {
    const std::string& want = expected[k - 1];
    const int row = static_cast<int>(k) * pitch;
    const auto it = by_row.find(row);
    if (want.empty()) {
      EXPECT_TRUE(it == by_row.end()) << "line " << k << ": " << it->second->text;
      continue;
    }
    ASSERT_TRUE(it != by_row.end()) << "line " << k << " (" << want << ") missing";
    const prnview::TextLine& l = *it->second;
    EXPECT_EQ(l.first_x, PosDots(kind, m + (k == 1 ? 4 : 8))) << "line " << k;
    if (want == " ") {  // a peak line: distance and height
      ++peak;
      ASSERT_EQ(l.items.size(), 2u) << l.text;  // the height stands at its own position
      const auto& r = p.render.items.at(static_cast<std::size_t>(l.items.front()));
      const auto& height = p.render.items.at(static_cast<std::size_t>(l.items.back()));
      EXPECT_EQ(r.text, Utf8(lib::DECTAB(4, in.peakR(peak)))) << "line " << k;
      EXPECT_EQ(height.text, Utf8(lib::DECTAB(3, in.peakA(peak)))) << "line " << k;
      EXPECT_EQ(height.box.x, PosDots(kind, m + 105)) << "line " << k;
      continue;
    }
    EXPECT_EQ(l.text.substr(0, want.size()), want) << "line " << k;
  }
  EXPECT_EQ(peak, static_cast<int>(std::count(expected.begin(), expected.end(), std::string(" "))));
  EXPECT_GT(peak + (in.npeaks == 0 ? 1 : 0), 0);
  EXPECT_EQ(p.end_row, 54 * pitch) << "the page has 54 lines";
}

TEST_F(Report, TextPageOfAMeasuredSpectrumInBothFamiliesAndWidths) {
  for (char kind : {'E', 'P'})
    for (int columns : {80, 136}) {
      SCOPED_TRACE(std::string(1, kind) + " " + std::to_string(columns));
      Begin(kind, columns);
      Input in;
      for (int i = 1; i <= 6; ++i) in.cond.COPYON(i) = 0;
      in.Print();
      const auto p = Render(Bytes(), kind, columns);
      ASSERT_EQ(Complaints(p.render), "");
      EXPECT_EQ(p.render.pages.size(), 1u);
      EXPECT_TRUE(Bands(p.render).empty());
      CheckTextPage(p, in, kind, columns);
    }
}

TEST_F(Report, LinesASpectrumLeavesOutKeepThePageAtFiftyFourLines) {
  struct Case {
    const char* what;
    std::function<void(Input&)> change;
  };
  const Case cases[] = {
      {"normalised spectrum", [](Input& in) { in.cond.MEASURED = 0; }},
      {"laboratory source", [](Input& in) { spectrum::SetField(in.hdr.instrument, "ORPA-1"); }},
      {"neither beamline nor laboratory", [](Input& in) { spectrum::SetField(in.hdr.instrument, "XRD-7"); }},
      {"polynomial mu0 only", [](Input& in) { in.chi.smooth_passes = 0; }},
      {"no FT peak", [](Input& in) { in.Peaks(0); }},
      {"ten blocks and many peaks", [](Input& in) { in.Blocks(10); in.Peaks(40); }},
      {"everything left out", [](Input& in) {
         in.cond.MEASURED = 0;
         spectrum::SetField(in.hdr.instrument, "XRD-7");
         in.chi.smooth_passes = 0;
         in.Peaks(0);
       }},
  };
  for (const Case& c : cases)
    for (char kind : {'E', 'P'}) {
      SCOPED_TRACE(std::string(c.what) + " " + kind);
      Begin(kind, 80);
      Input in;
      for (int i = 1; i <= 6; ++i) in.cond.COPYON(i) = 0;
      c.change(in);
      in.Print();
      const auto p = Render(Bytes(), kind, 80);
      ASSERT_EQ(Complaints(p.render), "");
      CheckTextPage(p, in, kind, 80);
    }
}

// The blocks are printed in the units of the file's axis: degrees for a
// Bragg-angle file, eV for an energy file, also when an energy file comes
// from a beamline; the counting time belongs to the beamline's form.
TEST_F(Report, BlockLinesStandAtTheirPositionsInDegreesOrElectronVolts) {
  struct Case {
    const char* instrument;
    const char* axis;
    bool degrees;
    const char* want;
  };
  const Case cases[] = {
      {"BL-10B", spectrum::kAxisAngle, true, " ブロック1| 19.5|- 19度|間隔 -0.005度|100点|  1秒積算|"},
      {"BL-10B", spectrum::kAxisEnergy, false, " ブロック1|    19.5|-    19eV|間隔  -0.005eV|100点|"},
      {"ORPA-1", spectrum::kAxisEnergy, false, " ブロック1|    19.5|-    19eV|間隔  -0.005eV|100点|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.instrument) + " " + c.axis);
    Begin('E', 80);
    Input in;
    spectrum::SetField(in.hdr.instrument, c.instrument);
    spectrum::SetField(in.hdr.title, std::string(spectrum::kTitleMeasured) + c.axis);
    for (int i = 1; i <= 6; ++i) in.cond.COPYON(i) = 0;
    in.Print();
    const auto p = Render(Bytes(), 'E', 80);
    ASSERT_EQ(Complaints(p.render), "");
    // Block 1 is line 10 (the laboratory's source line takes the place of
    // the ring current).
    const prnview::TextLine* block = nullptr;
    for (const auto& l : p.lines)
      if (l.top_row == 10 * 36) block = &l;
    ASSERT_NE(block, nullptr);
    std::vector<int> xs;
    std::string text;
    for (int i : block->items) {
      xs.push_back(p.render.items[static_cast<std::size_t>(i)].box.x);
      text += p.render.items[static_cast<std::size_t>(i)].text + "|";
    }
    const std::vector<int> want = c.degrees ? std::vector<int>{38, 98, 160, 238, 334, 366}
                                            : std::vector<int>{38, 98, 160, 238, 334};
    ASSERT_EQ(xs.size(), want.size()) << text;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(xs[i], PosDots('E', want[i])) << text;
    EXPECT_EQ(text, c.want);
  }
}

// The copies of a report at 136 columns, each where its place and position
// put it, and the band images those of the saved screens.
TEST_F(Report, AtOneHundredThirtySixColumnsTheGraphsStandBesideTheText) {
  struct Case {
    std::vector<int> copies;
    std::int16_t measured;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6}, -1},
      {{1, 2, 3, 4, 5, 6}, 0},  // normalised: copies 1 and 2 never printed
      {{4, 6}, -1},
      {{2, 5}, -1},
      {{6}, -1},  // the saved-copies file is not even opened
  };
  for (char kind : {'E', 'P'})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(1, kind) + " copies " + std::to_string(c.copies.size()) + " measured " +
                   std::to_string(c.measured));
      Begin(kind, 136);
      Input in;
      in.cond.MEASURED = c.measured;
      for (int i = 1; i <= 6; ++i) in.cond.COPYON(i) = 0;
      for (int n : c.copies) in.cond.COPYON(n) = -1;
      std::map<int, Plane> screens;
      const bool saved = c.copies.front() <= 5;
      if (saved) {
        spectrum::TMPRESV(in.cond);
        for (int n : c.copies)
          if (n <= 5 && (n > 2 || c.measured != 0)) {
            screens[n] = DrawScreen(n);
            spectrum::SCRSAVE(static_cast<std::int16_t>(n), n <= 3 ? 0 : 237);
          }
      } else {
        fs::remove(File());  // a missing file would be asked for
      }
      screens[6] = DrawScreen(6);
      in.Print();
      EXPECT_FALSE(rt::IsOpen(5));
      const auto p = Render(Bytes(), kind, 136);
      ASSERT_EQ(Complaints(p.render), "");
      ASSERT_EQ(p.render.pages.size(), 1u);
      CheckTextPage(p, in, kind, 136);

      // Where each copy goes: its place beside text line 2, 15, 28 or 41,
      // its print position; the text stands left of every graph.
      const int pitch = kind == 'E' ? 36 : 32;
      const std::map<int, int> place_line = {{1, 2}, {2, 15}, {3, 28}, {4, 28}, {5, 41}, {6, 41}};
      const std::map<int, int> hpos = kind == 'E' ? std::map<int, int>{{1, 430}, {2, 430}, {3, 430}, {4, 660}, {5, 430}, {6, 627}}
                                                  : std::map<int, int>{{1, 416}, {2, 416}, {3, 416}, {4, 658}, {5, 416}, {6, 620}};
      std::map<int, std::vector<prnview::Item>> by_x;
      for (const auto& b : Bands(p.render)) by_x[b.box.x].push_back(b);
      std::set<int> printed;
      for (int n : c.copies)
        if (n > 2 || c.measured != 0) printed.insert(n);
      std::size_t bands = 0;
      for (int n : printed) {
        SCOPED_TRACE("copy " + std::to_string(n));
        // Copies sharing a position (1, 2, 3 and 5) are told apart by row.
        std::vector<prnview::Item> mine;
        const int top = place_line.at(n) * pitch;
        for (const auto& b : by_x[PosDots(kind, hpos.at(n))])
          if (b.box.y >= top && b.box.y < top + 408) mine.push_back(b);
        ASSERT_EQ(mine.size(), 17u);
        const int x0 = n == 6 ? 136 : n <= 3 ? 0 : 232;
        for (int b = 0; b < 17; ++b) {
          EXPECT_EQ(mine[static_cast<std::size_t>(b)].box.y, top + 24 * b);
          EXPECT_EQ(WrongDots(p.render, mine[static_cast<std::size_t>(b)], screens[n], x0, 24 * b), 0) << b;
        }
        bands += 17;
      }
      EXPECT_EQ(Bands(p.render).size(), bands);
      int text_right = 0;
      for (const auto& it : p.render.items)
        if (it.kind == prnview::InkKind::kText) text_right = std::max(text_right, it.box.Right());
      for (const auto& b : Bands(p.render)) EXPECT_GT(b.box.x, text_right);
    }
}

TEST_F(Report, AtEightyColumnsTheGraphsFollowOnAPageOfTheirOwn) {
  struct Case {
    std::vector<int> copies;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6}},
      {{1, 3, 5}},
      {{4}},  // place 3 holds copy 4 alone at its position
      {{2, 6}},
      {{}},  // no graph page
  };
  for (char kind : {'E', 'P'})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(1, kind) + " copies " + std::to_string(c.copies.size()));
      Begin(kind, 80);
      Input in;
      for (int i = 1; i <= 6; ++i) in.cond.COPYON(i) = 0;
      for (int n : c.copies) in.cond.COPYON(n) = -1;
      std::map<int, Plane> screens;
      spectrum::TMPRESV(in.cond);
      for (int n : c.copies)
        if (n <= 5) {
          screens[n] = DrawScreen(n);
          spectrum::SCRSAVE(static_cast<std::int16_t>(n), n <= 3 ? 0 : 237);
        }
      screens[6] = DrawScreen(6);
      in.Print();
      EXPECT_FALSE(rt::IsOpen(5));
      const auto p = Render(Bytes(), kind, 80);
      ASSERT_EQ(Complaints(p.render), "");
      CheckTextPage(p, in, kind, 80);
      if (c.copies.empty()) {
        EXPECT_EQ(p.render.pages.size(), 1u);
        EXPECT_TRUE(Bands(p.render).empty());
        continue;
      }
      ASSERT_EQ(p.render.pages.size(), 2u);
      // Page 2: the name line, then the places one below the other.
      const int pitch = kind == 'E' ? 36 : 32;
      const auto& head = p.lines.back();
      EXPECT_EQ(head.page, 1);
      EXPECT_EQ(head.top_row, pitch);
      EXPECT_EQ(head.text.rfind("ＣＵＦＯＩＬ   Date ", 0), 0u) << head.text;
      std::set<int> on(c.copies.begin(), c.copies.end());
      auto has = [&](int n) { return on.count(n) != 0; };
      const bool all = has(1) && has(2) && (has(3) || has(4)) && (has(5) || has(6));
      const int gap = all ? (kind == 'E' ? 40 : 0) : (kind == 'E' ? 60 : 8);
      std::map<int, int> top;  // copy -> row of its first band
      int row = 2 * pitch + 24;
      for (int place = 1; place <= 4; ++place) {
        const std::vector<int> copies = place == 1 ? std::vector<int>{1} : place == 2 ? std::vector<int>{2}
                                        : place == 3 ? std::vector<int>{3, 4} : std::vector<int>{5, 6};
        bool printed = false;
        for (int n : copies)
          if (has(n)) top[n] = row, printed = true;
        if (printed) row += 408;
        if (place <= 2 || (place == 3 && printed)) row += gap;
      }
      const std::map<int, int> hpos = {{1, 40}, {2, 40}, {3, 40}, {4, 300}, {5, 40}, {6, 262}};
      std::size_t bands = 0;
      for (int n : c.copies) {
        SCOPED_TRACE("copy " + std::to_string(n));
        std::vector<prnview::Item> mine;
        for (const auto& b : Bands(p.render))
          if (b.page == 1 && b.box.x == PosDots(kind, hpos.at(n)) && b.box.y >= top[n] && b.box.y < top[n] + 408)
            mine.push_back(b);
        ASSERT_EQ(mine.size(), 17u);
        const int x0 = n == 6 ? 136 : n <= 3 ? 0 : 232;
        for (int b = 0; b < 17; ++b) {
          EXPECT_EQ(mine[static_cast<std::size_t>(b)].box.y, top[n] + 24 * b);
          EXPECT_EQ(WrongDots(p.render, mine[static_cast<std::size_t>(b)], screens[n], x0, 24 * b), 0) << b;
        }
        bands += 17;
      }
      EXPECT_EQ(Bands(p.render).size(), bands);
    }
}

TEST_F(Report, TheSavedCopiesFileIsFreeAfterEveryReport) {
  // Two reports and a save in a row, at both widths: channel 5 is never
  // found open (run-time error 55) and is closed after each.
  for (int columns : {80, 136}) {
    Begin('E', columns);
    Input in;
    spectrum::TMPRESV(in.cond);
    DrawScreen(3);
    spectrum::SCRSAVE(3, 0);
    EXPECT_EQ(pr->run->Run([&] {
      in.Print();
      in.Print();
      spectrum::TMPRESV(in.cond);
      spectrum::SCRSAVE(3, 0);
      in.Print();
    }), 0) << pr->run->err();
    EXPECT_FALSE(rt::IsOpen(5));
    EXPECT_EQ(pr->run->err(), "");
  }
}

TEST_F(Report, TheReportStartsWithResetAndSetUp) {
  // The PC-PR Å is the downloaded character: without the set-up after the
  // reset it would be undefined at its first use, and ESC/P kanji would
  // stand at reset spacing.
  for (char kind : {'E', 'P'}) {
    Begin(kind, 80);
    Input in;
    for (int i = 1; i <= 6; ++i) in.cond.COPYON(i) = 0;
    in.Print();
    const std::string bytes = Bytes();
    const std::string start = lib::PRNINIT(1) + lib::PRNINIT(0) + lib::PRNLF(kind == 'E' ? 36 : 32) + "\r\n";
    EXPECT_EQ(bytes.substr(0, start.size()), start);
    const auto r = printtest::Render(bytes, kind, 80);
    EXPECT_EQ(Complaints(r), "");
    int angstroms = 0;
    for (const auto& l : prnview::TextLines(r))
      for (std::size_t at = l.text.find("\u212B"); at != std::string::npos; at = l.text.find("\u212B", at + 1)) ++angstroms;
    EXPECT_EQ(angstroms, 5);  // d, the smoothing range and step, the FT range, the peak heading
  }
}

}  // namespace
