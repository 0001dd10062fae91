// FEFF path files: every file of ../shared/data/feff (FEFF 6 with and
// without "#", FEFF 6.01a, FEFF 8L, FEFF 8.50L with a first k of -0.000)
// read with its header (path, legs, degeneracy, reff, potentials, atoms)
// and its columns against a reading of the file written here; the choice
// with its box and "*SKIP"; files refused with the message instead of a read
// past their lines; the 100-row limit.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "curvefit/feffset.h"
#include "pc98/sjis.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "tests/curvefit/fit_fixture.h"
#include "tests/library/console_fixture.h"

namespace {

namespace fs = std::filesystem;
using libtest::ReadHost;
using libtest::WriteHost;

const std::string kRefused = "FeffNNNN.datファイルではありません。";

std::vector<std::string> HostLines(const fs::path& p) {
  std::vector<std::string> out;
  std::istringstream in(ReadHost(p));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

class Feff : public fittest::FitTest {
 protected:
  fs::path Par() const { return a / "PARMETER"; }
};

TEST_F(Feff, EveryFileOfTheFolderWithItsHeaderAndColumns) {
  REQUIRE_SHARED_DATA();
  StartWithTables();
  struct Want {
    const char* file;
    const char* version;
    const char* absorber;
    const char* edge;
    int path, nleg, degeneracy;
    float reff;
    int potentials;
    const char* scatterer;  // symbol of the potential of atom 1
    int rows;
  };
  const Want files[] = {
      {"feff0001.dat", "XX 6.10", "Cu", " K", 1, 2, 12, 2.5478f, 1, "Cu", 59},
      {"feffcu01.dat", "XX 6.10", "Cu", " K", 1, 2, 12, 2.5478f, 1, "Cu", 59},
      {"feff0002.dat", "XX 6.10", "Cu", " K", 2, 2, 6, 3.6032f, 1, "Cu", 59},
      {"feff0003.dat", "XX 6.10", "Cu", " K", 3, 3, 48, 3.8218f, 1, "Cu", 59},
      {"feff_feo01.dat", "6.01a  potph 4.12", "Fe", " K", 1, 2, 6, 2.1387f, 2, "O ", 49},
      {"feff_FeO_215.dat", "8L (EXAFS)       0.1", "Fe", "K ", 1, 2, 6, 2.1554f, 3, "O ", 59},
      {"feff0001_feff85L_withSCF.dat", "8.50L", "Cu", "K ", 1, 2, 12, 2.5527f, 1, "Cu", 59},
  };
  for (const Want& w : files) {
    SCOPED_TRACE(w.file);
    curvefit::FeffHeader h;
    ASSERT_TRUE(curvefit::detail::ParseFeffHeader(HostLines(fittest::FeffDir() / w.file), h));
    EXPECT_EQ(h.version, w.version);
    EXPECT_EQ(h.potentials[0].symbol, w.absorber);
    EXPECT_EQ(h.edge, w.edge);
    EXPECT_EQ(h.path, w.path);
    EXPECT_EQ(h.nleg, w.nleg);
    EXPECT_EQ(h.degeneracy, w.degeneracy);
    EXPECT_EQ(h.reff_angstrom, w.reff);
    EXPECT_EQ(h.n_potentials, w.potentials);
    ASSERT_EQ(h.atoms.size(), static_cast<std::size_t>(w.nleg));
    const int pot = h.atoms[1].potential;
    ASSERT_TRUE(pot >= 1 && pot <= h.n_potentials);
    EXPECT_EQ(h.potentials[static_cast<std::size_t>(pot)].symbol, w.scatterer);
    EXPECT_EQ(h.data_count, w.rows);

    // The columns, against the file read here.
    const fittest::FeffRows rows = fittest::ReadFeffRows(fittest::FeffDir() / w.file);
    rt::Array<float> k, phc, mag, pha;
    std::int16_t n = 0;
    curvefit::FEFFTABLE(fittest::DosName(w.file), k, phc, mag, pha, n);
    EXPECT_FALSE(rt::IsOpen(4));
    ASSERT_EQ(n, w.rows);
    ASSERT_EQ(rows.k.size(), static_cast<std::size_t>(w.rows));
    ASSERT_EQ(k.ubound(), n);
    for (int i = 1; i <= n; ++i) {
      const std::size_t r = static_cast<std::size_t>(i - 1);
      ASSERT_EQ(k(i), static_cast<float>(rows.k[r])) << i;
      ASSERT_EQ(phc(i), static_cast<float>(rows.phc[r])) << i;
      ASSERT_EQ(mag(i), static_cast<float>(rows.mag[r])) << i;
      ASSERT_EQ(pha(i), static_cast<float>(rows.pha[r])) << i;
    }
    EXPECT_FALSE(std::signbit(k(1)));  // -0.000 of FEFF 8.50L is k = 0
    EXPECT_EQ(k(n), 20.0f);
  }
  // The second path's atoms: the absorber and one Cu 3.6032 A away.
  curvefit::FeffHeader h;
  ASSERT_TRUE(curvefit::detail::ParseFeffHeader(HostLines(fittest::FeffDir() / "feff0002.dat"), h));
  EXPECT_EQ(h.atoms[1].x, -3.6032f);
  EXPECT_EQ(h.atoms[1].y, 0.0f);
  EXPECT_EQ(h.potentials[1].radius1, 1.272f);
  EXPECT_EQ(h.potentials[1].radius2, 1.392f);
}

TEST_F(Feff, ChoiceShowsTheBoxAndSkipKeepsTheLastName) {
  REQUIRE_SHARED_DATA();
  StartWithTables("feff0003.dat{RET}*skip{RET}");
  std::string name;
  ASSERT_EQ(curvefit::FEFFSEL(name), -1);
  EXPECT_EQ(name, "feff0003.dat");
  EXPECT_FALSE(rt::IsOpen(4));
  const std::string s = Screen();
  for (const char* want : {"┌ Feff XX 6.10  FeffNNNN.DATファイル ─", "│タイトル :  Cu  metal  fcc a=3.603",
                           "│吸収原子 : Cu    吸収端 :  K", "│ 散乱原子ポテンシャル 1", "元素 Cu",
                           "│全経路数 3    縮重数 48", "有効距離  3.8218 Å  (経路 3 )", "│ 散乱原子 1  (  1.8016 , -1.8016  ,  0       )",
                           ")  ポテンシャル 1", "│全波数データ数 : 59", "└──────"}) {
    EXPECT_NE(s.find(want), std::string::npos) << want << "\n" << s;
  }
  // Every box row is 80 columns: the right line stands in column 79.
  for (const std::string& row : libtest::Rows(s)) {
    if (row.rfind("│", 0) == 0 || row.rfind("┌", 0) == 0) {
      EXPECT_EQ(pc98::Utf8ToSjis(row)->size(), 80u) << row;
    }
  }
  EXPECT_EQ(libtest::Count(s, "散乱原子 "), 2);  // atoms 1 and 2, not the absorber

  // "*SKIP" (any case): 0, and the name last chosen stays for key 10.
  std::string again;
  EXPECT_EQ(curvefit::FEFFSEL(again), 0);
  EXPECT_EQ(rt::KeyText(10), "feff0003.dat");
  EXPECT_EQ(rt::KeyText(1), "*SKIP");
  EXPECT_EQ(rt::KeyText(8), "FEFF*.DAT");
}

TEST_F(Feff, BrokenFilesAreRefusedWithTheMessage) {
  REQUIRE_SHARED_DATA();
  const std::vector<std::string> good = HostLines(fittest::FeffDir() / "feffcu01.dat");
  auto with = [&](auto change) {
    std::vector<std::string> l = good;
    change(l);
    return Join(l);
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"Feff at position 35", with([](auto& l) { l[0] = std::string(34, 'x') + " Feff 6.10"; })},
      {"no Feff at all", with([](auto& l) { l[0] = std::string(60, 'x'); })},
      {"no column header", with([](auto& l) { l[11] = "    k   real[2*phc]   mag[feff]"; })},
      {"no absorber line", with([](auto& l) { l.resize(1); })},
      {"no shell in the absorber line", with([](auto& l) { l[1] = " Abs   Z=29 Rmt= 1.289 Rnm= 1.424 K"; })},
      {"the file ends in the atoms", with([](auto& l) { l.resize(10); })},
      {"more legs than lines", with([](auto& l) { l[7] = "  900  12.000   2.5478    2.6300   -5.53502 nleg"; })},
      {"no legs", with([](auto& l) { l[7] = "  0  12.000   2.5478"; })},
      {"a degeneracy beyond 16 bits", with([](auto& l) { l[7] = "  2  1E9   2.5478"; })},
      {"no path line", with([](auto& l) { l[5] = " Pth    1      icalc       2"; })},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHost(Par() / "BAD.DAT", c.text);
    StartWithTables("BAD.DAT{RET}x*SKIP{RET}");
    const long beeps = Beeps();
    std::string name;
    EXPECT_EQ(curvefit::FEFFSEL(name), 0);
    EXPECT_NE(Screen().find(kRefused), std::string::npos) << Screen();
    EXPECT_EQ(Beeps() - beeps, 1);
    EXPECT_FALSE(rt::IsOpen(4));
    EXPECT_EQ(curvefit::FEFFSEL(name), 0);
    EXPECT_EQ(rt::KeyText(10), "BAD.DAT");  // a refused file is still the name last chosen
  }
}

TEST_F(Feff, AtMostOneHundredRowsAndOnlyTheFourColumns) {
  REQUIRE_SHARED_DATA();
  std::vector<std::string> lines = HostLines(fittest::FeffDir() / "feffcu01.dat");
  lines.resize(12);  // the header up to the column line
  for (int i = 1; i <= 250; ++i) {
    std::ostringstream row;
    row << 0.1 * i << " " << 1000 + i << " " << 2000 + i << " " << 3000 + i << " 9.0E+09 8.0E+09 7.0E+09";
    lines.push_back(row.str());
  }
  lines.push_back("");
  WriteHost(a / "PARMETER" / "LONG.DAT", Join(lines));
  StartWithTables("LONG.DAT{RET}");
  std::string name;
  ASSERT_EQ(curvefit::FEFFSEL(name), -1);
  EXPECT_NE(Screen().find("全波数データ数 : 100 "), std::string::npos);
  rt::Array<float> k, phc, mag, pha;
  std::int16_t n = 0;
  curvefit::FEFFTABLE(name, k, phc, mag, pha, n);
  ASSERT_EQ(n, 100);
  for (int i = 1; i <= 100; ++i) {
    EXPECT_FLOAT_EQ(k(i), 0.1f * static_cast<float>(i));
    EXPECT_EQ(phc(i), 1000.0f + static_cast<float>(i));
    EXPECT_EQ(mag(i), 2000.0f + static_cast<float>(i));
    EXPECT_EQ(pha(i), 3000.0f + static_cast<float>(i));
  }
  // A file without a data row leaves the arrays as they were.
  lines.resize(12);
  WriteHost(a / "PARMETER" / "EMPTY.DAT", Join(lines));
  curvefit::FEFFTABLE("EMPTY.DAT", k, phc, mag, pha, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(k.ubound(), 100);
}

// A path file whose k grid does not ascend, or with a number beyond single
// precision, cannot be interpolated: the loaders end the run with the
// message for a table that is not what the program expects.
TEST_F(Feff, TheLoadersRefuseAGridThatFallsOrANumberBeyondSinglePrecision) {
  REQUIRE_SHARED_DATA();
  const struct {
    const char* what;
    int row;               // 1..40
    const char* replaced;  // the row's text
  } cases[] = {{"a falling k", 20, "1.85 1020 2020 3020 9.0E+09 8.0E+09 7.0E+09"},
               {"a repeated k", 20, "1.9 1020 2020 3020 9.0E+09 8.0E+09 7.0E+09"},
               {"an amplitude of 1E39", 7, "0.7 1007 1E39 3007 9.0E+09 8.0E+09 7.0E+09"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = HostLines(fittest::FeffDir() / "feffcu01.dat");
    lines.resize(12);  // the header up to the column line
    for (int i = 1; i <= 40; ++i) {
      std::ostringstream row;
      row << 0.1 * i << " " << 1000 + i << " " << 2000 + i << " " << 3000 + i << " 9.0E+09 8.0E+09 7.0E+09";
      lines.push_back(i == c.row ? std::string(c.replaced) : row.str());
    }
    lines.push_back("");
    fittest::FitTest::Reset();
    WriteHost(a / "PARMETER" / "ODD.DAT", Join(lines));
    StartWithTables();
    lsq::Matrix x(100, 6), y(100, 6), sl(100, 6), h(100, 6);
    std::int16_t n = 0;
    EXPECT_EQ(run->Run([&] { curvefit::LOADAMP("ODD.DAT", "Cu", x, y, sl, h, n, 1); }), 0);
    EXPECT_NE(Screen().find("パラメータファイル A:\\PARMETER\\ODD.DAT が異常です。"), std::string::npos) << Screen();
  }
}

}  // namespace
