// The chi-file header record: every field at its offset, canaries around
// it, byte-exact round trips; the header box with its 9, 10, 14 and 15
// lines and its right frame in column 79; and DECTAB, which aligns the
// box's numbers.
#include "library/chihdr.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "library/dectab.h"
#include "pc98/sjis.h"
#include "pc98/textscreen.h"
#include "runtime/console.h"
#include "runtime/headless.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(static_cast<std::uint8_t>(x));
  return b;
}

Bytes Text(std::string_view s, std::size_t width) {
  Bytes b(s.begin(), s.end());
  b.resize(width, ' ');
  return b;
}

// ---------------------------------------------------------------------------
// CHIHDR

TEST(ChiHdr, ADefaultHeaderIsAllZeroBytes) {
  const auto b = lib::CHIHDR{}.Bytes();
  EXPECT_EQ(b.size(), 224u);
  for (std::size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b[i], 0) << i;
}

TEST(ChiHdr, EachFieldLandsAtItsOffsetAndNowhereElse) {
  struct Case {
    const char* field;
    std::function<void(lib::CHIHDR&)> set;
    std::size_t offset;
    Bytes want;
  };
  const Case cases[] = {
      {"title", [](auto& h) { h.title = "EXAFS Chi(PhotoElectron WaveNo.)"; }, 0,
       Text("EXAFS Chi(PhotoElectron WaveNo.)", 40)},
      {"sample", [](auto& h) { h.sample = "Cu \x8E\x8E\x97\xBF"; }, 42, Text("Cu \x8E\x8E\x97\xBF", 65)},
      {"data file", [](auto& h) { h.data_file = "CUFOIL.XAS"; }, 110, Text("CUFOIL.XAS", 12)},
      {"date", [](auto& h) { h.date = "24-05-01"; }, 122, Text("24-05-01", 8)},
      {"instrument", [](auto& h) { h.instrument = "Simulation"; }, 130, Text("Simulation", 12)},
      {"crystal", [](auto& h) { h.crystal = "Si(311)"; }, 142, Text("Si(311)", 10)},
      {"absorber", [](auto& h) { h.absorber = "O"; }, 152, Text("O", 2)},
      {"edge", [](auto& h) { h.edge = "L3"; }, 154, Text("L3", 2)},
      {"E0", [](auto& h) { h.e0_ev = 1.0f; }, 156, B({0x00, 0x00, 0x80, 0x3F})},
      {"jump", [](auto& h) { h.edge_jump = -2.5f; }, 160, B({0x00, 0x00, 0x20, 0xC0})},
      {"smoothing width", [](auto& h) { h.smooth_width_per_angstrom = 0.5f; }, 164, B({0x00, 0x00, 0x00, 0x3F})},
      {"smoothing passes", [](auto& h) { h.smooth_passes = 0x1234; }, 168, B({0x34, 0x12})},
      {"FT source", [](auto& h) { h.ft_source = "CUFOIL.CHI"; }, 170, Text("CUFOIL.CHI", 12)},
      {"FT kmin", [](auto& h) { h.ft_kmin_per_angstrom = 2.0f; }, 182, B({0x00, 0x00, 0x00, 0x40})},
      {"FT kmax", [](auto& h) { h.ft_kmax_per_angstrom = 4.0f; }, 186, B({0x00, 0x00, 0x80, 0x40})},
      {"FT dE0", [](auto& h) { h.ft_de0_ev = -1.0f; }, 190, B({0x00, 0x00, 0x80, 0xBF})},
      {"FT file", [](auto& h) { h.ft_file = "CUFOIL.FT"; }, 194, Text("CUFOIL.FT", 12)},
      {"r min", [](auto& h) { h.ift_rmin_angstrom = 0.25f; }, 206, B({0x00, 0x00, 0x80, 0x3E})},
      {"r max", [](auto& h) { h.ift_rmax_angstrom = 8.0f; }, 210, B({0x00, 0x00, 0x00, 0x41})},
      {"k first", [](auto& h) { h.k_first_per_angstrom = 16.0f; }, 214, B({0x00, 0x00, 0x80, 0x41})},
      {"k step", [](auto& h) { h.k_step_per_angstrom = 0.125f; }, 218, B({0x00, 0x00, 0x00, 0x3E})},
      {"N", [](auto& h) { h.n_points = -2; }, 222, B({0xFE, 0xFF})},
  };
  for (const Case& c : cases) {
    lib::CHIHDR h;
    c.set(h);
    // Written into a larger buffer of canary bytes: the field's bytes come
    // out at its offset, every other byte of the record is zero, and the
    // canaries before and after the record survive.
    Bytes buf(4 + 224 + 4, 0xA5);
    h.Write(std::span(buf).subspan(4, 224));
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(buf[i], 0xA5) << c.field;
      EXPECT_EQ(buf[228 + i], 0xA5) << c.field;
    }
    for (std::size_t i = 0; i < 224; ++i) {
      const bool inside = i >= c.offset && i < c.offset + c.want.size();
      const std::uint8_t want = inside ? c.want[i - c.offset] : 0;
      ASSERT_EQ(buf[4 + i], want) << c.field << " byte " << i;
    }
    // And it reads back from there.
    EXPECT_EQ(lib::CHIHDR::Read(std::span(buf).subspan(4, 224)).Bytes(), h.Bytes()) << c.field;
  }
  // The separators: CR LF at 40, CR LF 1Ah at 107, nothing else.
  lib::CHIHDR h;
  EXPECT_FALSE(h.HasSeparators());
  h.SetSeparators();
  EXPECT_TRUE(h.HasSeparators());
  auto want = lib::CHIHDR{}.Bytes();
  want[40] = 0x0D, want[41] = 0x0A, want[107] = 0x0D, want[108] = 0x0A, want[109] = 0x1A;
  EXPECT_EQ(h.Bytes(), want);
  h.sample_end[2] = 0x00;
  EXPECT_FALSE(h.HasSeparators());
}

TEST(ChiHdr, AnyTwoHundredTwentyFourBytesRoundTripExactly) {
  std::mt19937 rng(20240501);
  for (int round = 0; round < 200; ++round) {
    std::array<std::uint8_t, 224> in;
    for (auto& b : in) b = static_cast<std::uint8_t>(rng());
    // Some rounds with NaN payloads and zero-filled text fields.
    if (round % 3 == 0) in[156 + 3] = 0x7F, in[156 + 2] = 0x80;
    if (round % 4 == 0) std::fill(in.begin() + 170, in.begin() + 182, 0);
    const lib::CHIHDR h = lib::CHIHDR::Read(in);
    ASSERT_EQ(h.Bytes(), in) << "round " << round;
  }
}

TEST(ChiHdr, LongTextsAreCutAtAWholeCharacter) {
  lib::CHIHDR h;
  h.absorber = "Cu?";
  h.date = "2024-05-01";
  // 64 blanks and a kanji: the kanji would straddle the end of the field.
  h.sample = std::string(64, 'a') + "\x8A\xBF";
  const auto b = h.Bytes();
  EXPECT_EQ(Bytes(b.begin() + 152, b.begin() + 154), Text("Cu", 2));
  EXPECT_EQ(Bytes(b.begin() + 122, b.begin() + 130), Text("2024-05-", 8));
  EXPECT_EQ(Bytes(b.begin() + 42, b.begin() + 107), Text(std::string(64, 'a'), 65));
  // A text exactly as wide as its field is stored as it stands, even with a
  // lead byte at its end (as a file may hold it).
  h.data_file = "ABCDEFGHIJK\x88";
  const auto c = h.Bytes();
  EXPECT_EQ(Bytes(c.begin() + 110, c.begin() + 122), Text("ABCDEFGHIJK\x88", 12));
}

TEST(ChiHdr, KindsFromTheTitleAndShortBuffersRefused) {
  lib::CHIHDR h;
  EXPECT_FALSE(h.IsEnergyKind());
  EXPECT_FALSE(h.IsWaveNumberKind());
  h.title = std::string(lib::kChiTitle) + lib::kChiAxisEnergy;
  EXPECT_TRUE(h.IsEnergyKind());
  EXPECT_FALSE(h.IsWaveNumberKind());
  h = lib::CHIHDR::Read(h.Bytes());  // blank-filled as stored
  EXPECT_TRUE(h.IsEnergyKind());
  h.title = std::string(lib::kChiTitle) + lib::kChiAxisWaveNo;
  EXPECT_TRUE(h.IsWaveNumberKind());
  Bytes shorter(223);
  EXPECT_THROW(lib::CHIHDR::Read(shorter), std::invalid_argument);
  EXPECT_THROW(h.Write(shorter), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// DECTAB

TEST(Dectab, AlignsThePointAndPutsTheZeroBack) {
  struct Case {
    int col;
    float x;
    const char* want;
  };
  const Case cases[] = {
      {3, 0.5f, " 0.5"},      {3, -0.5f, "-0.5"},  {5, 123.5f, " 123.5"}, {2, 123.5f, "123.5"},
      {5, 2.0f, "   2"},      {3, 1.5e7f, " 1.5E+07"}, {3, -1.5e7f, "-1.5E+07"},
      {2, 0.05f, "0.05"},     {3, 0.05f, " 0.05"}, {1, 0.5f, ".5"},       {2, -0.5f, "-.5"},
      {4, 0.0f, "  0"},       {3, 1.234f, " 1.234"}, {2, 3.0f, "3"},       {4, -12.25f, "-12.25"},
      {3, 1.0e-20f, " 1E-20"},
  };
  for (const Case& c : cases) EXPECT_EQ(lib::DECTAB(static_cast<std::int16_t>(c.col), c.x), c.want) << c.col << " " << c.x;
}

// ---------------------------------------------------------------------------
// The header box

const std::string kV = "\x86\xA4";    // the vertical frame glyph
const std::string kH = "\x86\xA2";    // the horizontal one
const std::string kPerA = "\xEB\xA0"; // Å^-1
const std::string kA = "\xEB\x9F";    // Å

// Shift-JIS of a UTF-8 text (through iconv, independently of the library's
// own literals).
std::string S(const char* utf8) {
  auto s = pc98::Utf8ToSjis(utf8);
  EXPECT_TRUE(s) << utf8;
  return s.value_or("");
}

std::string Pad(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

// An inner box line: the left frame and body blank-filled up to column 78,
// the right frame in columns 79-80.  (Shift-JIS: one byte per column.)
std::string Inner(const std::string& body) {
  std::string line = kV + body;
  EXPECT_LE(line.size(), 78u) << body;
  return Pad(line, 78) + kV;
}
// The body so far blank-filled up to column col (the frame counts 2).
std::string To(const std::string& body, std::size_t col) { return Pad(body, col - 3); }

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string Top() { return "\x86\xAE" + std::string(" EXAFS ") + S("χ") + " " + Repeat(kH, 33) + "\x86\xB2"; }
std::string Bottom() { return "\x86\xB6" + Repeat(kH, 38) + "\x86\xBA"; }

lib::CHIHDR EnergyHeader() {
  lib::CHIHDR h;
  h.title = std::string(lib::kChiTitle) + lib::kChiAxisEnergy;
  h.SetSeparators();
  h.sample = "Cu foil, 10 K";
  h.data_file = "CUFOIL.XAS";
  h.date = "24-05-01";
  h.instrument = "BL-9A";
  h.crystal = "Si(111)";
  h.absorber = "Cu";
  h.edge = "K";
  h.e0_ev = 8979.0f;
  h.edge_jump = 1.234f;
  h.smooth_width_per_angstrom = 0.5f;
  h.smooth_passes = 3;
  h.n_points = 0;
  return h;
}

std::vector<std::string> EnergyLines() {
  return {
      Top(),
      Inner(S("試料 : ") + Pad("Cu foil, 10 K", 65)),
      Inner(S("測定データファイル : ") + Pad("CUFOIL.XAS", 12)),
      Inner(To(S("測定装置 : ") + Pad("BL-9A", 12), 40) + S("測定日 : ") + "24-05-01"),
      Inner(S("分光結晶 : ") + Pad("Si(111)", 10)),
      Inner(To(S("吸収端 : ") + "Cu-K " + S("      エネルギー :") + " 8979 eV", 55) + S("跳躍量 :") +
            " 1.234"),
      Inner(S("スムージング幅 ") + "0.5" + kPerA + "   3 " + S("回")),
      Inner(S("全データ数 :") + " 0 "),
      Bottom(),
  };
}

lib::CHIHDR WaveHeader(bool provenance, float de0) {
  lib::CHIHDR h = EnergyHeader();
  h.title = std::string(lib::kChiTitle) + lib::kChiAxisWaveNo;
  if (provenance) h.ft_source = "CUFOIL.CHI";
  h.ft_kmin_per_angstrom = 3.0f;
  h.ft_kmax_per_angstrom = 14.5f;
  h.ft_de0_ev = de0;
  h.ft_file = "CUFOIL.FT";
  h.ift_rmin_angstrom = 1.6f;
  h.ift_rmax_angstrom = 2.8f;
  h.k_first_per_angstrom = 2.05f;
  h.k_step_per_angstrom = 0.05f;
  h.n_points = 240;
  return h;
}

std::vector<std::string> WaveLines(bool provenance, float de0) {
  std::vector<std::string> l = EnergyLines();
  l.pop_back();
  l.pop_back();
  if (provenance) {
    l.push_back(Inner(S("フーリエ変換ソースファイル : ") + Pad("CUFOIL.CHI", 12)));
    l.push_back(Inner(S("フーリエ変換 k範囲 : ") + "3 " + kH + " 14.5 " + kPerA));
    if (de0 != 0.0f) l.push_back(Inner(S("フーリエ変換時吸収端補正量 :") + "-1.5eV"));
    l.push_back(Inner(S("逆フーリエ変換ソースファイル : ") + Pad("CUFOIL.FT", 12)));
    l.push_back(Inner(S("逆フーリエ変換距離範囲 : ") + "1.6 " + kH + " 2.8 " + kA));
  }
  l.push_back(Inner(S("データ範囲 ") + " 2.05 " + kPerA + S("から  間隔") + " 0.05" + kPerA));
  l.push_back(Inner(S("全データ数 :") + " 240 "));
  l.push_back(Bottom());
  return l;
}

// The lines as the console shows them: each on its own row, nothing
// wrapped, the right frame in columns 79-80.
void ExpectOneRowEach(const std::vector<std::string>& lines) {
  pc98::TextScreen t;
  for (const std::string& line : lines) t.Write(line + "\r\n");
  ASSERT_EQ(t.cursor().row, static_cast<int>(lines.size()) + 1);
  const std::uint16_t vertical = pc98::SjisToJis(0x86, 0xA4);
  for (int row = 2; row < static_cast<int>(lines.size()); ++row) {
    EXPECT_EQ(t.At(row, 1).jis, vertical) << row;
    EXPECT_EQ(t.At(row, 79).kind, pc98::Cell::Kind::kLeft) << row;
    EXPECT_EQ(t.At(row, 79).jis, vertical) << row;
    EXPECT_EQ(t.At(row, 80).kind, pc98::Cell::Kind::kRight) << row;
  }
}

TEST(ReccLines, EnergyKindShowsNineLines) {
  lib::CHIHDR h = EnergyHeader();
  EXPECT_EQ(lib::RECCLINES(h), EnergyLines());
  // The transform fields are not shown for the energy kind, even with data.
  h.ft_source = "CUFOIL.CHI";
  h.ft_de0_ev = 2.0f;
  EXPECT_EQ(lib::RECCLINES(h), EnergyLines());
  ExpectOneRowEach(lib::RECCLINES(h));
  // As read from a file: the stored (blank-filled) fields give the same box.
  EXPECT_EQ(lib::RECCLINES(lib::CHIHDR::Read(h.Bytes())), EnergyLines());
}

TEST(ReccLines, WaveNumberKindShowsTenFourteenOrFifteenLines) {
  struct Case {
    bool provenance;
    float de0;
    std::size_t lines;
  };
  for (const Case& c : {Case{false, -1.5f, 10}, Case{true, 0.0f, 14}, Case{true, -1.5f, 15}}) {
    const auto got = lib::RECCLINES(WaveHeader(c.provenance, c.de0));
    EXPECT_EQ(got.size(), c.lines);
    EXPECT_EQ(got, WaveLines(c.provenance, c.de0)) << c.lines;
    ExpectOneRowEach(got);
  }
  // A curve-fitting program's copy: field 170 set to twelve zero bytes.
  lib::CHIHDR fitted = WaveHeader(true, -1.5f);
  fitted.ft_source = std::string(12, '\0');
  EXPECT_EQ(lib::RECCLINES(fitted).size(), 10u);
  // One zero byte anywhere in the name hides the transform lines as well.
  fitted.ft_source = std::string("CUFOIL\0.CHI ", 12);
  EXPECT_EQ(lib::RECCLINES(fitted).size(), 10u);
}

TEST(ReccLines, ControlBytesAndCutCharactersFromTheFileShowAsBlanks) {
  lib::CHIHDR h = EnergyHeader();
  h.sample = "Cu\r\nfoil\x1A\x1B[2J\x07";
  h.data_file = "ABCDEFGHIJK\x88";            // a kanji cut by the field's end
  h.instrument = std::string("X\x7F\0Y", 4);  // DEL and NUL
  h.crystal = "Si\x88(111)";                  // a lead byte without its second byte
  const auto lines = lib::RECCLINES(h);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[1], Inner(S("試料 : ") + Pad("Cu  foil  [2J ", 65)));
  EXPECT_EQ(lines[2], Inner(S("測定データファイル : ") + Pad("ABCDEFGHIJK ", 12)));
  EXPECT_EQ(lines[3], Inner(To(S("測定装置 : ") + Pad("X  Y", 12), 40) + S("測定日 : ") + "24-05-01"));
  EXPECT_EQ(lines[4], Inner(S("分光結晶 : ") + Pad("Si (111)", 10)));
  ExpectOneRowEach(lines);
  for (const std::string& line : lines)
    for (char c : line) EXPECT_GE(static_cast<std::uint8_t>(c), 0x20) << line;
}

TEST(ReccLines, KanjiInTheSampleKeepTheirColumns) {
  lib::CHIHDR h = EnergyHeader();
  // 32 kanji and a blank: 65 bytes, 65 columns.
  std::string sample;
  for (int i = 0; i < 32; ++i) sample += "\x8E\x8E";
  sample += " ";
  h.sample = sample;
  const auto lines = lib::RECCLINES(h);
  EXPECT_EQ(lines[1], Inner(S("試料 : ") + sample));
  ExpectOneRowEach(lines);
}

TEST(Prnrecc, ShowsTheBoxFromTheCursorsRowOn) {
  rt::HeadlessRun run;
  rt::Print("read:");
  const lib::CHIHDR h = WaveHeader(true, -1.5f);
  lib::PRNRECC(h);
  const auto lines = WaveLines(true, -1.5f);
  EXPECT_EQ(run.Row(1), "read:");
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(run.Row(static_cast<int>(i) + 2), pc98::SjisToUtf8(lines[i])) << i;
  EXPECT_EQ(run.machine().text().cursor().row, static_cast<int>(lines.size()) + 2);
  EXPECT_EQ(run.Row(3), "│試料 : Cu foil, 10 K" + std::string(56, ' ') + "│");
}

}  // namespace
