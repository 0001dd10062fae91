// Files: the open kinds, positions and lengths, listings, free space, current
// directories, delete and rename, handles.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <iterator>

#include "dos/memdrive.h"
#include "dos_test_util.h"

namespace {

using dos::Error;
using dos::OpenMode;
using dostest::ReadAll;
using dostest::ReadFile;
using dostest::TempDir;
using dostest::WriteFile;
namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  void SetUp() override { dos_ = dostest::DosOn('B', tmp_.path()); }
  TempDir tmp_;
  std::unique_ptr<dos::Dos> dos_;
};

TEST_F(Files, InputIsReadOnlyAndNeverCreated) {
  EXPECT_EQ(dos_->Open("B:MISSING.CHI", OpenMode::kInput).error(), Error::kFileNotFound);
  EXPECT_FALSE(fs::exists(tmp_ / "MISSING.CHI"));
  WriteFile(tmp_ / "X.CHI", "abc");
  ::chmod((tmp_ / "X.CHI").c_str(), 0444);
  auto f = dos_->Open("B:X.CHI", OpenMode::kInput);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f->Write("z"), Error::kBadFileMode);
  EXPECT_EQ(ReadAll(*f), "abc");
  EXPECT_EQ(ReadFile(tmp_ / "X.CHI"), "abc");
}

TEST_F(Files, OutputEmptiesAppendExtendsBinaryKeeps) {
  WriteFile(tmp_ / "F.TXT", "0123456789");
  {
    auto b = dos_->Open("B:F.TXT", OpenMode::kBinary);
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b->Seek(4), Error::kNone);
    EXPECT_EQ(b->Write("ab"), Error::kNone);
    EXPECT_EQ(*b->Tell(), 6u);
    EXPECT_EQ(*b->Length(), 10u);
    std::uint8_t buf[2];
    ASSERT_EQ(*b->Read(buf), 2u);
    EXPECT_EQ(buf[0], '6');
  }
  EXPECT_EQ(ReadFile(tmp_ / "F.TXT"), "0123ab6789");
  {
    auto a = dos_->Open("B:F.TXT", OpenMode::kAppend);
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a->Write("\r\n"), Error::kNone);
    std::uint8_t buf[1];
    EXPECT_EQ(a->Read(buf).error(), Error::kBadFileMode);
  }
  EXPECT_EQ(ReadFile(tmp_ / "F.TXT"), "0123ab6789\r\n");
  {
    auto o = dos_->Open("B:F.TXT", OpenMode::kOutput);
    ASSERT_TRUE(o.ok());
    EXPECT_EQ(*o->Length(), 0u);
  }
  EXPECT_EQ(ReadFile(tmp_ / "F.TXT"), "");
  // Append and binary create a missing file; records are binary access.
  for (auto [name, mode] : {std::pair{"B:NEW1", OpenMode::kAppend}, std::pair{"B:NEW2", OpenMode::kBinary},
                            std::pair{"B:NEW3", OpenMode::kRandom}}) {
    auto f = dos_->Open(name, mode);
    ASSERT_TRUE(f.ok()) << name;
  }
  EXPECT_TRUE(fs::exists(tmp_ / "NEW1") && fs::exists(tmp_ / "NEW2") && fs::exists(tmp_ / "NEW3"));
}

TEST_F(Files, PositionsAndLengthsAreSixtyFourBit) {
  auto f = dos_->Open("B:BIG.DAT", OpenMode::kBinary);
  ASSERT_TRUE(f.ok());
  const std::uint64_t far = 5'000'000'000ull;  // beyond 32 bits; sparse on the host
  ASSERT_EQ(f->Seek(far), Error::kNone);
  ASSERT_EQ(f->Write("x"), Error::kNone);
  EXPECT_EQ(*f->Length(), far + 1);
  EXPECT_EQ(*f->Tell(), far + 1);
  auto l = dos_->List("B:BIG.DAT");
  ASSERT_TRUE(l.ok());
  EXPECT_EQ(l->entries[0].size, far + 1);
}

TEST_F(Files, BinaryOpenOfAReadOnlyFileReadsAndRefusesWrites) {
  WriteFile(tmp_ / "RO.CHI", "data");
  ::chmod((tmp_ / "RO.CHI").c_str(), 0444);
  ::chmod(tmp_.path().c_str(), 0755);
  const std::string msg = dostest::WithPermissionsEnforced([&]() -> std::string {
    auto f = dos_->Open("B:RO.CHI", OpenMode::kBinary);
    if (!f) return "binary open failed: " + std::to_string(dos::Code(f.error()));
    if (ReadAll(*f) != "data") return "not read";
    if (f->Write("x") != Error::kPathFileAccess) return "write not refused with 75";
    (void)f->Close();
    if (dos_->Open("B:RO.CHI", OpenMode::kOutput).error() != Error::kPathFileAccess) return "output not refused";
    return "";
  });
  EXPECT_EQ(msg, "");
  EXPECT_EQ(ReadFile(tmp_ / "RO.CHI"), "data");
}

TEST_F(Files, ListingMatchesWildcardsWithSizesAndTheCurrentDirectory) {
  WriteFile(tmp_ / "A.CHI", "12345");
  WriteFile(tmp_ / "b.chi", "1");
  WriteFile(tmp_ / "C.XAS", "");
  WriteFile(tmp_ / "DATA" / "D.CHI", "1234");
  auto chi = dos_->List("B:*.CHI");
  ASSERT_TRUE(chi.ok());
  ASSERT_EQ(chi->entries.size(), 2u);
  EXPECT_EQ(chi->entries[0].name, "A.CHI");
  EXPECT_EQ(chi->entries[0].size, 5u);
  EXPECT_EQ(chi->entries[1].name, "B.CHI");
  EXPECT_EQ(chi->current_dir, "B:\\");
  EXPECT_GT(chi->free_bytes, 0u);
  // A subdirectory lists "." and ".." as DOS does; a directory spec means *.*.
  auto sub = dos_->List("B:\\DATA\\");
  ASSERT_TRUE(sub.ok());
  ASSERT_EQ(sub->entries.size(), 3u);
  EXPECT_EQ(sub->entries[0].name, ".");
  EXPECT_EQ(sub->entries[1].name, "..");
  EXPECT_EQ(sub->entries[2].name, "D.CHI");
  ASSERT_EQ(dos_->ChangeDir("B:DATA"), Error::kNone);
  EXPECT_EQ(dos_->CurrentDir('B'), "\\DATA\\");
  auto rel = dos_->List("B:*.CHI");
  ASSERT_TRUE(rel.ok());
  ASSERT_EQ(rel->entries.size(), 1u);
  EXPECT_EQ(rel->current_dir, "B:\\DATA\\");
  EXPECT_EQ(dos_->List("B:*.FT").error(), Error::kFileNotFound);
  EXPECT_EQ(dos_->List("B:\\NODIR\\*.*").error(), Error::kPathNotFound);
  EXPECT_EQ(dos_->ChangeDir("B:\\A.CHI"), Error::kPathNotFound);
}

TEST_F(Files, FreeSpaceComesFromTheSourceAsSixtyFourBits) {
  dos::HostDrive::Options o;
  o.free_space = [] { return dos::Result<std::uint64_t>(7'000'000'000ull); };
  dos_->Mount('C', std::make_unique<dos::HostDrive>(tmp_.path(), o));
  EXPECT_EQ(*dos_->FreeBytes('C'), 7'000'000'000ull);
  EXPECT_EQ(dos_->FreeBytes('Q').error(), Error::kDeviceUnavailable);
  // 0 is the current drive, B: (a source of its own: the host disk's free
  // space moves while other tests write).
  dos::HostDrive::Options b;
  b.free_space = [] { return dos::Result<std::uint64_t>(5'000'000'000ull); };
  dos_->Mount('B', std::make_unique<dos::HostDrive>(tmp_.path(), b));
  EXPECT_EQ(*dos_->FreeBytes(0), 5'000'000'000ull);
}

TEST_F(Files, DeleteAndRename) {
  WriteFile(tmp_ / "x.chi", "x");
  fs::create_directory(tmp_ / "SUB");
  EXPECT_EQ(dos_->Rename("B:X.CHI", "B:\\SUB\\Y.CHI"), Error::kNone);
  EXPECT_EQ(ReadFile(tmp_ / "SUB" / "Y.CHI"), "x");
  WriteFile(tmp_ / "Z.CHI", "z");
  EXPECT_EQ(dos_->Rename("B:Z.CHI", "B:\\SUB\\Y.CHI"), Error::kFileExists);
  EXPECT_EQ(ReadFile(tmp_ / "SUB" / "Y.CHI"), "x");
  EXPECT_EQ(dos_->Rename("B:NONE", "B:OTHER"), Error::kFileNotFound);
  dos_->Mount('C', std::make_unique<dos::MemDrive>());
  EXPECT_EQ(dos_->Rename("B:Z.CHI", "C:Z.CHI"), Error::kRenameAcrossDisks);
  EXPECT_EQ(dos_->Delete("B:Z.CHI"), Error::kNone);
  EXPECT_FALSE(fs::exists(tmp_ / "Z.CHI"));
  EXPECT_EQ(dos_->Delete("B:Z.CHI"), Error::kFileNotFound);
  EXPECT_EQ(dos_->Delete("B:SUB"), Error::kPathFileAccess);
}

TEST_F(Files, OpenFilesAreProtectedAndClosedTogether) {
  auto out = dos_->Open("B:REPORT.TXT", OpenMode::kOutput);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out->Write("line"), Error::kNone);
  // A second sequential output, a delete or a rename of an open file: 55.
  EXPECT_EQ(dos_->Open("b:report.txt", OpenMode::kOutput).error(), Error::kFileAlreadyOpen);
  EXPECT_EQ(dos_->Open("B:REPORT.TXT", OpenMode::kAppend).error(), Error::kFileAlreadyOpen);
  EXPECT_EQ(dos_->Delete("B:REPORT.TXT"), Error::kFileAlreadyOpen);
  EXPECT_EQ(dos_->Rename("B:REPORT.TXT", "B:OTHER.TXT"), Error::kFileAlreadyOpen);
  // Reading it meanwhile is allowed, and so is the existence test.
  auto in = dos_->Open("B:REPORT.TXT", OpenMode::kInput);
  ASSERT_TRUE(in.ok());
  EXPECT_EQ(*dos_->Exists("B:REPORT.TXT"), dos::Existence::kFile);
  EXPECT_EQ(dos_->OpenCount(), 2);
  dos_->CloseAll();
  EXPECT_EQ(dos_->OpenCount(), 0);
  EXPECT_EQ(out->Write("more"), Error::kBadFileNumber);
  EXPECT_EQ(in->Close(), Error::kBadFileNumber);
  EXPECT_EQ(ReadFile(tmp_ / "REPORT.TXT"), "line");
  EXPECT_EQ(dos_->Delete("B:REPORT.TXT"), Error::kNone);
}

TEST_F(Files, TheHandleTableHoldsFifteenFiles) {
  std::vector<dos::File> files;
  for (int i = 0; i < dos::Dos::kMaxFiles; ++i) {
    auto f = dos_->Open("B:F" + std::to_string(i), OpenMode::kBinary);
    ASSERT_TRUE(f.ok()) << i;
    files.push_back(std::move(*f));
  }
  // One more is 67, and the output open does not empty the file first.
  WriteFile(tmp_ / "KEEP", "kept");
  EXPECT_EQ(dos_->Open("B:KEEP", OpenMode::kOutput).error(), Error::kTooManyFiles);
  EXPECT_EQ(ReadFile(tmp_ / "KEEP"), "kept");
  EXPECT_EQ(files[3].Close(), Error::kNone);
  EXPECT_TRUE(dos_->Open("B:KEEP", OpenMode::kInput).ok());
  // A closed handle stays closed when its slot is taken again.
  EXPECT_EQ(files[3].Write("x"), Error::kBadFileNumber);
}

TEST_F(Files, CurrentDriveAndDirectoryCompleteNames) {
  auto m = std::make_unique<dos::MemDrive>();
  ASSERT_EQ(m->AddFile("\\SUB\\X.CHI", "mem"), Error::kNone);
  dos_->Mount('A', std::move(m));
  ASSERT_EQ(dos_->SetCurrentDrive('A'), Error::kNone);
  EXPECT_EQ(dos_->CurrentDrive(), 'A');
  ASSERT_EQ(dos_->ChangeDir("SUB"), Error::kNone);
  auto f = dos_->Open("X.CHI", OpenMode::kInput);  // A:\SUB\X.CHI
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(ReadAll(*f), "mem");
  EXPECT_EQ(dos_->CurrentDir('B'), "\\");  // each drive keeps its own
  EXPECT_EQ(dos_->SetCurrentDrive('Q'), Error::kDeviceUnavailable);
  EXPECT_EQ(dos_->CurrentDrive(), 'A');
}

}  // namespace

namespace {

// A staged output: nothing of it is seen until it is committed; then it
// replaces the old file (with the old file's permissions); closed any other
// way it leaves nothing behind.  On a host drive and on a memory drive.
TEST_F(Files, StagedOutputsTakeThePlaceOfTheirNameOnlyWhenCommitted) {
  WriteFile(tmp_ / "OLD.FT", "old");
  ::chmod((tmp_ / "OLD.FT").c_str(), 0640);
  auto f = dos_->OpenStaged("B:OLD.FT");
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f->Write("new contents"), Error::kNone);
  EXPECT_EQ(ReadFile(tmp_ / "OLD.FT"), "old");
  auto listing = dos_->List("B:*.*");
  ASSERT_TRUE(listing.ok());
  EXPECT_EQ(listing->entries.size(), 1u);  // the staged file is seen by no listing
  EXPECT_TRUE(dos_->OpenStaged("B:NEW.FT").ok());  // dropped at once: nothing stays
  EXPECT_FALSE(fs::exists(tmp_ / "NEW.FT"));
  EXPECT_EQ(f->Commit(), Error::kNone);
  EXPECT_EQ(ReadFile(tmp_ / "OLD.FT"), "new contents");
  struct stat st{};
  ASSERT_EQ(::stat((tmp_ / "OLD.FT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  auto g = dos_->OpenStaged("B:GONE.FT");
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g->Write("partial"), Error::kNone);
  EXPECT_EQ(g->Close(), Error::kNone);
  std::size_t host_files = 0;
  for (const auto& e : fs::directory_iterator(tmp_.path())) {
    (void)e;
    ++host_files;
  }
  EXPECT_EQ(host_files, 1u);  // only OLD.FT: no partial or hidden file
  EXPECT_EQ(dos_->OpenStaged("B:\\").error(), Error::kBadFileName);

  // The memory drive: a staged file takes room, a full drive fails the
  // write and leaves the old file.
  dos::Dos d;
  auto mem = std::make_unique<dos::MemDrive>(20);
  dos::MemDrive* m = mem.get();
  d.Mount('A', std::move(mem));
  ASSERT_EQ(m->AddFile("\\X.CHI", "0123456789"), Error::kNone);
  auto h = d.OpenStaged("A:X.CHI");
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(h->Write("abcdefghijklmnop"), Error::kDiskFull);
  EXPECT_EQ(h->Close(), Error::kNone);
  EXPECT_EQ(*m->Contents("\\X.CHI"), "0123456789");
  auto k = d.OpenStaged("A:X.CHI");
  ASSERT_TRUE(k.ok());
  EXPECT_EQ(k->Write("abc"), Error::kNone);
  EXPECT_EQ(k->Commit(), Error::kNone);
  EXPECT_EQ(*m->Contents("\\X.CHI"), "abc");
}

// What a commit waits for: an output that replaces old contents is written
// out to the disk first (and a failing write-out keeps the old file); a new
// name or an empty old file is put in place at once.
TEST(StagedFiles, OnlyOldContentsAreWorthTheWaitForTheDisk) {
  TempDir tmp;
  int syncs = 0;
  bool fail = false;
  dos::HostDrive::Options o;
  o.sync = [&](int) {
    ++syncs;
    if (!fail) return 0;
    errno = EIO;
    return -1;
  };
  auto d = dostest::DosOn('B', tmp.path(), o);
  WriteFile(tmp / "OLD.FT", "old");
  WriteFile(tmp / "EMPTY.FT", "");
  struct Case {
    const char* name;
    int syncs;
  } cases[] = {{"B:NEW.FT", 0}, {"B:EMPTY.FT", 0}, {"B:OLD.FT", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    syncs = 0;
    auto f = d->OpenStaged(c.name);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f->Write("written"), Error::kNone);
    EXPECT_EQ(f->Commit(), Error::kNone);
    EXPECT_EQ(syncs, c.syncs);
    EXPECT_EQ(ReadFile(tmp / (c.name + 2)), "written");
  }
  fail = true;
  WriteFile(tmp / "OLD.FT", "old");
  auto f = d->OpenStaged("B:OLD.FT");
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f->Write("lost"), Error::kNone);
  EXPECT_NE(f->Commit(), Error::kNone);
  EXPECT_EQ(ReadFile(tmp / "OLD.FT"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 3);  // no staged file left
}

}  // namespace
