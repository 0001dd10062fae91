// Text items: the one-item rule of the prompts and the sequential reader,
// with a theory table in the layout the table reader expects.
#include "runtime/items.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/runtime/error_of.h"

namespace {

using runtime_test::ErrorOf;

TEST(OneItem, Table) {
  const struct {
    const char* answer;
    bool ok;
    const char* item;
  } cases[] = {
      {"", true, ""},
      {"   ", true, ""},
      {"abc", true, "abc"},
      {"  abc  ", true, "abc"},
      {"a b", true, "a b"},
      {"\"a,b\"", true, "a,b"},
      {"  \" padded \"  ", true, " padded "},
      {"\"unclosed, text", true, "unclosed, text"},
      {"\"\"", true, ""},
      {"a,b", false, ""},
      {"abc,", false, ""},
      {",", false, ""},
      {"\"a\",b", false, ""},
      {"\"a\"x", false, ""},
      {"*END", true, "*END"},
      {"B:\\DATA\\CU.CHI", true, "B:\\DATA\\CU.CHI"},
      {"\x8e\x8e\x97\xbf\x81\x40", true, "\x8e\x8e\x97\xbf\x81\x40"},  // only 20h blanks are dropped
      {"abc\r\n", true, "abc"},
  };
  for (const auto& c : cases) {
    const auto got = rt::OneItem(c.answer);
    ASSERT_EQ(got.has_value(), c.ok) << "\"" << c.answer << "\"";
    if (c.ok) {
      EXPECT_EQ(*got, c.item) << "\"" << c.answer << "\"";
    }
  }
  const std::string nul("a\0b", 3);
  EXPECT_EQ(rt::OneItem(nul), nul);
  EXPECT_EQ(rt::OneItem(std::string(100000, 'x'))->size(), 100000u);
}

TEST(ItemReader, NumbersEndAtBlanksCommasAndLineEnds) {
  rt::ItemReader r("  1.5, 2 3\r\n-4e2,,5\n\n  6  \r\n 7e");
  EXPECT_EQ(r.ReadNumber(), 1.5);
  EXPECT_EQ(r.ReadNumber(), 2);
  EXPECT_EQ(r.ReadNumber(), 3);
  EXPECT_EQ(r.ReadNumber(), -400);
  const rt::NumberItem empty = r.ReadNumberItem();  // ",," holds an empty item
  EXPECT_EQ(empty.value, 0);
  EXPECT_FALSE(empty.well_formed);
  EXPECT_EQ(r.ReadNumber(), 5);
  EXPECT_EQ(r.ReadNumber(), 6);
  const rt::NumberItem bad = r.ReadNumberItem();
  EXPECT_EQ(bad.value, 7);
  EXPECT_EQ(bad.text, "7e");
  EXPECT_FALSE(bad.well_formed);
  EXPECT_TRUE(r.Eof());
  EXPECT_FALSE(r.HasItem());
  EXPECT_EQ(ErrorOf([&] { r.ReadNumber(); }), 62);
}

TEST(ItemReader, TextsEndAtCommasAndLineEnds) {
  rt::ItemReader r("Fe  , \"a, b\" junk,Cu 1.0 2.0\r\n  \"open\r\nlast");
  EXPECT_EQ(r.ReadText(), "Fe");
  EXPECT_EQ(r.ReadText(), "a, b");
  EXPECT_EQ(r.ReadText(), "Cu 1.0 2.0");  // blanks do not end a text
  EXPECT_EQ(r.ReadText(), "open");        // an unclosed quote ends at the line end
  EXPECT_EQ(r.ReadText(), "last");
  EXPECT_EQ(ErrorOf([&] { r.ReadText(); }), 62);
}

TEST(ItemReader, EndMarkAndTrailingBlanks) {
  rt::ItemReader r("1, 2 \r\n  \r\n\x1a" "3, 4");
  EXPECT_EQ(r.ReadNumber(), 1);
  EXPECT_EQ(r.ReadNumber(), 2);
  EXPECT_FALSE(r.HasItem());  // only blanks and line ends before 1Ah
  EXPECT_FALSE(r.Eof());
  EXPECT_EQ(ErrorOf([&] { r.ReadNumber(); }), 62);
}

TEST(ItemReader, LinesAndItemsInterleave) {
  rt::ItemReader r("first line, with comma\r\nA, 1\r\nskipped\nB, 2\r\n");
  EXPECT_EQ(r.ReadLine(), "first line, with comma");
  EXPECT_EQ(r.ReadText(), "A");
  EXPECT_EQ(r.ReadNumber(), 1);  // takes the line end after it
  EXPECT_EQ(r.ReadLine(), "skipped");
  EXPECT_EQ(r.ReadText(), "B");
  EXPECT_EQ(r.ReadNumber(), 2);
  EXPECT_TRUE(r.Eof());
  EXPECT_EQ(ErrorOf([&] { r.ReadLine(); }), 62);
}

// A theory table as the table reader walks it: the identification line,
// the first symbol and the point count, the k grid over several lines
// (blanks after the last k), then one line per element.
TEST(ItemReader, TheoryTableLayout) {
  const std::string table =
      "TLSPHHS  Phase Shift by Herman-Skillman  (radian)\r\n"
      "Si, 5\r\n"
      "  3.0, 4.0, 5.0\r\n"
      "  6.0  7.0   \r\n"
      "Si, -1.1, -1.2, -1.3, -1.4, -1.5\r\n"
      "P ,  2.1,  2.2,  2.3,  2.4,  2.5\r\n"
      "S , 3.1E+00 3.2e0 3.3 3.4 3.5\r\n"
      "\x1a";
  rt::ItemReader r(table);
  EXPECT_NE(r.ReadLine().find("Phase Shift by Herman-Skillman"), std::string::npos);
  EXPECT_EQ(r.ReadText(), "Si");
  const int n = static_cast<int>(r.ReadNumber());
  ASSERT_EQ(n, 5);
  std::vector<double> k;
  for (int i = 0; i < n; ++i) k.push_back(r.ReadNumber());
  EXPECT_EQ(k, (std::vector<double>{3, 4, 5, 6, 7}));
  // Element S is two lines below the first element Si.
  r.ReadLine();
  r.ReadLine();
  EXPECT_EQ(r.ReadText(), "S");
  std::vector<double> v;
  for (int i = 0; i < n; ++i) {
    const rt::NumberItem item = r.ReadNumberItem();
    EXPECT_TRUE(item.well_formed) << item.text;
    v.push_back(item.value);
  }
  EXPECT_EQ(v, (std::vector<double>{3.1, 3.2, 3.3, 3.4, 3.5}));
  EXPECT_FALSE(r.HasItem());
  // Past the last element: input past end.
  EXPECT_EQ(ErrorOf([&] { r.ReadLine(); }), 62);
}

TEST(ItemReader, BadBytesNeverCrash) {
  // NUL bytes, stray lead bytes before separators, double-byte texts, and a
  // line far longer than any the machine would hold.
  std::string t("\x82,\x82\r\n");
  t += std::string("a\0b,", 4);
  t += "\x8e\x8e\x97\xbf, ";
  t += std::string(200000, '9') + "\r\n";
  t += std::string(100000, 'x');
  rt::ItemReader r(t);
  EXPECT_EQ(r.ReadText(), "\x82");
  EXPECT_EQ(r.ReadText(), "\x82");
  EXPECT_EQ(r.ReadText(), std::string("a\0b", 3));
  EXPECT_EQ(r.ReadText(), "\x8e\x8e\x97\xbf");
  const rt::NumberItem big = r.ReadNumberItem();
  EXPECT_TRUE(big.well_formed);
  EXPECT_GT(big.value, 1e300);
  EXPECT_EQ(r.ReadLine().size(), 100000u);
  EXPECT_TRUE(r.Eof());
}

}  // namespace
