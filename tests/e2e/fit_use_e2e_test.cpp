// koru, kov and belugo end to end on what users meet: the next chi file at
// another edge, printouts on a PC-PR printer, a simulation beyond single
// precision, theory tables and chi files that cannot be worked on, and the
// window's close button.  The real executables run headless with the key
// scripts keys/koru_*, kov_*, fit_* and belugo_edges.keys on chi files
// written here (a damped sine on the energy grid of k = 2-14 Å⁻¹); the
// screens, the files and the printer stream (rendered by the printer
// emulator) are checked.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_files.h"
#include "tests/e2e/koru_fixture.h"
#include "tests/e2e/printout.h"

namespace {

namespace fs = std::filesystem;
using e2e::LineStarting;
using e2e::Numbers;
using e2e::ReadFile;

// A single-shell EXAFS-like chi of distance R on k = 2-14 (241 points), at
// the edge of the absorber given.
e2e::ChiSpec Shell(const std::string& absorber, const std::string& edge, float e0, double R) {
  e2e::ChiSpec s;
  s.n = 241;
  s.k0 = 2.0;
  s.dk = 0.05;
  s.absorber = absorber;
  s.edge = edge;
  s.e0 = e0;
  s.chi = [R](double k) { return 0.8 / (k * R * R) * std::exp(-0.012 * k * k) * std::sin(2 * k * R - 1.0); };
  return s;
}

class FitUse : public e2e::DrivesTest {
 protected:
  FitUse() : DrivesTest("fit-use-e2e") {}
  void SetUp() override {
    DrivesTest::SetUp();
    std::vector<float> x, y;
    e2e::WriteChi(B() / "FE.CHI", Shell("Fe", "K", 7112.0f, 2.0), x, y);
    e2e::WriteChi(B() / "SN.CHI", Shell("Sn", "L3", 3929.0f, 2.05), x, y);
  }
  int Run(const std::string& exe, const std::string& script, const std::string& env = "") {
    return RunKeys(exe, std::string(E2E_KEYS_DIR) + "/" + script, {}, env);
  }
  // The shell rows (and the absorber's) of a table-menu picture.
  static std::string MenuRows(const std::string& snap) {
    std::string rows;
    std::istringstream in(snap);
    for (std::string line; std::getline(in, line);)
      if (line.find("ｼｪﾙ ") != std::string::npos || line.find("吸収原子位相補正") != std::string::npos)
        rows += line + "\n";
    return rows;
  }
  // The numbers of the result table's row of shell 1.
  static std::vector<double> Result(const std::string& snap) { return Numbers(LineStarting(snap, "  1    ")); }
  // Rows 1-25 of a picture's text (index 0 unused).
  static std::vector<std::string> Rows(const std::string& snap) {
    std::vector<std::string> rows{""};
    std::istringstream in(snap);
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    rows.resize(26);
    return rows;
  }
};

using e2e::Problems;
using e2e::Rendered;

// ---------------------------------------------------------------------------
// The next chi file at another edge

// The curved-wave choices of the K-edge file become the same tables (r
// kept) of the L3 edge; the plane-wave choice stays.  The L3 file's fit
// after the K-edge job is the fit of that file in a run of its own.
TEST_F(FitUse, TheNextChiFileAtAnotherEdgeTakesThatEdgesTables) {
  ASSERT_EQ(Run(KORU_EXE, "koru_edges.keys"), 0) << Err();
  ExpectNormalEnd();
  EXPECT_EQ(MenuRows(Snap("menu1")),
            "│吸収原子位相補正  H.-S.波動関数, l=1                                        │\n"
            "│ｼｪﾙ 1  O      球面波, K･L1端, r=4.0      球面波, K･L1端, r=4.0              │\n"
            "│ｼｪﾙ 2  O      平面波, C.-R.波動関数      平面波, C.-R.波動関数              │\n")
      << Snap("menu1");
  const std::string l3 =
      "│吸収原子位相補正  H.-S.波動関数, l=2                                        │\n"
      "│ｼｪﾙ 1  O      球面波, L2･3端, r=4.0      球面波, L2･3端, r=4.0              │\n"
      "│ｼｪﾙ 2  O      平面波, C.-R.波動関数      平面波, C.-R.波動関数              │\n";
  EXPECT_EQ(MenuRows(Snap("menu2")), l3) << Snap("menu2");
  const std::string after = Snap("after2");
  const std::vector<double> second = Result(after);
  ASSERT_EQ(second.size(), 7u) << after;

  fs::remove_all(work / "snaps");
  ASSERT_EQ(Run(KORU_EXE, "koru_edges_fresh.keys"), 0) << Err();
  EXPECT_EQ(MenuRows(Snap("menu")), l3) << Snap("menu");
  EXPECT_EQ(Result(Snap("after")), second) << Snap("after") << after;
}

// BELUGO (QEVOMIR's correction rules) keeps a table chosen in the menu
// from file to file: a curved-wave one at the new file's edge.
TEST_F(FitUse, BelugoTakesTheNextFilesEdgeForAChosenCurvedWaveTable) {
  ASSERT_EQ(Run(BELUGO_EXE, "belugo_edges.keys"), 0) << Err();
  ExpectNormalEnd();
  const std::string k = Snap("cond1"), l3 = Snap("cond2");
  EXPECT_NE(k.find("│散乱原子位相補正  球面波, K･L1端, r=4.0"), std::string::npos) << k;
  EXPECT_NE(k.find("│  後方散乱能補正  平面波, C.-R.波動関数"), std::string::npos) << k;
  EXPECT_NE(l3.find("│吸収原子位相補正  H.-S.波動関数, l=2"), std::string::npos) << l3;
  EXPECT_NE(l3.find("│散乱原子位相補正  球面波, L2･3端, r=4.0"), std::string::npos) << l3;
  EXPECT_NE(l3.find("│  後方散乱能補正  平面波, C.-R.波動関数"), std::string::npos) << l3;
}

// ---------------------------------------------------------------------------
// Printouts on a PC-PR printer

// The downloaded Å in the stream: each use (kanji mode on, 7621h) must come
// after a download of it (ESC + 7621h) with no printer reset (ESC c 1) in
// between, whatever a printer keeps over its reset.  The number of uses.
int AngstromUses(const std::string& s, std::string& fault) {
  bool defined = false;
  int uses = 0;
  for (std::size_t i = 0; i + 3 < s.size(); ++i) {
    if (s.compare(i, 4, "\x1B+\x76\x21") == 0) defined = true;
    if (s.compare(i, 3, "\x1B" "c1") == 0) defined = false;
    if (s.compare(i, 4, "\x1BK\x76\x21") == 0) {
      ++uses;
      if (!defined && fault.empty()) fault = "Å used at offset " + std::to_string(i) + " without its download";
    }
  }
  return uses;
}

// Every report of KORU: the text-only page first of the run, then after a
// reset, beside graphs, and with large copies on pages of their own.
TEST_F(FitUse, EveryReportOnAPcPrPrinterDefinesItsAngstromFirst) {
  ASSERT_EQ(Run(KORU_EXE, "koru_pcpr_reports.keys", "QEV_PRNCTRL=PC-PR"), 0) << Err();
  ExpectNormalEnd();
  ASSERT_EQ(Result(Snap("after3")).size(), 7u) << Snap("after3");  // the three-shell fit went through
  const std::string out = ReadFile(Printer());
  std::string fault;
  // Per report: the range's Å⁻¹, and per shell R's and sigma's Å, eta's
  // and C3's: 1 + 4 n.  Reports of 1, 3, 3, 3 and 1 shells.
  EXPECT_EQ(AngstromUses(out, fault), 5 + 4 * (1 + 3 + 3 + 3 + 1));
  EXPECT_EQ(fault, "");
  const prnview::Render r = Rendered(out, prnview::Family::kPcPr);
  EXPECT_EQ(Problems(r), "");
  int angstrom_lines = 0;
  for (const auto& l : prnview::TextLines(r))
    if (l.text.find("距離/\u212B") != std::string::npos) ++angstrom_lines;  // the downloaded Å
  EXPECT_EQ(angstrom_lines, 1 + 3 + 3 + 3 + 1);

  // The same run on ESC/P prints everything as well.
  fs::remove(Printer());
  ASSERT_EQ(Run(KORU_EXE, "koru_pcpr_reports.keys"), 0) << Err();
  EXPECT_EQ(Problems(Rendered(ReadFile(Printer()), prnview::Family::kEscP)), "");
}

TEST_F(FitUse, KovsTextOnlyReportAsTheFirstPrintoutOnPcPr) {
  ASSERT_EQ(Run(KOV_EXE, "kov_pcpr_report.keys", "QEV_PRNCTRL=PC-PR"), 0) << Err();
  ExpectNormalEnd();
  ASSERT_EQ(Result(Snap("after")).size(), 7u) << Snap("after");
  const std::string out = ReadFile(Printer());
  std::string fault;
  EXPECT_EQ(AngstromUses(out, fault), 4);  // the range, R, lambda and sigma
  EXPECT_EQ(fault, "");
  const prnview::Render r = Rendered(out, prnview::Family::kPcPr);
  EXPECT_EQ(Problems(r), "");
  std::string text;
  for (const auto& l : prnview::TextLines(r)) text += l.text + "\n";
  EXPECT_NE(text.find("λ/\u212B"), std::string::npos) << text;
}

// ---------------------------------------------------------------------------
// Outputs and inputs that cannot be numbers of a measurement

TEST_F(FitUse, ASimulationBeyondSinglePrecisionWritesNoChiFile) {
  const std::string old = "the old file's bytes";
  e2e::WriteFile(B() / "OLD.CHI", old);
  ASSERT_EQ(Run(KORU_EXE, "koru_not_finite.keys"), 0) << Err();
  EXPECT_NE(Snap("refused").find("計算結果に有限でない値があるため、ファイル B:SIMC.CHI は出力しません。"),
            std::string::npos)
      << Snap("refused");
  EXPECT_NE(Snap("refused_old").find("計算結果に有限でない値があるため、ファイル B:OLD.CHI は出力しません。"),
            std::string::npos)
      << Snap("refused_old");
  EXPECT_FALSE(fs::exists(B() / "SIMC.CHI"));
  EXPECT_EQ(ReadFile(B() / "OLD.CHI"), old);
  EXPECT_NE(Snap("editor").find(" 8: 画面コピー"), std::string::npos) << Snap("editor");  // back in the editor
  for (const auto& e : fs::directory_iterator(B()))  // nothing left of a staged output
    EXPECT_TRUE(e.path().extension() == ".CHI") << e.path();
}

// A table value beyond single precision or a k grid that does not ascend:
// the table is not what the program expects, and the run ends at once.
TEST_F(FitUse, ATableBeyondSinglePrecisionOrWithAFallingGridEndsTheRun) {
  const struct {
    const char* what;
    bool grid;  // change the knots, else the O line
  } cases[] = {{"O's second value 1E39", false}, {"the first two knots swapped", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(A() / "PARMETER");
    fs::create_directories(A() / "PARMETER");
    for (const auto& e : fs::directory_iterator(E2E_PARMETER_DIR))
      if (e.path().extension() == ".PAR") fs::copy_file(e.path(), A() / "PARMETER" / e.path().filename());
    std::vector<std::string> lines;
    {
      std::ifstream in(fs::path(E2E_PARMETER_DIR) / "SWK25SPH.PAR", std::ios::binary);
      for (std::string l; std::getline(in, l);) lines.push_back(l + "\n");
    }
    bool changed = false;
    for (std::size_t i = 0; i < lines.size() && !changed; ++i) {
      std::string& l = lines[i];
      const std::size_t a = l.find(','), b = l.find(',', a + 1);
      if (c.grid && i == 2) {  // the knots: "k1, k2, ..." -> "k2, k1, ..."
        l = l.substr(a + 1, b - a - 1) + "," + l.substr(0, a) + l.substr(b);
        changed = true;
      } else if (!c.grid && l.rfind("O,", 0) == 0) {
        const std::size_t d = l.find(',', b + 1);
        l = l.substr(0, b + 1) + "1E39" + l.substr(d);
        changed = true;
      }
    }
    ASSERT_TRUE(changed);
    std::string text;
    for (const auto& l : lines) text += l;
    e2e::WriteFile(A() / "PARMETER" / "SWK25SPH.PAR", text);
    fs::remove_all(work / "snaps");
    ASSERT_EQ(Run(KORU_EXE, "koru_table_sim.keys"), 0) << Err();
    ExpectNormalEnd();
    const std::string end = Snap("end");
    EXPECT_NE(end.find("パラメータファイル A:\\PARMETER\\SWK25SPH.PAR が異常です。\n\n実行を中止します。"),
              std::string::npos)
        << end;
    EXPECT_FALSE(fs::exists(work / "snaps" / "sim.txt"));  // no simulation was drawn
  }
}

// Chi files whose energies E - E0 fall, are all one energy or all lie below
// the edge: refused at the chi prompt by KORU, KOV and BELUGO; a file with a
// repeated energy and points below the edge is read.
TEST_F(FitUse, ChiFilesWithoutAnEnergyGridAreRefused) {
  std::vector<float> x, y;
  const e2e::ChiSpec s = Shell("Fe", "K", 7112.0f, 2.0);
  e2e::WriteChi(B() / "REPEAT.CHI", s, x, y);
  std::string base = ReadFile(B() / "REPEAT.CHI");
  auto energies = [&](const std::string& name, auto energy) {
    std::string b = base;
    for (int i = 0; i < s.n; ++i) e2e::PutF32(b, 224 + 8 * static_cast<std::size_t>(i), energy(i));
    e2e::WriteFile(B() / name, b);
  };
  energies("FALL.CHI", [&](int i) { return x[static_cast<std::size_t>(s.n - 1 - i)]; });
  energies("EQUAL.CHI", [](int) { return 100.0f; });
  energies("BELOW.CHI", [](int i) { return -300.0f + static_cast<float>(i); });
  // Five points below the edge, then the grid with point 101 at point 100's energy.
  energies("REPEAT.CHI", [&](int i) {
    return i < 5 ? -5.0f + static_cast<float>(i) : x[static_cast<std::size_t>(i == 100 ? 99 : i)];
  });
  for (const char* exe : {KORU_EXE, KOV_EXE, BELUGO_EXE}) {
    SCOPED_TRACE(exe);
    fs::remove_all(work / "snaps");
    ASSERT_EQ(Run(exe, "fit_bad_chi.keys"), 0) << Err();
    for (const auto& [snap, why] : {std::pair{"fall", "エネルギーが昇順に並んでいません。"},
                                    std::pair{"equal", "エネルギーが昇順に並んでいません。"},
                                    std::pair{"below", "測定ではありえない値の点があります。"}}) {
      const std::string refused = Snap(snap);
      EXPECT_NE(refused.find(std::string("データファイルの内容が異常です。\n") + why + "\n 入力ファイル名 [B:] [.CHI]"),
                std::string::npos)
          << refused;
    }
    // The job's first question (the fitting programs, below the refusals
    // still on the screen) or the transform conditions.
    const std::string read = Snap("read");
    const std::size_t job = read.find(std::string(exe) == BELUGO_EXE ? "┌ フーリエ変換条件一覧" : "散乱シェル数 (1-6)");
    ASSERT_NE(job, std::string::npos) << read;
    EXPECT_EQ(read.find("データファイルの内容が異常です。", read.rfind("REPEAT") == std::string::npos ? 0 : read.rfind("REPEAT")),
              std::string::npos)
        << read;
  }
}

// ---------------------------------------------------------------------------
// The window's close button

// Closed and answered No on every screen of a job, in both fitting
// programs: each screen afterwards, text and picture, is the screen of the
// same keys without the closes, and so is the printout.
TEST_F(FitUse, TheCloseButtonAnsweredNoLeavesEveryScreenAsItWas) {
  const char* const snaps[] = {"menu_no",    "editor_no",    "editor_copy", "krange_no", "after_no",
                               "after_report", "after_copy", "prompt_no"};
  for (const char* exe : {KORU_EXE, KOV_EXE}) {
    SCOPED_TRACE(exe);
    const fs::path ref = work / "ref";
    fs::remove_all(work / "snaps");
    fs::remove_all(ref);
    fs::remove(Printer());
    ASSERT_EQ(Run(exe, "fit_close_ref.keys"), 0) << Err();
    fs::rename(work / "snaps", ref);
    const std::string ref_printout = ReadFile(Printer());
    fs::remove(Printer());
    ASSERT_EQ(Run(exe, "fit_close.keys"), 0) << Err();
    ExpectNormalEnd();
    ASSERT_EQ(Result(Snap("after")).size(), 7u) << Snap("after");
    for (const char* name : snaps) {
      SCOPED_TRACE(name);
      EXPECT_EQ(Snap(name), ReadFile(ref / (std::string(name) + ".txt")));
      EXPECT_TRUE(ReadFile(work / "snaps" / (std::string(name) + ".png")) ==
                  ReadFile(ref / (std::string(name) + ".png")));
    }
    EXPECT_EQ(ReadFile(Printer()), ref_printout);
    // The question stood below the screen's text, which did not move.
    for (const char* q : {"editor_q", "after_q"}) {
      SCOPED_TRACE(q);
      const std::string screen = std::string(q).substr(0, std::string(q).size() - 2);  // editor, after
      const std::vector<std::string> rows = Rows(Snap(q)), before = Rows(ReadFile(ref / (screen + ".txt")));
      EXPECT_EQ(rows[24], "中止してよろしいですか ?");
      for (std::size_t r = 1; r <= 23; ++r) EXPECT_EQ(rows[r], before[r]) << "row " << r;
    }
  }
}

}  // namespace
