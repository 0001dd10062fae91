// Devices as files: the printer driver's PRNPORT, PRN, SCRN:, and the
// printer placeholder whose handle is forced onto the printer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "dos_test_util.h"

namespace {

using dos::Error;
using dos::Existence;
using dos::OpenMode;
using dostest::ReadFile;
using dostest::TempDir;
namespace fs = std::filesystem;

class Devices : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(tmp_ / "a");
    dos_ = dostest::DosOn('A', tmp_ / "a");
  }
  TempDir tmp_;
  std::unique_ptr<dos::Dos> dos_;
};

TEST_F(Devices, WithoutAPrinterPrnportIsAnOrdinaryFile) {
  EXPECT_FALSE(dos_->HasPrinterDevice());
  EXPECT_EQ(*dos_->Exists("A:\\PRNPORT"), Existence::kNotFound);  // the driver looks missing
  auto f = dos_->Open("A:\\PRNPORT", OpenMode::kOutput);
  ASSERT_TRUE(f.ok());
  EXPECT_FALSE(f->is_device());
  EXPECT_EQ(f->Write("page"), Error::kNone);
  EXPECT_EQ(f->Close(), Error::kNone);
  EXPECT_EQ(ReadFile(tmp_ / "a" / "PRNPORT"), "page");
}

TEST_F(Devices, AConfiguredPrinterFileIsAppendedToThroughPrnportAndPrn) {
  const fs::path out = tmp_ / "printer.out";
  dos_->SetPrinter(out.string());
  for (const char* name : {"A:\\PRNPORT", "A:\\ANY\\DIR\\prnport", "PRN", "PRN:", "A:PRN.LST"})
    EXPECT_EQ(*dos_->Exists(name), Existence::kDevice) << name;
  for (const char* text : {"first ", "second"}) {
    auto f = dos_->Open("A:\\PRNPORT", OpenMode::kOutput);  // output to a device never empties it
    ASSERT_TRUE(f.ok());
    EXPECT_TRUE(f->is_device());
    EXPECT_EQ(f->Write(text), Error::kNone);
  }
  auto prn = dos_->Open("PRN", OpenMode::kOutput);
  ASSERT_TRUE(prn.ok());
  EXPECT_EQ(prn->Write(" listing"), Error::kNone);
  EXPECT_EQ(prn->Close(), Error::kNone);
  EXPECT_EQ(ReadFile(out), "first second listing");
  EXPECT_EQ(dos_->Open("A:\\PRNPORT", OpenMode::kInput).error(), Error::kBadFileMode);
  EXPECT_FALSE(fs::exists(tmp_ / "a" / "PRNPORT"));
}

TEST_F(Devices, ThePlaceholderHandleIsForcedOntoThePrinter) {
  const fs::path out = tmp_ / "printer.out";
  dos_->SetPrinter(out.string());
  auto channel3 = dos_->Open("A:\\QEVTEMP$.$$$", OpenMode::kOutput);
  auto device = dos_->Open("A:\\PRNPORT", OpenMode::kOutput);
  ASSERT_TRUE(channel3.ok() && device.ok());
  ASSERT_EQ(dos_->ForceDup(*channel3, *device), Error::kNone);
  EXPECT_EQ(device->Close(), Error::kNone);  // the device's own handle goes ...
  EXPECT_EQ(dos_->OpenCount(), 1);
  EXPECT_TRUE(channel3->is_device());         // ... and channel 3 still reaches it
  EXPECT_EQ(channel3->Write("\x1b@report"), Error::kNone);
  EXPECT_EQ(*channel3->Length(), 0u);  // what the printer flush asks for
  EXPECT_EQ(ReadFile(out), "\x1b@report");
  EXPECT_EQ(ReadFile(tmp_ / "a" / "QEVTEMP$.$$$"), "");  // the placeholder stays empty
  EXPECT_EQ(channel3->Close(), Error::kNone);
  EXPECT_EQ(dos_->Delete("A:\\QEVTEMP$.$$$"), Error::kNone);
  dos::File none;
  EXPECT_EQ(dos_->ForceDup(none, *channel3), Error::kBadFileNumber);
}

TEST_F(Devices, APrinterCommandGetsTheWholeStreamOncePerOpen) {
  const fs::path out = tmp_ / "cmd.out";
  dos_->SetPrinter("|cat >> '" + out.string() + "'");
  {
    auto idle = dos_->Open("PRN", OpenMode::kOutput);  // nothing printed: no command run
    ASSERT_TRUE(idle.ok());
    EXPECT_EQ(idle->Close(), Error::kNone);
  }
  EXPECT_FALSE(fs::exists(out));
  auto f = dos_->Open("A:\\PRNPORT", OpenMode::kOutput);
  ASSERT_TRUE(f.ok());
  std::string big(300000, 'x');
  EXPECT_EQ(f->Write("\x1b\x40"), Error::kNone);
  EXPECT_EQ(f->Write(big), Error::kNone);
  EXPECT_EQ(f->Close(), Error::kNone);  // waits for the command
  EXPECT_EQ(ReadFile(out), "\x1b\x40" + big);
}

TEST_F(Devices, AFailingPrinterCommandIsADeviceErrorNotACrash) {
  dos_->SetPrinter("|cat >/dev/null; exit 3");
  auto f = dos_->Open("PRN", OpenMode::kOutput);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f->Write("text"), Error::kNone);
  EXPECT_EQ(f->Close(), Error::kDeviceIo);
  // A command that reads nothing and goes away: writes fail, no SIGPIPE.
  dos_->SetPrinter("|exit 0");
  auto g = dos_->Open("PRN", OpenMode::kOutput);
  ASSERT_TRUE(g.ok());
  const std::string chunk(65536, 'y');
  Error e = Error::kNone;
  for (int i = 0; i < 200 && e == Error::kNone; ++i) e = g->Write(chunk);
  EXPECT_EQ(e, Error::kDeviceIo);
}

TEST_F(Devices, AMissingPrinterFileDirectoryMakesTheDeviceUnavailable) {
  dos_->SetPrinter((tmp_ / "no" / "such" / "dir" / "out").string());
  EXPECT_EQ(dos_->Open("A:\\PRNPORT", OpenMode::kOutput).error(), Error::kDeviceUnavailable);
}

// What is wrong with a printer file is known before any printout: a folder
// on its way missing (or a file), a folder, no right to write it (a folder
// or file that may not be written; a read-only disk below).  A printer file
// that can be opened is created; a command is not started.
TEST_F(Devices, APrinterFileThatCannotBeOpenedSaysWhy) {
  fs::create_directory(tmp_ / "dir");
  dostest::WriteFile(tmp_ / "plain", "x");
  const struct {
    std::string destination;
    Error want;
  } cases[] = {
      {"", Error::kNone},
      {"|touch '" + (tmp_ / "started").string() + "'", Error::kNone},
      {(tmp_ / "new.out").string(), Error::kNone},
      {(tmp_ / "no" / "such" / "new.out").string(), Error::kPathNotFound},
      {(tmp_ / "plain" / "new.out").string(), Error::kPathNotFound},
      {(tmp_ / "dir").string(), Error::kPathFileAccess},
  };
  for (const auto& c : cases) {
    dos_->SetPrinter(c.destination);
    EXPECT_EQ(dos_->CheckPrinter(), c.want) << c.destination;
  }
  EXPECT_TRUE(fs::exists(tmp_ / "new.out"));
  EXPECT_FALSE(fs::exists(tmp_ / "started"));

  // No right to write (as an unprivileged user when running as root).
  dostest::WriteFile(tmp_ / "ro" / "old.out", "old");
  ::chmod((tmp_ / "ro" / "old.out").c_str(), 0444);
  ::chmod((tmp_ / "ro").c_str(), 0555);
  ::chmod(tmp_.path().c_str(), 0755);
  EXPECT_EQ(dostest::WithPermissionsEnforced([&] {
              std::string msg;
              for (const char* name : {"new.out", "old.out"}) {
                dos_->SetPrinter((tmp_ / "ro" / name).string());
                if (dos_->CheckPrinter() != Error::kPermissionDenied)
                  msg += std::string(name) + ": " + std::to_string(dos::Code(dos_->CheckPrinter())) + "; ";
              }
              return msg;
            }),
            "");
}

TEST_F(Devices, APrinterFileOnAReadOnlyDiskMayNotBeWritten) {
  fs::create_directory(tmp_ / "mnt");
  auto r = dostest::InPrivateMount(tmp_ / "mnt", 64 * 1024, [&](const fs::path& m) -> std::string {
    if (!dostest::RemountReadOnly(m)) return "cannot remount read-only";
    dos_->SetPrinter((m / "new.out").string());
    const Error e = dos_->CheckPrinter();
    return e == Error::kPermissionDenied ? "" : "read-only disk: " + std::to_string(dos::Code(e));
  });
  if (!r) GTEST_SKIP() << "no private mount namespace here: the read-only disk case is not run";
  EXPECT_EQ(*r, "");
}

// A printer switched off for the run: PRNPORT is an ordinary file again and
// PRN is spooled, while a program started in place is still handed the
// configured destination; a destination set anew is a printer again.
TEST_F(Devices, APrinterSwitchedOffLeavesTheRunWithoutTheDriver) {
  const fs::path out = tmp_ / "no" / "printer.out";
  dos_->SetPrinter(out.string());
  dos_->DisablePrinter();
  EXPECT_FALSE(dos_->HasPrinterDevice());
  EXPECT_EQ(*dos_->Exists("A:\\PRNPORT"), Existence::kNotFound);
  {
    auto f = dos_->Open("PRN", OpenMode::kOutput);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f->Write("spooled"), Error::kNone);
  }
  EXPECT_EQ(ReadFile(tmp_ / "a" / "PRNSPOOL.TXT"), "spooled");
  const auto env = dos_->ExportedEnvironment();
  EXPECT_NE(std::find(env.begin(), env.end(), "QEV_PRINTER=" + out.string()), env.end());
  dos_->SetPrinter((tmp_ / "printer.out").string());
  EXPECT_TRUE(dos_->HasPrinterDevice());
}

TEST_F(Devices, PrnWithoutAPrinterIsSpooledInTheTemporaryDirectory) {
  {
    auto f = dos_->Open("PRN", OpenMode::kOutput);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f->Write("root "), Error::kNone);
  }
  EXPECT_EQ(ReadFile(tmp_ / "a" / "PRNSPOOL.TXT"), "root ");
  fs::create_directory(tmp_ / "a" / "TMP");
  dos_->SetEnv("TMP", "a:\\tmp");
  for (int i = 0; i < 2; ++i) {
    auto f = dos_->Open("PRN", OpenMode::kOutput);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f->Write("tmp "), Error::kNone);
  }
  EXPECT_EQ(ReadFile(tmp_ / "a" / "TMP" / "PRNSPOOL.TXT"), "tmp tmp ");
  // A temporary directory that does not exist falls back to the root.
  dos_->SetEnv("TMP", "A:\\NONE");
  {
    auto f = dos_->Open("PRN", OpenMode::kOutput);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f->Write("again"), Error::kNone);
  }
  EXPECT_EQ(ReadFile(tmp_ / "a" / "PRNSPOOL.TXT"), "root again");
}

class Sink : public dos::ScreenSink {
 public:
  void WriteScreen(std::string_view bytes) override { text += bytes; }
  std::string text;
};

TEST_F(Devices, ScrnWritesGoToTheInstalledSink) {
  Sink sink;
  dos_->SetScreenSink(&sink);
  EXPECT_EQ(*dos_->Exists("SCRN:"), Existence::kDevice);
  auto f = dos_->Open("scrn:", OpenMode::kOutput);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f->Write("%%% Error 271\r\n"), Error::kNone);
  EXPECT_EQ(sink.text, "%%% Error 271\r\n");
  std::uint8_t buf[4];
  EXPECT_EQ(f->Read(buf).error(), Error::kBadFileMode);
  // "SCRN" without the colon is an ordinary name.
  EXPECT_EQ(*dos_->Exists("SCRN"), Existence::kNotFound);
}

}  // namespace
