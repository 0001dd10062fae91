// The theory tables: the parameter directory from PARADIR, the sixteen
// tables against the files shipped in data/PARMETER (identification line,
// first and last element of each allowed range, values against a parse of
// the file written here), the element skip and the symbol's normal form,
// the tables that are refused (instead of reading outside the arrays or past
// the end), and a table removed while the program runs.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "library/numeric.h"
#include "library/theory.h"
#include "pc98/machine.h"
#include "runtime/channels.h"
#include "runtime/run.h"
#include "runtime/strings.h"
#include "tests/support/scratch.h"
#include "tests/support/shared_data.h"

namespace {

using libtest::ConsoleTest;
using libtest::ReadHost;
using libtest::WriteHost;
namespace fs = libtest::fs;

const std::string kStopped = "実行を中止します。";

fs::path Shipped() { return testsupport::SourceDir() / "data" / "PARMETER"; }

// The lines of a host text file, without their CR LF.
std::vector<std::string> Lines(const fs::path& p) {
  std::vector<std::string> out;
  std::istringstream in(ReadHost(p));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, ',');) out.push_back(f);
  return out;
}

// A table parsed here: the k grid and the line of each element symbol
// (the format written by the table generator: one comma-separated line of k
// values after the header line).
struct Parsed {
  std::vector<float> k;
  std::vector<std::vector<std::string>> elements;  // symbol, then the values
};

Parsed Parse(const fs::path& p) {
  const auto lines = Lines(p);
  Parsed t;
  for (const std::string& f : Fields(lines.at(2))) t.k.push_back(std::strtof(f.c_str(), nullptr));
  for (std::size_t i = 3; i < lines.size(); ++i)
    if (!lines[i].empty()) t.elements.push_back(Fields(lines[i]));
  return t;
}

// The values of an element as the reader must hand them back.
std::vector<float> ValuesOf(const Parsed& t, const std::string& symbol) {
  for (const auto& e : t.elements)
    if (e.at(0) == symbol) {
      std::vector<float> v;
      for (std::size_t i = 1; i < e.size(); ++i) v.push_back(static_cast<float>(std::strtod(e[i].c_str(), nullptr)));
      return v;
    }
  ADD_FAILURE() << "no element " << symbol;
  return {};
}

class Theory : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    lib::detail::ResetParfile();
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    lib::detail::ResetParfile();
  }
  // A run whose drive A holds the shipped tables in \PARMETER\ (copies).
  void StartWithTables(const std::string& keys = "") {
    fs::create_directories(a / "PARMETER");
    for (const auto& e : fs::directory_iterator(Shipped()))
      if (e.path().extension() == ".PAR")
        testsupport::CopyWritable(e.path(), a / "PARMETER" / e.path().filename());
    Start(keys);
  }
};

TEST_F(Theory, ParameterDirectoryFromParadir) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "A:\\PARMETER\\"},       {"B", "B:\\PARMETER\\"},   {"B:", "B:\\PARMETER\\"},
      {"  b  ", "b:\\PARMETER\\"},  {"\\", "A:\\"},            {"D:\\TABLES", "D:\\TABLES\\"},
      {"D:\\TABLES\\", "D:\\TABLES\\"}, {"\\TABLES", "A:\\TABLES\\"}, {"C:\\", "C:\\"},
  };
  for (auto [value, want] : cases) {
    lib::detail::ResetParfile();
    rt::HeadlessSetup setup;
    if (*value != '\0') setup.env = {{"PARADIR", value}};
    Start("", setup);
    EXPECT_EQ(lib::PARDIR(), want) << '"' << value << '"';
  }
  // Read once: a later change of the environment is not seen.
  run->dos().SetEnv("PARADIR", "E:");
  EXPECT_EQ(lib::PARDIR(), "C:\\");
}

TEST_F(Theory, TheSixteenTablesAreTheShippedFiles) {
  StartWithTables();
  EXPECT_EQ(lib::kTheoryTables.size(), 16u);
  for (const lib::TheoryTable& t : lib::kTheoryTables) {
    const std::string name = t.name;
    SCOPED_TRACE(name);
    ASSERT_EQ(name.size(), 12u);
    const std::string disk = name.back() == ' ' ? name.substr(0, 11) : name;
    EXPECT_EQ(lib::TheoryTableOf(disk), &t);
    std::string lower = disk;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(lib::TheoryTableOf(lower), &t);
    EXPECT_EQ(lib::TheoryId(name), t.id);
    // Its first line holds the identification text.
    EXPECT_NE(Lines(Shipped() / disk).at(0).find(t.id), std::string::npos);

    // Every element of the allowed range reads, the first and the last
    // of it checked value by value.  The absorber tables fit the 24 points
    // of the analysis programs' arrays, the others their 37.
    const Parsed parsed = Parse(Shipped() / disk);
    const bool absorber = name.rfind("TLAPH", 0) == 0;
    const std::int16_t capacity = absorber ? 24 : 37;
    for (std::int16_t z = t.z_min; z <= t.z_max; ++z) {
      rt::Array<float> k(capacity), v(capacity);
      std::string sym = lib::ELEMSYM(z);
      std::int16_t n = 0;
      lib::READPHP(lib::PARDIR() + name, t.id, sym, k, v, n, capacity);
      ASSERT_EQ(n, static_cast<std::int16_t>(parsed.k.size())) << sym;
      if (z != t.z_min && z != t.z_max) continue;
      const std::vector<float> want = ValuesOf(parsed, rt::Trim(sym));
      ASSERT_EQ(want.size(), parsed.k.size());
      for (int i = 1; i <= n; ++i) {
        EXPECT_EQ(k(i), parsed.k[static_cast<std::size_t>(i - 1)]) << sym << " k " << i;
        EXPECT_EQ(v(i), want[static_cast<std::size_t>(i - 1)]) << sym << " value " << i;
      }
    }
    EXPECT_FALSE(rt::IsOpen(4));
  }
  EXPECT_EQ(lib::TheoryTableOf("FEFF0001.DAT"), nullptr);
  EXPECT_EQ(lib::TheoryId("FEFF0001.DAT"), "");
}

TEST_F(Theory, TheFirstElementSkipsNoLineAndTenAboveSkipsTen) {
  StartWithTables();
  const std::string file = lib::PARDIR() + "TLAPHHS1.PAR";
  const std::string id = lib::TheoryId("TLAPHHS1.PAR");
  const Parsed parsed = Parse(Shipped() / "TLAPHHS1.PAR");
  ASSERT_EQ(parsed.elements.at(0).at(0), "C");
  ASSERT_EQ(parsed.elements.at(10).at(0), "S");
  const struct {
    const char* asked;
    const char* normal;
    std::size_t line;  // element line of the file, from 0
  } cases[] = {{"c", "C ", 0}, {"S", "S ", 10}, {" s ", "S ", 10}, {"FE", "Fe", 20}, {"cu", "Cu", 23}};
  for (const auto& c : cases) {
    rt::Array<float> k(100), v(100);
    std::string sym = c.asked;
    std::int16_t n = 0;
    lib::READPHP(file, id, sym, k, v, n, 100);
    EXPECT_EQ(sym, c.normal);
    ASSERT_EQ(n, 24);
    const auto& line = parsed.elements.at(c.line);
    for (int i = 1; i <= n; ++i)
      EXPECT_EQ(v(i), static_cast<float>(std::strtod(line.at(static_cast<std::size_t>(i)).c_str(), nullptr)))
          << c.asked << " " << i;
    EXPECT_EQ(v(25), 0.0f);  // nothing beyond the table's points
  }
}

// A small table of three elements (C, N, O) on three k points, with the
// pieces a case replaces.
struct Table {
  std::string first_line = "Test Table by the suite's tests";
  std::string header = "C,3";
  std::string grid = "2.0, 4.0,\r\n6.0";  // over two lines, blanks and commas
  std::vector<std::string> elements = {"C,1,2,3", "N,4,5,6", "\"O\",7.5,8E-1,-9"};
  bool empty = false;
  std::string Text() const {
    if (empty) return "";
    std::string s = first_line + "\r\n" + header + "\r\n" + grid + "\r\n";
    for (const std::string& e : elements) s += e + "\r\n";
    return s;
  }
};

TEST_F(Theory, ASmallTableReadsAcrossLinesAndQuotes) {
  Start("");
  WriteHost(a / "PARMETER" / "T.PAR", Table{}.Text() + "\x1A");
  rt::Array<float> k(3), v(3);
  std::string sym = "o";
  std::int16_t n = 0;
  // The identification text among other words.
  lib::READPHP(lib::PARDIR() + "T.PAR", "Test Table", sym, k, v, n, 3);
  EXPECT_EQ(sym, "O ");
  EXPECT_EQ(n, 3);
  EXPECT_EQ(k(1), 2.0f);
  EXPECT_EQ(k(2), 4.0f);
  EXPECT_EQ(k(3), 6.0f);
  EXPECT_EQ(v(1), 7.5f);
  EXPECT_EQ(v(2), 0.8f);
  EXPECT_EQ(v(3), -9.0f);
  EXPECT_EQ(Screen().find_first_not_of('\n'), std::string::npos);
}

TEST_F(Theory, TablesThatAreNotWhatTheCallerExpectsEndTheProgram) {
  const struct {
    const char* what;
    std::function<void(Table&)> change;
    const char* sym;
    std::int16_t capacity;
  } cases[] = {
      {"identification in lower case", [](Table& t) { t.first_line = "test table"; }, "C", 3},
      {"empty file", [](Table& t) { t.empty = true; }, "C", 3},
      {"more points than the arrays hold", [](Table& t) { t.header = "C,4"; t.grid += ",8.0"; }, "C", 3},
      {"no points", [](Table& t) { t.header = "C,0"; }, "C", 3},
      {"a count that is no number", [](Table& t) { t.header = "C,three"; }, "C", 3},
      {"element beyond the last line", [](Table&) {}, "F", 3},
      {"element below the first", [](Table&) {}, "B", 3},
      {"unknown element", [](Table&) {}, "Xx", 3},
      {"lines out of order", [](Table& t) { std::swap(t.elements[0], t.elements[1]); }, "C", 3},
      {"file ends inside the grid", [](Table& t) { t.grid = "2.0, 4.0"; t.elements.clear(); }, "C", 3},
      {"file ends before the element's line", [](Table& t) { t.elements.resize(2); }, "O", 3},
      {"element line with too few values", [](Table& t) { t.elements[1] = "N,4,5"; }, "N", 3},
      {"a value that is no number", [](Table& t) { t.elements[0] = "C,1,x,3"; }, "C", 3},
      // Numbers no single can hold, and k grids no table can be
      // interpolated on (each read as it stands would end in a NaN model).
      {"a value beyond single precision", [](Table& t) { t.elements[0] = "C,1,1E39,3"; }, "C", 3},
      {"a negative value beyond single precision", [](Table& t) { t.elements[2] = "O,7,8,-3.5E38"; }, "O", 3},
      {"a knot beyond single precision", [](Table& t) { t.grid = "2.0, 4.0, 1E39"; }, "C", 3},
      {"a falling k grid", [](Table& t) { t.grid = "2.0, 6.0, 4.0"; }, "C", 3},
      {"a repeated knot", [](Table& t) { t.grid = "2.0, 4.0, 4.0"; }, "C", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lib::detail::ResetParfile();
    Table t;
    c.change(t);
    WriteHost(a / "PARMETER" / "T.PAR", t.Text());
    Start("");
    // Arrays of exactly the capacity: a store past them would be a
    // run-time error (9), reported on standard error.
    rt::Array<float> k(c.capacity), v(c.capacity);
    std::int16_t n = -7;
    EXPECT_EQ(run->Run([&] {
      std::string sym = c.sym;
      lib::READPHP(lib::PARDIR() + "T.PAR", "Test Table", sym, k, v, n, c.capacity);
    }), 0);
    EXPECT_EQ(run->err(), "");
    const auto rows = ScreenRows();
    EXPECT_NE(Screen().find("パラメータファイル A:\\PARMETER\\T.PAR が異常です。"), std::string::npos) << Screen();
    EXPECT_NE(Screen().find(kStopped), std::string::npos);
    EXPECT_EQ(n, -7);
    EXPECT_FALSE(rt::IsOpen(4));
  }
}

// Hands the keys of the headless frontend over, and runs action once at the
// first key wait whose screen shows text.
class ActAtPrompt : public pc98::Frontend {
 public:
  ActAtPrompt(pc98::Frontend& inner, std::string text, std::function<void()> action)
      : inner_(inner), text_(std::move(text)), action_(std::move(action)) {}
  void Pump(pc98::Machine& m, PumpMode mode) override {
    if (mode == PumpMode::kWait && !done_ && m.text().Utf8Lines().find(text_) != std::string::npos) {
      done_ = true;
      action_();
    }
    inner_.Pump(m, mode);
  }
  bool done() const { return done_; }

 private:
  pc98::Frontend& inner_;
  std::string text_;
  std::function<void()> action_;
  bool done_ = false;
};

TEST_F(Theory, ATableRemovedWhileTheProgramRunsIsAskedForAndReadOnceBack) {
  StartWithTables("{SNAP asked}x");
  const fs::path host = a / "PARMETER" / "TLAPHHS1.PAR";
  const std::string saved = ReadHost(host);
  const std::string file = lib::PARDIR() + "TLAPHHS1.PAR";
  const std::string id = lib::TheoryId("TLAPHHS1.PAR");
  rt::Array<float> k(100), first(100), again(100);
  std::string sym = "Cu";
  std::int16_t n = 0;
  lib::READPHP(file, id, sym, k, first, n, 100);

  fs::remove(host);
  ActAtPrompt restore(run->frontend(), "準備ができたら", [&] { WriteHost(host, saved); });
  run->machine().AttachFrontend(&restore);
  sym = "cu";
  lib::READPHP(file, id, sym, k, again, n, 100);
  run->machine().AttachFrontend(&run->frontend());

  EXPECT_TRUE(restore.done());
  const auto asked = SnapRows("asked");
  EXPECT_EQ(asked[1], "パラメータファイル A:\\PARMETER\\TLAPHHS1.PAR がありません。");
  EXPECT_EQ(asked[2], "パラメータファイルの入ったディスクをドライブ A: にセットして下さい。");
  EXPECT_EQ(asked[3], "準備ができたら何かキーを押してください");
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(sym, "Cu");
  ASSERT_EQ(n, 24);
  for (int i = 1; i <= n; ++i) EXPECT_EQ(again(i), first(i)) << i;
}

}  // namespace
