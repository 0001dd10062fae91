// End to end: the demonstration program under the headless frontend, its
// snapshots checked against the expected text and against properties of the
// picture; the driver's exit statuses and messages; the hand-over of the
// front-end options to a program started in place of another.
#include "pc98/frontend/session.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demo.h"
#include "tests/support/picture.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Picture;
using testsupport::ReadPng;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The palette index of a pixel, by the colours 0-7 (bit 0 blue, 1 green, 2 red).
int Index(const std::array<std::uint8_t, 3>& c) {
  const bool r = c[0] == 255, g = c[1] == 255, b = c[2] == 255;
  EXPECT_TRUE((c[0] == 0 || r) && (c[1] == 0 || g) && (c[2] == 0 || b)) << int(c[0]) << "," << int(c[1]);
  return (b ? 1 : 0) | (g ? 2 : 0) | (r ? 4 : 0);
}

// A 16 x 16 glyph as unifont_jp.hex writes it.
std::array<std::uint16_t, 16> HexGlyph(const std::string& cp) {
  std::ifstream in("/usr/share/unifont/unifont_jp.hex");
  std::string line;
  std::array<std::uint16_t, 16> rows{};
  while (std::getline(in, line))
    if (line.rfind(cp + ":", 0) == 0)
      for (std::size_t r = 0; r < 16; ++r)
        rows[r] = static_cast<std::uint16_t>(std::stoul(line.substr(cp.size() + 1 + 4 * r, 4), nullptr, 16));
  return rows;
}

// A folder of its own for a test; removed afterwards unless the test failed
// (then it stays for a look at the pictures).
class Scratch {
 public:
  explicit Scratch(const std::string& name)
      : dir_(fs::path(testing::TempDir()) / ("pc98_" + std::to_string(getpid()) + "_" + name)) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Scratch() {
    if (!::testing::Test::HasFailure()) fs::remove_all(dir_);
  }
  operator const fs::path&() const { return dir_; }
  fs::path operator/(const std::string& s) const { return dir_ / s; }

 private:
  fs::path dir_;
};

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

std::string ExpectedBeforeText() {
  std::string t;
  t += "漢字の試験  距離/Å  k/Å⁻¹\n";
  t += "\n";
  t += "┌" + Repeat("─", 38) + "┐\n";
  t += "│ 試料 : Cu foil" + std::string(61, ' ') + "│\n";
  t += "└" + Repeat("─", 38) + "┘\n";
  t += "Ready\n";
  for (int r = 7; r <= 24; ++r) t += "\n";
  t += " *END    *.*" + std::string(61, ' ') + "試料\n";
  return t;
}

class Demo : public ::testing::Test {
 protected:
  void RunDemo(const std::string& script) {
    scratch = std::make_unique<Scratch>(::testing::UnitTest::GetInstance()->current_test_info()->name());
    dir = *scratch;
    std::ofstream(dir / "keys.txt") << script;
    pc98::FrontendOptions o;
    o.display = pc98::FrontendOptions::Display::kHeadless;
    o.keys_file = (dir / "keys.txt").string();
    o.snap_dir = (dir / "snap").string();
    pc98::Session s(o);
    demo::Run(s.machine());
    s.Finish();
  }
  std::unique_ptr<Scratch> scratch;
  fs::path dir;
};

TEST_F(Demo, TextSnapshotShowsKanjiUserGlyphsTheBoxAndTheLabels) {
  RunDemo("# the demonstration\n{SNAP before}x{SNAP cross}\ny{SNAP after}z\n");
  EXPECT_EQ(ReadText(dir / "snap/before.txt"), ExpectedBeforeText());
  EXPECT_EQ(ReadText(dir / "snap/cross.txt"), ExpectedBeforeText());
  std::string end = ExpectedBeforeText();
  end.replace(end.rfind('\n', end.size() - 2) + 1, std::string::npos, "\n");  // label row hidden at the end
  EXPECT_EQ(ReadText(dir / "snap/end.txt"), end);
}

TEST_F(Demo, PictureHoldsTheTextOverTheGraph) {
  RunDemo("{SNAP before}x{SNAP cross}y{SNAP after}z");
  const Picture p = ReadPng(dir / "snap/before.png");
  ASSERT_EQ(p.w, 640);
  ASSERT_EQ(p.h, 400);

  // The frame outline in colour 3 (cyan), where no label covers it.
  for (int y = demo::kFrameY1; y < 384; ++y) {
    EXPECT_EQ(Index(p.at(demo::kFrameX1, y)), 3) << y;
    EXPECT_EQ(Index(p.at(demo::kFrameX2, y)), 3) << y;
  }
  // The dashed zero line, pattern 6666h from the left end of the viewport:
  // view y = (1 - 0) * (398 - 121) / 2 = 138.5, the tie rounded to 138.
  const int zero_y = 121 + 138;
  for (int x = 265; x <= 335; ++x) EXPECT_EQ(Index(p.at(x, zero_y)), ((x - 241) % 4 == 1 || (x - 241) % 4 == 2) ? 1 : 0) << x;
  // A point of the curve: x = 1, y = 0.8 sin 1 -> view (39.7, 45.26).
  {
    const double vx = 1.0 * 397 / 10, vy = (1.0 - 0.8 * std::sin(1.0)) * 277 / 2;
    EXPECT_EQ(Index(p.at(241 + static_cast<int>(std::lround(vx)), 121 + static_cast<int>(std::lround(vy)))), 7);
  }
  // The kanji label in colour 2, dot for dot as unifont_jp draws 距 and 離.
  const std::array<std::string, 2> cps = {"8DDD", "96E2"};
  for (int k = 0; k < 2; ++k) {
    const auto rows = HexGlyph(cps[static_cast<std::size_t>(k)]);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool on = rows[static_cast<std::size_t>(y)] & (0x8000 >> x);
        EXPECT_EQ(Index(p.at(demo::kLabelX + 16 * k + x, demo::kLabelY + y)), on ? 2 : 0);
      }
  }
  // The small label "1.5": "1" and "." advance 7 dots, so "5" starts 14 dots in.
  pc98::Machine m;
  const std::array<std::pair<char, int>, 3> small = {{{'1', 0}, {'.', 7}, {'5', 14}}};
  for (auto [c, dx] : small) {
    const auto& g = m.chars().Small(static_cast<std::uint8_t>(c));
    for (int y = 0; y < 8; ++y)
      for (int x = 1; x < 6; ++x) {
        const bool on = g.rows[static_cast<std::size_t>(y)] & (0x8000 >> x);
        EXPECT_EQ(Index(p.at(demo::kSmallX + dx + x, demo::kSmallY + y)), on ? 7 : 0) << c;
      }
  }
  // The user glyph Å in text colour 6 (yellow) at row 1, column 18: its top
  // pattern row 0C00h sets dots 4 and 5.
  EXPECT_EQ(Index(p.at(17 * 8 + 3, 0)), 0);
  EXPECT_EQ(Index(p.at(17 * 8 + 4, 0)), 6);
  EXPECT_EQ(Index(p.at(17 * 8 + 5, 0)), 6);
  EXPECT_EQ(Index(p.at(17 * 8 + 6, 0)), 0);
  // Å^-1's superscript (row 4, 007Ah: dots 9-12 and 14) in its right half.
  for (int x = 0; x < 16; ++x) EXPECT_EQ(Index(p.at(23 * 8 + x, 4)), (0x007A & (0x8000 >> x)) ? 6 : 0) << x;
  // The box lines join: one unbroken line on dot row 7 of text row 3 from the
  // top-left corner's centre to the top-right corner's, and the verticals.
  for (int x = 0; x < 640; ++x) EXPECT_EQ(Index(p.at(x, 32 + 7)), (x >= 7 && x <= 631) ? 6 : 0) << x;
  for (int y = 32; y < 80; ++y) {
    EXPECT_EQ(Index(p.at(7, y)), (y >= 39 && y <= 71) ? 6 : 0) << y;
    EXPECT_EQ(Index(p.at(631, y)), (y >= 39 && y <= 71) ? 6 : 0) << y;
  }
  // The label row: reverse white cells with the character showing what lies below.
  EXPECT_EQ(Index(p.at(8, 390)), 7);    // label 1, first cell
  EXPECT_EQ(Index(p.at(3, 390)), 0);    // the blank before it
}

TEST_F(Demo, XorCrossHairComplementsTheGraphAndDrawnTwiceRestoresIt) {
  RunDemo("{SNAP before}x{SNAP cross}y{SNAP after}z");
  const Picture before = ReadPng(dir / "snap/before.png");
  const Picture cross = ReadPng(dir / "snap/cross.png");
  const Picture after = ReadPng(dir / "snap/after.png");
  for (int x = 0; x < 640; ++x) {
    const bool on = x >= demo::kFrameX1 + 1 && x <= demo::kFrameX2 - 1 && x != demo::kCrossX;
    const int b = Index(before.at(x, demo::kCrossY));
    EXPECT_EQ(Index(cross.at(x, demo::kCrossY)), on ? 7 - b : b) << x;
  }
  for (int y = 0; y < 384; ++y) {
    const bool on = y >= demo::kFrameY1 + 1 && y <= demo::kFrameY2 - 1 && y != demo::kCrossY;
    const int b = Index(before.at(demo::kCrossX, y));
    if (y < 128) continue;  // rows of text above the frame may cover the line
    EXPECT_EQ(Index(cross.at(demo::kCrossX, y)), on ? 7 - b : b) << y;
  }
  EXPECT_FALSE(before == cross);
  EXPECT_TRUE(before == after);
}

std::string Demo_exe() { return PC98_DEMO_EXE; }

int RunDriver(const std::string& args, const fs::path& err) {
  const std::string cmd = "'" + Demo_exe() + "' " + args + " 2>'" + err.string() + "'";
  const int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(Driver, ScriptRunningOutWhileAKeyIsAwaitedExitsWithStatus3) {
  const Scratch d("driver_runs_out");
  std::ofstream(d / "keys.txt") << "x\n";
  const int rc = RunDriver("--display=headless --keys '" + (d / "keys.txt").string() + "' --snap-dir '" +
                               (d / "snap").string() + "'",
                           d / "err.txt");
  EXPECT_EQ(rc, 3);
  EXPECT_EQ(ReadText(d / "err.txt"),
            "key script " + (d / "keys.txt").string() + " ran out after line 1 while the program waits for a key\n");
  EXPECT_EQ(ReadText(d / "snap/end.txt"), ExpectedBeforeText());  // the screen at that moment
  const Picture end = ReadPng(d / "snap/end.png");
  EXPECT_EQ(Index(end.at(demo::kCrossX + 20, demo::kCrossY)), 7);  // the cross-hair is on
}

TEST(Driver, ProgramEndingByItselfExitsWith0) {
  const Scratch d("driver_ends");
  std::ofstream(d / "keys.txt") << "abc";
  EXPECT_EQ(RunDriver("--keys '" + (d / "keys.txt").string() + "'", d / "err.txt"), 0);
  EXPECT_EQ(ReadText(d / "err.txt"), "");
}

TEST(Driver, AnUnknownKeyIsReportedWithItsLine) {
  const Scratch d("driver_bad_key");
  std::ofstream(d / "keys.txt") << "# keys\nx{RET}{BOGUS}\n";
  EXPECT_EQ(RunDriver("--display=headless --keys '" + (d / "keys.txt").string() + "'", d / "err.txt"), 2);
  EXPECT_EQ(ReadText(d / "err.txt"), (d / "keys.txt").string() + ":2: unknown key {BOGUS}\n");
}

TEST(HandOver, TheNextProgramGoesOnWithTheKeyScript) {
  const Scratch d("hand_over");
  std::ofstream(d / "keys.txt") << "ab{SNAP second}cd";
  pc98::FrontendOptions o;
  o.keys_file = (d / "keys.txt").string();
  o.snap_dir = (d / "snap").string();
  std::vector<std::string> args;
  {
    pc98::Session first(o);
    EXPECT_TRUE(first.headless());
    EXPECT_EQ(first.machine().WaitKey(), pc98::KeyEvent::Char('a'));
    EXPECT_EQ(first.machine().WaitKey(), pc98::KeyEvent::Char('b'));
    args = first.HandOverArgs();
  }
  EXPECT_EQ(args, (std::vector<std::string>{"--display=headless", "--keys", o.keys_file, "--keys-skip=2",
                                            "--snap-dir", o.snap_dir}));
  pc98::Session second(pc98::TakeFrontendOptions(args));
  second.machine().Print("second program");
  EXPECT_EQ(second.machine().WaitKey(), pc98::KeyEvent::Char('c'));
  EXPECT_EQ(ReadText(d / "snap/second.txt").substr(0, 15), "second program\n");
  EXPECT_EQ(second.machine().WaitKey(), pc98::KeyEvent::Char('d'));
  EXPECT_THROW(second.machine().WaitKey(), pc98::ScriptExhausted);
}

TEST(Polling, NeverTakesAKeyFromTheScript) {
  const Scratch d("polling");
  std::ofstream(d / "keys.txt") << "q";
  pc98::FrontendOptions o;
  o.keys_file = (d / "keys.txt").string();
  pc98::Session s(o);
  EXPECT_EQ(s.machine().PollKey(), std::nullopt);
  EXPECT_EQ(s.machine().WaitKey(), pc98::KeyEvent::Char('q'));
}

// Headless nothing is held: a hold comes back at once with no time left and
// takes no key, and a key typed ahead is there for the poll after it.
TEST(Polling, AHoldHeadlessTakesNoTimeAndNoKey) {
  const Scratch d("hold");
  std::ofstream(d / "keys.txt") << "{F3}{AHEAD}{F2}q";
  pc98::FrontendOptions o;
  o.keys_file = (d / "keys.txt").string();
  pc98::Session s(o);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(s.machine().Hold(std::chrono::seconds(10)), std::chrono::milliseconds(0));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
  EXPECT_EQ(s.machine().PollKey(), std::nullopt);
  EXPECT_EQ(s.machine().WaitKey(), pc98::KeyEvent::Special(61));
  EXPECT_EQ(s.machine().Hold(std::chrono::seconds(10)), std::chrono::milliseconds(0));
  EXPECT_EQ(s.machine().PollKey(), pc98::KeyEvent::Special(60));
  EXPECT_EQ(s.machine().WaitKey(), pc98::KeyEvent::Char('q'));
}

TEST(SessionChoice, HeadlessWithoutADisplayAndAUsageErrorForAMissingWindow) {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(v);
  pc98::Session automatic{pc98::FrontendOptions{}};
  EXPECT_TRUE(automatic.headless());
  EXPECT_THROW(automatic.machine().WaitKey(), pc98::ScriptExhausted);  // no script: the first wait ends the run
#if !PC98_WITH_WINDOW
  pc98::FrontendOptions o;
  o.display = pc98::FrontendOptions::Display::kWindow;
  try {
    pc98::Session s(o);
    FAIL() << "no error";
  } catch (const pc98::UsageError& e) {
    EXPECT_NE(std::string(e.what()).find("use --display=headless"), std::string::npos);
  }
#endif
}

}  // namespace
