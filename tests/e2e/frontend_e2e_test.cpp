// The programs as started from the shell and by each other: what the key
// script option accepts, a program started from the input prompt, folders
// with many long host names.  The real executables of build/bin, headless,
// on scratch drives; the drives are looked at after each run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/e2e_files.h"

namespace {

namespace fs = std::filesystem;

using e2e::ReadFile;

using e2e::WriteFile;

// Every file under dir (relative names), with its contents.
std::set<std::pair<std::string, std::string>> Tree(const fs::path& dir) {
  std::set<std::pair<std::string, std::string>> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out.insert({fs::relative(e.path(), dir).string(), ReadFile(e.path())});
  return out;
}

class Frontend : public e2e::DrivesTest {
 protected:
  Frontend() : DrivesTest("frontend-e2e") {}
  // exe with --keys=keys (any path).
  int Run(const std::string& exe, const std::string& keys, const std::vector<std::string>& tail = {}) {
    return RunKeys(exe, keys, tail);
  }
  std::string Keys(const std::string& name, const std::string& text) {
    WriteFile(work / name, text);
    return (work / name).string();
  }
};

// A key script must be a regular file of sane size: a device that never
// ends, a FIFO without a writer, a directory and an oversized file are
// refused at once with status 2 and a message naming them, before the
// program touches a drive.
TEST_F(Frontend, KeyScriptsThatAreNoRegularFilesAreRefused) {
  const fs::path fifo = work / "keys.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path big = work / "big.keys";
  { std::ofstream(big) << "x"; }
  fs::resize_file(big, (4u << 20) + 1);  // sparse: costs no disk
  fs::create_directories(work / "keys.dir");
  WriteFile(B() / "DATA.XAS", "kept");
  const auto before = Tree(B());
  struct Case {
    std::string keys, says;
  } cases[] = {
      {"/dev/zero", "/dev/zero: not a regular file"},
      {fifo.string(), fifo.string() + ": not a regular file"},
      {(work / "keys.dir").string(), (work / "keys.dir").string() + ": not a regular file"},
      {big.string(), big.string() + ": 4194305 bytes; a key script holds at most 4194304 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(Run(QEVOMIR_EXE, c.keys), 2) << Err();
    EXPECT_NE(Err().find(c.says), std::string::npos) << Err();
    EXPECT_EQ(Tree(B()), before);
    EXPECT_TRUE(fs::is_empty(A()));
  }
}

// A program named at the input prompt starts in place of the running one,
// which takes its temporary files (the printer placeholder, QEVOMIR's saved
// copies) with it: the programs started never report them as leftovers, and
// nothing is left on A: at the end.
TEST_F(Frontend, AProgramStartedFromThePromptFindsNoLeftovers) {
  const std::string keys = Keys("chain.keys",
                                "QEVOMIR.EXE{RET}{SNAP second}"
                                "BELUGO.EXE{RET}{SNAP third}"
                                "QEVOMIR.EXE{RET}{SNAP fourth}*END{RET}");
  ASSERT_EQ(Run(QEVOMIR_EXE, keys), 0) << Err();
  for (const char* snap : {"second", "third", "fourth"}) {
    SCOPED_TRACE(snap);
    const std::string screen = Snap(snap);
    EXPECT_EQ(screen.find("一時ファイル"), std::string::npos) << screen;
    EXPECT_NE(screen.find("入力ファイル名"), std::string::npos) << screen;
  }
  EXPECT_NE(Snap("third").find("BELUGO"), std::string::npos) << Snap("third");
  EXPECT_FALSE(fs::exists(A() / "QEVTEMP$.$$$"));
  EXPECT_FALSE(fs::exists(A() / "QEVTEMP.$$$"));
}

// After a listing that fills the screen, the wrong-kind message of the next
// answer stays on the screen above the prompt that follows it.
TEST_F(Frontend, AMessageAfterALongListingIsNotCoveredByThePrompt) {
  for (int i = 1; i <= 120; ++i) WriteFile(B() / ("F" + std::to_string(i) + ".DAT"), "x");
  WriteFile(B() / "JUNK.XAS", "not a spectrum\r\n");
  const auto before = Tree(B());
  ASSERT_EQ(Run(QEVOMIR_EXE, Keys("listing.keys", "*.*{RET}JUNK{RET}{SNAP after}*END{RET}")), 0) << Err();
  const std::string screen = Snap("after");
  const std::size_t message = screen.find("データファイルの種類が違います。");
  ASSERT_NE(message, std::string::npos) << screen;
  EXPECT_NE(screen.find("入力ファイル名", message), std::string::npos) << screen;  // the prompt below it
  EXPECT_EQ(Tree(B()), before);
}

// A folder of a measurement series under long host names: each file is
// reached under its alias ("Sample data 12500.xas", the 2500th name of the
// stem in byte order, is SAM~2500.XAS: the stem cut to make room for the
// number), and the listing names them so.
TEST_F(Frontend, AliasesInAFolderOfManyLongNames) {
  for (int i = 1; i <= 2500; ++i) WriteFile(B() / ("Sample data " + std::to_string(10000 + i) + ".xas"), "x");
  const auto before = Tree(B());
  ASSERT_EQ(Run(QEVOMIR_EXE, Keys("series.keys", "SAM~2500{RET}{SNAP opened}SAM~249?.XAS{RET}{SNAP listed}*END{RET}")),
            0)
      << Err();
  const std::string opened = Snap("opened");
  EXPECT_NE(opened.find("データファイルの種類が違います。"), std::string::npos) << opened;  // found and read
  const std::string listed = Snap("listed");
  for (const char* alias : {"SAM~2490.XAS", "SAM~2499.XAS"}) {
    const std::string a = alias;
    EXPECT_NE(listed.find(a.substr(0, 8)), std::string::npos) << listed;
  }
  EXPECT_EQ(Tree(B()), before);
}

}  // namespace
