// Printer control codes: width and kind from the environment, the code
// table of both families, the set-up and reset sequences, line spacing and
// horizontal position (also through the printer emulator, which checks that
// a long feed split into parts still moves the paper the whole distance),
// the printer form of kanji texts, and the questions PRNINIT asks.
#include "library/printer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "pc98/sjis.h"
#include "runtime/error.h"
#include "runtime/headless.h"
#include "tools/prnview/prnview.h"

namespace {

std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s += static_cast<char>(b);
  return s;
}

class Printer : public ::testing::Test {
 protected:
  void SetUp() override { lib::detail::Printer() = {}; }
  void TearDown() override { lib::detail::Printer() = {}; }
  // A printer whose width and kind are known.
  static void Known(char kind, std::int16_t width = 80) {
    lib::detail::Printer().width = width;
    lib::detail::Printer().kind = kind;
    lib::PRNCODES();
  }
};

TEST_F(Printer, WidthFromPrnlen) {
  const std::pair<const char*, int> cases[] = {
      {"", 0},     {"79", 0},   {"abc", 0},   {"-100", 0},  {"80", 80},   {"100", 80},
      {"135", 80}, {"135.4", 80}, {"135.5", 136}, {"136", 136}, {"200", 136}, {"1e30", 136},
      {"79.6", 80},
  };
  for (auto [value, want] : cases) {
    lib::PRNSETUP(value, "ESC/P");
    EXPECT_EQ(lib::PRNCOLS(), want) << value;
  }
}

TEST_F(Printer, KindFromPrnctrl) {
  const std::pair<const char*, char> cases[] = {
      {"ESC/P", 'E'}, {"esc/p", 'E'}, {"PC-PR201", 'P'}, {"pc-pr", 'P'}, {"", 0},
      {"EPSON", 0},   {"ESC-P", 0},
      // The kind is the first character of a value that names a family
      // anywhere: asked later unless that is E or P.
      {"x PC-PR", 'X'}, {" ESC/P", ' '},
  };
  for (auto [value, want] : cases) {
    lib::PRNSETUP("80", value);
    EXPECT_EQ(lib::PRNTYPE(), std::string(1, want)) << value;
    // The code table follows a known kind and stays empty otherwise.
    EXPECT_EQ(lib::ANGPRN().empty(), want != 'E' && want != 'P') << value;
    lib::detail::Printer() = {};
  }
}

TEST_F(Printer, SetupReadsTheDosEnvironment) {
  rt::HeadlessSetup setup;
  setup.env = {{"PRNLEN", "136"}, {"PRNCTRL", "PC-PR"}};
  rt::HeadlessRun run(setup);
  lib::PRNSETUP();
  EXPECT_EQ(lib::PRNCOLS(), 136);
  EXPECT_EQ(lib::PRNTYPE(), "P");
  EXPECT_EQ(lib::PRNWIDE(1), "\x0E");
}

TEST_F(Printer, NothingKnownGivesEmptySequences) {
  EXPECT_EQ(lib::PRNCOLS(), 0);
  EXPECT_EQ(lib::PRNTYPE(), std::string(1, '\0'));
  for (const std::string& s : {lib::ANGPRN(), lib::PRNWIDE(1), lib::PRNWIDE(0), lib::PRNBOLD(1),
                               lib::PRNBOLD(0), lib::PRNSUPSUB(1), lib::PRNSUPSUB(-1), lib::PRNSUPSUB(0)})
    EXPECT_EQ(s, "");
}

// The download of the Å for PC-PR: 24 columns of three bytes.
std::string PcPrAngstrom() {
  std::string p = std::string(5, '\0');
  p += Bytes({0x40, 0x00, 0x00, 0x40, 0x00, 0x00, 0x70, 0x00, 0x00, 0x7C, 0x00, 0x00, 0x4F, 0x00,
              0xC0, 0x43, 0x00, 0xF0, 0x02, 0x00, 0x3C, 0x02, 0x0E, 0x0F, 0x02, 0xB1, 0x03, 0x02,
              0xF1, 0x00, 0x02});
  p += Bytes({0xB1, 0x03, 0x02, 0x0E, 0x0F, 0x02, 0x00, 0x3C, 0x02, 0x00, 0xF0, 0x02, 0x00, 0xC0,
              0x43, 0x00, 0x00, 0x4F, 0x00, 0x00, 0x7C, 0x00, 0x00, 0x70, 0x00, 0x00, 0x40, 0x00,
              0x00, 0x40});
  p += std::string(6, '\0');
  return p;
}

TEST_F(Printer, GoldenSequencesOfBothFamilies) {
  struct Case {
    char kind;
    const char* what;
    std::string got, want;
  };
  std::vector<Case> cases;
  auto add = [&](char kind, const char* what, auto f, std::string want) {
    Known(kind);
    cases.push_back({kind, what, f(), std::move(want)});
  };
  add('E', "reset", [] { return lib::PRNINIT(1); }, Bytes({0x1B, 0x40}));
  add('E', "set-up", [] { return lib::PRNINIT(0); },
      Bytes({0x1C, 0x2E, 0x1B, 0x32, 0x1B, 0x21, 0x00, 0x1B, 0x20, 0x00, 0x1C, 0x53, 0x00, 0x03}));
  add('E', "angstrom", [] { return lib::ANGPRN(); }, Bytes({0x1C, 0x26, 0x22, 0x72, 0x1C, 0x2E}));
  add('E', "wide on", [] { return lib::PRNWIDE(-1); }, Bytes({0x1C, 0x0E}));
  add('E', "wide off", [] { return lib::PRNWIDE(0); }, Bytes({0x1C, 0x14}));
  add('E', "bold on", [] { return lib::PRNBOLD(1); }, Bytes({0x1B, 0x45}));
  add('E', "bold off", [] { return lib::PRNBOLD(0); }, Bytes({0x1B, 0x46}));
  add('E', "superscript", [] { return lib::PRNSUPSUB(2); },
      Bytes({0x1B, 0x70, 0x01, 0x1B, 0x53, 0x00, 0x1C, 0x72, 0x00}));
  add('E', "subscript", [] { return lib::PRNSUPSUB(-1); },
      Bytes({0x1B, 0x70, 0x01, 0x1B, 0x53, 0x01, 0x1C, 0x27, 0x01}));
  add('E', "normal", [] { return lib::PRNSUPSUB(0); }, Bytes({0x1B, 0x54, 0x1C, 0x12, 0x1B, 0x70, 0x00}));
  add('E', "LF 24", [] { return lib::PRNLF(24); }, Bytes({0x1B, 0x33, 0x18}));
  add('E', "LF 36", [] { return lib::PRNLF(36); }, Bytes({0x1B, 0x33, 0x24}));
  add('E', "LF 255", [] { return lib::PRNLF(255); }, Bytes({0x1B, 0x33, 0xFF}));
  add('E', "LF 0", [] { return lib::PRNLF(0); }, Bytes({0x1B, 0x33, 0x00}));
  add('E', "LF 600", [] { return lib::PRNLF(600); },
      Bytes({0x1B, 0x33, 0xFF, 0x0A, 0x1B, 0x33, 0xFF, 0x0A, 0x1B, 0x33, 0x5A}));
  add('E', "LF 510", [] { return lib::PRNLF(510); }, Bytes({0x1B, 0x33, 0xFF, 0x0A, 0x1B, 0x33, 0xFF}));
  add('E', "HPOS 60", [] { return lib::PRNHPOS(60); }, Bytes({0x1B, 0x24, 0x3C, 0x00}));
  add('E', "HPOS 300", [] { return lib::PRNHPOS(300); }, Bytes({0x1B, 0x24, 0x2C, 0x01}));
  add('E', "HPOS 0", [] { return lib::PRNHPOS(0); }, "");

  add('P', "reset", [] { return lib::PRNINIT(1); }, Bytes({0x1B, 0x63, 0x31}));
  add('P', "set-up", [] { return lib::PRNINIT(0); },
      Bytes({0x1B, 0x48, 0x1B, 0x41, 0x1B, 0x00, 0x1B, 0x66, 0x1B, 0x2B, 0x76, 0x21}) + PcPrAngstrom() +
          Bytes({0x04}));
  add('P', "angstrom", [] { return lib::ANGPRN(); }, Bytes({0x1B, 0x4B, 0x76, 0x21, 0x1B, 0x48}));
  add('P', "wide on", [] { return lib::PRNWIDE(1); }, Bytes({0x0E}));
  add('P', "wide off", [] { return lib::PRNWIDE(0); }, Bytes({0x0F}));
  add('P', "bold on", [] { return lib::PRNBOLD(1); }, Bytes({0x1B, 0x21}));
  add('P', "bold off", [] { return lib::PRNBOLD(0); }, Bytes({0x1B, 0x22}));
  add('P', "superscript", [] { return lib::PRNSUPSUB(1); }, Bytes({0x1B, 0x50, 0x1B, 0x73, 0x31}));
  add('P', "subscript", [] { return lib::PRNSUPSUB(-3); }, Bytes({0x1B, 0x50, 0x1B, 0x73, 0x32}));
  add('P', "normal", [] { return lib::PRNSUPSUB(0); }, Bytes({0x1B, 0x73, 0x30, 0x1B, 0x48}));
  add('P', "LF 24", [] { return lib::PRNLF(24); }, "\x1BT18");
  add('P', "LF 32", [] { return lib::PRNLF(32); }, "\x1BT24");
  add('P', "LF 25", [] { return lib::PRNLF(25); }, "\x1BT18");  // 18.75 in 1/120 inch, cut
  add('P', "LF 4", [] { return lib::PRNLF(4); }, "\x1BT03");
  add('P', "LF 132", [] { return lib::PRNLF(132); }, "\x1BT99");
  add('P', "LF 134", [] { return lib::PRNLF(134); }, "\x1BT99\n\x1BT01");
  add('P', "LF 600", [] { return lib::PRNLF(600); }, "\x1BT99\n\x1BT99\n\x1BT99\n\x1BT99\n\x1BT54");
  add('P', "HPOS 60", [] { return lib::PRNHPOS(60); }, "\x1B" "F0160");
  add('P', "HPOS 1", [] { return lib::PRNHPOS(1); }, "\x1B" "F0002");
  add('P', "HPOS 816", [] { return lib::PRNHPOS(816); }, "\x1B" "F2176");
  add('P', "HPOS 0", [] { return lib::PRNHPOS(0); }, "");
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.kind << " " << c.what;
}

TEST_F(Printer, PcPrAngstromPatternIsSymmetricAboutItsMiddleColumn) {
  // A check of the pattern's transcription: an Å is symmetric, column c
  // equal to column 22 - c (columns 0, 22 and 23 blank).
  const std::string p = PcPrAngstrom();
  ASSERT_EQ(p.size(), 72u);
  auto col = [&](int c) { return p.substr(static_cast<std::size_t>(3 * c), 3); };
  for (int c = 1; c <= 21; ++c) EXPECT_EQ(col(c), col(22 - c)) << c;
  EXPECT_EQ(col(0), std::string(3, '\0'));
  EXPECT_EQ(col(22), std::string(3, '\0'));
  EXPECT_EQ(col(23), std::string(3, '\0'));
}

TEST_F(Printer, NegativeDistancesAreIllegal) {
  for (char kind : {'E', 'P'}) {
    Known(kind);
    for (auto f : {+[] { return lib::PRNLF(-1); }, +[] { return lib::PRNHPOS(-60); }}) {
      try {
        f();
        ADD_FAILURE() << kind << ": no error";
      } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.code(), 5);
      }
    }
  }
}

TEST_F(Printer, KanjiRunsBetweenKanjiModeOnAndOff) {
  struct Case {
    const char* text;
    const char* escp;
    const char* pcpr;
  };
  // 漢 8ABFh = JIS 3441h, 字 8E9Ah = JIS 3B7Ah.
  const Case cases[] = {
      {"abc 1.5", "abc 1.5", "abc 1.5"},
      {"\x8A\xBF\x8E\x9A", "\x1C&4A;z\x1C.", "\x1BK4A;z\x1BH"},
      {"x\x8A\xBFy", "x\x1C&4A\x1C.y", "x\x1BK4A\x1BHy"},
      {"\x8A\xBFx\x8E\x9A", "\x1C&4A\x1C.x\x1C&;z\x1C.", "\x1BK4A\x1BHx\x1BK;z\x1BH"},
      // A lead byte alone is no kanji; a trail byte "5" is no digit.
      {"\x88" "1", "\x88" "1", "\x88" "1"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    Known('E');
    EXPECT_EQ(lib::PRNKANJI(c.text), c.escp) << c.text;
    Known('P');
    EXPECT_EQ(lib::PRNKANJI(c.text), c.pcpr) << c.text;
  }
}

// ---------------------------------------------------------------------------
// Through the printer emulator

const prnview::Fonts& Fonts() {
  static auto fonts = prnview::LoadFonts();
  return *fonts;
}

prnview::Render RenderStream(const std::string& s, prnview::Family f) {
  prnview::Options opt;
  opt.family = f;
  return prnview::RenderStream(
      std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()), opt, Fonts());
}

TEST_F(Printer, LongFeedsMoveThePaperTheWholeDistance) {
  // "A", the line spacing of n dots and a line end, "B": B's line stands n
  // head dots below A's (PC-PR: n * 3 \ 4 in 1/120 inch, its rows are 1/160
  // inch: floor(4 (n * 3 \ 4) / 3) rows).
  for (char kind : {'E', 'P'}) {
    for (int n : {24, 36, 132, 134, 255, 256, 600, 1000, 5000}) {
      Known(kind);
      const std::string stream = lib::PRNINIT(0) + "A" + lib::PRNLF(static_cast<std::int16_t>(n)) +
                                 "\r\n" + "B" + "\r\n";
      const auto r = RenderStream(stream, kind == 'E' ? prnview::Family::kEscP : prnview::Family::kPcPr);
      EXPECT_TRUE(r.problems.empty()) << kind << n << ": " << r.problems.front().message;
      const auto lines = prnview::TextLines(r);
      ASSERT_EQ(lines.size(), 2u) << kind << n;
      const long a = static_cast<long>(lines[0].page) * r.page_height + lines[0].top_row;
      const long b = static_cast<long>(lines[1].page) * r.page_height + lines[1].top_row;
      const long want = kind == 'E' ? n : 4L * (n * 3 / 4) / 3;
      EXPECT_EQ(b - a, want) << kind << " " << n;
    }
  }
}

TEST_F(Printer, PositionsKanjiAndTheAngstromAsTheEmulatorReadsThem) {
  for (char kind : {'E', 'P'}) {
    Known(kind);
    const std::string stream = lib::PRNINIT(0) + lib::PRNHPOS(60) + lib::PRNKANJI("x\x8A\xBF\x8E\x9Ay") +
                               lib::ANGPRN() + lib::PRNBOLD(1) + "b" + lib::PRNBOLD(0) + "\r\n";
    const auto r = RenderStream(stream, kind == 'E' ? prnview::Family::kEscP : prnview::Family::kPcPr);
    EXPECT_TRUE(r.problems.empty()) << kind << ": " << r.problems.front().message;
    const auto lines = prnview::TextLines(r);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "x漢字y\u212Bb") << kind;
    // One inch from the left edge: 180 or 160 dots.
    EXPECT_EQ(lines[0].first_x, kind == 'E' ? 180 : 160) << kind;
  }
}

// ---------------------------------------------------------------------------
// The questions

rt::HeadlessSetup Keys(std::string keys) {
  rt::HeadlessSetup setup;
  setup.keys = std::move(keys);
  return setup;
}

TEST_F(Printer, InitAsksForAnUnknownWidthAndKindOnceAndKeepsTheAnswers) {
  // 100 is no width: asked again.  At the kind question x, the kanji エ
  // (83h 45h, whose second byte reads as "E"), and the cursor key DOWN (code
  // 80, "P") are invalid keys; p chooses PC-PR.
  rt::HeadlessRun run(Keys("100{RET}136{RET}x\xE3\x82\xA8{DOWN}p"));
  EXPECT_EQ(lib::PRNINIT(0).substr(0, 8), Bytes({0x1B, 0x48, 0x1B, 0x41, 0x1B, 0x00, 0x1B, 0x66}));
  EXPECT_EQ(lib::PRNCOLS(), 136);
  EXPECT_EQ(lib::PRNTYPE(), "P");
  EXPECT_EQ(lib::ANGPRN(), Bytes({0x1B, 0x4B, 0x76, 0x21, 0x1B, 0x48}));
  EXPECT_EQ(run.machine().beep_count(), 2 + 3);
  EXPECT_EQ(run.Row(1), "プリンタの印字桁数は (136 or 80)  100");
  EXPECT_EQ(run.Row(2), "プリンタの印字桁数は (136 or 80)  136");
  EXPECT_EQ(run.Row(3), "プリンタの種類は  [P]: PC-PR系,  [E]: ESC/P系  NEC PC-PR互換コントロールコード");
  EXPECT_EQ(run.machine().text().cursor().row, 4);
  // Known now: the next printout asks nothing (the key script is empty).
  EXPECT_EQ(lib::PRNINIT(1), Bytes({0x1B, 0x63, 0x31}));
}

TEST_F(Printer, InitAsksOnlyWhatIsUnknown) {
  rt::HeadlessRun run(Keys("e"));
  lib::PRNSETUP("80", "");
  EXPECT_EQ(lib::PRNINIT(1), Bytes({0x1B, 0x40}));
  EXPECT_EQ(run.Row(1), "プリンタの種類は  [P]: PC-PR系,  [E]: ESC/P系  EPSON ESC/P コントロールコード");
  EXPECT_EQ(run.machine().beep_count(), 0);
  EXPECT_EQ(lib::PRNKANJI("\x8A\xBF"), "\x1C&4A\x1C.");
}

}  // namespace
