// The chi data of the fitting programs: chi files of both kinds read and
// turned into the k grid and the k^3-weighted data (checked against the grid
// rule and the weighting computed here in double), the files refused before
// anything past their end or past the arrays is touched, the calculated and
// residual files written (bytes at their offsets), k = 0, the file choice
// and the program end.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "curvefit/chidata.h"
#include "library/chihdr.h"
#include "library/printer.h"
#include "runtime/bytes.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "tests/library/console_fixture.h"

namespace {

using libtest::ConsoleTest;
using libtest::ReadHost;
using libtest::WriteHost;
namespace fs = libtest::fs;

const std::string kWrongKind = "データファイルの種類が違います。";

lib::CHIHDR Header(const char* axis, int n) {
  lib::CHIHDR h;
  h.title = std::string("EXAFS Chi(") + axis;
  h.sample = "Cu foil 10 K";
  h.data_file = "CU.XAS";
  h.instrument = "BL-7C";
  h.absorber = "Cu";
  h.edge = "K ";
  h.e0_ev = 8979.0f;
  h.n_points = static_cast<std::int16_t>(n);
  h.SetSeparators();
  return h;
}

lib::CHIHDR WaveHeader(int n, float k0, float dk) {
  lib::CHIHDR h = Header(lib::kChiAxisWaveNo, n);
  h.ft_source = "CU.CHI";
  h.ft_file = "CU.FT";
  h.ft_kmin_per_angstrom = 3.0f;
  h.ft_kmax_per_angstrom = 14.0f;
  h.k_first_per_angstrom = k0;
  h.k_step_per_angstrom = dk;
  return h;
}

// A chi file: the header and the points (pairs x, chi for the energy kind).
std::string ChiFile(const lib::CHIHDR& h, const std::vector<float>& values) {
  std::vector<std::uint8_t> b(lib::CHIHDR::kSize + 4 * values.size());
  h.Write(b);
  for (std::size_t i = 0; i < values.size(); ++i) rt::PutF32(b, lib::CHIHDR::kSize + 4 * i, values[i]);
  return std::string(b.begin(), b.end());
}

std::vector<std::uint8_t> Raw(const std::string& s) { return {s.begin(), s.end()}; }

// chi values of a wave-number file, not of any particular shape.
float RawChi(int i) { return 0.02f * std::sin(0.37f * static_cast<float>(i)) + 0.001f * static_cast<float>(i % 7); }

class ChiData : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    lib::detail::Printer() = {};
  }
  // Reads B:\name through channel 1 as the file dialogue leaves it open.
  std::int16_t Read(const std::string& name) {
    rt::Open("B:\\" + name, dos::OpenMode::kBinary, 1);
    return curvefit::READCHI(hdr, x, chi);
  }
  // A wave-number file of n points on the grid k0, dk, read and prepared.
  void PrepareWave(int n, float k0, float dk, const std::string& keys = "") {
    std::vector<float> v;
    for (int i = 1; i <= n; ++i) v.push_back(RawChi(i));
    WriteHost(b / "W.CHI", ChiFile(WaveHeader(n, k0, dk), v));
    Start(keys);
    ASSERT_EQ(Read("W.CHI"), -1);
    curvefit::PREPDATA(hdr, x, k, chi, n_used);
  }
  void PrepareEnergy(const std::vector<float>& energies, const std::string& keys = "") {
    std::vector<float> v;
    for (std::size_t i = 0; i < energies.size(); ++i) {
      v.push_back(energies[i]);
      v.push_back(RawChi(static_cast<int>(i) + 1));
    }
    WriteHost(b / "E.CHI", ChiFile(Header(lib::kChiAxisEnergy, static_cast<int>(energies.size())), v));
    Start(keys);
    ASSERT_EQ(Read("E.CHI"), -1);
    curvefit::PREPDATA(hdr, x, k, chi, n_used);
  }

  lib::CHIHDR hdr;
  rt::Array<float> x{2001}, k{2001}, chi{2001}, calc{2001};
  std::int16_t n_used = 0;
};

TEST_F(ChiData, WaveNumberFilesGetTheGridInWholeUnitsAndAreCutAfterK20) {
  const struct {
    float k0, dk;
    int n;
    long s, d;     // k start and step in units of 1e-5
    int n_used;    // last point with k <= 20
  } cases[] = {
      {0.05f, 0.05f, 450, 5000, 5000, 400},
      {0.1f, 0.07f, 500, 10000, 7000, 285},   // k(285) = 19.98, k(286) = 20.05
      {2.0f, 0.025f, 300, 200000, 2500, 300},  // ends at 9.475
      {20.0f, 0.05f, 10, 2000000, 5000, 1},    // k(1) = 20 exactly: one point
      {25.0f, 0.05f, 10, 2500000, 5000, 1},    // beyond 20 from the start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k0);
    PrepareWave(c.n, c.k0, c.dk);
    EXPECT_FALSE(rt::IsOpen(1));
    EXPECT_NE(Screen().find("全データ数 : " + std::to_string(c.n)), std::string::npos);
    for (int i = 1; i <= c.n; ++i) {
      const double want = static_cast<double>(c.s + (i - 1) * c.d) / 100000.0;
      ASSERT_EQ(k(i), static_cast<float>(want)) << i;
    }
    EXPECT_EQ(n_used, c.n_used);
    for (int i = 1; i <= c.n; ++i) {
      const double kd = k(i);
      const double want = i <= c.n_used ? RawChi(i) * kd * kd * kd : RawChi(i);
      EXPECT_NEAR(chi(i), want, 1e-6 * std::abs(want)) << i;
    }
  }
  PrepareWave(450, 0.05f, 0.05f);
  EXPECT_EQ(k(200), 10.0f);
}

// A grid no measurement gives (a start and step of 5e13 per Angstrom, a step
// of 0, a descending one) is refused by the grid check; preparing it anyway
// overflows nothing (the sanitizer tree traps a signed overflow).
TEST_F(ChiData, GridsThatDoNotAscendAreRefusedAndOverflowNothing) {
  const struct {
    float k0, dk;
    bool usable;
  } cases[] = {{0.05f, 0.05f, true}, {5e13f, 5e13f, false}, {2.0f, 0.0f, false}, {12.0f, -0.05f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k0);
    PrepareWave(400, c.k0, c.dk);
    EXPECT_EQ(curvefit::UsableGrid(hdr), c.usable);
    for (int i = 1; i <= 400; ++i) ASSERT_TRUE(std::isfinite(k(i))) << i;
  }
}

TEST_F(ChiData, EnergyFilesGiveKFromTheEnergyAboveTheEdge) {
  // 4 eV steps up to 1600 eV: k(1600) = 20.49, so the points from
  // 0.2624682 x > 400 on are left out.
  std::vector<float> e;
  for (int i = 1; i <= 400; ++i) e.push_back(4.0f * static_cast<float>(i));
  PrepareEnergy(e);
  int last = 0;
  for (int i = 1; i <= 400; ++i) {
    const double want = std::sqrt(0.2624682 * e[static_cast<std::size_t>(i - 1)]);
    EXPECT_NEAR(k(i), want, 2e-7 * want) << i;
    EXPECT_EQ(x(i), e[static_cast<std::size_t>(i - 1)]);
    if (want <= 20.0) last = i;
  }
  EXPECT_EQ(last, 380);
  EXPECT_EQ(n_used, last);
  for (int i = 1; i <= 400; ++i) {
    const double kd = k(i);
    const double want = i <= last ? RawChi(i) * kd * kd * kd : RawChi(i);
    EXPECT_NEAR(chi(i), want, 1e-6 * std::abs(want)) << i;
  }

  const struct {
    std::vector<float> energies;
    int n_used;
  } cases[] = {
      {{100, 500, 1500}, 3},         // k(1500) = 19.84: all points
      {{100, 500, 1500, 1600}, 3},   // 1600 eV (k = 20.49) is left out
      {{2000, 2100}, 1},             // k(1) above 20 already
  };
  for (const auto& c : cases) {
    PrepareEnergy(c.energies);
    EXPECT_EQ(n_used, c.n_used) << c.energies.back();
  }
}

TEST_F(ChiData, FilesOfAnotherKindOrCountOrLengthAreRefused) {
  auto energy = [](int n, int stored) {
    return ChiFile(Header(lib::kChiAxisEnergy, n), std::vector<float>(2 * static_cast<std::size_t>(stored), 1.5f));
  };
  auto with = [](std::function<void(lib::CHIHDR&)> change, int stored) {
    lib::CHIHDR h = WaveHeader(stored, 0.05f, 0.05f);
    change(h);
    return ChiFile(h, std::vector<float>(static_cast<std::size_t>(stored), 1.5f));
  };
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"other bytes at offset 107", with([](lib::CHIHDR& h) { h.sample_end = {0x0D, 0x0A, 0x00}; }, 10)},
      {"no end mark at all", with([](lib::CHIHDR& h) { h.sample_end = {0, 0, 0}; }, 10)},
      {"title of no kind", with([](lib::CHIHDR& h) { h.title = "EXAFS Chi(PhotoElectron Energy)"; }, 10)},
      {"axis not right after the title text",
       with([](lib::CHIHDR& h) { h.title = "EXAFS Chi( PhotoElectron WaveNo.)"; }, 10)},
      {"not a chi title", with([](lib::CHIHDR& h) { h.title = "EXAFS FT(PhotoElectron WaveNo.)"; }, 10)},
      {"no points", with([](lib::CHIHDR& h) { h.n_points = 0; }, 10)},
      {"a negative count", with([](lib::CHIHDR& h) { h.n_points = -3; }, 10)},
      {"more than 2001 points", with([](lib::CHIHDR& h) { h.n_points = 2002; }, 2002)},
      {"fewer points stored than counted", energy(100, 99)},
      {"fewer wave-number points stored", with([](lib::CHIHDR& h) { h.n_points = 11; }, 10)},
      {"shorter than a header", energy(3, 3).substr(0, 120)},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHost(b / "BAD.CHI", c.file);
    Start("");
    for (int i = 1; i <= 2001; ++i) x(i) = chi(i) = 7.0f;
    EXPECT_EQ(Read("BAD.CHI"), 0);
    EXPECT_FALSE(rt::IsOpen(1));
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(ScreenRows()[1], kWrongKind);
    for (int i = 1; i <= 2001; ++i) {
      ASSERT_EQ(x(i), 7.0f) << i;
      ASSERT_EQ(chi(i), 7.0f) << i;
    }
  }
  // The count is held against the caller's arrays too.
  WriteHost(b / "BIG.CHI", energy(101, 101));
  Start("");
  rt::Array<float> small_x(100), small_chi(100);
  rt::Open("B:\\BIG.CHI", dos::OpenMode::kBinary, 1);
  EXPECT_EQ(curvefit::READCHI(hdr, small_x, small_chi), 0);
  EXPECT_EQ(ScreenRows()[1], kWrongKind);
  // And exactly 2001 points are read.
  WriteHost(b / "FULL.CHI", energy(2001, 2001));
  Start("");
  EXPECT_EQ(Read("FULL.CHI"), -1);
  EXPECT_EQ(x(2001), 1.5f);
}

TEST_F(ChiData, TheResidualOfPoints12To150IsAWaveNumberFileOfItsOwn) {
  PrepareWave(450, 0.05f, 0.05f, "RES{RET}");
  for (int i = 1; i <= n_used; ++i) calc(i) = 0.8f * chi(i) + 0.002f * k(i);
  rt::SetKey(3, "stale");
  curvefit::WRITECHI(hdr, x, k, chi, calc, 12, 150, "B:W.CHI", -1);

  const std::vector<std::uint8_t> out = Raw(ReadHost(b / "RES.CHI"));
  ASSERT_EQ(out.size(), 224u + 4u * 139u);
  const std::vector<std::uint8_t> in = Raw(ReadHost(b / "W.CHI"));
  EXPECT_EQ(std::string(out.begin(), out.begin() + 40), std::string(in.begin(), in.begin() + 40));  // title
  EXPECT_EQ(rt::GetText(out, 40, 2), "\r\n");
  EXPECT_EQ(rt::GetText(out, 42, 65), rt::GetText(in, 42, 65));
  EXPECT_EQ(rt::GetText(out, 107, 3), "\r\n\x1A");
  EXPECT_EQ(rt::GetText(out, 130, 12), "KO Residual ");
  EXPECT_EQ(rt::GetText(out, 170, 12), std::string(12, '\0'));
  EXPECT_EQ(rt::GetText(out, 194, 12), "CU.FT       ");
  EXPECT_EQ(rt::GetF32(out, 214), k(12));
  EXPECT_EQ(rt::GetF32(out, 214), 0.6f);
  EXPECT_EQ(rt::GetF32(out, 218), 0.05f);
  EXPECT_EQ(rt::GetI16(out, 222), 139);
  for (int i = 12; i <= 150; ++i) {
    const double kd = k(i);
    const double k3 = kd * kd * kd;
    const double want = (static_cast<double>(chi(i)) - calc(i)) / k3;
    // Within the rounding of the single-precision difference and division.
    const double tol = 1e-6 * (std::abs(chi(i)) + std::abs(calc(i))) / k3;
    EXPECT_NEAR(rt::GetF32(out, 224 + 4 * static_cast<std::size_t>(i - 12)), want, tol) << i;
  }
  for (int key = 1; key <= 10; ++key) EXPECT_EQ(rt::KeyText(key), "") << key;

  // Read back, the file lies on the grid of the points written.
  ASSERT_EQ(Read("RES.CHI"), -1);
  curvefit::PREPDATA(hdr, x, k, chi, n_used);
  EXPECT_EQ(n_used, 139);
  EXPECT_EQ(k(1), 0.6f);
  EXPECT_EQ(k(139), 7.5f);
}

TEST_F(ChiData, TheCalculatedChiOfAnEnergyFileKeepsItsEnergiesAndTitle) {
  std::vector<float> e;
  for (int i = 1; i <= 300; ++i) e.push_back(2.5f * static_cast<float>(i) + 0.125f);
  PrepareEnergy(e, "SIM{RET}");
  ASSERT_EQ(n_used, 300);
  for (int i = 1; i <= 300; ++i) calc(i) = 0.9f * chi(i);
  curvefit::WRITECHI(hdr, x, k, chi, calc, 21, 300, "B:E.CHI", 0);
  const std::vector<std::uint8_t> out = Raw(ReadHost(b / "SIM.CHI"));
  const std::vector<std::uint8_t> in = Raw(ReadHost(b / "E.CHI"));
  ASSERT_EQ(out.size(), 224u + 8u * 280u);
  EXPECT_EQ(rt::GetText(out, 0, 40), rt::GetText(in, 0, 40));
  EXPECT_EQ(rt::GetText(out, 130, 12), "Simulation  ");
  EXPECT_EQ(rt::GetI16(out, 222), 280);
  // The fields of the wave-number kind stay as read.
  EXPECT_EQ(rt::GetText(out, 170, 52), rt::GetText(in, 170, 52));
  for (int i = 21; i <= 300; ++i) {
    const std::size_t at = 224 + 8 * static_cast<std::size_t>(i - 21);
    EXPECT_EQ(rt::GetF32(out, at), e[static_cast<std::size_t>(i - 1)]);
    const double kd = k(i);
    const double want = calc(i) / (kd * kd * kd);
    EXPECT_NEAR(rt::GetF32(out, at + 4), want, 2e-6 * std::abs(want)) << i;
  }
}

TEST_F(ChiData, PointsAtKZeroAreWrittenAsZero) {
  // Below and at the edge (k = 0 for both), and a wave-number grid from 0.
  for (std::int16_t mode : {0, -1}) {
    PrepareEnergy({-3.0f, 0.0f, 5.0f, 10.0f}, "Z{RET}");
    EXPECT_EQ(k(1), 0.0f);
    EXPECT_EQ(k(2), 0.0f);
    for (int i = 1; i <= 4; ++i) calc(i) = 0.5f * chi(i) + 0.25f;
    curvefit::WRITECHI(hdr, x, k, chi, calc, 1, 4, "B:E.CHI", mode);
    std::vector<std::uint8_t> out = Raw(ReadHost(b / "Z.CHI"));
    ASSERT_EQ(out.size(), 224u + 8u * 4u);
    EXPECT_EQ(rt::GetF32(out, 224 + 4), 0.0f) << mode;
    EXPECT_EQ(rt::GetF32(out, 232 + 4), 0.0f) << mode;
    EXPECT_TRUE(std::isfinite(rt::GetF32(out, 240 + 4)));
    fs::remove(b / "Z.CHI");

    PrepareWave(10, 0.0f, 0.5f, "Z{RET}");
    EXPECT_EQ(k(1), 0.0f);
    for (int i = 1; i <= 10; ++i) calc(i) = 0.5f * chi(i) + 0.25f;
    curvefit::WRITECHI(hdr, x, k, chi, calc, 1, 10, "B:W.CHI", mode);
    out = Raw(ReadHost(b / "Z.CHI"));
    ASSERT_EQ(out.size(), 224u + 4u * 10u);
    EXPECT_EQ(rt::GetF32(out, 224), 0.0f) << mode;
    for (int i = 1; i < 10; ++i) EXPECT_TRUE(std::isfinite(rt::GetF32(out, 224 + 4 * static_cast<std::size_t>(i))));
    fs::remove(b / "Z.CHI");
  }
}

TEST_F(ChiData, SkippingTheOutputFileWritesNothing) {
  PrepareWave(20, 0.5f, 0.05f, "*SKIP{RET}");
  const auto before = std::distance(fs::directory_iterator(b.path()), fs::directory_iterator());
  curvefit::WRITECHI(hdr, x, k, chi, chi, 1, 20, "B:W.CHI", 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(b.path()), fs::directory_iterator()), before);
  EXPECT_FALSE(rt::IsOpen(2));
  EXPECT_EQ(rt::KeyText(2), "");
}

TEST_F(ChiData, TheOutputDialogueTitlesTheFileWithItsAxisAndSetsTheSeparators) {
  Start("*SKIP{RET}");
  lib::CHIHDR h = Header(lib::kChiAxisEnergy, 5);
  h.title_end = {0, 0};
  h.sample_end = {0, 0, 0};
  std::string name;
  EXPECT_EQ(curvefit::CHICREATE(name, h, "B:\\DATA\\X.CHI", lib::kChiAxisWaveNo), 0);
  EXPECT_EQ(h.title, "EXAFS Chi(PhotoElectron WaveNo.)        ");
  EXPECT_EQ(h.title.size(), 40u);
  EXPECT_TRUE(h.HasSeparators());
  EXPECT_EQ(h.title_end[0], 0x0D);
  EXPECT_EQ(rt::KeyText(1), "*END");
  EXPECT_EQ(rt::KeyText(2), "*SKIP");
  EXPECT_EQ(rt::KeyText(9), "B:\\DATA\\X");
}

TEST_F(ChiData, TheChiFileChoiceOpensTheFileOnChannel1) {
  WriteHost(b / "W.CHI", ChiFile(WaveHeader(3, 1.0f, 0.5f), {0.1f, 0.2f, 0.3f}));
  Start("W{RET}");
  for (int key = 1; key <= 10; ++key) rt::SetKey(key, "old");
  std::string name;
  curvefit::CHIOPEN(name, "B:\\OLD.CHI");
  EXPECT_EQ(rt::KeyText(1), "*END");
  for (int key = 2; key <= 6; ++key) EXPECT_EQ(rt::KeyText(key), "") << key;
  EXPECT_EQ(rt::KeyText(7), "*.*");
  EXPECT_EQ(rt::KeyText(8), "*.CHI");
  EXPECT_EQ(rt::KeyText(9), "B:\\OLD");
  EXPECT_TRUE(rt::IsOpen(1));
  EXPECT_EQ(curvefit::READCHI(hdr, x, chi), -1);
  EXPECT_EQ(chi(3), 0.3f);
}

TEST_F(ChiData, EndAtTheChiPromptsEndsTheProgramAndRemovesThePlaceholder) {
  for (const bool output : {false, true}) {
    SCOPED_TRACE(output);
    lib::detail::Printer() = {};
    Start("y*END{RET}");
    const int code = run->Run([&] {
      lib::PRNOPEN();
      std::string name;
      if (output) {
        curvefit::WRITECHI(WaveHeader(3, 1.0f, 0.5f), x, k, chi, calc, 1, 3, "", 0);
      } else {
        curvefit::CHIOPEN(name, "");
      }
      ADD_FAILURE() << "returned";
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(run->err(), "");
    EXPECT_FALSE(fs::exists(a / "QEVTEMP$.$$$"));
    EXPECT_TRUE(fs::exists(a / "PRNPORT"));
    EXPECT_EQ(Screen().find("一時ファイル"), std::string::npos);  // the placeholder was there to delete
    EXPECT_EQ(Screen().find("実行を中止します。"), std::string::npos);
    fs::remove(a / "PRNPORT");
  }
}

}  // namespace
