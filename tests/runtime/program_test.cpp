// Program end and the main wrapper: exit codes, the fatal run-time error
// report with its place, and a whole little program run as the suite's
// programs run (the helper rt_program) with its arguments, configuration,
// key script and pictures.
#include "runtime/program.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "run_fixture.h"
#include "runtime/array.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/run.h"

namespace {

using runtime_test::ReadHost;
using runtime_test::Rows;
using runtime_test::RunTest;
using runtime_test::WriteHost;

class Program : public RunTest {};

TEST_F(Program, EndAndReturnBothExitWithZeroAndCloseTheChannels) {
  Start();
  EXPECT_EQ(run->Run([] {
    rt::Open("A:\\L.TXT", dos::OpenMode::kOutput, 5);
    rt::Print(5, "kept");
    rt::EndProgram();
  }),
            0);
  EXPECT_FALSE(rt::IsOpen(5));
  EXPECT_EQ(ReadHost(dir / "L.TXT"), "kept\r\n");
  EXPECT_EQ(run->Run([] {}), 0);
  EXPECT_EQ(run->err(), "");
}

TEST_F(Program, TheKeyScriptRunningOutExitsWithThree) {
  Start("ab");
  EXPECT_EQ(run->Run([] {
    for (;;) (void)rt::GetKey();
  }),
            3);
  EXPECT_EQ(run->err(), "key script keys ran out after line 1 while the program waits for a key\n");
}

TEST_F(Program, AnUnhandledErrorIsReportedWithItsPlaceAndAKeyWait) {
  Start("x");
  bool after = false;
  const int code = run->Run([&] {
    rt::Place here("OPNREAD");
    rt::Print("working", rt::kNoEnd);
    rt::Open("A:\\MISSING.CHI", dos::OpenMode::kInput, 1);
    after = true;
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(after);
  const auto rows = Rows(run->Screen());
  EXPECT_EQ(rows[1], "working");
  EXPECT_EQ(rows[2], "実行時エラーが発生しました。 (ERR=53)");
  EXPECT_EQ(rows[3], "発生箇所 : OPNREAD");
  EXPECT_EQ(rows[4], "何かキーを押してください");
  EXPECT_EQ(run->frontend().used(), 1);  // the report waited for the key
  EXPECT_EQ(run->err(), "test: run-time error 53 in OPNREAD\n");
}

// Any other exception reaching the top (a machine call refusing its
// arguments) is the run-time error report too, error 5, and the program's
// temporary files are removed as at its normal end.
TEST_F(Program, AnyExceptionIsReportedAndTheTemporaryFilesRemoved) {
  Start("x");
  const int code = run->Run([] {
    rt::Open("A:\\QEVTEMP.$$$", dos::OpenMode::kOutput, 5);
    rt::Close(5);
    rt::TempFile("A:\\QEVTEMP.$$$");
    rt::Place here("PLOTFT");
    throw std::invalid_argument("pc98: empty or infinite world window");
  });
  EXPECT_EQ(code, 0);
  const auto rows = Rows(run->Screen());
  EXPECT_EQ(rows[1], "実行時エラーが発生しました。 (ERR=5)");
  EXPECT_EQ(rows[2], "発生箇所 : PLOTFT");
  EXPECT_EQ(run->err(), "test: run-time error 5 in PLOTFT\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "QEVTEMP.$$$"));
}

TEST_F(Program, AnErrorWithoutAPlaceIsReportedWhereItLeft) {
  Start("xxxx");
  // A subscript out of range inside READPHP, after an error that was
  // handled further down (its place must not stick).
  run->Run([] {
    rt::Place outer("READPHP");
    try {
      rt::Place inner("FILEXIST");
      rt::Array<float> a(3);
      a(4) = 1;
    } catch (const rt::RuntimeError&) {
    }
    rt::Place again("ATOMICNO");
  });
  EXPECT_EQ(run->err(), "");
  run->Run([] {
    rt::Place outer("READPHP");
    { rt::Place done("ATOMICNO"); }
    rt::Array<float> a(3);
    a(0) = 1;
  });
  EXPECT_EQ(run->err(), "test: run-time error 9 in READPHP\n");
  EXPECT_NE(run->Screen().find("発生箇所 : READPHP"), std::string::npos);
  rt::Cls();
  run->Run([] { throw rt::RuntimeError(6); });
  EXPECT_NE(run->Screen().find("発生箇所 : 不明"), std::string::npos);
  rt::Cls();
  run->Run([] { throw std::bad_alloc(); });
  EXPECT_NE(run->Screen().find("(ERR=7)"), std::string::npos);
}

TEST_F(Program, TheReportsKeyWaitRunningOutExitsWithThree) {
  Start();
  EXPECT_EQ(run->Run([] { throw rt::RuntimeError(62, "READPHP"); }), 3);
  EXPECT_NE(run->err().find("run-time error 62 in READPHP"), std::string::npos);
  EXPECT_NE(run->err().find("ran out"), std::string::npos);
}

TEST(FatalText, EndsWithTheErrorNumber) {
  const std::string m = rt::FatalMessage(75);
  EXPECT_EQ(pc98::SjisToUtf8(m), "実行時エラーが発生しました。 (ERR=75)");
  EXPECT_EQ(pc98::SjisToUtf8(rt::FatalPlace("")), "発生箇所 : 不明");
}

// ---- the whole program through rt::Main ----

namespace fs = std::filesystem;

int Exec(const std::string& args, const fs::path& dir, const std::string& env = {}) {
  const std::string cmd = "cd '" + dir.string() + "' && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME='" + dir.string() + "' " +
                          "QEV_CONFIG=/dev/null QEV_DRIVE_A='" + (dir / "A").string() + "' " + env + " '" +
                          RT_PROGRAM_EXE + "' " + args + " >'" + (dir / "out.txt").string() + "' 2>'" +
                          (dir / "err.txt").string() + "'";
  const int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

class Whole : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(d / "A"); }
  int Run(const std::string& keys, const std::string& args = {}, const std::string& env = {}) {
    WriteHost(d / "keys.txt", keys);
    return Exec("--display=headless --keys '" + (d / "keys.txt").string() + "' --snap-dir '" + (d / "snap").string() +
                    "' " + args,
                d.path(), env);
  }
  std::string End() { return ReadHost(d / "snap/end.txt"); }
  runtime_test::Scratch d;
};

TEST_F(Whole, AnAnswerOfEndEndsTheProgramWithZeroAndTheEndPicture) {
  EXPECT_EQ(Run("end{RET}", "data1 DATA2"), 0);
  EXPECT_EQ(ReadHost(d / "err.txt"), "");
  const auto rows = Rows(End());
  EXPECT_EQ(rows[1], "tail=[data1 DATA2]");
  EXPECT_EQ(rows[2], "? end");
  EXPECT_EQ(rows[3], "bye");
  EXPECT_EQ(ReadHost(d / "A" / "LOG.TXT"), "started\r\n");
}

TEST_F(Whole, AKeyScriptThatRunsOutExitsWithThreeAndSaysSo) {
  EXPECT_EQ(Run("ab"), 3);
  EXPECT_EQ(ReadHost(d / "err.txt"), "key script " + (d / "keys.txt").string() +
                                         " ran out after line 1 while the program waits for a key\n");
  EXPECT_EQ(Rows(End())[2], "? ab");
}

TEST_F(Whole, AnUnhandledErrorIsReportedThenTheProgramEndsWithZero) {
  EXPECT_EQ(Run("open{RET}x"), 0);
  EXPECT_EQ(ReadHost(d / "err.txt"), "rt_program: run-time error 53 in MAINLOOP\n");
  const auto rows = Rows(End());
  EXPECT_EQ(rows[3], "実行時エラーが発生しました。 (ERR=53)");
  EXPECT_EQ(rows[4], "発生箇所 : MAINLOOP");
  EXPECT_EQ(rows[5], "何かキーを押してください");
}

TEST_F(Whole, StopOutsideATrapBreaks) {
  EXPECT_EQ(Run("ab{STOP}x"), 0);
  const auto rows = Rows(End());
  EXPECT_EQ(rows[3], "*Break*");
  EXPECT_EQ(rows[4], "何かキーを押してください");
}

TEST_F(Whole, ConfigurationWarningsGoToStandardError) {
  WriteHost(d / "dos.conf", "BOGUS LINE\n");
  EXPECT_EQ(Exec("--display=headless --keys /dev/null", d.path(), "QEV_CONFIG='" + (d / "dos.conf").string() + "'"),
            3);
  const std::string err = ReadHost(d / "err.txt");
  EXPECT_EQ(err.rfind("rt_program: ", 0), 0u) << err;
  EXPECT_NE(err.find("dos.conf"), std::string::npos) << err;
}

TEST_F(Whole, ABadFrontendOptionExitsWithTwo) {
  EXPECT_EQ(Exec("--display=tv", d.path()), 2);
  EXPECT_NE(ReadHost(d / "err.txt").find("--display=tv"), std::string::npos);
}

}  // namespace
