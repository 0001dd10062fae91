// koru driven through its questions as a user drives them: the size checks
// of the fitting job, ties between shells with their partner question,
// shells dropped and added again, the second job of a run, the printer
// choice of the listing, and any text typed at every question.  The Cu
// foil's chi file is made by the real mkxas and qevomir (koru_fixture.h);
// the screens are read from the snapshots and the files from the drives.

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/koru_fixture.h"
#include "tests/support/picture.h"

namespace {

namespace fs = std::filesystem;
using e2e::LineStarting;
using e2e::Numbers;

// Row r (1-25) of a snapshot, "" beyond its end.
std::string Row(const std::string& screen, int r) {
  std::istringstream s(screen);
  std::string line;
  for (int i = 1; std::getline(s, line); ++i)
    if (i == r) return line;
  return "";
}

// The table rows of shells 1..nshell (screen rows 3..nshell + 2).
std::vector<std::string> TableRows(const std::string& screen, int nshell) {
  std::vector<std::string> rows;
  for (int s = 1; s <= nshell; ++s) rows.push_back(Row(screen, s + 2));
  return rows;
}

// One cell of a table row: its condition field and its number.  The cells
// begin in text columns 7, 19, 31, 43, 56 and 69.
struct Cell {
  std::string cond;
  double value;
};
Cell CellOf(const std::string& row, int column) {
  static constexpr int kStart[] = {7, 19, 31, 43, 56, 69, 82};
  const auto from = static_cast<std::size_t>(kStart[column] - 1);
  const auto len = static_cast<std::size_t>(kStart[column + 1] - kStart[column]);
  const std::string text = row.size() > from ? row.substr(from, len) : "";
  return {text.substr(0, 2), text.size() > 2 ? std::stod(text.substr(2)) : NAN};
}

// The result row of a shell: R, B, eta, sigma, dE0, 10000 C3.
std::vector<double> ResultOf(const std::string& screen, int shell) {
  const std::string line = LineStarting(screen, "  " + std::to_string(shell) + "    ");
  std::vector<double> v = Numbers(line);
  if (!v.empty()) v.erase(v.begin());
  return v;
}

using testsupport::Picture;
using testsupport::ReadPng;

// The cells of the table (column 0-5, shell) framed by a box: the top and
// the bottom line of the cell's text row (dots 16 s + 16 and 16 s + 31,
// from 8 u - 8 to 8 u' - 17) drawn in one colour other than black.
std::vector<std::pair<int, int>> BoxedCells(const Picture& p, int nshell) {
  static constexpr int kStart[] = {7, 19, 31, 43, 56, 69, 82};
  std::vector<std::pair<int, int>> boxed;
  for (int s = 1; s <= nshell; ++s) {
    for (int c = 0; c < 6; ++c) {
      const int x1 = 8 * kStart[c] - 8, x2 = 8 * kStart[c + 1] - 17;
      bool framed = true;
      for (const int y : {16 * s + 16, 16 * s + 31}) {
        std::map<std::array<std::uint8_t, 3>, int> colours;
        for (int x = x1; x <= x2; ++x) ++colours[p.at(x, y)];
        const auto most = std::max_element(colours.begin(), colours.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        const bool black = most->first == std::array<std::uint8_t, 3>{0, 0, 0};
        framed = framed && !black && most->second * 10 >= (x2 - x1 + 1) * 9;
      }
      if (framed) boxed.emplace_back(c, s);
    }
  }
  return boxed;
}

// The calculation range on row 1: "... k 5.70015 - 5.802807 ...".
std::pair<double, double> KRange(const std::string& screen) {
  const std::string top = Row(screen, 1);
  const std::size_t at = top.find(" k "), dash = top.find(" - ");
  if (at == std::string::npos || dash == std::string::npos) {
    ADD_FAILURE() << "no k range: " << top;
    return {NAN, NAN};
  }
  return {std::stod(top.substr(at + 3)), std::stod(top.substr(dash + 3))};
}

bool Has(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

int Count(const std::string& screen, const std::string& text) {
  int n = 0;
  for (std::size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + text.size())) ++n;
  return n;
}

constexpr char kTooFew[] = "数が少なすぎます｡";
constexpr char kTooNarrow[] = "狭すぎます｡";
constexpr char kTooWide[] = "広すぎます｡";
constexpr char kResult[] = "計算結果";
constexpr char kRedo[] = "?Redo from start";

class KoruInput : public e2e::KoruTest {
 protected:
  void SetUp() override {
    KoruTest::SetUp();
    REQUIRE_SHARED_DATA();
    MakeCuChi();
    if (HasFatalFailure()) return;
    TablesWithFeff({});
  }

  // The script run to its normal end (*END at the chi prompt).
  void RunToEnd(const std::string& script, bool printer = true) {
    ASSERT_EQ(RunKoru(script, "", printer), 0) << Err();
    ExpectNormalEnd();
  }
};

// ---------------------------------------------------------------------------

TEST_F(KoruInput, SizeChecksRefuseTheFitAndLeaveTheTablesAsTheyWere) {
  RunToEnd("koru_in_sizes.keys");
  const e2e::ChiFile chi(B() / "CURT.CHI");
  const int n = chi.n();
  ASSERT_EQ(n, 334);
  ASSERT_EQ(8192 / n, 24);  // the engine's work space on all points: 24 varied parameters at most

  struct Case {
    const char* set;     // the editor before f6
    const char* check;   // the screen of the check
    const char* redraw;  // the tables drawn again (f4, ESC)
    int nshell;
    const char* message;
    std::vector<std::string> rows;  // the table as typed
  };
  // Five shells copied from shell 1, five free parameters each: 25 > 24.
  std::vector<std::string> wide;
  for (int s = 1; s <= 5; ++s)
    wide.push_back(" " + std::to_string(s) + " Cu  F 2.550000  F 8.000000  C0.3000000  F0.08000000  F  0.000000  F  0.000000");
  const std::vector<Case> cases = {
      {"one_set", "one", "one_redraw", 1, kTooFew,
       {" 1 Cu  F 2.550000  C 8.000000  C0.3000000  C0.08000000  C  0.000000  C  0.000000"}},
      {"narrow_set", "narrow", "narrow_redraw", 1, kTooNarrow,
       {" 1 Cu  F 2.550000  F 8.000000  C0.3000000  F0.08000000  C  0.000000  C  0.000000"}},
      {"wide_set", "wide", "wide_redraw", 5, kTooWide, wide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.check);
    const std::string set = Snap(c.set), check = Snap(c.check), redraw = Snap(c.redraw);
    EXPECT_TRUE(Has(check, c.message)) << check;
    EXPECT_TRUE(Has(check, "変化パラメータの")) << check;
    EXPECT_FALSE(Has(check, "最小2乗法計算中です。")) << check;  // no fit started
    for (const char* other : {kTooFew, kTooNarrow, kTooWide}) {
      if (std::string(other) != c.message) {
        EXPECT_FALSE(Has(check, other)) << check;
      }
    }
    const std::vector<std::string> before = TableRows(set, c.nshell), after = TableRows(redraw, c.nshell);
    EXPECT_EQ(after, before);
    EXPECT_EQ(before, c.rows);
    EXPECT_EQ(Row(redraw, c.nshell + 3), "");  // no shell beyond
  }
  int varied = 0;
  for (const std::string& row : wide)
    for (int c = 0; c < 6; ++c) varied += CellOf(row, c).cond == " F" ? 1 : 0;
  EXPECT_EQ(varied, 25);
  EXPECT_LT(8192 / n, varied);

  // The range of three points is points 101-103 of the file: k = sqrt(0.2624682 (E - E0)).
  auto k = [&](int i) { return std::sqrt(0.2624682 * chi.x.at(static_cast<std::size_t>(i - 1))); };
  const auto [kmin3, kmax3] = KRange(Snap("narrow_set"));
  EXPECT_NEAR(kmin3, k(101), 1e-4);
  EXPECT_NEAR(kmax3, k(103), 1e-4);

  // Two varied parameters on the same three points pass the checks and fit.
  const std::string fit2 = Snap("narrow_fit");
  EXPECT_TRUE(Has(fit2, kResult)) << fit2;
  const std::vector<double> r2 = ResultOf(fit2, 1);
  ASSERT_EQ(r2.size(), 6u) << fit2;
  EXPECT_DOUBLE_EQ(r2[2], 0.3);   // the constants stay
  EXPECT_DOUBLE_EQ(r2[3], 0.08);
  // The whole range again, and a last fit of four parameters on it.
  const auto [kmin, kmax] = KRange(Snap("krange_all"));
  EXPECT_NEAR(kmin, k(1), 1e-4);
  EXPECT_NEAR(kmax, k(n), 1e-4);
  const std::vector<double> last = ResultOf(Snap("last_fit"), 1);
  ASSERT_EQ(last.size(), 6u);
  EXPECT_GT(last[0], 2.50);
  EXPECT_LT(last[0], 2.58);
}

// ---------------------------------------------------------------------------

TEST_F(KoruInput, TiesTakeTheirPartnerAndHoldInTheFit) {
  RunToEnd("koru_in_ties.keys");

  // The cursor box frames the cell being edited and no other: the cursor
  // went over every cell of both rows before.
  using Cells = std::vector<std::pair<int, int>>;
  EXPECT_EQ(BoxedCells(ReadPng(work / "snaps" / "two_r.png"), 2), (Cells{{2, 2}}));
  EXPECT_EQ(BoxedCells(ReadPng(work / "snaps" / "two_ties.png"), 2), (Cells{{4, 2}}));

  // Two shells: no partner question, the partner is the other shell.
  const std::string two_r = Snap("two_r");
  EXPECT_FALSE(Has(two_r, "相手のシェルは")) << two_r;
  EXPECT_TRUE(Has(two_r, "値を入力してください。")) << two_r;
  const std::string ties = Row(Snap("two_ties"), 4);
  EXPECT_EQ(CellOf(ties, 2).cond, "1R");
  EXPECT_EQ(CellOf(ties, 3).cond, "1S");
  EXPECT_EQ(CellOf(ties, 4).cond, "1D");
  EXPECT_DOUBLE_EQ(CellOf(ties, 2).value, 1.0);
  EXPECT_NEAR(CellOf(ties, 3).value, 0.15, 1e-7);

  // The fit: eta2 = 1 * eta1, 100 sigma2^2 = 100 (0.15^2) - 100 sigma1^2,
  // dE0_2 = dE0_1 + 0; R and B of both shells free.
  const std::string fit = Snap("two_fit");
  ASSERT_TRUE(Has(fit, kResult)) << fit;
  const std::vector<double> s1 = ResultOf(fit, 1), s2 = ResultOf(fit, 2);
  ASSERT_EQ(s1.size(), 6u) << fit;
  ASSERT_EQ(s2.size(), 6u) << fit;
  EXPECT_NEAR(s2[2], s1[2], 2e-7);
  EXPECT_NEAR(s2[3] * s2[3], 0.15 * 0.15 - s1[3] * s1[3], 5e-8);
  EXPECT_NEAR(s2[4], s1[4], 2e-6);
  EXPECT_NE(s2[0], s1[0]);
  EXPECT_GT(s1[0], 2.50);
  EXPECT_LT(s1[0], 2.58);
  EXPECT_GT(s2[0], 3.3);  // the second Cu shell near a sqrt(2) = 3.61
  EXPECT_LT(s2[0], 3.8);
  // The tables show the start values and ties as typed after the fit.
  EXPECT_EQ(TableRows(fit, 2), TableRows(Snap("two_ties"), 2));

  // Three shells: the partner question refuses the shell itself, 0, 4,
  // -5 and an empty answer silently, text and 99999 with ?Redo.
  const std::string partner = Snap("partner_bad");
  EXPECT_EQ(Count(partner, "相手のシェルは"), 8) << partner;
  EXPECT_EQ(Count(partner, kRedo), 2) << partner;
  EXPECT_FALSE(Has(partner, "値を入力してください。")) << partner;
  const std::string three = Row(Snap("three_ties"), 5);
  EXPECT_EQ(three.substr(0, 5), " 3 Cu");
  EXPECT_EQ(CellOf(three, 0).cond, "2S");
  EXPECT_DOUBLE_EQ(CellOf(three, 0).value, 2.0);
  EXPECT_EQ(CellOf(three, 2).cond, "1R");  // copied from shell 2
  EXPECT_EQ(CellOf(three, 4).cond, "2D");
  // A D tie whose partner is tied itself: refused before the fit, tables kept.
  const std::string bad = Snap("bad_tie");
  EXPECT_TRUE(Has(bad, "不正なパラメータ条件が")) << bad;
  EXPECT_FALSE(Has(bad, kResult));
  EXPECT_EQ(TableRows(Snap("bad_tie_redraw"), 3), TableRows(Snap("three_ties"), 3));

  // Down to one shell the fit runs again.
  const std::vector<double> one = ResultOf(Snap("one_fit"), 1);
  ASSERT_EQ(one.size(), 6u);
  EXPECT_GT(one[0], 2.50);
  EXPECT_LT(one[0], 2.58);
}

// ---------------------------------------------------------------------------

TEST_F(KoruInput, ShellsComeBackAsTheyWereAndTheNextJobOffersThePreviousFit) {
  RunToEnd("koru_in_shells.keys");
  const std::string shell1 = " 1 Cu  F 2.550000  F 8.000000  F0.3000000  F0.08000000  F  0.000000  C  0.000000";
  const std::string shell2 = " 2 O   F 3.610000  B 4.000000 1R1.0000000  C0.10000000 1D  0.000000  C  0.000000";

  // A shell never used copies the shell before it.
  const std::string added = Snap("added");
  EXPECT_EQ(Row(added, 3), shell1);
  EXPECT_EQ(Row(added, 4), " 2" + shell1.substr(2));
  // Changed, dropped and added again: scatterer, tables, conditions, values.
  EXPECT_EQ(TableRows(Snap("changed"), 2), (std::vector<std::string>{shell1, shell2}));
  const std::string dropped = Snap("dropped");
  EXPECT_EQ(Row(dropped, 3), shell1);
  EXPECT_EQ(Row(dropped, 4), "");
  EXPECT_EQ(TableRows(Snap("readded"), 2), (std::vector<std::string>{shell1, shell2}));
  const std::string menu = Snap("readded_menu");
  EXPECT_TRUE(Has(menu, "ｼｪﾙ 2  O      球面波, K･L1端, r=2.5      球面波, K･L1端, r=2.5")) << menu;
  // Shells 3-6 copy shell 2; a seventh and a drop below one change nothing.
  const std::string six = Snap("six");
  for (int s = 3; s <= 6; ++s) EXPECT_EQ(Row(six, s + 2), " " + std::to_string(s) + shell2.substr(2));
  EXPECT_EQ(Snap("six_again"), six);
  const std::string one = Snap("one");
  EXPECT_EQ(Row(one, 3), shell1);
  EXPECT_EQ(Row(one, 4), "");
  EXPECT_EQ(Snap("one_again"), one);

  // The two-shell fit: the bound B of shell 2 asked for, the tie D holds.
  EXPECT_TRUE(Has(Snap("bind"), "シェル 2 のパラメータ Ｂ の束縛条件の誤差は"));
  const std::string fit = Snap("fit");
  const std::vector<double> f1 = ResultOf(fit, 1), f2 = ResultOf(fit, 2);
  ASSERT_EQ(f1.size(), 6u) << fit;
  ASSERT_EQ(f2.size(), 6u) << fit;
  EXPECT_NEAR(f2[2], f1[2], 2e-7);
  EXPECT_NEAR(f2[4], f1[4], 2e-6);
  EXPECT_DOUBLE_EQ(f2[3], 0.1);

  // The next job offers two shells and starts from the default shells.
  const std::string count = Snap("count");
  EXPECT_TRUE(Has(count, "散乱シェル数 (1-6) [ 2 ]")) << count;
  const std::string key = Snap("prev_key");
  EXPECT_EQ(Row(key, 3), " 1 Cu  F 2.000000  F 4.800000  F0.5000000  F0.05000000  F  0.000000  F  0.000000");
  EXPECT_EQ(Row(key, 4), " 2 O   F 2.000000  F 4.800000  F0.5000000  F0.05000000  F  0.000000  F  0.000000");
  // f10 at the value prompt typed the previous fit's values.
  const std::string typed = Snap("prev_typed");
  const std::string row1 = Row(typed, 3), row2 = Row(typed, 4);
  for (int c = 0; c < 5; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(CellOf(row1, c).cond, " F");
    EXPECT_NEAR(CellOf(row1, c).value, f1[static_cast<std::size_t>(c)], 1.5e-6 * std::max(1.0, std::fabs(f1[static_cast<std::size_t>(c)])));
  }
  EXPECT_NEAR(CellOf(row2, 3).value, f2[3], 1e-8);
  // A fit from there reaches the one-shell minimum.
  const std::vector<double> second = ResultOf(Snap("second_fit"), 1);
  ASSERT_EQ(second.size(), 6u);
  EXPECT_GT(second[0], 2.50);
  EXPECT_LT(second[0], 2.58);
  EXPECT_GT(second[3], 0.06);
  EXPECT_LT(second[3], 0.11);
}

// ---------------------------------------------------------------------------

TEST_F(KoruInput, AnyTextAtEveryQuestionIsRefusedOrAskedAgain) {
  RunToEnd("koru_in_text.keys");

  // The chi-file prompt: a missing file brings the recovery menu, a file of
  // another kind is refused and the prompt comes again.
  EXPECT_TRUE(Has(Snap("missing"), "ファイル B:NOFILE.CHI が見つかりません。"));
  const std::string kind = Snap("wrong_kind");
  EXPECT_TRUE(Has(kind, "データファイルの種類が違います。")) << kind;
  EXPECT_EQ(Count(kind, " 入力ファイル名 [B:] [.CHI]"), 3) << kind;

  struct Refusals {
    const char* snap;
    const char* prompt;
    int prompts;  // the question shown, the last one still open
    std::vector<std::pair<std::string, int>> messages;
  };
  const std::vector<Refusals> refusals = {
      // 7, 0, -1, 99999999999: the range; abc and 1.5: the characters
      {"count_bad", "散乱シェル数 (1-6) [ 1 ]", 7, {{"入力できる範囲を越えています", 4}, {"不適当な文字があります", 2}}},
      // A*B.LST and B:A?.LST (the question open at the end shows no blanks)
      {"name_bad", "ファイル名  ", 2, {{"ファイル名が不適切です。", 2}}},
      // abc; 5, 99999999, -80
      {"width_bad", "１行の出力の長さは (80以上) [ 80 ]", 5, {{"不適当な文字があります", 1}, {"入力できる範囲を越えています", 3}}},
      // abc, 1E99, 1E39, -, .., the 200 characters: ?Redo; the empty answer
      // (0, not a distance) beeps and is asked again
      {"cell_bad", "\n   ", 6, {{kRedo, 6}}},
      // sigma: 1E20 and 3E38 (100 sigma^2 beyond single precision) and -0.08
      // beep and are asked again
      {"sigma_bad", "\n   ", 3, {{kRedo, 0}}},
      // 0, -1 and the empty answer asked again; abc, 1E40, 1E39 and - with ?Redo
      {"bind_bad", "0より大きい値を入力してください", 8, {{kRedo, 4}}},
  };
  for (const Refusals& r : refusals) {
    SCOPED_TRACE(r.snap);
    const std::string screen = Snap(r.snap);
    EXPECT_EQ(Count(screen, r.prompt), r.prompts) << screen;
    for (const auto& [text, times] : r.messages) EXPECT_EQ(Count(screen, text), times) << text << "\n" << screen;
  }

  // The fit, listed to a file, waits for a key below the questions, which
  // stay as they were answered.
  const std::string wait = Snap("fit_wait");
  EXPECT_EQ(Count(wait, "0より大きい値を入力してください"), 8) << wait;
  EXPECT_EQ(Count(wait, kRedo), 4) << wait;
  EXPECT_TRUE(Has(wait, "\n何かキーを押してください\n")) << wait;
  EXPECT_TRUE(Has(wait, "0より大きい値を入力してください  2\n")) << wait;

  // The values taken after all that.
  EXPECT_TRUE(Has(Snap("menu_set"), "最小2乗法詳細出力先  ..\\..\\X"));
  EXPECT_EQ(Row(Snap("conditions"), 3),
            " 1 Cu  F 2.550000  B 8.000000  F0.3000000  F0.08000000  F  0.000000  C  0.000000");
  const std::vector<double> fit = ResultOf(Snap("fit_x"), 1);
  ASSERT_EQ(fit.size(), 6u);
  EXPECT_GT(fit[0], 2.50);
  EXPECT_LT(fit[0], 2.58);

  // ..\..\X stops at the drive's root; nothing is written beside the drives.
  const std::string x = e2e::ReadFile(A() / "X");
  EXPECT_TRUE(Has(x, "[[[   EXAFS Curve-Fitting  Data File CURT.CHI   ]]]")) << x.substr(0, 400);
  EXPECT_TRUE(Has(x, "Nchar   80"));
  EXPECT_TRUE(Has(x, "B[1]               8.000000E+00 1  2.00000E+00"));  // the binding error typed
  EXPECT_FALSE(fs::exists(work / "X"));
  const fs::path above = work.parent_path() / "X";
  EXPECT_FALSE(fs::exists(above) && Has(e2e::ReadFile(above), "Data File CURT.CHI"));
  // A name longer than 8.3 is cut to 8.3 on its drive.
  EXPECT_TRUE(Has(Snap("menu_long"), "最小2乗法詳細出力先  B:ABCDEFGHIJKL.LSTLONG"));
  const std::string cut = e2e::ReadFile(B() / "ABCDEFGH.LST");
  EXPECT_TRUE(Has(cut, "[[[   EXAFS Curve-Fitting  Data File CURT.CHI   ]]]")) << cut.substr(0, 400);
  EXPECT_EQ(ResultOf(Snap("fit_long"), 1), fit);
  // A drive that is not ready: a warning at the name, the recovery menu at
  // the fit, whose drive change lists to B:X.LST.
  EXPECT_TRUE(Has(Snap("name_z"), "注意 : ディスクが準備されていません。"));
  EXPECT_TRUE(Has(Snap("not_ready"), "[D] : ドライブ変更")) << Snap("not_ready");
  EXPECT_TRUE(Has(Snap("drive"), "ドライブは"));
  EXPECT_EQ(ResultOf(Snap("fit_b"), 1), fit);
  EXPECT_TRUE(Has(e2e::ReadFile(B() / "X.LST"), "[[[   EXAFS Curve-Fitting  Data File CURT.CHI   ]]]"));
}

// ---------------------------------------------------------------------------

TEST_F(KoruInput, PrinterListingOnlyWithAPrinter) {
  fs::remove(Printer());  // qevomir's report of the fixture
  RunToEnd("koru_in_noprinter.keys", /*printer=*/false);
  const std::string refused = Snap("refused");
  EXPECT_TRUE(Has(refused, "プリンタが接続されていません。")) << refused;
  EXPECT_EQ(Count(refused, "選択してください"), 2) << refused;
  EXPECT_TRUE(Has(Snap("screen"), "最小2乗法詳細出力先  画面"));
  EXPECT_TRUE(Has(Snap("after"), kResult));
  EXPECT_FALSE(fs::exists(Printer()));

  fs::remove_all(work / "snaps");
  RunToEnd("koru_in_printer.keys");
  EXPECT_TRUE(Has(Snap("accepted"), "最小2乗法詳細出力先  プリンタ"));
  EXPECT_FALSE(Has(Snap("accepted"), "プリンタが接続されていません。"));
  const std::vector<double> fit = ResultOf(Snap("after"), 1);
  ASSERT_EQ(fit.size(), 6u);
  const std::string listing = e2e::ReadFile(Printer());
  EXPECT_TRUE(Has(listing, "[[[   EXAFS Curve-Fitting  Data File CURT.CHI   ]]]")) << listing.substr(0, 400);
}

}  // namespace
