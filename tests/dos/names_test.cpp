// DOS names: parsing, 8.3 cutting, Shift-JIS, wildcards, host-name aliases.
#include <gtest/gtest.h>

#include <iconv.h>

#include <map>
#include <set>
#include <string>

#include "dos/detail/names.h"
#include "dos/detail/sjis.h"

namespace {

using dos::Error;
using dos::detail::CanonicalComponent;
using dos::detail::MapDirectory;
using dos::detail::ParseName;
using dos::detail::WildMatch;

struct ComponentCase {
  const char* in;
  const char* out;  // nullptr: bad file name
};

TEST(DosNames, ComponentsAreCutToEightThreeAndUpperCased) {
  const ComponentCase cases[] = {
      {"x.chi", "X.CHI"},
      {"LONGFILENAME.CHI", "LONGFILE.CHI"},  // base cut to 8
      {"ABCDEFGH.CHI", "ABCDEFGH.CHI"},      // right on the limit
      {"X.CHIX", "X.CHI"},                   // extension cut to 3
      {"X.", "X"},                           // empty extension
      {"QEVTEMP$.$$$", "QEVTEMP$.$$$"},
      {"A~1.TXT", "A~1.TXT"},
      // Shift-JIS: the cut never splits a double-byte character.
      {"\x8e\x8e\x97\xbf.chi", "\x8e\x8e\x97\xbf.CHI"},
      {"\x91\xaa\x92\xe8\x93\xfa\x8e\x9e\x82\xa0.DAT", "\x91\xaa\x92\xe8\x93\xfa\x8e\x9e.DAT"},  // 10 bytes -> 8
      {"ABCDEFG\x91\xaa.X", "ABCDEFG.X"},        // a kanji across byte 8 is dropped whole
      {"\x82\x61x", "\x82\x61X"},                 // trail byte 61h ('a') is not upper-cased
      {"", nullptr},
      {".CHI", nullptr},    // empty base
      {"A.B.C", nullptr},   // two points
      {"A B", nullptr},     // blank
      {"A+B", nullptr},
      {"A*", nullptr},      // wildcard where none is allowed
      {"\x95", nullptr},    // lone lead byte
      {"\xfd", nullptr},    // no Shift-JIS character
  };
  for (const auto& c : cases) {
    auto r = CanonicalComponent(c.in, false);
    if (c.out == nullptr) {
      EXPECT_EQ(r.error(), Error::kBadFileName) << "input: " << c.in;
    } else {
      ASSERT_TRUE(r.ok()) << "input: " << c.in;
      EXPECT_EQ(*r, c.out) << "input: " << c.in;
    }
  }
}

TEST(DosNames, ParseSplitsDriveAndPathAtWholeBackslashes) {
  auto r = ParseName("b:\\data\\x.chi", false);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->drive, 'B');
  EXPECT_TRUE(r->absolute);
  EXPECT_EQ(r->components, (std::vector<std::string>{"DATA", "X.CHI"}));
  EXPECT_FALSE(r->trailing_separator);

  // 955Ch is one character whose trail byte is a backslash: no separator.
  auto k = ParseName("\x95\x5c\\\x95\x5c.X", false);
  ASSERT_TRUE(k.ok());
  EXPECT_EQ(k->components, (std::vector<std::string>{"\x95\x5c", "\x95\x5c.X"}));

  auto rel = ParseName("SUB\\..\\.\\F", false);
  ASSERT_TRUE(rel.ok());
  EXPECT_EQ(rel->drive, 0);
  EXPECT_FALSE(rel->absolute);
  EXPECT_EQ(rel->components, (std::vector<std::string>{"SUB", "..", ".", "F"}));

  auto dir = ParseName("A:\\PARMETER\\", false);
  ASSERT_TRUE(dir.ok());
  EXPECT_TRUE(dir->trailing_separator);
  EXPECT_EQ(dir->components, (std::vector<std::string>{"PARMETER"}));

  auto bare = ParseName("c:", false);
  ASSERT_TRUE(bare.ok());
  EXPECT_EQ(bare->drive, 'C');
  EXPECT_TRUE(bare->trailing_separator);
}

TEST(DosNames, BadNamesAreErrorSixtyFour) {
  const std::string cases[] = {
      "",
      "A:\\\\X",                       // empty component
      "\\\\server\\share",             // UNC
      "/etc/passwd",                   // host-absolute
      "A:/X",
      "..\\..//x",
      "1:X",                           // no drive letter
      "AB:X",
      "A:X:Y",
      "D*\\X.CHI",                     // wildcard in a directory
      std::string("A\0B", 3),          // NUL byte
      "\x81",                          // lone lead byte at the end
      "\x80" "ABC",                    // 80h is no character
      std::string(300, 'A'),           // longer than any DOS name
  };
  for (const auto& c : cases) EXPECT_EQ(ParseName(c, true).error(), Error::kBadFileName) << "input: " << c;
}

TEST(DosNames, WildcardsMatchAsDosFields) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "X.CHI", true},
      {"*.*", "README", true},
      {"*.CHI", "X.CHI", true},
      {"*.CHI", "X.CHX", false},
      {"*", "README", true},
      {"*", "X.CHI", false},           // "*" has an empty extension field
      {"?.CHI", "X.CHI", true},
      {"?.CHI", "XY.CHI", false},
      {"X?.CHI", "X.CHI", true},       // "?" also matches the padding
      {"FEFF*.DAT", "FEFF0001.DAT", true},
      {"FEFF*.DAT", "FEF0001.DAT", false},
      {"A*B.CHI", "AXYZ.CHI", true},   // what follows "*" in a field is ignored
      {"*.C*", "X.CHI", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*.CHI", "..", false},
      {"????????.???", "ABCDEFGH.XYZ", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WildMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(DosNames, HostNamesGetDosNamesOrAliases) {
  const auto mapped = MapDirectory({"x.chi", "X.CHI", "Sample data.xas", "sample_fe.xas", "README",
                                    ".hidden", "a.b.c", "verylongname.text", "verylongname.txt",
                                    "\xe8\xa9\xa6\xe6\x96\x99.chi", "caf\xc3\xa9.dat", "NAME~1.TXT",
                                    "name-long.txt", "X."});
  std::map<std::string, std::string> by_host;
  for (const auto& m : mapped) by_host[m.host] = m.dos;
  EXPECT_EQ(by_host.count(".hidden"), 0u);
  EXPECT_EQ(by_host["X.CHI"], "X.CHI");         // byte order: upper case first
  EXPECT_EQ(by_host["x.chi"], "X~1.CHI");       // the case twin gets an alias
  EXPECT_EQ(by_host["README"], "README");
  EXPECT_EQ(by_host["Sample data.xas"], "SAMPLE~1.XAS");
  EXPECT_EQ(by_host["sample_fe.xas"], "SAMPLE~2.XAS");
  EXPECT_EQ(by_host["a.b.c"], "AB~1.C");
  EXPECT_EQ(by_host["verylongname.text"], "VERYLO~1.TEX");
  EXPECT_EQ(by_host["verylongname.txt"], "VERYLO~1.TXT");  // another extension: no clash
  EXPECT_EQ(by_host["\xe8\xa9\xa6\xe6\x96\x99.chi"], "\x8e\x8e\x97\xbf.CHI");  // UTF-8 name seen in Shift-JIS
  EXPECT_EQ(by_host["caf\xc3\xa9.dat"], "CAF_~1.DAT");  // no Shift-JIS form: "_" for the accent
  EXPECT_EQ(by_host["NAME~1.TXT"], "NAME~1.TXT");  // a real name is never taken by an alias
  EXPECT_EQ(by_host["name-long.txt"], "NAME-L~1.TXT");
  EXPECT_EQ(by_host["X."], "X~1");
  // Every DOS name is unique.
  std::set<std::string> seen;
  for (const auto& m : mapped) EXPECT_TRUE(seen.insert(m.dos).second) << m.dos;
}

// ASCII is the same in Shift-JIS and UTF-8 (as iconv's CP932 has it, the
// backslash and the tilde included); the other characters go through it.
TEST(DosNames, AsciiNamesNeedNoConversion) {
  iconv_t to_utf8 = iconv_open("UTF-8", "CP932");
  ASSERT_NE(to_utf8, reinterpret_cast<iconv_t>(-1));
  for (int c = 1; c < 0x80; ++c) {
    const std::string s(1, static_cast<char>(c));
    char in = s[0], out[8];
    char* ip = &in;
    char* op = out;
    std::size_t il = 1, ol = sizeof out;
    ASSERT_NE(iconv(to_utf8, &ip, &il, &op, &ol), static_cast<std::size_t>(-1)) << c;
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(op - out)), s) << c;
    EXPECT_EQ(dos::detail::SjisToUtf8(s), s) << c;
    EXPECT_EQ(dos::detail::Utf8ToSjis(s), s) << c;
  }
  iconv_close(to_utf8);
  EXPECT_EQ(dos::detail::SjisToUtf8("A\\\x8e\x8e\x97\xbf.CHI"), "A\\\xe8\xa9\xa6\xe6\x96\x99.CHI");
  EXPECT_EQ(dos::detail::Utf8ToSjis("\xe8\xa9\xa6~.CHI"), "\x8e\x8e~.CHI");
  EXPECT_EQ(dos::detail::Utf8ToSjis("caf\xc3\xa9"), std::nullopt);
}

// Many names on one stem: numbered in byte order past the real names that
// look like aliases, with the stem cut to make room for longer numbers, and
// a stem that shares only the shorter cut meeting those numbers.
TEST(DosNames, AliasNumbersOfAFullFolder) {
  std::vector<std::string> hosts = {"SAMPLE~2.XAS", "SAMPL~11.XAS", "samplex.xas.1"};
  for (int i = 0; i < 120; ++i) hosts.push_back("Sample data " + std::to_string(1000 + i) + ".xas");
  hosts.push_back("Samplz run.xas");  // shares "SAMPL" with the rest, not "SAMPLE"
  const auto mapped = MapDirectory(hosts);
  std::map<std::string, std::string> by_host;
  for (const auto& m : mapped) by_host[m.host] = m.dos;
  auto sample = [&](int i) { return by_host["Sample data " + std::to_string(1000 + i) + ".xas"]; };
  EXPECT_EQ(sample(0), "SAMPLE~1.XAS");
  EXPECT_EQ(sample(1), "SAMPLE~3.XAS");  // ~2 is a real name
  EXPECT_EQ(sample(7), "SAMPLE~9.XAS");
  EXPECT_EQ(sample(8), "SAMPL~10.XAS");
  EXPECT_EQ(sample(9), "SAMPL~12.XAS");  // ~11 is a real name
  EXPECT_EQ(sample(96), "SAMPL~99.XAS");
  EXPECT_EQ(sample(97), "SAMP~100.XAS");
  EXPECT_EQ(sample(119), "SAMP~122.XAS");
  EXPECT_EQ(by_host["samplex.xas.1"], "SAMPLE~1.1");  // another extension
  EXPECT_EQ(by_host["Samplz run.xas"], "SAMPLZ~1.XAS");
  std::set<std::string> seen;
  for (const auto& m : mapped) EXPECT_TRUE(seen.insert(m.dos).second) << m.dos;
  EXPECT_EQ(seen.size(), hosts.size());
}

// Two stems sharing only the shorter cut: the "SAMPL~1n" forms the first
// took are skipped by the second.
TEST(DosNames, StemsSharingTheShorterCutNeverClash) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 12; ++i) hosts.push_back("sampla run " + std::to_string(10 + i) + ".x");
  for (int i = 0; i < 12; ++i) hosts.push_back("samplb run " + std::to_string(10 + i) + ".x");
  const auto mapped = MapDirectory(hosts);
  std::map<std::string, std::string> by_host;
  for (const auto& m : mapped) by_host[m.host] = m.dos;
  EXPECT_EQ(by_host["sampla run 18.x"], "SAMPLA~9.X");
  EXPECT_EQ(by_host["sampla run 21.x"], "SAMPL~12.X");
  EXPECT_EQ(by_host["samplb run 18.x"], "SAMPLB~9.X");
  EXPECT_EQ(by_host["samplb run 19.x"], "SAMPL~13.X");
  EXPECT_EQ(by_host["samplb run 21.x"], "SAMPL~15.X");
  std::set<std::string> seen;
  for (const auto& m : mapped) EXPECT_TRUE(seen.insert(m.dos).second) << m.host << " " << m.dos;
}

}  // namespace
