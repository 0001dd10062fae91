// File channels against a scratch host folder through the DOS: every mode,
// items and lines, CR LF and the 1Ah end mark, binary and record access,
// the screen device, the printer device and its flush, the placeholder's
// force-duplicate, and the errors.
#include "runtime/channels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "error_of.h"
#include "run_fixture.h"
#include "dos/memdrive.h"
#include "runtime/run.h"

namespace {

using dos::OpenMode;
using runtime_test::ErrorOf;
using runtime_test::ReadHost;
using runtime_test::RunTest;
using runtime_test::Sjis;
using runtime_test::WriteHost;

class Channels : public RunTest {
 protected:
  void SetUp() override { Start(); }
};

std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST_F(Channels, SequentialTextRoundTrip) {
  rt::Open("A:\\OUT.TXT", OpenMode::kOutput, 2);
  rt::Print(2, {"abc", 1.5f, -2});
  rt::Print(2, {"x", rt::kZone, "y"});
  rt::Print(2, {"\"q, r\"", ",", 7}, rt::kNoEnd);
  rt::Print(2, {rt::kZone, Sjis("漢字")});
  rt::PrintUsing(2, "##.##", {3.25f});
  rt::Close(2);
  EXPECT_EQ(ReadHost(dir / "OUT.TXT"),
            "abc 1.5 -2 \r\nx" + std::string(13, ' ') + "y\r\n\"q, r\", 7 " + std::string(4, ' ') +
                Sjis("漢字") + "\r\n 3.25\r\n");

  rt::Open("A:\\OUT.TXT", OpenMode::kInput, 1);
  EXPECT_EQ(rt::InputText(1), "abc 1.5 -2");
  EXPECT_EQ(rt::LineInput(1), "x             y");
  EXPECT_EQ(rt::InputText(1), "q, r");
  EXPECT_EQ(rt::InputNumber(1), 7.0);
  EXPECT_EQ(rt::InputText(1), Sjis("漢字"));
  EXPECT_FALSE(rt::Eof(1));
  EXPECT_EQ(rt::InputNumber(1), 3.25);
  EXPECT_TRUE(rt::Eof(1));
  EXPECT_EQ(ErrorOf([] { (void)rt::LineInput(1); }), 62);
  rt::Close(1);
}

TEST_F(Channels, TheEndMarkEndsTheTextButNotTheLength) {
  WriteHost(dir / "T.TXT", "first\r\n\x1asecond\r\n");
  rt::Open("T.TXT", OpenMode::kInput, 4);
  EXPECT_EQ(rt::Lof(4), 16u);
  EXPECT_EQ(rt::LineInput(4), "first");
  EXPECT_TRUE(rt::Eof(4));
  rt::Close(4);
}

// An input channel reads its file at the first read, not at the open: an
// open that only tests the file (its length) reads nothing, so a disk that
// fails afterwards is seen only by a read.  A text larger than any text file
// can be (64 MB, no end mark) is error 7, never the machine's memory used up.
TEST_F(Channels, AnInputChannelReadsItsFileOnlyWhenRead) {
  auto mem = std::make_unique<dos::MemDrive>();
  dos::MemDrive* m = mem.get();
  run->dos().Mount('C', std::move(mem));
  ASSERT_EQ(m->AddFile("\\T.TXT", "line\r\n"), dos::Error::kNone);
  rt::Open("C:T.TXT", OpenMode::kInput, 1);
  EXPECT_EQ(rt::Lof(1), 6u);
  m->SetNotReady(true);
  EXPECT_EQ(ErrorOf([] { (void)rt::LineInput(1); }), 71);  // the read is the first access
  m->SetNotReady(false);
  rt::Close(1);
  rt::Open("C:T.TXT", OpenMode::kInput, 1);
  EXPECT_EQ(rt::LineInput(1), "line");
  rt::Close(1);

  {
    std::ofstream(dir / "HUGE.TXT", std::ios::binary) << "x";
  }
  std::filesystem::resize_file(dir / "HUGE.TXT", (std::uintmax_t{64} << 20) + 70000);  // zeros, no end mark
  rt::Open("A:HUGE.TXT", OpenMode::kInput, 2);
  EXPECT_EQ(ErrorOf([] { (void)rt::LineInput(2); }), 7);
  rt::Close(2);
}

TEST_F(Channels, ItemsAndLinesOfALooseFile) {
  WriteHost(dir / "P.PAR", "Fe   3\n 1.5, 2.5\r\n  3.5   \nnext line\rlast");
  rt::Open("A:P.PAR", OpenMode::kInput, 4);
  EXPECT_EQ(rt::InputText(4), "Fe   3");
  const rt::NumberItem a = rt::InputNumberItem(4);
  EXPECT_EQ(a.value, 1.5);
  EXPECT_TRUE(a.well_formed);
  EXPECT_EQ(rt::InputNumber(4), 2.5);
  EXPECT_EQ(rt::InputNumber(4), 3.5);
  EXPECT_EQ(rt::LineInput(4), "next line");
  EXPECT_EQ(rt::LineInput(4), "last");
  EXPECT_TRUE(rt::Eof(4));
}

TEST_F(Channels, SeekOnAnInputChannelRereads) {
  WriteHost(dir / "S.TXT", "line1\r\nline2\r\nline3\r\n");
  rt::Open("S.TXT", OpenMode::kInput, 4);
  EXPECT_EQ(rt::LineInput(4), "line1");
  const std::uint64_t mark = rt::SeekPos(4);
  EXPECT_EQ(mark, 8u);
  EXPECT_EQ(rt::LineInput(4), "line2");
  rt::Seek(4, mark);
  EXPECT_EQ(rt::LineInput(4), "line2");
  rt::Seek(4, 1);
  EXPECT_EQ(rt::LineInput(4), "line1");
  rt::Seek(4, 1000);
  EXPECT_TRUE(rt::Eof(4));
}

TEST_F(Channels, AppendAddsAtTheEnd) {
  for (const char* line : {"one", "two"}) {
    rt::Open("A:\\LSQ.LST", OpenMode::kAppend, 5);
    rt::Print(5, line);
    rt::Close(5);
  }
  EXPECT_EQ(ReadHost(dir / "LSQ.LST"), "one\r\ntwo\r\n");
}

TEST_F(Channels, BinaryGetAndPutAtPositions) {
  rt::Open("A:\\X.CHI", OpenMode::kBinary, 2);
  rt::Put(2, 5, Bytes("\r\n\x1a"));  // bytes 5-7; 1-4 are holes
  rt::Put(2, Bytes("end"));          // at the position after them
  EXPECT_EQ(rt::Lof(2), 10u);
  EXPECT_TRUE(rt::Eof(2));
  std::array<std::uint8_t, 4> head{1, 1, 1, 1};
  EXPECT_EQ(rt::Get(2, 1, head), 4u);
  EXPECT_EQ(head, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(rt::SeekPos(2), 5u);
  EXPECT_FALSE(rt::Eof(2));
  std::array<std::uint8_t, 8> tail;
  tail.fill(0xFF);
  EXPECT_EQ(rt::Get(2, 8, tail), 3u);  // past the end: a short count, zeros after
  EXPECT_EQ(std::memcmp(tail.data(), "end\0\0\0\0\0", 8), 0);
  rt::Close(2);
  EXPECT_EQ(ReadHost(dir / "X.CHI"), std::string("\0\0\0\0\r\n\x1a" "end", 10));
}

TEST_F(Channels, RecordsOfAFixedLength) {
  rt::Open("A:\\R.DAT", OpenMode::kRandom, 3, 4);
  rt::PutRecord(3, 2, Bytes("ab"));
  rt::PutRecord(3, 1, Bytes("wxyz"));
  EXPECT_EQ(ErrorOf([] { rt::PutRecord(3, 1, Bytes("12345")); }), 50);
  EXPECT_EQ(ErrorOf([] { rt::PutRecord(3, 0, Bytes("1")); }), 63);
  std::array<std::uint8_t, 4> r{};
  EXPECT_EQ(rt::GetRecord(3, 2, r), 4u);
  EXPECT_EQ(std::memcmp(r.data(), "ab\0\0", 4), 0);
  rt::Close(3);
  EXPECT_EQ(ReadHost(dir / "R.DAT"), std::string("wxyzab\0\0", 8));
}

TEST_F(Channels, TheScreenDeviceWritesToTheConsole) {
  const int n = rt::FreeFile();
  EXPECT_EQ(n, 1);
  rt::Open("SCRN:", OpenMode::kOutput, n);
  EXPECT_EQ(rt::FreeFile(), 2);
  rt::Print(n, {"Rss", rt::kZone, 1.5f});
  rt::Print(n, "next");
  rt::Close(n);
  EXPECT_EQ(Row(1), "Rss" + std::string(11, ' ') + " 1.5");
  EXPECT_EQ(Row(2), "next");
  EXPECT_EQ(ErrorOf([] { rt::Open("SCRN:", OpenMode::kInput, 1); }), 54);
}

class Printer : public RunTest {
 protected:
  void SetUp() override {
    rt::HeadlessSetup s;
    s.printer = (dir / "printer.out").string();
    Start({}, s);
  }
};

TEST_F(Printer, LofOfADeviceFlushesAndGivesZero) {
  rt::Open("PRN", OpenMode::kOutput, 5);
  rt::Print(5, "listing line");
  EXPECT_EQ(rt::Lof(5), 0u);
  EXPECT_EQ(ReadHost(dir / "printer.out"), "listing line\r\n");
  rt::Close(5);
}

TEST_F(Printer, ThePlaceholderChannelReachesTheDeviceAfterTheForceDuplicate) {
  rt::Open("A:\\QEVTEMP$.$$$", OpenMode::kOutput, 3);
  const int dev = rt::FreeFile();
  rt::Open("A:\\PRNPORT", OpenMode::kOutput, dev);
  rt::ForceDup(3, dev);
  rt::Close(dev);
  rt::Print(3, "\x1b@report", rt::kNoEnd);
  EXPECT_EQ(rt::Lof(3), 0u);
  rt::Close(3);
  EXPECT_EQ(ReadHost(dir / "printer.out"), "\x1b@report");
  EXPECT_EQ(ReadHost(dir / "QEVTEMP$.$$$"), "");
}

TEST_F(Channels, ErrorsCarryTheDosNumbersAndThePlace) {
  WriteHost(dir / "IN.TXT", "x\r\n");
  rt::Open("IN.TXT", OpenMode::kInput, 1);
  rt::Open("OUT.TXT", OpenMode::kOutput, 2);
  std::array<std::uint8_t, 2> buf{};
  struct Case {
    const char* what;
    std::function<void()> f;
    int code;
  } cases[] = {
      {"missing input file", [] { rt::Open("NONE.TXT", OpenMode::kInput, 3); }, 53},
      {"missing directory", [] { rt::Open("\\NODIR\\X.TXT", OpenMode::kOutput, 3); }, 76},
      {"bad name", [] { rt::Open("A:\\BAD|NAME", OpenMode::kOutput, 3); }, 64},
      {"escape from the drive", [] { rt::Open("A:/etc/passwd", OpenMode::kInput, 3); }, 64},
      {"unmapped drive", [] { rt::Open("Q:\\X.TXT", OpenMode::kOutput, 3); }, 68},
      {"already open", [] { rt::Open("IN.TXT", OpenMode::kOutput, 3); }, 55},
      {"channel in use", [] { rt::Open("Y.TXT", OpenMode::kOutput, 1); }, 55},
      {"channel 0", [] { rt::Open("Y.TXT", OpenMode::kOutput, 0); }, 52},
      {"channel 16", [] { rt::Print(16, "x"); }, 52},
      {"closed channel", [] { rt::Print(3, "x"); }, 52},
      {"print on input", [] { rt::Print(1, "x"); }, 54},
      {"input on output", [] { (void)rt::LineInput(2); }, 54},
      {"get on text", [&] { (void)rt::Get(1, 1, buf); }, 54},
      {"eof on output", [] { (void)rt::Eof(2); }, 54},
      {"seek to 0", [] { rt::Seek(2, 0); }, 63},
      {"past the end", [] { (void)rt::LineInput(1), (void)rt::LineInput(1); }, 62},
  };
  rt::Place here("OPNFILE");
  for (const Case& c : cases) {
    try {
      c.f();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.code(), c.code) << c.what;
      EXPECT_EQ(e.where(), "OPNFILE") << c.what;
    }
  }
  EXPECT_FALSE(rt::IsOpen(3));
  rt::Close(3);  // closing what is not open does nothing
  rt::CloseAll();
  EXPECT_FALSE(rt::IsOpen(1));
  EXPECT_FALSE(rt::IsOpen(2));
}

TEST_F(Channels, FifteenChannelsAtMost) {
  for (int n = 1; n <= rt::kMaxChannel; ++n) rt::Open("F" + std::to_string(n) + ".TXT", OpenMode::kOutput, n);
  EXPECT_EQ(ErrorOf([] { (void)rt::FreeFile(); }), 67);
  rt::Close(7);
  EXPECT_EQ(rt::FreeFile(), 7);
  rt::CloseAll();
}

TEST_F(Channels, AFullOrWriteProtectedDiskFailsAtTheStatement) {
  auto mem = std::make_unique<dos::MemDrive>(8);
  dos::MemDrive& m = *mem;
  run->dos().Mount('C', std::move(mem));
  rt::Open("C:\\FULL.TXT", OpenMode::kOutput, 2);
  rt::Print(2, "1234", rt::kNoEnd);
  EXPECT_EQ(ErrorOf([] { rt::Print(2, "56789"); }), 61);  // past the capacity
  rt::Print(2, "56", rt::kNoEnd);                        // what fits still goes
  rt::Close(2);
  EXPECT_EQ(m.Contents("\\FULL.TXT"), "123456");
  m.SetWriteProtected(true);
  EXPECT_EQ(ErrorOf([] { rt::Open("C:\\NEW.TXT", OpenMode::kOutput, 2); }), 70);
  m.SetNotReady(true);
  EXPECT_EQ(ErrorOf([] { rt::Open("C:\\FULL.TXT", OpenMode::kInput, 2); }), 71);
  EXPECT_FALSE(rt::IsOpen(2));
}

TEST_F(Channels, BadBytesInFilesComeThroughWhole) {
  std::string junk("a\0b\x81\r\n", 6);  // NUL and a lead byte before the line end
  std::string longline(100000, 'x');
  WriteHost(dir / "J.TXT", junk + longline + "\r\n" + "\xff\xfe,\x82\r\n");
  rt::Open("J.TXT", OpenMode::kInput, 1);
  EXPECT_EQ(rt::LineInput(1), std::string("a\0b\x81", 4));
  EXPECT_EQ(rt::LineInput(1), longline);
  EXPECT_EQ(rt::InputText(1), "\xff\xfe");
  EXPECT_EQ(rt::InputText(1), "\x82");
  rt::Close(1);
  rt::Print(std::string("a\0b\x81", 4));  // and on the screen: no harm
  rt::Print(longline);
}

TEST_F(Channels, DateAndTimeOfTheDosClock) {
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 4;
  tm.tm_mday = 1;
  tm.tm_hour = 13;
  tm.tm_min = 45;
  tm.tm_sec = 7;
  tm.tm_isdst = -1;
  const auto t = std::chrono::system_clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(400);
  run->dos().SetClock([t] { return t; });
  EXPECT_EQ(rt::Date(), "2024-05-01");
  EXPECT_EQ(rt::Time(), "13:45:07");
}

}  // namespace
