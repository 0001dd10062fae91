// The file-name dialogues: completion of answers with and without DATADIR,
// the name helpers (Shift-JIS names whose kanji end in the byte 5Ch
// included), and the input and output dialogues driven as a user drives
// them: the command tail, "*END", "*SKIP", program files, the recovery menu
// after a missing input file, an overwritten output file and a full disk.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console_fixture.h"
#include "library/dialogs.h"
#include "library/files.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/run.h"

namespace {

using libtest::ConsoleTest;
using libtest::Count;
using libtest::ReadHost;
using libtest::Sjis;
using libtest::WriteHost;
namespace fs = libtest::fs;

using Names = ConsoleTest;
using Dialogs = ConsoleTest;

const std::string kMenuC = " [C] : ファイル名変更     [D] : ドライブ変更       [X] : ディスク交換";

TEST_F(Names, CompletionWithAndWithoutDataDir) {
  struct Case {
    const char* datadir;  // UTF-8
    const char* keys;
    const char* prompt;
    const char* name;
  } cases[] = {
      {"", "X{RET}", " 入力ファイル名 [B:] [.CHI]", "B:X.CHI"},
      {"c", "X{RET}", " 入力ファイル名 [c:] [.CHI]", "c:X.CHI"},
      {"C:\\DATA", "X{RET}", " 入力ファイル名 [C:] [\\DATA\\] [.CHI]", "C:\\DATA\\X.CHI"},
      {"C:\\DATA", "A:Y.CHI{RET}", nullptr, "A:\\DATA\\Y.CHI"},
      {"C:\\DATA", "\\Z{RET}", nullptr, "C:\\Z.CHI"},
      {"C:\\DATA", "{RET}", nullptr, "C:\\DATA\\.CHI"},
      {"C:\\DATA\\", "*.*{RET}", nullptr, "C:\\DATA\\*.*"},
      {"C:\\DATA", "SUB\\X{RET}", nullptr, "C:SUB\\X.CHI"},
      {"C:\\DATA", "  X.Y  {RET}", nullptr, "C:\\DATA\\X.Y"},
      {"C:\\DATA", "\\D.X\\F{RET}", nullptr, "C:\\D.X\\F.CHI"},  // a point before the last "\" is no extension
      // 表 is 95h 5Ch: its trail byte is no "\", so the directory gets one.
      {"D:\\表", "X{RET}", " 入力ファイル名 [D:] [\\表\\] [.CHI]", "D:\\表\\X.CHI"},
  };
  for (const Case& c : cases) {
    rt::HeadlessSetup setup;
    if (*c.datadir) setup.env = {{"DATADIR", Sjis(c.datadir)}};
    Start(c.keys, setup);
    std::string drive, dir;
    lib::GETDDIR(drive, dir);
    EXPECT_EQ(lib::INPUTFN(Sjis(" 入力ファイル名"), drive, dir, "CHI"), Sjis(c.name)) << c.datadir << " " << c.keys;
    if (c.prompt) {
      EXPECT_EQ(ScreenRows()[1], std::string(c.prompt) + "  X") << c.datadir;
    }
  }
}

TEST_F(Names, DataDirTable) {
  struct Case {
    const char* datadir;
    const char* drive;
    const char* dir;
  } cases[] = {
      {"", "B", ""},          {"c", "c", ""},       {"  C:\\DATA  ", "C", "\\DATA\\"}, {"C:", "C", ""},
      {"\\DATA", "B", "\\DATA\\"}, {"\\", "B", "\\"}, {"e:\\x\\", "e", "\\x\\"},
  };
  for (const Case& c : cases) {
    rt::HeadlessSetup setup;
    setup.env = {{"DATADIR", c.datadir}};
    Start("", setup);
    std::string drive = "?", dir = "?";
    lib::GETDDIR(drive, dir);
    EXPECT_EQ(drive, c.drive) << c.datadir;
    EXPECT_EQ(dir, c.dir) << c.datadir;
  }
}

TEST_F(Names, ShortForms) {
  struct Case {
    const char* name;
    const char* drive;
    const char* dir;
    const char* ext;
    const char* shortest;
  } cases[] = {
      {"B:\\DATA\\X.CHI", "B", "\\DATA\\", "CHI", "X"},
      {"A:\\X.CHI", "B", "\\DATA\\", "CHI", "A:\\X"},  // typed back, it completes to A:\X.CHI
      {"B:\\DATA\\X.XAS", "B", "\\DATA\\", "CHI", "X.XAS"},
      {"B:X.CHI", "B", "", "CHI", "X"},
      {"B:\\DATA\\SUB\\X.CHI", "B", "\\DATA\\", "CHI", "B:\\DATA\\SUB\\X"},
      {"b:\\data\\X.CHI", "B", "\\DATA\\", "CHI", "b:\\data\\X"},  // compared as typed
      {"", "B", "", "CHI", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(lib::FNSHORT(c.name, c.drive, c.dir, c.ext), c.shortest) << c.name;
}

TEST_F(Names, FileNamesAndExtensions) {
  struct Case {
    const char* path;  // UTF-8
    const char* name;
    const char* noext;
  } cases[] = {
      {"A:\\D1\\D2\\F.CHI", "F.CHI", "A:\\D1\\D2\\F"},
      {"A:\\X.Y.Z", "X.Y.Z", "A:\\X"},  // two points lose both extensions
      {"B:X.CHI", "X.CHI", "B:X"},
      {"NOEXT", "NOEXT", "NOEXT"},
      {"A:\\D.IR\\F", "F", "A:\\D.IR\\F"},
      {"A:\\D\\表", "表", "A:\\D\\表"},  // 表 ends in the byte 5Ch
      {"A:\\X.表", "X.表", "A:\\X"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lib::FNNAME(Sjis(c.path)), Sjis(c.name)) << c.path;
    EXPECT_EQ(lib::FNNOEXT(Sjis(c.path)), Sjis(c.noext)) << c.path;
  }
}

TEST_F(Names, KeyClearClampsToTheTenKeys) {
  Start("");
  for (int n = 1; n <= 10; ++n) rt::SetKey(n, "k" + std::to_string(n));
  lib::KEYCLEAR(3, 5);
  EXPECT_EQ(rt::KeyText(2), "k2");
  EXPECT_EQ(rt::KeyText(3), "");
  EXPECT_EQ(rt::KeyText(5), "");
  EXPECT_EQ(rt::KeyText(6), "k6");
  lib::KEYCLEAR(0, 12);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(rt::KeyText(n), "") << n;
}

// ----------------------------------------------------------------- OPNREAD

TEST_F(Dialogs, InputDialogueEndsOnEndAnswer) {
  Start("{SNAP ask}*end{RET}");
  rt::SetKey(1, "*END");
  std::string name = "";
  EXPECT_EQ(lib::OPNREAD(name, "CHI"), 0);
  const auto rows = SnapRows("ask");
  EXPECT_EQ(rows[1], " 入力ファイル名 [B:] [.CHI]");
  EXPECT_EQ(rows[25].substr(0, 5), " *END");  // the label row while the name is asked
  EXPECT_FALSE(run->machine().text().key_row_shown());
}

TEST_F(Dialogs, InputDialogueOpensChannelOneAndOffersThePreviousName) {
  WriteHost(b / "X.CHI", "chi data");
  WriteHost(b / "Y.CHI", "more");
  Start("X{RET}{F10}{BS}Y{RET}");
  std::string name;
  EXPECT_EQ(lib::OPNREAD(name, "CHI"), -1);
  EXPECT_EQ(name, "B:X.CHI");
  EXPECT_EQ(rt::Lof(1), 8u);
  rt::Close(1);
  // Key 10 holds the previous name in its shortest form: "X".
  EXPECT_EQ(lib::OPNREAD(name, "CHI"), -1);
  EXPECT_EQ(rt::KeyText(10), "X");
  EXPECT_EQ(name, "B:Y.CHI");
}

TEST_F(Dialogs, CommandTailIsOpenedWithoutAsking) {
  WriteHost(b / "X.CHI", "chi data");
  rt::HeadlessSetup setup;
  setup.program_args = {"x"};
  Start("", setup);
  std::string name = "ignored";
  EXPECT_EQ(lib::OPNREAD(name, "CHI"), -1);
  EXPECT_EQ(name, "B:X.CHI");
  EXPECT_EQ(Screen().find_first_not_of('\n'), std::string::npos) << Screen();  // no prompt
}

TEST_F(Dialogs, MissingCommandTailFileIsReportedAndThePromptFollows) {
  rt::HeadlessSetup setup;
  setup.program_args = {"none"};
  Start("c{SNAP prompt}*END{RET}", setup);
  std::string name;
  EXPECT_EQ(lib::OPNREAD(name, "CHI"), 0);
  const auto rows = SnapRows("prompt");
  EXPECT_EQ(rows[1], "ファイル B:NONE.CHI が見つかりません。");
  EXPECT_EQ(rows[2], kMenuC);
  EXPECT_EQ(rows[6], " 入力ファイル名 [B:] [.CHI]");
}

TEST_F(Dialogs, ExeAnswersThatStartNothing) {
  WriteHost(b / "FOO.EXE", "not one of the suite");
  Start("KORU.EXE{RET}FOO.EXE{RET}X.EXE.CHI{RET}\\D.EXE\\X{RET}*END{RET}");
  run->dos().SetProgramDir(a.path());  // no programs there
  std::string name;
  EXPECT_EQ(lib::OPNREAD(name, "CHI"), 0);
  const std::string screen = Screen();
  EXPECT_NE(screen.find("ファイル B:KORU.EXE がありません。"), std::string::npos) << screen;
  EXPECT_NE(screen.find("ファイル B:FOO.EXE がありません。"), std::string::npos) << screen;
  EXPECT_NE(screen.find("ファイル B:X.EXE.CHI がありません。"), std::string::npos) << screen;
  EXPECT_NE(screen.find("ファイル B:\\D.EXE\\X.CHI がありません。"), std::string::npos) << screen;
  EXPECT_EQ(Count(screen, " 入力ファイル名"), 5);
}

TEST_F(Dialogs, ProgramFileStartsInPlaceOfTheRunningOne) {
  const fs::path bin = a / "bin";
  fs::create_directories(bin);
  const fs::path mark = a / "started";
  WriteHost(bin / "koru", "#!/bin/sh\necho \"$@\" > '" + mark.string() + "'\n");
  fs::permissions(bin / "koru", fs::perms::owner_all);
  WriteHost(b / "OPEN.CHI", "x");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Start("koru.exe{RET}");
    run->dos().SetProgramDir(bin);
    rt::Open("B:\\OPEN.CHI", dos::OpenMode::kBinary, 3);
    std::string name;
    (void)lib::OPNREAD(name, "CHI");
    std::_Exit(100);  // only when it came back
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the program was not started";
  EXPECT_TRUE(fs::exists(mark));
  EXPECT_EQ(ReadHost(mark), "\n");  // nothing is passed to it
}

TEST_F(Dialogs, RecoveryAfterAMissingInputFileWithListingAndAnotherDrive) {
  WriteHost(a / "NO.CHI", "found on A");
  WriteHost(a / "OTHER.CHI", "other");
  Start("NO{RET}{SNAP missing}fA:*.CHI{RET}{SNAP listed}NO{RET}d{SNAP drive}a");
  std::string name;
  EXPECT_EQ(lib::OPNREAD(name, "CHI"), -1);
  EXPECT_EQ(name, "A:NO.CHI");
  EXPECT_EQ(rt::Lof(1), 10u);

  const auto missing = SnapRows("missing");
  EXPECT_EQ(missing[1], " 入力ファイル名 [B:] [.CHI]  NO");
  EXPECT_EQ(missing[2], "ファイル B:NO.CHI が見つかりません。");
  EXPECT_EQ(missing[3], kMenuC);
  EXPECT_EQ(missing[4], " [F] : ディレクトリ表示");
  EXPECT_EQ(missing[6], "選択してください");

  const auto listed = SnapRows("listed");
  EXPECT_EQ(listed[6], "選択してください  F");
  EXPECT_EQ(listed[7], "パスは A:*.CHI");
  EXPECT_EQ(listed[8], "カレントディレクトリは A:\\");
  EXPECT_EQ(listed[9], "NO      .CHI      OTHER   .CHI");
  EXPECT_EQ(listed[10].substr(listed[10].size() - 10), "Bytes free");
  EXPECT_EQ(listed[11], " 入力ファイル名 [B:] [.CHI]");

  const auto drive = SnapRows("drive");
  EXPECT_EQ(drive[12], "ファイル B:NO.CHI が見つかりません。");
  EXPECT_EQ(drive[17], "ドライブは");
  EXPECT_EQ(ScreenRows()[17], "ドライブは  A");
}

// ----------------------------------------------------------------- OPNWRIT

TEST_F(Dialogs, OutputDialogueReadyAnswers) {
  Start("*skip{RET}{SNAP again}*End{RET}");
  std::string name = "B:OLD.CHI";
  EXPECT_EQ(lib::OPNWRIT(name, "CHI", 100), 0);
  EXPECT_EQ(name, "");
  EXPECT_EQ(lib::OPNWRIT(name, "CHI", 100), 1);
  EXPECT_EQ(SnapRows("again")[2], " 出力ファイル名 [B:] [.CHI]");
  EXPECT_FALSE(run->machine().text().key_row_shown());
}

TEST_F(Dialogs, OutputDialogueOpensANewFileOnChannelTwo) {
  Start("{F10}{RET}");
  MountWithFreeSpace('B', b.path(), 1000);
  std::string name = "B:OUT.CHI";
  EXPECT_EQ(lib::OPNWRIT(name, "CHI", 999), -1);
  EXPECT_EQ(rt::KeyText(10), "OUT");  // typed back with f10
  EXPECT_EQ(name, "B:OUT.CHI");
  EXPECT_TRUE(rt::IsOpen(2));
  // Written beside its name: the file is there once it is complete.
  EXPECT_FALSE(fs::exists(b / "OUT.CHI"));
  rt::Commit(2);
  EXPECT_TRUE(fs::exists(b / "OUT.CHI"));
}

TEST_F(Dialogs, FullDiskDeletesTheNewFileAndAsksAgain) {
  Start("OUT{RET}{SNAP full}*SKIP{RET}");
  MountWithFreeSpace('B', b.path(), 1000);
  std::string name;
  EXPECT_EQ(lib::OPNWRIT(name, "CHI", 1000), 0);
  const auto rows = SnapRows("full");
  EXPECT_EQ(rows[1], " 出力ファイル名 [B:] [.CHI]  OUT");
  EXPECT_EQ(rows[2], "ディスクの残り容量が不足しています。 1000 バイト以上必要です。");
  EXPECT_EQ(rows[3], " 出力ファイル名 [B:] [.CHI]");
  EXPECT_FALSE(fs::exists(b / "OUT.CHI"));
  EXPECT_FALSE(rt::IsOpen(2));
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(Dialogs, ExistingOutputFileOverwrittenWithO) {
  WriteHost(b / "OUT.CHI", std::string(300, 'x'));
  Start("OUT{RET}{SNAP exists}o");
  MountWithFreeSpace('B', b.path(), 1u << 20);
  std::string name;
  EXPECT_EQ(lib::OPNWRIT(name, "CHI", 400), -1);
  const auto rows = SnapRows("exists");
  EXPECT_EQ(rows[2], "同名ファイル B:OUT.CHI が既に存在します。");
  EXPECT_EQ(rows[3], kMenuC);
  EXPECT_EQ(rows[4], " [O] : 重ね書き           [F] : ディレクトリ表示");
  // The old file stays whole until the new one is complete.
  EXPECT_EQ(fs::file_size(b / "OUT.CHI"), 300u);
  const std::uint8_t bytes[] = {7, 7};
  rt::Put(2, 1, bytes);
  EXPECT_EQ(fs::file_size(b / "OUT.CHI"), 300u);
  rt::Commit(2);
  EXPECT_EQ(ReadHost(b / "OUT.CHI"), "\x07\x07");
}

TEST_F(Dialogs, OverwriteWithoutRoomKeepsTheOldFile) {
  const std::string old(300, 'x');
  WriteHost(b / "OUT.CHI", old);
  Start("OUT{RET}o{SNAP refused}*SKIP{RET}");
  MountWithFreeSpace('B', b.path(), 100);
  std::string name;
  EXPECT_EQ(lib::OPNWRIT(name, "CHI", 400), 0);  // 100 + 300 is not more than 400
  const auto rows = SnapRows("refused");
  EXPECT_EQ(rows[7], "ディスクの残り容量が不足しています。 400 バイト以上必要です。");
  EXPECT_EQ(rows[8], " 出力ファイル名 [B:] [.CHI]");
  EXPECT_EQ(ReadHost(b / "OUT.CHI"), old);
}

TEST_F(Dialogs, IgnoredOutputFileIsSkipped) {
  WriteHost(b / "OUT.CHI", "old");
  Start("OUT{RET}i");
  std::string name;
  EXPECT_EQ(lib::OPNWRIT(name, "CHI", 10), 0);
  EXPECT_EQ(name, "");
  EXPECT_EQ(ReadHost(b / "OUT.CHI"), "old");
}

}  // namespace
