// The existence test, the disk queries, the temporary files, the guarded
// open in the modes the suite uses ("BO", "BN", "I", "A", "O") with every
// choice of its recovery menu, and the directory listing with its own menu.
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "dos/memdrive.h"
#include "library/files.h"
#include "library/prompts.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/run.h"

namespace {

using libtest::ConsoleTest;
using libtest::Count;
using libtest::ReadHost;
using libtest::Rows;
using libtest::Scratch;
using libtest::Sjis;
using libtest::StepFrontend;
using libtest::WriteHost;
namespace fs = libtest::fs;

const std::string kMenuC = " [C] : ファイル名変更     [D] : ドライブ変更       [X] : ディスク交換";
const std::string kMenuOF = " [O] : 重ね書き           [F] : ディレクトリ表示";
const std::string kMenuF = " [F] : ディレクトリ表示";
const std::string kMenuSIQ = " [S] : DOSコマンド実行    [I] : 無視               [Q] : 実行中止";
const std::string kStopped = "実行を中止します。";

// ---------------------------------------------------------------- FILEXIST

using FileExist = ConsoleTest;

TEST_F(FileExist, Table) {
  rt::HeadlessSetup setup;
  setup.drives = {{'A', a.path()}};
  setup.printer = (a / "printer.out").string();
  Start("", setup);
  WriteHost(a / "X.CHI", "data");
  fs::create_directories(a / "SUB");
  struct Case {
    const char* name;
    int result;
  } cases[] = {
      {"A:\\X.CHI", -1},     {"a:x.chi", -1},       {"A:\\Y.CHI", 0},       {"Q:\\X.CHI", 68},
      {"A:\\NODIR\\X", 76},  {"A:\\SUB", 75},       {"A:\\A B.CHI", 64},    {"A:\\PRNPORT", -1},
      {"A:\\KORU.EXE", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(lib::FILEXIST(c.name), c.result) << c.name;
}

TEST_F(FileExist, AFileOpenOnAnotherChannelExistsAndStaysOpen) {
  Start("");
  WriteHost(a / "X.CHI", "abc");
  rt::Open("A:\\X.CHI", dos::OpenMode::kBinary, 1);
  EXPECT_EQ(lib::FILEXIST("A:\\X.CHI"), -1);
  EXPECT_TRUE(rt::IsOpen(1));
  EXPECT_EQ(rt::Lof(1), 3u);
  EXPECT_EQ(rt::FreeFile(), 2);
}

// ------------------------------------------------------- DSKSPAC, CURDRIVE

using Disk = ConsoleTest;

TEST_F(Disk, FreeSpaceTable) {
  Start("");
  MountWithFreeSpace('A', a.path(), 5000);
  MountWithFreeSpace('B', b.path(), std::uint64_t{1} << 40);  // a disk of today
  struct Case {
    const char* path;
    std::int32_t free;
  } cases[] = {
      {"X.CHI", 5000},             // no ":": the current drive
      {"", 5000},
      {"  a:\\X.CHI ", 5000},      // blanks removed, lower case taken
      {"B:\\DATA\\X.CHI", 2147483647},  // saturated, never negative
      {"1:\\X", -1},
      {"Q:", -1},                  // no such drive
      {"@:", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(lib::DSKSPAC(c.path), c.free) << c.path;
}

TEST_F(Disk, CurrentDrive) {
  Start("");
  EXPECT_EQ(lib::CURDRIVE(), "A:");
  ASSERT_EQ(run->dos().SetCurrentDrive('B'), dos::Error::kNone);
  EXPECT_EQ(lib::CURDRIVE(), "B:");
}

// ------------------------------------------------------------------ TEMPIO

using TempFiles = ConsoleTest;

TEST_F(TempFiles, TempDirFromTmpAndTemp) {
  struct Case {
    std::map<std::string, std::string> env;
    char current;
    const char* dir;
  } cases[] = {
      {{}, 'A', "A:\\"},
      {{}, 'B', "B:\\"},
      {{{"TMP", "c"}}, 'A', "C:\\"},
      {{{"TMP", "  b:\\tmp"}}, 'A', "B:\\TMP\\"},
      {{{"TMP", "\\work\\"}}, 'B', "B:\\WORK\\"},
      {{{"TMP", "   "}, {"TEMP", "d:\\t"}}, 'A', "D:\\T\\"},
      {{{"TMP", "e:"}, {"TEMP", "d:\\t"}}, 'A', "E:\\"},
      {{{"TEMP", "\\"}}, 'A', "A:\\"},
  };
  for (const Case& c : cases) {
    lib::detail::ResetTempio();
    rt::HeadlessSetup setup;
    setup.drives = {{'A', a.path()}, {'B', b.path()}};
    setup.current_drive = c.current;
    setup.env = c.env;
    Start("", setup);
    EXPECT_EQ(lib::TEMPDIR(), c.dir) << c.dir;
  }
  // Computed once and kept for the run.
  run->dos().SetEnv("TMP", "Z:\\ELSE");
  EXPECT_EQ(lib::TEMPDIR(), "A:\\");
}

TEST_F(TempFiles, LeftoverFileIsDeletedWithItsMessage) {
  Start("");
  WriteHost(a / "QEVTEMP$.$$$", "left over");
  lib::TEMPCHK("A:\\QEVTEMP$.$$$", 0);
  const auto rows = ScreenRows();
  EXPECT_EQ(rows[1], "一時ファイル A:\\QEVTEMP$.$$$ と同名のファイルが既に存在します。");
  EXPECT_EQ(rows[2], "消去します。");
  EXPECT_FALSE(fs::exists(a / "QEVTEMP$.$$$"));
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(TempFiles, SpaceCheckInSixtyFourBits) {
  struct Case {
    std::uint64_t free;
    std::int32_t need;
    bool ends;
  } cases[] = {
      {1000, 100, false},
      {1000, 999, false},
      {1000, 1000, true},  // need must be below the free bytes
      {0, 0, true},        // a need of 0 still wants one free byte
      {std::uint64_t{1} << 40, 1000, false},
      {(std::uint64_t{1} << 32) + 10, 1000, false},  // 32 bits would make it 10
  };
  for (const Case& c : cases) {
    Start("");
    MountWithFreeSpace('A', a.path(), c.free);
    bool returned = false;
    EXPECT_EQ(run->Run([&] {
      lib::TEMPCHK("A:\\QEVTEMP.$$$", c.need);
      returned = true;
    }),
              0);
    EXPECT_EQ(returned, !c.ends) << c.free << " " << c.need;
    if (c.ends) {
      const auto rows = ScreenRows();
      EXPECT_EQ(rows[1], "一時ファイル作成用のディスクの容量が不足しています。 ドライブ A:");
      EXPECT_EQ(rows[2], "空き容量 " + std::to_string(c.need) + "  バイト以上必要です。");
      EXPECT_NE(Screen().find(kStopped), std::string::npos);
    } else {
      EXPECT_EQ(Screen().find_first_not_of('\n'), std::string::npos) << Screen();
    }
  }
}

TEST_F(TempFiles, AFileThatMustExist) {
  Start("");
  MountWithFreeSpace('A', a.path(), 0);
  WriteHost(a / "QEVTEMP.$$$", "saved");
  lib::TEMPCHK("A:\\QEVTEMP.$$$", -1);  // there: no space check
  EXPECT_EQ(Screen().find_first_not_of('\n'), std::string::npos);

  // Missing: the user is asked for the right disk until it is there.
  fs::remove(a / "QEVTEMP.$$$");
  Start("");
  StepFrontend steps;
  steps.keys = {pc98::KeyEvent::Char('x')};
  steps.steps = {[&] { WriteHost(a / "QEVTEMP.$$$", "saved"); }};
  run->machine().AttachFrontend(&steps);
  lib::TEMPCHK("A:\\QEVTEMP.$$$", -1);
  run->machine().AttachFrontend(&run->frontend());
  const auto rows = ScreenRows();
  EXPECT_EQ(rows[1], "一時ファイル A:\\QEVTEMP.$$$ がありません。");
  EXPECT_EQ(rows[2], "正しいディスクをドライブ A: にセットして下さい。");
  EXPECT_EQ(steps.waits, 1u);
}

TEST_F(TempFiles, UnusableDirectoryEndsTheProgram) {
  rt::HeadlessSetup setup;
  setup.env = {{"TMP", "A:\\NO DIR"}};
  Start("", setup);
  EXPECT_EQ(run->Run([] { lib::TEMPCHK(lib::TEMPDIR() + "QEVTEMP.$$$", 0); }), 0);
  const auto rows = ScreenRows();
  EXPECT_EQ(rows[1], "一時ファイル作成用ドライブ指定が不適切です。 現在 A:\\NO DIR\\");
  EXPECT_EQ(rows[2], "環境変数 TMP に正しく設定して下さい。");
  EXPECT_NE(Screen().find(kStopped), std::string::npos);
}

TEST_F(TempFiles, DriveNotReadyIsWaitedFor) {
  Start("");
  auto mem = std::make_unique<dos::MemDrive>(4096);
  dos::MemDrive* c = mem.get();
  c->SetNotReady(true);
  run->dos().Mount('C', std::move(mem));
  StepFrontend steps;
  steps.keys = {pc98::KeyEvent::Char('x')};
  steps.steps = {[&] { c->SetNotReady(false); }};
  run->machine().AttachFrontend(&steps);
  lib::TEMPCHK("C:\\QEVTEMP.$$$", 100);
  run->machine().AttachFrontend(&run->frontend());
  EXPECT_EQ(ScreenRows()[1], "ディスクが準備されていません。 ドライブ C:");
  EXPECT_EQ(steps.waits, 1u);
}

TEST_F(TempFiles, TempDelRemovesOrReportsTheFile) {
  Start("");
  rt::Open("A:\\QEVTEMP.$$$", dos::OpenMode::kOutput, 5);
  lib::TEMPDEL("A:\\QEVTEMP.$$$", 5);
  EXPECT_FALSE(rt::IsOpen(5));
  EXPECT_FALSE(fs::exists(a / "QEVTEMP.$$$"));
  EXPECT_EQ(Screen().find_first_not_of('\n'), std::string::npos);
  lib::TEMPDEL("A:\\QEVTEMP.$$$", 5);
  EXPECT_EQ(ScreenRows()[1], "一時ファイル A:\\QEVTEMP.$$$ がありません。");
  EXPECT_EQ(ScreenRows()[2], "ディスクが交換された可能性があります。");
}

// ----------------------------------------------------------------- OPNFILE

class Open : public ConsoleTest {
 protected:
  // OPNFILE (name, mode, channel) with the keys typed at its menus.
  std::string Opn(const std::string& keys, std::string& name, const std::string& mode_in, int channel = 2,
                  std::int32_t need = -1) {
    if (!run) Start(keys);
    std::string mode = mode_in;
    if (need < 0) {
      lib::OPNFILE(name, mode, static_cast<std::int16_t>(channel));
    } else {
      lib::OPNFILE(name, mode, static_cast<std::int16_t>(channel), need);
    }
    return mode;
  }
};

TEST_F(Open, NewNameIsCreatedWithoutAWord) {
  Start("");
  std::string name = "A:\\NEW.CHI";
  EXPECT_EQ(Opn("", name, "BN"), "");
  EXPECT_EQ(name, "A:\\NEW.CHI");
  EXPECT_TRUE(rt::IsOpen(2));
  EXPECT_FALSE(fs::exists(a / "NEW.CHI"));  // written beside it, in place when complete
  EXPECT_EQ(Screen().find_first_not_of('\n'), std::string::npos);
  EXPECT_EQ(Beeps(), 0);
  const std::uint8_t bytes[] = {1, 2, 3};
  rt::Put(2, 1, bytes);  // raw bytes
  rt::Commit(2);
  EXPECT_EQ(ReadHost(a / "NEW.CHI"), std::string("\x01\x02\x03"));
}

TEST_F(Open, ExistingOutputNameShowsTheMenuWithOverwrite) {
  Start("{SNAP menu}i");
  WriteHost(a / "X.CHI", "old data");
  std::string name = "A:\\X.CHI";
  EXPECT_EQ(Opn("", name, "BN"), "I");
  const auto rows = SnapRows("menu");
  EXPECT_EQ(rows[1], "同名ファイル A:\\X.CHI が既に存在します。");
  EXPECT_EQ(rows[2], kMenuC);
  EXPECT_EQ(rows[3], kMenuOF);  // [O] on the line of [F]
  EXPECT_EQ(rows[4], kMenuSIQ);
  EXPECT_EQ(rows[5], "選択してください");
  EXPECT_EQ(ScreenRows()[5], "選択してください  I");
  EXPECT_EQ(ReadHost(a / "X.CHI"), "old data");
  EXPECT_FALSE(rt::IsOpen(2));
}

TEST_F(Open, ChoicesAtAnExistingOutputName) {
  struct Case {
    const char* keys;
    const char* mode;
    const char* name_after;
    bool open;
    const char* contents;
  } cases[] = {
      {"o", "", "A:\\X.CHI", true, "old data"},    // overwrite: open beside it, the old data until it is complete
      {"i", "I", "A:\\X.CHI", false, "old data"},  // ignore
      {"c", "C", "A:\\X.CHI", false, "old data"},  // another name
      {"{HELP}{ROLLUP}c", "C", "A:\\X.CHI", false, "old data"},  // HELP is no "O"
      {"db", "", "B:\\X.CHI", true, "old data"},   // another drive, where the name is free
      {"xxc", "C", "A:\\X.CHI", false, "old data"},  // another disk: asked again
      {"fA:\\*.CHI{RET}", "F", "A:\\X.CHI", false, "old data"},  // a listing; name as passed
      {"q{RET}c", "C", "A:\\X.CHI", false, "old data"},  // the stop question declined
  };
  for (const Case& c : cases) {
    run.reset();
    lib::detail::ResetFileModules();
    fs::remove_all(b.path() / "X.CHI");
    WriteHost(a / "X.CHI", "old data");
    std::string name = "A:\\X.CHI";
    Start(c.keys);
    EXPECT_EQ(Opn("", name, "BN"), c.mode) << c.keys;
    EXPECT_EQ(name, c.name_after) << c.keys;
    EXPECT_EQ(rt::IsOpen(2), c.open) << c.keys;
    EXPECT_EQ(ReadHost(a / "X.CHI"), c.contents) << c.keys;
  }
}

TEST_F(Open, AnotherDriveWhereTheNameExistsToo) {
  Start("dbi");
  WriteHost(a / "X.CHI", "a");
  WriteHost(b / "X.CHI", "b");
  std::string name = "A:\\X.CHI";
  EXPECT_EQ(Opn("", name, "BN"), "I");
  EXPECT_EQ(Count(Screen(), "同名ファイル"), 2);
  EXPECT_NE(Screen().find("同名ファイル B:\\X.CHI が既に存在します。"), std::string::npos);
  EXPECT_NE(Screen().find("ドライブは  B"), std::string::npos);
  EXPECT_EQ(ReadHost(b / "X.CHI"), "b");
}

TEST_F(Open, CommandIsRefusedInAHeadlessRun) {
  Start("s{SNAP refused}i");
  WriteHost(a / "X.CHI", "a");
  std::string name = "A:\\X.CHI";
  EXPECT_EQ(Opn("", name, "BN"), "I");
  const auto rows = SnapRows("refused");
  EXPECT_EQ(rows[5], "選択してください  S");
  EXPECT_EQ(rows[6], "画面のない実行では DOSコマンドを実行できません。");
  EXPECT_EQ(rows[7], kMenuC);  // and the menu again
  EXPECT_EQ(rows[8], kMenuOF);
  EXPECT_EQ(Beeps(), 2);
}

TEST_F(Open, StopFromTheMenuKeepsThePrinterPlaceholder) {
  // [Q], STOP and CTRL+C at the menu: the stop question comes while the
  // error is being handled, so the placeholder is left for the next start.
  for (const char* keys : {"qy{RET}", "{STOP}y{RET}", "{CTRL-C}y{RET}"}) {
    run.reset();
    lib::detail::ResetFileModules();
    Start(keys);
    WriteHost(a / "X.CHI", "a");
    WriteHost(a / "QEVTEMP$.$$$", "");
    std::string name = "A:\\X.CHI";
    EXPECT_EQ(run->Run([&] { (void)Opn("", name, "BN"); }), 0) << keys;
    EXPECT_NE(Screen().find(kStopped), std::string::npos) << keys;
    EXPECT_TRUE(fs::exists(a / "QEVTEMP$.$$$")) << keys;
    EXPECT_EQ(rt::Err(), 0) << keys;  // the handler is left behind with the program
  }
}

TEST_F(Open, MissingInputFileShowsTheMenuWithoutOverwrite) {
  Start("{SNAP menu}c");
  std::string name = "A:\\NO.CHI";
  EXPECT_EQ(Opn("", name, "BO", 1), "C");
  const auto rows = SnapRows("menu");
  EXPECT_EQ(rows[1], "ファイル A:\\NO.CHI が見つかりません。");
  EXPECT_EQ(rows[2], kMenuC);
  EXPECT_EQ(rows[3], kMenuF);
  EXPECT_EQ(rows[4], kMenuSIQ);
  EXPECT_FALSE(fs::exists(a / "NO.CHI"));  // nothing created
  EXPECT_EQ(name, "A:\\NO.CHI");
}

TEST_F(Open, ChoicesAtAMissingInputFile) {
  struct Case {
    const char* keys;
    const char* mode;
    const char* name_after;
  } cases[] = {
      {"i", "I", "A:\\NO.CHI"},
      {"c", "C", "A:\\NO.CHI"},
      {"d1e", "", "E:\\NO.CHI"},  // keys other than A..Z ignored at the drive question
      {"dbi", "I", "A:\\NO.CHI"},  // B has no such file either
      {"fE:\\*.*{RET}", "F", "A:\\NO.CHI"},
  };
  for (const Case& c : cases) {
    run.reset();
    lib::detail::ResetFileModules();
    Scratch e;
    WriteHost(e / "NO.CHI", "found");
    rt::HeadlessSetup setup;
    setup.drives = {{'A', a.path()}, {'B', b.path()}, {'E', e.path()}};
    Start(c.keys, setup);
    std::string name = "A:\\NO.CHI";
    EXPECT_EQ(Opn("", name, "BO", 1), c.mode) << c.keys;
    EXPECT_EQ(name, c.name_after) << c.keys;
    EXPECT_EQ(rt::IsOpen(1), std::string(c.mode).empty()) << c.keys;
    EXPECT_FALSE(fs::exists(a / "NO.CHI")) << c.keys;
  }
}

TEST_F(Open, DiskChangeTriesTheSameNameAgain) {
  Start("");
  StepFrontend steps;
  // x at the menu, then WAITREADY's key: the disk is "changed" meanwhile.
  steps.keys = {pc98::KeyEvent::Char('x'), pc98::KeyEvent::Char(' ')};
  steps.steps = {nullptr, [&] { WriteHost(a / "NO.CHI", "now"); }};
  run->machine().AttachFrontend(&steps);
  std::string name = "A:\\NO.CHI";
  EXPECT_EQ(Opn("", name, "BO", 1), "");
  run->machine().AttachFrontend(&run->frontend());
  EXPECT_EQ(steps.waits, 2u);  // the menu, then WAITREADY (whose line it erases)
  std::uint8_t buf[3] = {};
  EXPECT_EQ(rt::Get(1, 1, buf), 3u);
}

TEST_F(Open, DriveOfANameWithoutOne) {
  Start("db");
  WriteHost(b / "X.CHI", "on b");
  std::string name = "X.CHI";  // the current drive A:
  EXPECT_EQ(Opn("", name, "BO", 1), "");
  EXPECT_EQ(name, "B:X.CHI");
}

TEST_F(Open, TextModes) {
  Start("");
  WriteHost(a / "T.PAR", "12, abc\r\n");
  std::string name = "A:\\T.PAR";
  EXPECT_EQ(Opn("", name, "I", 4), "");
  EXPECT_EQ(rt::InputNumber(4), 12.0);
  EXPECT_EQ(rt::InputText(4), "abc");
  rt::Close(4);

  name = "A:\\LSQ.LST";
  EXPECT_EQ(Opn("", name, "A", 5), "");
  rt::Print(5, "first");
  rt::Close(5);
  EXPECT_EQ(Opn("", name, "a", 5), "");
  rt::Print(5, "second");
  rt::Close(5);
  EXPECT_EQ(ReadHost(a / "LSQ.LST"), "first\r\nsecond\r\n");

  // "O" without "N" empties an existing file without asking.
  name = "A:\\LSQ.LST";
  EXPECT_EQ(Opn("", name, "O", 5), "");
  rt::Close(5);
  EXPECT_EQ(ReadHost(a / "LSQ.LST"), "");
  // A mode letter the open does not know opens nothing.
  name = "A:\\Z.Z";
  EXPECT_EQ(Opn("", name, "Z", 5), "");
  EXPECT_FALSE(rt::IsOpen(5));
  EXPECT_EQ(Screen().find_first_not_of('\n'), std::string::npos);
}

TEST_F(Open, MissingTableInTextMode) {
  Start("{SNAP menu}i");
  std::string name = "A:\\PARMETER\\NONE.PAR";
  EXPECT_EQ(Opn("", name, "I", 4), "I");
  EXPECT_EQ(SnapRows("menu")[1], "ファイル名 A:\\PARMETER\\NONE.PAR が不適当です。");  // 76: no such directory
}

TEST_F(Open, WildcardsListInsteadOfOpening) {
  Start("");
  WriteHost(a / "X.CHI", "1");
  WriteHost(a / "Y.XAS", "2");
  std::string name = "A:\\*.CHI";
  EXPECT_EQ(Opn("", name, "BO", 1), "F");
  EXPECT_EQ(name, "A:\\*.CHI");
  EXPECT_FALSE(rt::IsOpen(1));
  const auto rows = ScreenRows();
  EXPECT_EQ(rows[1], "カレントディレクトリは A:\\");
  EXPECT_EQ(rows[2], "X       .CHI");
  EXPECT_EQ(Screen().find("Y.XAS"), std::string::npos);
}

TEST_F(Open, FailedListingGivenUpAsksForAnotherName) {
  Start("i");
  std::string name = "Q:\\?.CHI";  // no drive Q:
  EXPECT_EQ(Opn("", name, "BO", 1), "C");
  EXPECT_EQ(ScreenRows()[1], "ディスクが準備されていません。");
  EXPECT_EQ(ScreenRows()[2], " [C] : パス名変更         [D] : ドライブ変更       [X] : ディスク交換");
}

TEST_F(Open, NotReadyAndWriteProtectedDisks) {
  Start("");
  auto mem = std::make_unique<dos::MemDrive>();
  dos::MemDrive* c = mem.get();
  c->SetNotReady(true);
  run->dos().Mount('C', std::move(mem));
  StepFrontend steps;
  steps.keys = {pc98::KeyEvent::Char('x'), pc98::KeyEvent::Char(' '), pc98::KeyEvent::Char('i')};
  steps.steps = {nullptr, [&] {
                   c->SetNotReady(false);
                   c->SetWriteProtected(true);
                 }};
  run->machine().AttachFrontend(&steps);
  std::string name = "C:\\OUT.CHI";
  EXPECT_EQ(Opn("", name, "BN"), "I");
  run->machine().AttachFrontend(&run->frontend());
  const std::string screen = Screen();
  EXPECT_NE(screen.find("ディスクが準備されていません。"), std::string::npos) << screen;
  EXPECT_NE(screen.find("ファイル C:\\OUT.CHI またはディスクが書き込み禁止です。"), std::string::npos) << screen;
}

TEST_F(Open, OverwriteChecksTheRoomBesideTheOldFile) {
  struct Case {
    std::int32_t need;
    const char* mode;
    std::size_t size_after;
  } cases[] = {
      {99, "", 500},    // 100 free > 99: open beside the old file, which stays until the new one is whole
      {100, "C", 500},  // not more than 100 (the old file's 500 do not count): the old file stays whole
  };
  for (const Case& c : cases) {
    run.reset();
    lib::detail::ResetFileModules();
    Start("o");
    MountWithFreeSpace('A', a.path(), 100);
    WriteHost(a / "X.CHI", std::string(500, 'x'));
    std::string name = "A:\\X.CHI";
    EXPECT_EQ(Opn("", name, "BN", 2, c.need), c.mode) << c.need;
    EXPECT_EQ(fs::file_size(a / "X.CHI"), c.size_after) << c.need;
    const bool refused = std::string(c.mode) == "C";
    EXPECT_EQ(Screen().find("ディスクの残り容量が不足しています。 " + std::to_string(c.need) + " バイト以上必要です。") !=
                  std::string::npos,
              refused)
        << Screen();
    EXPECT_EQ(rt::IsOpen(2), !refused);
  }
}

TEST_F(Open, EachOpenStartsWithoutTheLastChoice) {
  Start("c");
  std::string name = "A:\\NO.CHI";
  EXPECT_EQ(Opn("", name, "BO", 1), "C");
  name = "A:\\NEW.CHI";
  EXPECT_EQ(Opn("", name, "BN"), "");
  EXPECT_TRUE(rt::IsOpen(2));
  rt::Close(2);
  // A name that exists and an overwrite, then a new name: no stale [O].
  WriteHost(a / "OLD.CHI", "keep");
  run.reset();
  Start("o");
  name = "A:\\OLD.CHI";
  EXPECT_EQ(Opn("", name, "BN"), "");
  rt::Close(2);
  name = "A:\\NEW2.CHI";
  EXPECT_EQ(Opn("", name, "BN"), "");
  EXPECT_EQ(Count(Screen(), "同名ファイル"), 1);
}

// ----------------------------------------------------------------- DIRLIST

using Listing = ConsoleTest;

TEST_F(Listing, EntriesEighteenColumnsWideAndTheFreeBytes) {
  Start("");
  MountWithFreeSpace('A', a.path(), 5000);
  WriteHost(a / "X.CHI", "1");
  WriteHost(a / "NOEXT", "2");
  WriteHost(a / "ABCDEFGH.XAS", "3");
  WriteHost(a / "F1.FT", "4");
  WriteHost(a / "Z.CHI", "5");
  fs::create_directories(a / "SUB");
  std::string spec = "A:\\*.*";
  EXPECT_EQ(lib::DIRLIST(spec), 0);
  const auto rows = ScreenRows();
  EXPECT_EQ(rows[1], "カレントディレクトリは A:\\");
  EXPECT_EQ(rows[2], "ABCDEFGH.XAS      F1      .FT       NOEXT             SUB         <DIR>");
  EXPECT_EQ(rows[3], "X       .CHI      Z       .CHI");
  EXPECT_EQ(rows[4], " 5000 Bytes free");
  EXPECT_EQ(spec, "A:\\*.*");
}

TEST_F(Listing, PatternThatMatchesNothingStillCountsAsAListing) {
  Start("");
  MountWithFreeSpace('A', a.path(), 123456);
  WriteHost(a / "X.CHI", "1");
  std::string spec = "A:\\*.XAN";
  EXPECT_EQ(lib::DIRLIST(spec), 0);
  const auto rows = ScreenRows();
  EXPECT_EQ(rows[1], "ファイルが見つかりません。");
  EXPECT_EQ(rows[2], " 123456 バイトが未使用です");
  EXPECT_EQ(rows[3], "");
  EXPECT_EQ(rt::CsrLin(), 4);
  EXPECT_EQ(Beeps(), 0);  // no menu
}

TEST_F(Listing, RecoveryMenuChoices) {
  struct Case {
    const char* keys;
    int result;
    const char* spec_after;
    int listings;
  } cases[] = {
      {"i", 76, "A:\\NODIR\\*.*", 0},
      {"cA:\\*.*{RET}", 0, "A:\\NODIR\\*.*", 1},  // the typed path is not handed back
      {"db", 0, "B:\\NODIR\\*.*", 1},             // the new drive is
      {"xxi", 76, "A:\\NODIR\\*.*", 0},
      {"sq{RET}i", 76, "A:\\NODIR\\*.*", 0},
  };
  for (const Case& c : cases) {
    run.reset();
    lib::detail::ResetFileModules();
    fs::create_directories(b / "NODIR");
    WriteHost(b / "NODIR" / "X.CHI", "1");
    WriteHost(a / "Y.CHI", "1");
    Start(std::string("{SNAP menu}") + c.keys);
    std::string spec = "A:\\NODIR\\*.*";
    EXPECT_EQ(lib::DIRLIST(spec), c.result) << c.keys;
    EXPECT_EQ(spec, c.spec_after) << c.keys;
    const auto rows = SnapRows("menu");
    EXPECT_EQ(rows[1], "パス名 A:\\NODIR\\*.* が不適当です。") << c.keys;
    EXPECT_EQ(rows[2], " [C] : パス名変更         [D] : ドライブ変更       [X] : ディスク交換");
    EXPECT_EQ(rows[3], kMenuSIQ);
    EXPECT_EQ(Count(Screen(), "Bytes free"), c.listings) << c.keys << "\n" << Screen();
  }
}

}  // namespace

namespace {

// PUTOUT: a write that fails midway (the disk filled after the open) leaves
// the old file as it was and nothing of the new one; the user is told and
// chooses another name ([C], 1) or leaves the output out ([I], 0); [Q]
// asks the stop question first.  A write that goes through replaces the
// old file (-1).
TEST_F(Open, AWriteThatFailsKeepsTheOldFileAndAsks) {
  struct Case {
    const char* keys;
    bool fill;
    std::int16_t result;
  } cases[] = {
      {"o{SNAP told}c", true, 1},
      {"oi", true, 0},
      {"oqN{RET}i", true, 0},
      {"o", false, -1},
  };
  for (const Case& c : cases) {
    run.reset();
    lib::detail::ResetFileModules();
    Start(c.keys);
    auto mem = std::make_unique<dos::MemDrive>(100000);
    dos::MemDrive* m = mem.get();
    run->dos().Mount('C', std::move(mem));
    ASSERT_EQ(m->AddFile("\\X.CHI", "old data"), dos::Error::kNone);
    std::string name = "C:X.CHI";
    ASSERT_EQ(Opn("", name, "BN"), "") << c.keys;
    if (c.fill) m->SetCapacity(m->UsedBytes() + 10);
    const std::vector<std::uint8_t> image(500, 0x55);
    EXPECT_EQ(lib::PUTOUT(2, name, image), c.result) << c.keys;
    EXPECT_FALSE(rt::IsOpen(2));
    EXPECT_EQ(*m->Contents("\\X.CHI"), c.fill ? std::string("old data") : std::string(500, 'U')) << c.keys;
    auto listing = m->ReadDir({});
    ASSERT_TRUE(listing.ok());
    EXPECT_EQ(listing->size(), 1u);
    if (std::string(c.keys) == "o{SNAP told}c") {
      const auto rows = SnapRows("told");
      std::string told;
      for (const std::string& row : rows) told += row + "\n";
      EXPECT_NE(told.find("ファイル C:X.CHI に書き込めませんでした。 (ERR=61)"), std::string::npos) << told;
      EXPECT_NE(told.find("元のファイルはそのまま残っています。"), std::string::npos) << told;
      EXPECT_NE(told.find(" [C] : ファイル名変更     [I] : 無視               [Q] : 実行中止"), std::string::npos) << told;
    }
  }
}

}  // namespace
