// Hostile input and a failing machine, end to end: the real programs,
// headless, on files with impossible numbers, a write that fails midway, a
// printer that fails or cannot be opened, huge typed numbers, a huge input
// file and a read-only system disk.  Each run must end normally (exit 0),
// say what went wrong on its screen, and leave the drives as a user
// expects: no partial or hidden file, an old file kept, no temporary file
// on A:.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/e2e_files.h"
#include "tests/support/private_mount.h"
#include "tests/support/shared_data.h"
#include "tests/support/spawn.h"
#include "tools/prnview/prnview.h"

namespace {

namespace fs = std::filesystem;

using e2e::ReadFile;

using e2e::WriteFile;

using e2e::PutF32;

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// A screen's text without its row ends and blanks.
std::string Flat(std::string text) {
  std::erase_if(text, [](char c) { return c == '\n' || c == ' '; });
  return text;
}

// What the child does before it runs the program.
struct Limits {
  long file_size = -1;  // RLIMIT_FSIZE in bytes, -1 none
  bool snaps = true;    // --snap-dir (the pictures are files too, under the same limit)
  // When set: drive A: is a fresh disk of this many bytes (a tmpfs in a
  // private mount namespace), holding only a_files (name, contents).
  std::size_t small_a = 0;
  std::vector<std::pair<std::string, std::string>> a_files;
  // Folders that are read-only disks for the run (found empty).
  std::vector<fs::path> read_only;
};

struct Outcome {
  int status = -1;      // exit status, -1 when it did not exit
  long max_rss_kb = 0;  // the child's peak resident size
  std::string skip;     // why the run could not be made on this machine
};

// How the child is given its disks.  Read-only folders are real read-only
// disks in a private mount namespace where the machine allows one;
// elsewhere folders that may not be written.  Those do not bind root, so
// root then drops to an unprivileged user, and the program runs from copies
// that user can reach (the checkout may be in a folder only root may enter).
enum class Disks { kAsTheyAre, kPrivateMounts, kUnprivileged };

constexpr int kChildSetUpFailed = 125;

Outcome Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& dir,
              const fs::path& err_file, const fs::path& a, const Limits& limits, Disks disks) {
  rusage use{};
  const int status = testsupport::Spawn(argv, env, dir, err_file, &use, [&] {
    if (limits.file_size >= 0) {
      const rlimit r{static_cast<rlim_t>(limits.file_size), static_cast<rlim_t>(limits.file_size)};
      ::setrlimit(RLIMIT_FSIZE, &r);
    }
    if (disks == Disks::kPrivateMounts) {
      if (!testsupport::EnterPrivateMounts()) ::_exit(kChildSetUpFailed);
      if (limits.small_a > 0) {
        if (!testsupport::MountDisk(a, limits.small_a)) ::_exit(kChildSetUpFailed);
        for (const auto& [name, bytes] : limits.a_files) std::ofstream(a / name, std::ios::binary) << bytes;
      }
      for (const fs::path& ro : limits.read_only)
        if (!testsupport::MountDisk(ro, 64 * 1024) || !testsupport::MakeDiskReadOnly(ro)) ::_exit(kChildSetUpFailed);
    }
    if (disks == Disks::kUnprivileged) {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
          ::setresuid(65534, 65534, 65534) != 0)
        ::_exit(kChildSetUpFailed);
    }
  });
  Outcome out{status, use.ru_maxrss, {}};
  if (status == kChildSetUpFailed) out.skip = "the child could not make its disks (mount namespace, dropping privileges)";
  return out;
}

// Whether the user 65534 may enter every folder down to p.
bool ReachableByOthers(const fs::path& p) {
  for (fs::path d = p; !d.empty(); d = d.parent_path()) {
    if ((fs::status(d).permissions() & fs::perms::others_exec) == fs::perms::none) return false;
    if (d == d.root_path()) break;
  }
  return true;
}

class Hostile : public e2e::ScratchTest {
 protected:
  Hostile() : ScratchTest("hostile-e2e") {}
  void SetUp() override {
    fs::create_directories(A());
    fs::create_directories(B());
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(work, ec))
      if (e.is_directory(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    ScratchTest::TearDown();
  }

  fs::path A() const { return work / "A"; }
  fs::path B() const { return work / "B"; }
  fs::path Snaps() const { return work / "snaps"; }
  std::string Snap(const std::string& name) const { return ReadFile(Snaps() / (name + ".txt")); }
  std::string Err() const { return ReadFile(work / "stderr.txt"); }

  // The Cu foil as B:name.XAS.
  std::string Foil(const std::string& name) {
    const std::vector<std::string> argv = {MKXAS_EXE, (testsupport::SharedData() / "spectra" / "cu_metal_rt.xdi").string(),
                                           (B() / (name + ".XAS")).string(), "--mu", "4"};
    EXPECT_EQ(Spawn(argv, {"PATH=/usr/bin:/bin"}, work, work / "mkxas.txt", A(), {}, Disks::kAsTheyAre).status, 0);
    return ReadFile(B() / (name + ".XAS"));
  }

  Outcome Run(const char* exe, const std::string& script, const std::vector<std::string>& tail,
              const std::vector<std::string>& env_extra = {}, const Limits& limits = {}) {
    fs::remove_all(Snaps());
    fs::create_directories(Snaps());
    Disks disks = Disks::kAsTheyAre;
    if (limits.small_a > 0 || !limits.read_only.empty()) {
      if (testsupport::PrivateMountsAllowed()) disks = Disks::kPrivateMounts;
      else if (limits.small_a > 0) return {-1, 0, "no private mount namespace here: no small disk can be made"};
      else if (::geteuid() == 0) disks = Disks::kUnprivileged;
    }
    std::string program = exe;
    std::string keys = std::string(E2E_KEYS_DIR) + "/" + script;
    std::vector<std::string> env = e2e::HeadlessEnv(work);
    if (disks != Disks::kPrivateMounts) {
      // Folders that may not be written (for root: once it has dropped its
      // privileges below).
      for (const fs::path& ro : limits.read_only)
        fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    }
    if (disks == Disks::kUnprivileged) {
      if (!ReachableByOthers(work.parent_path()))
        return {-1, 0, "running as root without a private mount namespace, and the scratch folder " + work.string() +
                           " is out of reach of an unprivileged user: the read-only disk cannot be made"};
      // The program, its theory tables and the key script where the
      // unprivileged user reaches them, the drives open to it.
      const fs::path copies = work / "copies";
      fs::create_directories(copies / "PARMETER");
      fs::copy_file(exe, copies / fs::path(exe).filename(), fs::copy_options::overwrite_existing);
      fs::copy_file(keys, copies / script, fs::copy_options::overwrite_existing);
      for (const auto& e : fs::directory_iterator(E2E_PARMETER_DIR))
        fs::copy_file(e.path(), copies / "PARMETER" / e.path().filename(), fs::copy_options::overwrite_existing);
      program = (copies / fs::path(exe).filename()).string();
      keys = (copies / script).string();
      env.push_back("QEV_PARMETER=" + (copies / "PARMETER").string());
      for (const auto& e : fs::recursive_directory_iterator(work))
        if (std::find(limits.read_only.begin(), limits.read_only.end(), e.path()) == limits.read_only.end())
          fs::permissions(e.path(), fs::perms::all);
      fs::permissions(work, fs::perms::all);
    }
    std::vector<std::string> argv = {program, "--display=headless", "--keys=" + keys};
    if (limits.snaps) argv.push_back("--snap-dir=" + Snaps().string());
    argv.push_back("--");
    argv.insert(argv.end(), tail.begin(), tail.end());
    for (const std::string& e : env_extra) {
      const std::string key = e.substr(0, e.find('=') + 1);
      std::erase_if(env, [&](const std::string& s) { return s.rfind(key, 0) == 0; });
      env.push_back(e);
    }
    return Spawn(argv, env, work, work / "stderr.txt", A(), limits, disks);
  }

  // Nothing of the run left on A: (report file, printer placeholder), and no
  // hidden file anywhere on the drives (a staged output not cleaned up).
  void ExpectDrivesClean() {
    EXPECT_FALSE(fs::exists(A() / "QEVTEMP.$$$"));
    EXPECT_FALSE(fs::exists(A() / "QEVTEMP$.$$$"));
    for (const fs::path& d : {A(), B()})
      for (const auto& e : fs::directory_iterator(d))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
  }
};

// Spectra with impossible numbers are refused by the reader before anything
// is drawn or written: a NaN, an infinity or a 1e38 spike among the
// absorption values, E0 not a number, a .XAN whose absorption is all zero.
TEST_F(Hostile, SpectraWithImpossibleNumbersAreRefused) {
  REQUIRE_SHARED_DATA();
  const std::string xas = Foil("CU");
  const std::size_t points = 224 + 14 * static_cast<std::size_t>(e2e::I16(xas, 216));
  const int np = e2e::I16(xas, 222);
  struct Case {
    const char* name;
    std::function<void(std::string&)> mutate;
    const char* line;
  } cases[] = {
      {"NAN.XAS", [&](std::string& b) { PutF32(b, points + 8 * 200 + 4, std::nanf("")); }, "測定ではありえない値の点があります。"},
      {"INF.XAS", [&](std::string& b) { PutF32(b, points + 8 * 200 + 4, INFINITY); }, "測定ではありえない値の点があります。"},
      {"SPIKE.XAS", [&](std::string& b) { PutF32(b, points + 8 * 100 + 4, -1e38f); }, "測定ではありえない値の点があります。"},
      {"E0.XAS", [&](std::string& b) { PutF32(b, 188, std::nanf("")); }, "ヘッダーの数値が測定ではありえない値です。"},
      {"ZERO.XAN",
       [&](std::string& b) {
         b.replace(0, 32, "Normalized XAS(Photon Energy/eV)");
         for (int i = 0; i < np; ++i) PutF32(b, points + 8 * static_cast<std::size_t>(i) + 4, 0.0f);
       },
       "測定ではありえない値の点があります。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string b = xas;
    c.mutate(b);
    WriteFile(B() / c.name, b);
    ASSERT_EQ(Run(QEVOMIR_EXE, "hostile_refused.keys", {c.name}).status, 0) << Err();
    const std::string screen = Snap("refused");
    EXPECT_TRUE(Has(screen, "データファイルの内容が異常です。")) << screen;
    EXPECT_TRUE(Has(screen, c.line)) << screen;
    const std::string stem = fs::path(c.name).stem().string();
    for (const char* ext : {".CHI", ".FT"}) EXPECT_FALSE(fs::exists(B() / (stem + ext))) << ext;
    if (fs::path(c.name).extension() == ".XAS") {
      EXPECT_FALSE(fs::exists(B() / (stem + ".XAN")));
    }
    EXPECT_TRUE(Err().empty()) << Err();
    ExpectDrivesClean();
  }
}

// A chi file with a NaN point or an impossible E0 is refused by belugo.
TEST_F(Hostile, ChiFilesWithImpossibleNumbersAreRefused) {
  auto chi = [](float e0, float bad) {
    std::string b(224, '\0');
    b.replace(0, 34, "EXAFS Chi(PhotoElectron Energy/eV)");
    b.replace(40, 2, "\r\n");
    b.replace(107, 3, "\r\n\x1A");
    PutF32(b, 156, e0);
    const int n = 200;
    b[222] = static_cast<char>(n & 0xFF);
    b[223] = static_cast<char>(n >> 8);
    for (int i = 0; i < n; ++i) {
      std::string p(8, '\0');
      const double k = 2.0 + 0.05 * i;
      PutF32(p, 0, static_cast<float>(k * k / 0.2624682));
      PutF32(p, 4, i == 50 ? bad : static_cast<float>(0.1 * std::sin(5.0 * k)));
      b += p;
    }
    return b;
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* line;
  } cases[] = {
      {"NANPT.CHI", chi(8979.0f, std::nanf("")), "測定ではありえない値の点があります。"},
      {"BIGPT.CHI", chi(8979.0f, 1e38f), "測定ではありえない値の点があります。"},
      {"INFE0.CHI", chi(INFINITY, 0.1f), "ヘッダーの数値が測定ではありえない値です。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(B() / c.name, c.bytes);
    ASSERT_EQ(Run(BELUGO_EXE, "hostile_refused.keys", {c.name}).status, 0) << Err();
    const std::string screen = Snap("refused");
    EXPECT_TRUE(Has(screen, c.line)) << screen;
    EXPECT_FALSE(fs::exists(B() / (fs::path(c.name).stem().string() + ".FT")));
    EXPECT_TRUE(Err().empty()) << Err();
    ExpectDrivesClean();
  }
}

// A write that fails midway (the file-size limit below the .FT's 4256
// bytes, so the free-space check passes) after [O]: the old .FT stays as it
// was, nothing partial or hidden is left, the user goes on ([C] another
// name, failing again, then [I]); the outputs that fit are written and the
// program ends normally.  (No pictures: they would meet the limit too; the
// screen of this case is checked in the library's tests.)
TEST_F(Hostile, AFailingWriteKeepsTheOldFile) {
  REQUIRE_SHARED_DATA();
  Foil("CU");
  WriteFile(B() / "CU.FT", "the old transform");
  WriteFile(A() / "QEVOMIR.SYS", "PRNOFF=YES\r\n");  // the printer file would meet the limit too
  Limits l;
  l.file_size = 4096;
  l.snaps = false;
  const Outcome r = Run(QEVOMIR_EXE, "hostile_write.keys", {"CU"}, {}, l);
  ASSERT_EQ(r.status, 0) << Err();
  EXPECT_TRUE(Err().empty()) << Err();  // no run-time error
  EXPECT_EQ(ReadFile(B() / "CU.FT"), "the old transform");
  EXPECT_FALSE(fs::exists(B() / "CU2.FT"));
  EXPECT_EQ(fs::file_size(B() / "CU.XAN"), fs::file_size(B() / "CU.XAS"));
  const std::string chi = ReadFile(B() / "CU.CHI");
  EXPECT_EQ(chi.size(), 224u + 8u * static_cast<std::size_t>(e2e::I16(chi, 222)));
  fs::remove(A() / "QEVOMIR.SYS");
  ExpectDrivesClean();
}

// A printer that fails (a full device, a command that goes away): the
// report stops with its message and the pass goes on to its .FT.
TEST_F(Hostile, AFailingPrinterStopsTheReportNotThePass) {
  REQUIRE_SHARED_DATA();
  Foil("CU");
  for (const char* printer : {"/dev/full", "|exit 3"}) {
    SCOPED_TRACE(printer);
    for (const char* ext : {".XAN", ".CHI", ".FT"}) fs::remove(B() / (std::string("CU") + ext));
    ASSERT_EQ(Run(QEVOMIR_EXE, "hostile_report.keys", {"CU"}, {std::string("QEV_PRINTER=") + printer}).status, 0)
        << Err();
    // A full device refuses the report's first bytes; a command that went
    // away is found when the printer is closed at the end.
    const std::string said = Snap("failed") + Snap("end");
    EXPECT_TRUE(Has(said, "プリンタに出力できませんでした。")) << said;
    EXPECT_TRUE(Has(said, "印刷を中止します。")) << said;
    EXPECT_FALSE(Has(Snap("end"), "実行時エラー")) << Snap("end");
    EXPECT_TRUE(Has(Snap("next"), "EXAFSフーリエ変換 B:CU.FT 出力中"));
    for (const char* ext : {".XAN", ".CHI", ".FT"}) EXPECT_TRUE(fs::exists(B() / (std::string("CU") + ext))) << ext;
    EXPECT_EQ(fs::file_size(B() / "CU.FT"), 4256u);
    EXPECT_TRUE(Err().empty()) << Err();
    ExpectDrivesClean();
  }
}

// No printer driver, the printout collected in A:PRNPORT, and A: (a disk of
// 16 KB) fills during the report: the report stops with its message, the
// pass writes its outputs and the program ends normally.
TEST_F(Hostile, ACollectedPrintoutFillingTheSystemDiskStopsTheReport) {
  REQUIRE_SHARED_DATA();
  Foil("CU");
  Limits l;
  l.small_a = 16384;
  l.a_files = {{"QEVOMIR.SYS", "COPYOFF=12345\r\n"}};
  const Outcome r = Run(QEVOMIR_EXE, "hostile_collect.keys", {"CU"}, {"QEV_PRINTER="}, l);
  if (!r.skip.empty()) GTEST_SKIP() << r.skip << ": the full system disk is not run";
  ASSERT_EQ(r.status, 0) << Err();
  EXPECT_TRUE(Has(Snap("driver"), "QEVPRN.SYS が組み込まれていません。")) << Snap("driver");
  const std::string failed = Snap("failed");
  EXPECT_TRUE(Has(failed, "プリンタに出力できませんでした。 (ERR=61)  印刷を中止します。")) << failed;
  EXPECT_TRUE(Has(Snap("next"), "EXAFSフーリエ変換 B:CU.FT 出力中"));
  for (const char* ext : {".XAN", ".CHI", ".FT"}) EXPECT_TRUE(fs::exists(B() / (std::string("CU") + ext))) << ext;
  EXPECT_EQ(fs::file_size(B() / "CU.FT"), 4256u);
  EXPECT_TRUE(Err().empty()) << Err();
}

// Huge numbers: typed at the distance range and step they are asked again;
// in QEVOMIR.SYS they are ignored; the transform runs on sane values.
TEST_F(Hostile, HugeNumbersAreRefused) {
  REQUIRE_SHARED_DATA();
  Foil("CU");
  WriteFile(A() / "QEVOMIR.SYS", "FTRINTV=1E11\r\nFTRMIN=1E15\r\nFTRMAX=1.02E14\r\n");
  ASSERT_EQ(Run(QEVOMIR_EXE, "hostile_numbers.keys", {"CU"}).status, 0) << Err();
  // Refused with the message of a range out of bounds, and asked again.
  const std::string rmin = Snap("rmin"), dr = Snap("dr");
  EXPECT_TRUE(Has(rmin, "範囲が不適当です\nフーリエ変換距離最小値/Å [ 0 ]")) << rmin;
  EXPECT_TRUE(Has(dr, "計算点数が不適当になります\nフーリエ変換距離間隔/Å [ .01 ]")) << dr;
  const std::string list = Snap("conditions");
  EXPECT_TRUE(Has(list, "フーリエ変換距離範囲  0- 5Å")) << list;
  EXPECT_TRUE(Has(list, "距離間隔  0.01Å")) << list;
  const std::string ft = ReadFile(B() / "CU.FT");
  ASSERT_EQ(ft.size(), 4256u);
  EXPECT_EQ(e2e::F32(ft, 238), 0.0f);
  EXPECT_EQ(e2e::F32(ft, 242), 0.01f);
  EXPECT_EQ(e2e::I16(ft, 246), 501);
  for (std::size_t at = 248; at < ft.size(); at += 4) ASSERT_TRUE(std::isfinite(e2e::F32(ft, at))) << at;
  EXPECT_TRUE(Err().empty()) << Err();
  ExpectDrivesClean();
}

// A 3 GB file offered as a spectrum: only what the format can hold is read
// (the wrong-kind message, a small resident size), nothing ends the run.
TEST_F(Hostile, AHugeFileIsNotReadWhole) {
  {
    std::ofstream(B() / "HUGE.XAS", std::ios::binary) << "junk";
  }
  fs::resize_file(B() / "HUGE.XAS", 3ull << 30);  // sparse
  const Outcome r = Run(QEVOMIR_EXE, "hostile_refused.keys", {"HUGE.XAS"});
  ASSERT_EQ(r.status, 0) << Err();
  EXPECT_TRUE(Has(Snap("refused"), "データファイルの種類が違います。")) << Snap("refused");
  EXPECT_LT(r.max_rss_kb, 200 * 1024) << "peak resident size in KB";
  EXPECT_TRUE(Err().empty()) << Err();
  ExpectDrivesClean();
}

// A read-only system disk: said at the start with where it is; the run goes
// on, the printer reached directly, the outputs written, A: untouched.
TEST_F(Hostile, AReadOnlySystemDiskIsSaidAndTheRunGoesOn) {
  REQUIRE_SHARED_DATA();
  Foil("CU");
  WriteFile(work / "printer.out", "");
  Limits l;
  l.read_only = {A()};
  const Outcome r = Run(QEVOMIR_EXE, "hostile_report.keys", {"CU"}, {}, l);
  if (!r.skip.empty()) GTEST_SKIP() << r.skip;
  ASSERT_EQ(r.status, 0) << Err();
  const std::string base = Snap("base");
  EXPECT_TRUE(Has(base, "システムディスク A:\\ (" + fs::canonical(A()).string() + ") は書き込み禁止です。")) << base;
  EXPECT_TRUE(Has(base, "一時ファイルに保存するグラフのコピー (1～5) は使えません。")) << base;
  EXPECT_TRUE(Err().empty()) << Err();
  for (const char* ext : {".XAN", ".CHI", ".FT"}) EXPECT_TRUE(fs::exists(B() / (std::string("CU") + ext))) << ext;
  EXPECT_TRUE(fs::is_empty(A()));
  EXPECT_GT(fs::file_size(work / "printer.out"), 0u);  // the report's text page went to the printer

  // Without a printer driver nothing can take a printout: said so, the
  // report starts off and the run goes on.
  for (const char* ext : {".XAN", ".CHI", ".FT"}) fs::remove(B() / (std::string("CU") + ext));
  ASSERT_EQ(Run(QEVOMIR_EXE, "hostile_readonly.keys", {"CU"}, {"QEV_PRINTER="}, l).status, 0) << Err();
  const std::string said = Snap("base");
  EXPECT_TRUE(Has(said, "は書き込み禁止です。")) << said;
  EXPECT_TRUE(Has(said, "印刷と、一時ファイルに保存するグラフのコピーは使えません。")) << said;
  EXPECT_FALSE(Has(Snap("end"), "プリンタに出力できませんでした")) << Snap("end");
  for (const char* ext : {".XAN", ".CHI", ".FT"}) EXPECT_TRUE(fs::exists(B() / (std::string("CU") + ext))) << ext;
  EXPECT_TRUE(fs::is_empty(A()));
  EXPECT_TRUE(Err().empty()) << Err();
}

// A printer file that cannot be opened (its folder missing, a folder, a
// read-only disk) is said at the start of every program with its host path
// and what is wrong; each goes on as one without the printer driver (its
// question, then the first prompt, where the run ends normally).
TEST_F(Hostile, APrinterThatCannotBeOpenedIsSaidAndEveryProgramGoesOn) {
  fs::create_directories(work / "ro");
  const struct {
    fs::path printer;
    const char* said;
  } faults[] = {
      {work / "gone" / "printer.out", "のフォルダがありません。"},
      {B(), "はフォルダです。"},
      {work / "ro" / "printer.out", "は書き込み禁止です。"},
  };
  const struct {
    const char* exe;
    const char* prompt;
  } programs[] = {{QEVOMIR_EXE, " 入力ファイル名 [B:] [.XAS]"},
                  {BELUGO_EXE, " 入力ファイル名 [B:] [.CHI]"},
                  {KORU_EXE, " 入力ファイル名 [B:] [.CHI]"},
                  {KOV_EXE, " 入力ファイル名 [B:] [.CHI]"}};
  Limits l;
  l.read_only = {work / "ro"};
  for (const auto& f : faults) {
    for (const auto& p : programs) {
      SCOPED_TRACE(f.printer.string() + " " + fs::path(p.exe).filename().string());
      fs::remove(A() / "PRNPORT");
      const Outcome r = Run(p.exe, "printer_fault.keys", {}, {"QEV_PRINTER=" + f.printer.string()}, l);
      if (!r.skip.empty()) GTEST_SKIP() << r.skip;
      ASSERT_EQ(r.status, 0) << Err();
      const std::string asked = Snap("asked");
      // A long path runs on to the next row.
      EXPECT_TRUE(Has(Flat(Snap("start")), Flat("プリンタ " + f.printer.string() + " " + f.said))) << Snap("start");
      EXPECT_TRUE(Has(asked, "QEVPRN.SYS が組み込まれていません。 プリンタに出力できません。\n続行しますか ?  Yes or No  Yes\n" +
                                 std::string(p.prompt)))
          << asked;
      EXPECT_FALSE(Has(Snap("end"), "実行時エラー")) << Snap("end");
      EXPECT_TRUE(Err().empty()) << Err();
      EXPECT_TRUE(fs::exists(A() / "PRNPORT"));  // where a printout is collected
      EXPECT_FALSE(fs::exists(work / "gone"));
      ExpectDrivesClean();
    }
  }
}

// QEVOMIR's report, with the printer's folder missing, is collected in
// A:PRNPORT as without the driver: its text page and its page of graphs.
TEST_F(Hostile, APrinterThatCannotBeOpenedLeavesTheReportCollected) {
  REQUIRE_SHARED_DATA();
  Foil("CU");
  ASSERT_EQ(Run(QEVOMIR_EXE, "printer_fault_report.keys", {"CU"}, {"QEV_PRINTER=" + (work / "gone" / "p.out").string()})
                .status,
            0)
      << Err();
  EXPECT_TRUE(Has(Snap("driver"), "のフォルダがありません。")) << Snap("driver");
  EXPECT_TRUE(Has(Snap("next"), "EXAFSフーリエ変換 B:CU.FT 出力中")) << Snap("next");
  EXPECT_TRUE(Err().empty()) << Err();
  EXPECT_FALSE(fs::exists(work / "gone"));
  const std::string collected = ReadFile(A() / "PRNPORT");
  static const auto fonts = prnview::LoadFonts();
  prnview::Options opt;
  opt.family = prnview::Family::kEscP;
  opt.columns = 80;
  const prnview::Render pages = prnview::RenderStream(
      std::span(reinterpret_cast<const std::uint8_t*>(collected.data()), collected.size()), opt, *fonts);
  EXPECT_EQ(pages.pages.size(), 2u);
  EXPECT_TRUE(pages.problems.empty()) << pages.problems.front().message;
}

}  // namespace
