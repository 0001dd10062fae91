// The correction-table menus on the headless run: their lines, the key
// read, and the choice that comes back through the rules.
#include <gtest/gtest.h>

#include <string>

#include "spectrum/qevphio.h"
#include "spectrum/qevphio_screens.h"
#include "tests/spectrum/screen_fixture.h"

namespace {

using namespace screen_test;
using namespace spectrum;

class Menus : public ScreenTest {};

TEST_F(Menus, AbsorberPhaseMenuLinesAndChoices) {
  struct Case {
    const char* keys;
    std::int16_t isKL1;
    std::string name_in;
    std::string want;
    std::string name_out;
    std::int16_t flag;
  };
  const Case cases[] = {
      {"C", 1, "", table::kAbsCR1, table::kAbsCR1, 1},     // Cu (29) may have the C.-R. table
      {"h", 1, "", table::kAbsHS1, table::kAbsHS1, 1},
      {"N", 1, table::kAbsHS1, "", "", 1},
      {"D", 1, "", table::kAbsHS1, "", 0},                 // the default for an element scatterer
      {"{RET}", 1, table::kAbsCR1, table::kAbsHS1, table::kAbsCR1, 0},  // RETURN: "D"
      {"0", 0, "", table::kAbsHS0, table::kAbsHS0, 1},     // an L edge
      {"xCD", 0, "", table::kAbsHS2, "", 0},              // "x" and "C" are no keys here: beeps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Start(std::string("{SNAP menu}") + c.keys);
    std::string name = c.name_in, scat = "O ", got;
    std::int16_t flag = 7;
    run->Run([&] { got = ABSPHMENU(name, 29, c.isKL1, scat, flag); });
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(name, c.name_out);
    EXPECT_EQ(flag, c.flag);
  }
  Start("{SNAP menu}D");
  std::string name, scat = "O ";
  std::int16_t flag = 0;
  run->Run([&] { ABSPHMENU(name, 29, 1, scat, flag); });
  const auto rows = SnapRows("menu");
  EXPECT_EQ(rows[1], "吸収原子位相シフト補正データ");
  EXPECT_EQ(rows[2].find(" H:H.-S.波動関数, l=1"), 0u);
  EXPECT_NE(rows[2].find("C:C.-R.波動関数, l=1"), std::string::npos);
  EXPECT_EQ(rows[3], " N:補正しない");
  EXPECT_EQ(rows[4], "");
  EXPECT_EQ(rows[5], " D:既定値に設定");
  EXPECT_EQ(rows[6], "");
  EXPECT_EQ(rows[7].find("選択してください"), 0u);
  // The second choice stands at column 42 (41 columns before it, the
  // description's kanji counted twice).
  const pc98::TextScreen& t = run->machine().text();
  EXPECT_EQ(t.At(2, 42).ank, 'C');
}

TEST_F(Menus, ScattererPhaseMenuFollowsTheScatterer) {
  struct Case {
    const char* keys;
    const char* scat;
    std::int16_t isKL1;
    std::string want;
  };
  const Case cases[] = {
      {"4", "O ", 1, table::kSwK40Sph},
      {"2", "O ", 0, table::kSwL25Sph},
      {"H", "O ", 1, table::kSctCR},  // oxygen (8) has only the C.-R. plane-wave table
      {"C", "kr", 1, table::kSctHS},  // krypton (36) only the H.-S. one
      {"N", "O ", 1, ""},
      {"D", "3 ", 1, ""},             // a k weight: no scatterer phase
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Start(std::string("{SNAP menu}") + c.keys);
    std::string name, scat = c.scat, got;
    std::int16_t flag = 0;
    run->Run([&] { got = SCTPHMENU(name, scat, c.isKL1, flag); });
    EXPECT_EQ(got, c.want);
  }
  const auto rows = SnapRows("menu");
  EXPECT_EQ(rows[1], "散乱原子位相シフト補正データ");
  EXPECT_EQ(rows[2].find(" 2:球面波, K･L1端, r=2.5"), 0u);
  EXPECT_NE(rows[2].find("4:球面波, K･L1端, r=4.0"), std::string::npos);
  EXPECT_EQ(rows[3].find(" H:平面波, H.-S.波動関数"), 0u);
  EXPECT_NE(rows[3].find("C:平面波, C.-R.波動関数"), std::string::npos);
  EXPECT_EQ(rows[4], " N:補正しない");
}

TEST_F(Menus, AmplitudeMenuWithThePowerOfK) {
  Start("{SNAP menu}K{SNAP power}7{RET}2{RET}");
  std::string name = table::kAmpHS, scat = "Cu", got;
  std::int16_t flag = 0;
  run->Run([&] { got = AMPMENU(name, scat, 1, flag); });
  EXPECT_EQ(got, "*k2");
  EXPECT_EQ(flag, 1);
  const auto rows = SnapRows("menu");
  EXPECT_EQ(rows[1], "後方散乱能補正データ");
  EXPECT_EQ(rows[4].find(" K:kの1～4乗をかける"), 0u);
  EXPECT_NE(rows[4].find("N:補正しない"), std::string::npos);
  EXPECT_NE(Snap("power").find("kの何乗をかけますか (0-4)"), std::string::npos);
  // A table key goes through the rule: Kr (36) takes H.-S. for C.-R.
  Start("C");
  name.clear();
  scat = "Kr";
  run->Run([&] { got = AMPMENU(name, scat, 1, flag); });
  EXPECT_EQ(got, table::kAmpHS);
  EXPECT_EQ(name, table::kAmpCR);
  Start("D");
  scat = "Bi";
  run->Run([&] { got = AMPMENU(name, scat, 0, flag); });
  EXPECT_EQ(got, table::kSwL25Amp);
  EXPECT_EQ(flag, 0);
}

}  // namespace
