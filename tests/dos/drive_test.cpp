// Host-directory drives: containment (no name leaves the drive), the lookup
// of DOS names among host names, and what is never taken for a data file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "dos_test_util.h"

namespace {

using dos::Error;
using dos::Existence;
using dos::OpenMode;
using dostest::ReadAll;
using dostest::TempDir;
using dostest::WriteFile;
namespace fs = std::filesystem;

class Containment : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = tmp_ / "drive";
    WriteFile(root_ / "SUB" / "IN.TXT", "in");
    WriteFile(tmp_ / "outside" / "SECRET.TXT", "secret");
    fs::create_directory_symlink("../outside", root_ / "OUT");
    fs::create_symlink("../outside/SECRET.TXT", root_ / "LEAK.TXT");
    fs::create_directory_symlink("/etc", root_ / "ABS");
    fs::create_symlink("nowhere", root_ / "DANGLE");
    fs::create_symlink("SUB/IN.TXT", root_ / "INLINK.TXT");
    fs::create_directory_symlink("..", root_ / "SUB" / "UP");
    dos_ = dostest::DosOn('C', root_);
  }

  TempDir tmp_;
  fs::path root_;
  std::unique_ptr<dos::Dos> dos_;
};

TEST_F(Containment, EscapeAttemptsAreRefused) {
  struct Case {
    const char* name;
    Error error;          // kNone: opens, and reads "in"
  };
  const Case cases[] = {
      {"C:\\..\\OUTSIDE\\SECRET.TXT", Error::kPathNotFound},  // ".." stops at the root
      {"C:..\\..\\..\\SUB\\IN.TXT", Error::kNone},            // so this is C:\SUB\IN.TXT
      {"C:\\SUB\\..\\..\\..\\IN.TXT", Error::kFileNotFound},  // and this C:\IN.TXT
      {"C:\\SUB\\UP\\SUB\\IN.TXT", Error::kNone},             // a link that stays inside
      {"C:\\INLINK.TXT", Error::kNone},
      {"/etc/passwd", Error::kBadFileName},
      {"C:/etc/passwd", Error::kBadFileName},
      {"C:\\SUB/../../outside", Error::kBadFileName},
      {"C:\\OUT\\SECRET.TXT", Error::kPathFileAccess},        // directory link to outside
      {"C:\\LEAK.TXT", Error::kPathFileAccess},               // file link to outside
      {"C:\\ABS\\PASSWD", Error::kPathFileAccess},            // link to a host-absolute path
      {"C:\\DANGLE", Error::kPathFileAccess},                 // link to nowhere
      {"C:\\...\\SECRET.TXT", Error::kBadFileName},
      {"C:\\\\SECRET.TXT", Error::kBadFileName},
  };
  for (const auto& c : cases) {
    auto f = dos_->Open(c.name, OpenMode::kInput);
    if (c.error == Error::kNone) {
      ASSERT_TRUE(f.ok()) << c.name << ": " << dos::Code(f.error());
      EXPECT_EQ(ReadAll(*f), "in") << c.name;
    } else {
      EXPECT_EQ(f.error(), c.error) << c.name;
    }
  }
}

TEST_F(Containment, NothingOutsideIsWrittenCreatedOrDeleted) {
  EXPECT_EQ(dos_->Open("C:\\LEAK.TXT", OpenMode::kOutput).error(), Error::kPathFileAccess);
  EXPECT_EQ(dos_->Open("C:\\LEAK.TXT", OpenMode::kAppend).error(), Error::kPathFileAccess);
  EXPECT_EQ(dos_->Open("C:\\OUT\\NEW.TXT", OpenMode::kBinary).error(), Error::kPathFileAccess);
  EXPECT_EQ(dos_->Open("C:\\DANGLE", OpenMode::kOutput).error(), Error::kPathFileAccess);
  EXPECT_EQ(dos_->Delete("C:\\LEAK.TXT"), Error::kPathFileAccess);
  EXPECT_EQ(dos_->Delete("C:\\OUT\\SECRET.TXT"), Error::kPathFileAccess);
  EXPECT_EQ(dos_->Rename("C:\\SUB\\IN.TXT", "C:\\OUT\\IN.TXT"), Error::kPathFileAccess);
  EXPECT_EQ(dostest::ReadFile(tmp_ / "outside" / "SECRET.TXT"), "secret");
  EXPECT_FALSE(fs::exists(tmp_ / "outside" / "NEW.TXT"));
  EXPECT_FALSE(fs::exists(tmp_ / "outside" / "IN.TXT"));
  EXPECT_FALSE(fs::exists(tmp_ / "nowhere"));
  EXPECT_TRUE(fs::exists(root_ / "SUB" / "IN.TXT"));
}

TEST_F(Containment, ListingShowsOnlyWhatCanBeReached) {
  auto l = dos_->List("C:\\*.*");
  ASSERT_TRUE(l.ok());
  std::vector<std::string> names;
  for (const auto& e : l->entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"INLINK.TXT", "SUB"}));
}

TEST(HostDrive, NamesAreFoundWhateverTheirCase) {
  TempDir tmp;
  WriteFile(tmp / "Data.Chi", "mixed");
  WriteFile(tmp / "sub" / "feff0001.dat", "feff");
  auto d = dostest::DosOn('B', tmp.path());
  auto f = d->Open("b:\\DATA.CHI", OpenMode::kInput);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(ReadAll(*f), "mixed");
  auto g = d->Open("B:\\SUB\\FEFF0001.DAT", OpenMode::kInput);
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(ReadAll(*g), "feff");
  ASSERT_EQ(f->Close(), Error::kNone);
  // Writing through the DOS name rewrites the host file that has it.
  auto w = d->Open("B:data.chi", OpenMode::kOutput);
  ASSERT_TRUE(w.ok());
  EXPECT_EQ(w->Write("new"), Error::kNone);
  EXPECT_EQ(w->Close(), Error::kNone);
  EXPECT_EQ(dostest::ReadFile(tmp / "Data.Chi"), "new");
  EXPECT_FALSE(fs::exists(tmp / "DATA.CHI"));
}

TEST(HostDrive, LongHostNamesOpenUnderTheirAlias) {
  TempDir tmp;
  WriteFile(tmp / "Sample data.xas", "spectrum");
  auto d = dostest::DosOn('B', tmp.path());
  auto l = d->List("B:*.XAS");
  ASSERT_TRUE(l.ok());
  ASSERT_EQ(l->entries.size(), 1u);
  EXPECT_EQ(l->entries[0].name, "SAMPLE~1.XAS");
  EXPECT_EQ(l->entries[0].size, 8u);
  auto f = d->Open("B:SAMPLE~1.XAS", OpenMode::kInput);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(ReadAll(*f), "spectrum");
  // The long name itself, as DOS cuts it, is another (missing) file.
  EXPECT_EQ(d->Open("B:Sample_data.xas", OpenMode::kInput).error(), Error::kFileNotFound);
}

TEST(HostDrive, JapaneseNamesAreShiftJisInsideAndUtf8Outside) {
  TempDir tmp;
  WriteFile(tmp / "\xe8\xa9\xa6\xe6\x96\x99.chi", "shiryo");  // 試料.chi
  auto d = dostest::DosOn('B', tmp.path());
  auto f = d->Open("B:\x8e\x8e\x97\xbf.CHI", OpenMode::kInput);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(ReadAll(*f), "shiryo");
  // 表 (955Ch) has a backslash as its trail byte; the new file is named in UTF-8.
  auto g = d->Open("B:\x95\x5c.chi", OpenMode::kOutput);
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g->Close(), Error::kNone);
  EXPECT_TRUE(fs::exists(tmp / "\xe8\xa1\xa8.CHI"));
  // A Shift-JIS code with no character behind it is no file name.
  EXPECT_EQ(d->Open("B:\xeb\x9f.CHI", OpenMode::kOutput).error(), Error::kBadFileName);
}

TEST(HostDrive, NewFilesAreCreatedInUpperCase) {
  TempDir tmp;
  auto d = dostest::DosOn('B', tmp.path());
  auto f = d->Open("B:new.chi", OpenMode::kBinary);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f->Close(), Error::kNone);
  EXPECT_TRUE(fs::exists(tmp / "NEW.CHI"));
}

TEST(HostDrive, DirectoriesAndFifosAreNeverDataFiles) {
  TempDir tmp;
  fs::create_directory(tmp / "SUB");
  ASSERT_EQ(::mkfifo((tmp / "PIPE").c_str(), 0666), 0);
  auto d = dostest::DosOn('B', tmp.path());
  for (const char* name : {"B:SUB", "B:PIPE"}) {
    EXPECT_EQ(d->Exists(name).error(), Error::kPathFileAccess) << name;
    // Neither blocks: a FIFO without a writer is refused before any open.
    EXPECT_EQ(d->Open(name, OpenMode::kInput).error(), Error::kPathFileAccess) << name;
    EXPECT_EQ(d->Open(name, OpenMode::kBinary).error(), Error::kPathFileAccess) << name;
    EXPECT_EQ(d->Open(name, OpenMode::kOutput).error(), Error::kPathFileAccess) << name;
  }
  EXPECT_EQ(d->Exists("B:.").error(), Error::kPathFileAccess);
  // A FIFO is not listed; a directory is.
  auto l = d->List("B:*.*");
  ASSERT_TRUE(l.ok());
  ASSERT_EQ(l->entries.size(), 1u);
  EXPECT_EQ(l->entries[0].name, "SUB");
  EXPECT_TRUE(l->entries[0].is_dir);
}

TEST(HostDrive, OverlayServesTablesReadOnlyUntilTheDriveHasItsOwn) {
  TempDir tmp;
  WriteFile(tmp / "shipped" / "TLSPHHS.PAR", "table");
  fs::create_directory(tmp / "a");
  dos::HostDrive::Options o;
  o.overlay_name = "PARMETER";
  o.overlay_dir = tmp / "shipped";
  auto d = dostest::DosOn('A', tmp / "a", o);
  auto f = d->Open("A:\\PARMETER\\TLSPHHS.PAR", OpenMode::kInput);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(ReadAll(*f), "table");
  ASSERT_EQ(f->Close(), Error::kNone);
  auto root = d->List("A:\\");
  ASSERT_TRUE(root.ok());
  ASSERT_EQ(root->entries.size(), 1u);
  EXPECT_EQ(root->entries[0].name, "PARMETER");
  // The shipped tables are never written.
  EXPECT_EQ(d->Open("A:\\PARMETER\\NEW.PAR", OpenMode::kOutput).error(), Error::kPermissionDenied);
  EXPECT_EQ(d->Open("A:\\PARMETER\\TLSPHHS.PAR", OpenMode::kAppend).error(), Error::kPermissionDenied);
  EXPECT_EQ(d->Delete("A:\\PARMETER\\TLSPHHS.PAR"), Error::kPermissionDenied);
  auto b = d->Open("A:\\PARMETER\\TLSPHHS.PAR", OpenMode::kBinary);
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b->Write("x"), Error::kPermissionDenied);
  EXPECT_EQ(dostest::ReadFile(tmp / "shipped" / "TLSPHHS.PAR"), "table");
  // ".." inside the overlay stops at the drive's root, not the overlay's parent.
  EXPECT_EQ(d->Exists("A:\\PARMETER\\..\\..\\SHIPPED\\TLSPHHS.PAR").error(), Error::kPathNotFound);
  // Once the drive has its own PARMETER, that one is used.
  WriteFile(tmp / "a" / "parmeter" / "TLSPHHS.PAR", "installed");
  auto g = d->Open("A:\\PARMETER\\TLSPHHS.PAR", OpenMode::kInput);
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(ReadAll(*g), "installed");
}

}  // namespace
