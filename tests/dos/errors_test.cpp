// Every file error number provoked for real on the host (where the host can
// produce the condition), and the in-memory drive's switches for the same.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <set>
#include <sys/stat.h>

#include "dos/memdrive.h"
#include "dos_test_util.h"
#include "tests/support/sanitizer.h"

namespace {

using dos::Error;
using dos::OpenMode;
using dostest::TempDir;
using dostest::WriteFile;
namespace fs = std::filesystem;

class HostErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(tmp_ / "b" / "X.CHI", "x");
    WriteFile(tmp_ / "b" / "Y.CHI", "y");
    WriteFile(tmp_ / "b" / "Z.CHI", "z");
    fs::create_directory(tmp_ / "b" / "SUB");
    dos_ = dostest::DosOn('B', tmp_ / "b");
    dos_->Mount('G', std::make_unique<dos::HostDrive>(tmp_ / "gone"));  // no such directory
    dos_->Mount('P', std::make_unique<dos::HostDrive>("/proc/self"));
  }
  TempDir tmp_;
  std::unique_ptr<dos::Dos> dos_;
};

TEST_F(HostErrors, EachConditionGivesItsNumber) {
  auto closed = dos::File();
  auto input = dos_->Open("B:X.CHI", OpenMode::kInput);
  auto output = dos_->Open("B:OUT.CHI", OpenMode::kOutput);
  ASSERT_TRUE(input.ok() && output.ok());
  std::uint8_t buf[8];
  struct Case {
    const char* what;
    Error got;
    Error want;
  };
  const Case cases[] = {
      {"operation on a closed handle", closed.Write("x"), Error::kBadFileNumber},
      {"missing file", dos_->Open("B:NONE.CHI", OpenMode::kInput).error(), Error::kFileNotFound},
      {"writing an input file", input->Write("x"), Error::kBadFileMode},
      {"reading an output file", output->Read(buf).error(), Error::kBadFileMode},
      {"screen device opened for input", dos_->Open("SCRN:", OpenMode::kInput).error(), Error::kBadFileMode},
      {"output open of an open file", dos_->Open("B:OUT.CHI", OpenMode::kOutput).error(), Error::kFileAlreadyOpen},
      {"rename onto an existing name", dos_->Rename("B:Y.CHI", "B:Z.CHI"), Error::kFileExists},
      {"NUL in a name", dos_->Open(std::string("B:X\0.CHI", 8), OpenMode::kInput).error(), Error::kBadFileName},
      {"invalid Shift-JIS", dos_->Open("B:\x81\x20.CHI", OpenMode::kInput).error(), Error::kBadFileName},
      {"over-long name", dos_->Open("B:\\" + std::string(1000, 'A'), OpenMode::kInput).error(), Error::kBadFileName},
      {"unmapped drive", dos_->Open("Q:X.CHI", OpenMode::kInput).error(), Error::kDeviceUnavailable},
      {"screen device without a sink", dos_->Open("SCRN:", OpenMode::kOutput).error(), Error::kDeviceUnavailable},
      {"drive whose directory is gone", dos_->Open("G:X.CHI", OpenMode::kInput).error(), Error::kDiskNotReady},
      {"free space of that drive", dos_->FreeBytes('G').error(), Error::kDiskNotReady},
      {"rename to another drive", dos_->Rename("B:X.CHI", "G:X.CHI"), Error::kRenameAcrossDisks},
      {"a directory opened as a file", dos_->Open("B:SUB", OpenMode::kInput).error(), Error::kPathFileAccess},
      {"missing directory", dos_->Open("B:\\NODIR\\X.CHI", OpenMode::kOutput).error(), Error::kPathNotFound},
      {"a file used as a directory", dos_->Open("B:\\X.CHI\\Y", OpenMode::kInput).error(), Error::kPathNotFound},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what << ": got " << dos::Code(c.got);
}

TEST_F(HostErrors, AnUnreadableHostFileIsAMediaError) {
  // /proc/self/mem is a regular file whose first page cannot be read: EIO.
  auto f = dos_->Open("P:MEM", OpenMode::kInput);
  ASSERT_TRUE(f.ok()) << dos::Code(f.error());
  std::uint8_t buf[16];
  EXPECT_EQ(f->Read(buf).error(), Error::kDiskMedia);
}

TEST_F(HostErrors, TheHostsOwnFileLimitIsTooManyFiles) {
  SKIP_UNDER_SANITIZER("the lowered descriptor limit (8) leaves the sanitizers' runtime too few descriptors");
  auto open_until_refused = [this] {
    struct rlimit rl {8, 8};
    ::setrlimit(RLIMIT_NOFILE, &rl);
    std::vector<dos::File> keep;
    Error last = Error::kNone;
    for (int i = 0; i < 12 && last == Error::kNone; ++i) {
      auto f = dos_->Open("B:X.CHI", OpenMode::kInput);
      if (f) keep.push_back(std::move(*f));
      else last = f.error();
    }
    std::_Exit(last == Error::kTooManyFiles ? 0 : 1);
  };
  EXPECT_EXIT(open_until_refused(),
      ::testing::ExitedWithCode(0), "");
}

TEST_F(HostErrors, AReadOnlyDirectoryIsWriteProtected) {
  auto check = [](dos::Dos& d) -> std::string {
    std::string msg;
    auto expect = [&](const char* what, Error got, Error want) {
      if (got != want) msg += std::string(what) + ": got " + std::to_string(dos::Code(got)) + "; ";
    };
    expect("create", d.Open("R:NEW.CHI", OpenMode::kOutput).error(), Error::kPermissionDenied);
    expect("create binary", d.Open("R:NEW.CHI", OpenMode::kBinary).error(), Error::kPermissionDenied);
    expect("delete", d.Delete("R:OLD.CHI"), Error::kPermissionDenied);
    expect("rename", d.Rename("R:OLD.CHI", "R:NEW.CHI"), Error::kPermissionDenied);
    // The data already there is still read, also through a binary open.
    auto b = d.Open("R:OLD.CHI", OpenMode::kBinary);
    if (!b) msg += "binary open of old file failed; ";
    else if (dostest::ReadAll(*b) != "old") msg += "old file unreadable; ";
    return msg;
  };
  // Permissions first (as an unprivileged user when running as root) ...
  WriteFile(tmp_ / "ro" / "OLD.CHI", "old");
  ::chmod((tmp_ / "ro").c_str(), 0555);
  ::chmod(tmp_.path().c_str(), 0755);
  dos_->Mount('R', std::make_unique<dos::HostDrive>(tmp_ / "ro"));
  EXPECT_EQ(dostest::WithPermissionsEnforced([&] { return check(*dos_); }), "");
  // ... then a read-only file system.
  fs::create_directory(tmp_ / "mnt");
  auto r = dostest::InPrivateMount(tmp_ / "mnt", 64 * 1024, [&](const fs::path& m) -> std::string {
    WriteFile(m / "OLD.CHI", "old");
    if (!dostest::RemountReadOnly(m)) return "cannot remount read-only";
    dos::Dos d;
    d.Mount('R', std::make_unique<dos::HostDrive>(m));
    return check(d);
  });
  if (!r) GTEST_SKIP() << "no private mount namespace here: the read-only file system case is not run";
  EXPECT_EQ(*r, "");
}

TEST_F(HostErrors, AFullDiskIsDiskFullAndFreeSpaceShowsIt) {
  fs::create_directory(tmp_ / "mnt");
  auto r = dostest::InPrivateMount(tmp_ / "mnt", 64 * 1024, [](const fs::path& m) -> std::string {
    dos::Dos d;
    d.Mount('F', std::make_unique<dos::HostDrive>(m));
    auto free = d.FreeBytes('F');
    if (!free || *free == 0 || *free > 64 * 1024) return "free space of a fresh 64 KiB disk: wrong";
    auto f = d.Open("F:BIG.DAT", dos::OpenMode::kBinary);
    if (!f) return "cannot create";
    const std::string chunk(4096, 'x');
    Error e = Error::kNone;
    for (int i = 0; i < 64 && e == Error::kNone; ++i) e = f->Write(chunk);
    if (e != Error::kDiskFull) return "writing past the end of the disk gave " + std::to_string(dos::Code(e));
    auto after = d.FreeBytes('F');
    if (!after || *after != 0) return "free space after filling is not 0";
    return "";
  });
  if (!r) GTEST_SKIP() << "no private mount namespace here; the in-memory drive covers a full disk";
  EXPECT_EQ(*r, "");
}

TEST(MemDriveErrors, SwitchesGiveTheConditionsOfARealDisk) {
  dos::Dos d;
  auto m = std::make_unique<dos::MemDrive>(10);
  auto* mem = m.get();
  ASSERT_EQ(mem->AddFile("\\OLD.CHI", "1234"), Error::kNone);
  d.Mount('M', std::move(m));
  EXPECT_EQ(*d.FreeBytes('M'), 6u);
  auto f = d.Open("M:NEW.CHI", OpenMode::kBinary);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f->Write("123456"), Error::kNone);
  EXPECT_EQ(f->Write("7"), Error::kDiskFull);
  EXPECT_EQ(*mem->Contents("\\NEW.CHI"), "123456");  // nothing half-written
  ASSERT_EQ(f->Close(), Error::kNone);
  mem->SetWriteProtected(true);
  EXPECT_EQ(d.Open("M:X", OpenMode::kOutput).error(), Error::kPermissionDenied);
  EXPECT_EQ(d.Delete("M:OLD.CHI"), Error::kPermissionDenied);
  EXPECT_TRUE(d.Open("M:OLD.CHI", OpenMode::kInput).ok());
  mem->SetWriteProtected(false);
  mem->SetNotReady(true);
  EXPECT_EQ(d.Open("M:OLD.CHI", OpenMode::kInput).error(), Error::kDiskNotReady);
  EXPECT_EQ(d.Exists("M:OLD.CHI").error(), Error::kDiskNotReady);
  EXPECT_EQ(d.FreeBytes('M').error(), Error::kDiskNotReady);
}

}  // namespace

namespace {

// Arbitrary bytes as names never crash a service and only ever give an
// error a caller can act on.
TEST(BadInput, RandomNamesGiveErrorsNeverACrash) {
  TempDir tmp;
  WriteFile(tmp / "X.CHI", "x");
  fs::create_directory(tmp / "SUB");
  auto d = dostest::DosOn('B', tmp.path());
  auto m = std::make_unique<dos::MemDrive>();
  (void)m->AddFile("\\M\\Y.CHI", "y");
  d->Mount('M', std::move(m));
  const std::string alphabet = std::string("ABxy.*?\\:/ ~$\x81\x95\x5c\xe0\xfc\xfd\x80\xa0\xb1", 23) + std::string(1, '\0');
  const std::set<Error> allowed = {Error::kFileNotFound, Error::kBadFileName, Error::kDeviceUnavailable,
                                   Error::kPathFileAccess, Error::kPathNotFound, Error::kBadFileMode};
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 20000; ++i) {
    std::string name;
    const int len = static_cast<int>(next() >> 27);  // 0..31
    for (int k = 0; k < len; ++k) name += alphabet[(next() >> 16) % alphabet.size()];
    if (next() & 1) name = std::string(1, "BMQ"[(next() >> 8) % 3]) + ":" + name;
    auto e = d->Exists(name);
    if (!e) {
      EXPECT_TRUE(allowed.count(e.error())) << dos::Code(e.error());
    }
    auto f = d->Open(name, OpenMode::kInput);
    if (!f) {
      EXPECT_TRUE(allowed.count(f.error())) << dos::Code(f.error());
    }
    auto l = d->List(name);
    if (!l) {
      EXPECT_TRUE(allowed.count(l.error())) << dos::Code(l.error());
    }
    EXPECT_EQ(d->OpenCount(), 0);
  }
  EXPECT_EQ(dostest::ReadFile(tmp / "X.CHI"), "x");
}

}  // namespace
