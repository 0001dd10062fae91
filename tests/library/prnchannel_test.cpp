// The printer channel: channel 3 opened on the placeholder and forced onto
// the printer driver's device, or onto the file PRNPORT that collects the
// printout when the driver is missing (after its question); the golden byte
// streams of both families as they arrive there; a collected printout kept
// and added to by the next run; declining the question; the placeholder's
// life.
#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"
#include "library/printer.h"
#include "runtime/channels.h"
#include "runtime/run.h"
#include "tools/prnview/prnview.h"

namespace {

using libtest::ConsoleTest;
using libtest::ReadHost;
using libtest::WriteHost;
namespace fs = libtest::fs;

// Bytes from hexadecimal pairs; blanks are ignored.
std::string Hex(std::string_view hex) {
  std::string out;
  int hi = -1;
  for (char c : hex) {
    if (c == ' ') continue;
    const int v = (c >= '0' && c <= '9') ? c - '0' : (c & ~0x20) - 'A' + 10;
    if (hi < 0) {
      hi = v;
    } else {
      out += static_cast<char>(hi * 16 + v);
      hi = -1;
    }
  }
  return out;
}

const std::string kNoDriver = "QEVPRN.SYS が組み込まれていません。 プリンタに出力できません。";
const std::string kStopped = "実行を中止します。";

class PrinterChannel : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    lib::detail::Printer() = {};
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    lib::detail::Printer() = {};
  }
  // A run with the printer environment of kind ("ESC/P" or "PC-PR").
  void StartWith(const std::string& keys, const std::string& prnctrl, const std::string& printer = "") {
    rt::HeadlessSetup setup;
    setup.env = {{"PRNLEN", "80"}, {"PRNCTRL", prnctrl}};
    setup.printer = printer;
    setup.drives = {{'A', a.path()}, {'B', b.path()}};
    Start(keys, setup);
  }
  fs::path Placeholder() const { return a / "QEVTEMP$.$$$"; }
  fs::path Collected() const { return a / "PRNPORT"; }
};

// One printout of every kind of sequence: set-up, position, a kanji run in
// a line, the Å, line spacing within one command and beyond it, reset.
std::string Printout() {
  return lib::PRNINIT(0) + lib::PRNHPOS(60) + lib::PRNKANJI("x\x8A\xBF\x8E\x9Ay") + lib::ANGPRN() +
         lib::PRNLF(36) + "\r\n" + lib::PRNBOLD(1) + "B" + lib::PRNBOLD(0) + lib::PRNLF(600) + "\r\n" +
         lib::PRNHPOS(300) + lib::PRNKANJI("\x8A\xBF") + lib::PRNINIT(1);
}

// The same printout written out by hand for each family (漢 = JIS 3441h,
// 字 = JIS 3B7Ah), with the line end PRINT # adds at the end.
const std::string kEscPGolden = Hex(
    "1C2E 1B32 1B2100 1B2000 1C530003"  // set-up
    "1B243C00"                          // 60/60 inch
    "78 1C26 3441 3B7A 1C2E 79"          // x漢字y
    "1C26 2272 1C2E"                    // Å
    "1B3324 0D0A"                       // 36/180 inch
    "1B45 42 1B46"                      // bold B
    "1B33FF0A 1B33FF0A 1B335A 0D0A"     // 600/180 inch in three parts
    "1B242C01 1C26 3441 1C2E"           // 300/60 inch, 漢 to the end of the text
    "1B40"                              // reset
    "0D0A");
const std::string kPcPrGolden = Hex(
    "1B48 1B41 1B00 1B66 1B2B7621"      // set-up, then the Å downloaded as 7621h
    "0000000000 400000 400000 700000 7C0000 4F00C0 4300F0 02003C 020E0F 02B103 02F100 02"
    "B10302 0E0F02 003C02 00F002 00C043 00004F 00007C 000070 000040 000040 000000000000"
    "04"
    "1B46 30313630"                     // ESC F 0160 (1/160 inch)
    "78 1B4B 3441 3B7A 1B48 79"          // x漢字y
    "1B4B 7621 1B48"                    // Å
    "1B54 3237 0D0A"                    // 36 dots: 27/120 inch
    "1B21 42 1B22"                      // bold B
    "1B54 3939 0A 1B54 3939 0A 1B54 3939 0A 1B54 3939 0A 1B54 3534 0D0A"  // 450/120 inch
    "1B46 30383030 1B4B 3441 1B48"      // ESC F 0800, 漢
    "1B6331"                            // reset
    "0D0A");

TEST_F(PrinterChannel, WithoutTheDriverTheGoldenStreamsAreCollectedInPrnport) {
  const struct {
    const char* prnctrl;
    const std::string& golden;
    prnview::Family family;
  } cases[] = {{"ESC/P", kEscPGolden, prnview::Family::kEscP}, {"PC-PR", kPcPrGolden, prnview::Family::kPcPr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prnctrl);
    fs::remove(Collected());
    lib::detail::Printer() = {};
    StartWith("y", c.prnctrl);
    lib::PRNOPEN();
    const auto rows = ScreenRows();
    EXPECT_EQ(rows[1], kNoDriver);
    EXPECT_EQ(rows[2], "続行しますか ?  Yes or No  Yes");
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(rt::IsOpen(3));
    EXPECT_FALSE(rt::IsOpen(4));  // the device's own channel is closed again
    EXPECT_EQ(lib::PRNTYPE(), std::string(1, c.prnctrl[0]));

    rt::Print(3, Printout());
    lib::PRNFLUSH();
    // Everything reached the collecting file; the placeholder stays empty.
    EXPECT_EQ(ReadHost(Collected()), c.golden);
    ASSERT_TRUE(fs::exists(Placeholder()));
    EXPECT_EQ(fs::file_size(Placeholder()), 0u);

    lib::PRNCLOSE();
    EXPECT_FALSE(rt::IsOpen(3));
    EXPECT_FALSE(fs::exists(Placeholder()));
    EXPECT_EQ(ReadHost(Collected()), c.golden);

    // The emulator reads the collected file as the printer would.
    static const auto fonts = prnview::LoadFonts();
    prnview::Options opt;
    opt.family = c.family;
    const std::string bytes = ReadHost(Collected());
    const auto r = prnview::RenderStream(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), opt, *fonts);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front().message;
    const auto lines = prnview::TextLines(r);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "x漢字y\u212B");
    EXPECT_EQ(lines[1].text, "B");
    EXPECT_EQ(lines[2].text, "漢");
  }
}

TEST_F(PrinterChannel, ACollectedPrintoutIsKeptAndTheNextRunAddsToIt) {
  StartWith("y", "ESC/P");
  lib::PRNOPEN();
  rt::Print(3, "first");
  lib::PRNCLOSE();
  // The next start finds PRNPORT (it looks like the driver's device now):
  // no question (the key script is empty), and the printout is added.
  lib::detail::Printer() = {};
  lib::detail::ResetFileModules();
  StartWith("", "ESC/P");
  lib::PRNOPEN();
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(ScreenRows()[1], "");
  rt::Print(3, "second");
  lib::PRNFLUSH();
  lib::PRNCLOSE();
  EXPECT_EQ(ReadHost(Collected()), "first\r\nsecond\r\n");
}

TEST_F(PrinterChannel, TheDriversDeviceAppendsToThePrinterDestination) {
  libtest::Scratch host;
  const fs::path out = host / "printer.out";
  WriteHost(out, "earlier\r\n");
  StartWith("", "PC-PR", out.string());
  lib::PRNOPEN();
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(ScreenRows()[1], "");
  rt::Print(3, lib::PRNINIT(1));
  lib::PRNFLUSH();
  lib::PRNCLOSE();
  EXPECT_EQ(ReadHost(out), "earlier\r\n" + Hex("1B6331 0D0A"));
  EXPECT_FALSE(fs::exists(Collected()));
  EXPECT_FALSE(fs::exists(Placeholder()));
}

// A printer file whose folder does not exist: said at the start with its
// host path, then the run goes on as one without the driver (its question,
// the printout collected in PRNPORT); nothing is made at the printer's path.
TEST_F(PrinterChannel, APrinterFileThatCannotBeOpenedIsSaidAndThePrintoutCollected) {
  libtest::Scratch host;
  const fs::path out = host / "gone" / "printer.out";
  StartWith("y", "ESC/P", out.string());
  lib::PRNOPEN();
  const auto rows = ScreenRows();
  EXPECT_EQ(rows[1], "プリンタ " + out.string() + " のフォルダがありません。");
  EXPECT_EQ(rows[2], kNoDriver);
  EXPECT_EQ(rows[3], "続行しますか ?  Yes or No  Yes");
  EXPECT_EQ(Beeps(), 2);
  rt::Print(3, lib::PRNINIT(1));
  lib::PRNCLOSE();
  EXPECT_EQ(ReadHost(Collected()), Hex("1B40 0D0A"));
  EXPECT_FALSE(fs::exists(out.parent_path()));
  EXPECT_FALSE(fs::exists(Placeholder()));
}

TEST_F(PrinterChannel, DecliningToGoOnWithoutTheDriverEndsTheProgram) {
  StartWith("n", "ESC/P");
  EXPECT_EQ(run->Run([] { lib::PRNOPEN(); }), 0);
  const auto rows = ScreenRows();
  EXPECT_EQ(rows[1], kNoDriver);
  EXPECT_EQ(rows[2], "続行しますか ?  Yes or No  No");
  EXPECT_NE(Screen().find(kStopped), std::string::npos);
  EXPECT_FALSE(fs::exists(Placeholder()));
  EXPECT_FALSE(fs::exists(Collected()));
  EXPECT_EQ(run->err(), "");
}

TEST_F(PrinterChannel, ALeftoverPlaceholderIsReportedAndReplaced) {
  WriteHost(Placeholder(), "left by a stopped run");
  StartWith("y", "ESC/P");
  lib::PRNOPEN();
  const auto rows = ScreenRows();
  EXPECT_EQ(rows[1], "一時ファイル A:\\QEVTEMP$.$$$ と同名のファイルが既に存在します。");
  EXPECT_EQ(rows[2], "消去します。");
  EXPECT_EQ(rows[3], kNoDriver);
  EXPECT_EQ(fs::file_size(Placeholder()), 0u);
  lib::PRNCLOSE();
  EXPECT_FALSE(fs::exists(Placeholder()));
}

TEST_F(PrinterChannel, TheTemporaryDirectoryHoldsPlaceholderAndCollectedPrintout) {
  fs::create_directories(a / "TMP");
  rt::HeadlessSetup setup;
  setup.env = {{"PRNLEN", "136"}, {"PRNCTRL", "esc/p"}, {"TMP", "a:\\tmp"}};
  Start("y", setup);
  lib::PRNOPEN();
  EXPECT_EQ(lib::PRNCOLS(), 136);
  EXPECT_TRUE(fs::exists(a / "TMP" / "QEVTEMP$.$$$"));
  rt::Print(3, "x");
  lib::PRNCLOSE();
  EXPECT_EQ(ReadHost(a / "TMP" / "PRNPORT"), "x\r\n");
  EXPECT_FALSE(fs::exists(a / "TMP" / "QEVTEMP$.$$$"));
}

}  // namespace
