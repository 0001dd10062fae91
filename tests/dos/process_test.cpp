// Processes: a program file started in place of the running one, commands
// through /bin/sh, the command tail, date and time.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

#include "dos/memdrive.h"
#include "dos_test_util.h"

namespace {

using dos::Error;
using dos::OpenMode;
using dostest::ReadFile;
using dostest::TempDir;
using dostest::WriteFile;
namespace fs = std::filesystem;

TEST(StartProgram, ReplacesTheProcessAndTheNewOneSeesTheSameDrives) {
  TempDir tmp;
  fs::create_directories(tmp / "bin");
  fs::create_symlink(DOS_EXEC_HELPER, tmp / "bin" / "koru");
  WriteFile(tmp / "c" / "SUB" / "DATA.TXT", "carried");
  fs::create_directories(tmp / "b");
  const fs::path out = tmp / "helper.out";

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("DOS_HELPER_OUT", out.c_str(), 1);
    ::setenv("HOME", (tmp / "home").c_str(), 1);
    ::setenv("QEV_DRIVE_Q", "/should/be/replaced", 1);
    dos::Config c;
    c.drives[1] = tmp / "b";
    c.drives[2] = tmp / "c";
    c.dirs[2] = "\\SUB";
    c.current_drive = 'C';
    c.env["DATADIR"] = "C:\\SUB";
    c.printer = (tmp / "printer.out").string();
    c.program_dir = tmp / "bin";
    dos::Dos d(c);
    d.SetArguments({"--display=headless", "--keys", "k.txt"}, {"ignored.chi"});
    auto open = d.Open("C:DATA.TXT", OpenMode::kInput);  // closed on the way
    const Error e = d.StartProgram("c:koru.exe");
    std::_Exit(100 + dos::Code(e));  // only when it came back
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the helper did not run";
  const std::string report = ReadFile(out);
  EXPECT_NE(report.find("pid " + std::to_string(pid) + "\n"), std::string::npos) << report;
  EXPECT_NE(report.find("arg --display=headless\narg --keys\narg k.txt\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("arg ignored.chi"), std::string::npos) << "nothing else is passed";
  EXPECT_NE(report.find("drive B " + (tmp / "b").string() + " \\\n"), std::string::npos) << report;
  EXPECT_NE(report.find("drive C " + (tmp / "c").string() + " \\SUB\\\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("drive A"), std::string::npos) << report;
  EXPECT_EQ(report.find("drive Q"), std::string::npos) << report;
  EXPECT_NE(report.find("current C\n"), std::string::npos) << report;
  EXPECT_NE(report.find("DATADIR C:\\SUB\n"), std::string::npos) << report;
  EXPECT_NE(report.find("printer 1\n"), std::string::npos) << report;
  EXPECT_NE(report.find("tail []\n"), std::string::npos) << report;
  EXPECT_NE(report.find("read carried\n"), std::string::npos) << report;
}

TEST(StartProgram, OnlyTheFourProgramFilesExistAndStart) {
  TempDir tmp;
  WriteFile(tmp / "FOO.EXE", "MZ");
  auto d = dostest::DosOn('B', tmp.path());
  d->SetProgramDir(tmp / "bin");  // holds no binaries
  for (const char* name : {"B:QEVOMIR.EXE", "B:\\ANY\\koru.exe", "kov.exe", "B:BELUGO.EXE"})
    EXPECT_EQ(*d->Exists(name), dos::Existence::kProgram) << name;
  EXPECT_EQ(*d->Exists("B:KORU.COM"), dos::Existence::kNotFound);
  EXPECT_EQ(*d->Exists("B:FOO.EXE"), dos::Existence::kFile);  // a file, but no program of ours
  EXPECT_EQ(d->StartProgram("B:FOO.EXE"), Error::kFileNotFound);
  EXPECT_EQ(d->StartProgram("B:KORU.EXE"), Error::kFileNotFound);  // binary missing
  EXPECT_EQ(d->Open("B:KORU.EXE", OpenMode::kInput).error(), Error::kPathFileAccess);
}

TEST(ExportedEnvironment, CarriesTheMappingAndReplacesOlderSettings) {
  TempDir tmp;
  ::setenv("QEV_DRIVE_Z", "/old", 1);
  auto d = dostest::DosOn('B', tmp.path());
  d->SetEnv("TMP", "B:\\\x8e\x8e\x97\xbf");
  const auto env = d->ExportedEnvironment();
  ::unsetenv("QEV_DRIVE_Z");
  auto has = [&](const std::string& kv) { return std::find(env.begin(), env.end(), kv) != env.end(); };
  EXPECT_TRUE(has("QEV_DRIVE_B=" + tmp.path().string()));
  EXPECT_TRUE(has("QEV_DRIVE_Z="));
  EXPECT_FALSE(has("QEV_DRIVE_Z=/old"));
  EXPECT_TRUE(has("QEV_CURRENT_DRIVE=B"));
  EXPECT_TRUE(has("QEV_TMP=B:\\\xe8\xa9\xa6\xe6\x96\x99"));  // back in UTF-8
  EXPECT_TRUE(has("QEV_DATADIR="));
}

TEST(RunCommand, RunsInTheCurrentDirectoryOfTheCurrentDrive) {
  TempDir tmp;
  fs::create_directories(tmp / "SUB");
  auto d = dostest::DosOn('C', tmp.path());
  ASSERT_EQ(d->ChangeDir("SUB"), Error::kNone);
  auto r = d->RunCommand("pwd > where.txt; echo \x8e\x8e\x97\xbf > name.txt");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, 0);
  EXPECT_EQ(ReadFile(tmp / "SUB" / "where.txt"), fs::canonical(tmp / "SUB").string() + "\n");
  EXPECT_EQ(ReadFile(tmp / "SUB" / "name.txt"), "\xe8\xa9\xa6\xe6\x96\x99\n");  // typed Shift-JIS, run as UTF-8
  EXPECT_EQ(*d->RunCommand("exit 7"), 7);
  d->Mount('M', std::make_unique<dos::MemDrive>());
  ASSERT_EQ(d->SetCurrentDrive('M'), Error::kNone);
  EXPECT_EQ(d->RunCommand("true").error(), Error::kDeviceUnavailable);
}

TEST(CommandTail, IsTheRemainingArgumentsJoinedInShiftJis) {
  dos::Dos d;
  EXPECT_EQ(d.CommandTail(), "");
  d.SetArguments({"--display=headless"}, {"b:x.chi", "\xe8\xa9\xa6\xe6\x96\x99"});
  EXPECT_EQ(d.CommandTail(), "b:x.chi \x8e\x8e\x97\xbf");
}

std::chrono::system_clock::time_point Local(int y, int mo, int d, int h, int mi, int s, int ms) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(ms);
}

TEST(DateTime, IsRoundedToTheNearestSecondFromOneInstant) {
  dos::Dos d;
  struct Case {
    std::chrono::system_clock::time_point at;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {Local(2024, 5, 1, 13, 45, 6, 499), "2024-05-01", "13:45:06"},
      {Local(2024, 5, 1, 13, 45, 6, 500), "2024-05-01", "13:45:07"},
      {Local(1999, 12, 31, 23, 59, 59, 600), "2000-01-01", "00:00:00"},  // the date moves with the time
      {Local(2024, 2, 29, 9, 5, 3, 0), "2024-02-29", "09:05:03"},
  };
  for (const auto& c : cases) {
    d.SetClock([&] { return c.at; });
    const dos::DateTime t = d.Now();
    EXPECT_EQ(dos::Dos::DateText(t), c.date);
    EXPECT_EQ(dos::Dos::TimeText(t), c.time);
  }
}

}  // namespace
