// BELUGO's transform: the k grid and integrand of FTPREP for both kinds of
// chi file and every edge shift (grid values against sqrt computed here),
// the refusals, the passes that keep or rebuild the grid, and the direct
// sum FTDIRECT2 after the window against the closed-form transform of a
// sine and against a double-precision sum with the Hamming taper written
// out here.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "fourier/belugo.h"
#include "library/graphics.h"
#include "library/numeric.h"
#include "runtime/console.h"
#include "runtime/numtext.h"
#include "spectrum/qevphio.h"
#include "tests/fourier/belugo_fixture.h"

namespace {

using namespace belugo_test;
using fourier::FTPREP;

class Grid : public BelugoTest {
 protected:
  // FTPREP on c with the shift and amplitude choice given; the result.
  std::int16_t Prep(const Chi& c, spectrum::FTHDR& ft, std::int16_t& ip, std::int16_t& iq) {
    std::int16_t got = 0;
    run->Run([&] { got = FTPREP(c.hdr, ft, c.x, c.chi, k, chi, phase, ip, iq); });
    return got;
  }
  rt::Array<float> k{2001}, chi{2001}, phase{2001};
};

// A plain k weight: no table read, the phase -pi of a K edge.
spectrum::FTHDR KWeighted(const Chi& c, int power, float shift = 0.0f) {
  spectrum::FTHDR ft = FirstHeader(c);
  spectrum::SetField(ft.scatterer, std::to_string(power));
  spectrum::SetField(ft.amplitude, "*k" + std::to_string(power));
  ft.de0_ev = shift;
  return ft;
}

TEST_F(Grid, EnergyKindUsesThePointsFromKOneToTwenty) {
  // k from 0.52 to 21.47 (no point right on k = 1 or 20): the points
  // below k = 1 (E - E0 < 3.809985 eV) and above 20 are left out.
  const Chi c = EnergyChi(0.52, 0.05, 420, [](double k) { return std::sin(3 * k); });
  struct Case {
    float shift;
  } cases[] = {{0.0f}, {5.0f}, {-2.5f}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.shift);
    Start("");
    spectrum::FTHDR ft = KWeighted(c, 2, cs.shift);
    std::int16_t ip = 0, iq = 0;
    ASSERT_EQ(Prep(c, ft, ip, iq), -1);
    // Independently: the first and last point with 1 <= k <= 20.
    int first = 0, last = 0;
    for (int i = 1; i <= 420; ++i) {
      const double kk = std::sqrt((static_cast<double>(c.x(i)) - cs.shift) * kK2);
      if (c.x(i) >= cs.shift && kk >= 1.0 && first == 0) first = i;
      if (c.x(i) >= cs.shift && kk <= 20.0) last = i;
    }
    EXPECT_EQ(ip, first);
    EXPECT_EQ(iq, last);
    EXPECT_EQ(phase.lbound(), ip);
    EXPECT_EQ(phase.ubound(), iq);
    for (int i = ip; i <= iq; ++i) {
      const double kk = std::sqrt((static_cast<double>(c.x(i)) - cs.shift) * kK2);
      ASSERT_NEAR(k(i), kk, 2e-6 * kk) << i;
      ASSERT_NEAR(chi(i), c.chi(i) * kk * kk, 1e-6 * (1 + kk * kk)) << i;  // chi k^2
      ASSERT_FLOAT_EQ(phase(i), -3.1415927f) << i;         // K edge, no tables
    }
    EXPECT_EQ(fourier::STATE().last_de0, cs.shift);
  }
}

TEST_F(Grid, WaveNumberKindTakesTheFileGridMovedByTheShiftNotYetInIt) {
  // The file's grid from 0.05 in steps of 0.05, its own shift 3 eV.
  const Chi c = WaveChi(0.05f, 0.05f, 400, 3.0f, [](double k) { return std::cos(k); });
  struct Case {
    float de0;  // the conditions' edge shift
  } cases[] = {{3.0f}, {13.0f}, {-7.0f}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.de0);
    Start("");
    spectrum::FTHDR ft = KWeighted(c, 0, cs.de0);
    std::int16_t ip = 0, iq = 0;
    ASSERT_EQ(Prep(c, ft, ip, iq), -1);
    const double d = cs.de0 - 3.0;
    int first = 0, last = 0;
    for (int i = 1; i <= 400; ++i) {
      const double g = (5000.0 + 5000.0 * (i - 1)) / 100000.0;  // whole units of 1e-5
      const double q = g * g - kK2 * d;
      if (q < 0) continue;
      const double kk = std::sqrt(q);
      if (kk >= 1.0 && first == 0) first = i;
      if (kk <= 20.0) last = i;
    }
    EXPECT_EQ(ip, first);
    EXPECT_EQ(iq, last);
    for (int i = ip; i <= iq; ++i) {
      const double g = (5000.0 + 5000.0 * (i - 1)) / 100000.0;
      const double kk = std::sqrt(g * g - kK2 * d);
      if (d == 0) {
        ASSERT_EQ(k(i), static_cast<float>(g)) << i;  // the file's own grid, no drift
      } else {
        ASSERT_NEAR(k(i), kk, 3e-6 * kk) << i;
      }
    }
  }
  // 10 eV beyond the file's shift: from the first point with k >= sqrt(2.624682).
  const double kd = std::sqrt(2.624682);
  Start("");
  spectrum::FTHDR ft = KWeighted(c, 0, 13.0f);
  std::int16_t ip = 0, iq = 0;
  ASSERT_EQ(Prep(c, ft, ip, iq), -1);
  EXPECT_GE(std::sqrt(k(ip) * k(ip) + 2.624682), kd);
}

TEST_F(Grid, AShiftBeyondTheDataIsRefusedAndTheGridAskedForAgain) {
  const Chi energy = EnergyChi(0.5, 0.05, 300, [](double k) { return std::sin(k); });  // to k = 15.45
  const Chi wave = WaveChi(0.05f, 0.05f, 300, 0.0f, [](double k) { return std::sin(k); });
  struct Case {
    const Chi* c;
    float shift;
  } cases[] = {
      {&energy, 1000.0f},  // above the last point
      {&energy, 905.0f},   // the last point and one more below it only: k < 1 for both
      {&wave, 1000.0f},    // 0.2624682 d above the last k^2
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.shift);
    Start("{SNAP refused} ");
    spectrum::FTHDR ft = KWeighted(*cs.c, 0, cs.shift);
    std::int16_t ip = 7, iq = 0;
    EXPECT_EQ(Prep(*cs.c, ft, ip, iq), 0);
    EXPECT_EQ(ip, 0);  // built afresh on the next pass
    EXPECT_EQ(Beeps(), 1);
    EXPECT_NE(Snap("refused").find("フーリエ変換範囲のデータ点が少なすぎます。"), std::string::npos);
    EXPECT_NE(Snap("refused").find("何かキーを押してください"), std::string::npos);
  }
}

TEST_F(Grid, AnUnchangedShiftKeepsTheGridAndTheCorrectionsComeAfresh) {
  const Chi c = EnergyChi(0.5, 0.05, 300, [](double k) { return std::sin(2 * k); });
  Start("");
  spectrum::FTHDR ft = KWeighted(c, 1);
  std::int16_t ip = 0, iq = 0;
  ASSERT_EQ(Prep(c, ft, ip, iq), -1);
  const std::int16_t ip1 = ip, iq1 = iq;
  // Second pass: k^3 instead of k^1 and a marked grid point; the grid and
  // the range stay, the weighting is applied to the saved chi again.
  spectrum::SetField(ft.scatterer, "3");
  spectrum::SetField(ft.amplitude, "*k3");
  k(ip) = 99.0f;
  ASSERT_EQ(Prep(c, ft, ip, iq), -1);
  EXPECT_EQ(ip, ip1);
  EXPECT_EQ(iq, iq1);
  EXPECT_EQ(k(ip), 99.0f);
  EXPECT_NEAR(chi(ip + 1), c.chi(ip + 1) * std::pow(k(ip + 1), 3), 1e-4);
  // A changed shift rebuilds the grid and the range.
  ft.de0_ev = 20.0f;
  ASSERT_EQ(Prep(c, ft, ip, iq), -1);
  EXPECT_NE(k(ip), 99.0f);
  EXPECT_GE(c.x(ip), 20.0f + 3.809985f);
  EXPECT_LT(c.x(ip - 1), 20.0f + 3.809986f);
  EXPECT_NEAR(k(ip), std::sqrt((c.x(ip) - 20.0) * kK2), 1e-5);
}

TEST_F(Grid, AnAmplitudeTableThatIsNotPositiveOverTheDataIsRefused) {
  // The curved-wave amplitude of Cu with one value made negative (at
  // k = 3.4): refused, and chi left for the next pass.
  const fs::path shipped = ParameterFolder() / "PARMETER" / "SWK25AMP.PAR";
  if (!fs::exists(shipped)) GTEST_SKIP() << "no parameter files";
  Scratch tables;
  fs::create_directories(tables.path() / "PARMETER");
  std::string text = ReadHost(shipped);
  const std::size_t cu = text.find("\nCu,");
  ASSERT_NE(cu, std::string::npos);
  std::size_t at = cu + 4;
  for (int field = 0; field < 7; ++field) at = text.find(',', at) + 1;
  text.insert(at, "-");
  runtime_test::WriteHost(tables.path() / "PARMETER" / "SWK25AMP.PAR", text);
  params = tables.path();

  const Chi c = EnergyChi(0.52, 0.05, 300, [](double k) { return std::sin(2 * k); });
  Start("{SNAP refused} ");
  spectrum::FTHDR ft = FirstHeader(c);
  spectrum::SetField(ft.scatterer, "Cu");
  spectrum::SetField(ft.abs_phase, "");
  spectrum::SetField(ft.sct_phase, "");
  spectrum::SetField(ft.amplitude, spectrum::table::kSwK25Amp);
  std::int16_t ip = 0, iq = 0;
  EXPECT_EQ(Prep(c, ft, ip, iq), 0);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_NE(Snap("refused").find("後方散乱能 SWK25AMP.PAR に正でない値があります。"), std::string::npos)
      << Snap("refused");
}

// Every element the shipped tables hold as the scatterer, with the default
// corrections of a K and an L3 edge, on a chi from k = 0.5 (the points from
// k = 1 on are used, below the tables' first knot at k = 2): each pass is
// ready, with a finite integrand and phase over the whole range.
TEST_F(Grid, EveryScattererOfTheShippedTablesIsCorrectedAtKAndL3) {
  if (!fs::exists(ParameterFolder() / "PARMETER" / "SWK25AMP.PAR")) GTEST_SKIP() << "no parameter files";
  const Chi c = EnergyChi(0.52, 0.05, 420, [](double k) { return std::sin(2 * k) / k; });
  Start("");
  int ready = 0;
  for (const char* edge : {"K ", "L3"}) {
    const std::int16_t kl1 = edge[0] == 'K' ? 1 : 0;
    for (std::int16_t z = 5; z <= 98; ++z) {
      spectrum::FTHDR ft = FirstHeader(c);
      spectrum::SetField(ft.absorber, kl1 ? "Cu" : "Pt");
      spectrum::SetField(ft.edge, edge);
      std::string scat = lib::ELEMSYM(z);
      std::string abs = kl1 ? "Cu" : "Pt";
      spectrum::SetField(ft.abs_phase, spectrum::ABSPHDEF("", lib::ATOMICNO(abs), kl1, scat, 0));
      spectrum::SetField(ft.sct_phase, spectrum::SCTPHDEF("", scat, kl1, 0));
      spectrum::SetField(ft.amplitude, spectrum::AMPDEF("", scat, kl1, 0));
      spectrum::SetField(ft.scatterer, scat);
      std::int16_t ip = 0, iq = 0;
      const std::int16_t got = Prep(c, ft, ip, iq);
      EXPECT_EQ(got, -1) << edge << " " << scat << " " << ft.amplitude;
      if (got != -1) continue;
      ASSERT_LT(k(ip), 2.0f);  // the data start below the tables
      bool finite = true;
      for (int i = ip; i <= iq; ++i) finite = finite && std::isfinite(chi(i)) && std::isfinite(phase(i));
      EXPECT_TRUE(finite) << edge << " " << scat;
      ++ready;
    }
  }
  EXPECT_EQ(ready, 2 * 94);
  EXPECT_EQ(Beeps(), 0);
}

// ---------------------------------------------------------------------------
// The direct sum

using Cx = std::complex<long double>;

// (1/sqrt(pi)) integral over [k1, k2] of A sin(2 k R + phi) e^{i 2 r k} dk.
Cx Analytic(long double A, long double R, long double phi, long double r, long double k1, long double k2) {
  auto I = [&](long double a) -> Cx {
    if (std::fabs(a) < 1e-12L) return Cx(k2 - k1, 0);
    return (std::exp(Cx(0, a * k2)) - std::exp(Cx(0, a * k1))) / Cx(0, a);
  };
  const Cx s = (std::exp(Cx(0, phi)) * I(2 * R + 2 * r) - std::exp(Cx(0, -phi)) * I(2 * r - 2 * R)) / Cx(0, 2);
  return A * s / std::sqrt(static_cast<long double>(M_PI));
}

struct Result {
  rt::Array<float> r{2001}, re{2001}, im{2001}, F{2001}, peakR{100}, peakA{100};
  std::int16_t np = 0;
};

class DirectSum : public BelugoTest {};

TEST_F(DirectSum, TheTransformOfASineIsItsClosedFormWithThePeakAtR) {
  // chi(k) = A sin(2 k R + phi) on 3..15 in steps of 0.02, no window, no
  // phase: the trapezoid sum is the integral.
  const double A = 0.7, R = 2.5, phi = 0.4;
  const int n = 601;
  rt::Array<float> k(n), y(n), phase(n);
  for (int i = 1; i <= n; ++i) {
    k(i) = static_cast<float>(3.0 + 0.02 * (i - 1));
    y(i) = static_cast<float>(A * std::sin(2 * k(i) * R + phi));
  }
  Start("");
  spectrum::FTHDR ft;
  ft.rmin = 0.0f;
  ft.dr = 0.01f;
  ft.kmin = 3.0f;
  ft.kmax = 15.0f;
  Result o;
  spectrum::FtStatus st{};
  run->Run([&] {
    std::int16_t i1 = 1, i2 = n;
    ASSERT_TRUE(spectrum::FTWINDOW(k, y, ft.kmin, ft.kmax, 0.0f, i1, i2));
    st = fourier::FTDIRECT2(ft, 5.0f, k, y, phase, i1, i2, o.r, o.re, o.im, o.F, o.peakR, o.peakA, o.np);
  });
  ASSERT_EQ(st, spectrum::FtStatus::kOk);
  ASSERT_EQ(ft.nr, 501);
  EXPECT_EQ(o.r(501), 5.0f);
  EXPECT_EQ(o.r(251), 2.5f);
  const double top = std::abs(Analytic(A, R, phi, R, 3, 15));
  for (int j = 1; j <= 501; ++j) {
    const Cx want = Analytic(A, R, phi, o.r(j), 3, 15);
    ASSERT_NEAR(o.re(j), static_cast<double>(want.real()), 2e-3 * top) << o.r(j);
    ASSERT_NEAR(o.im(j), static_cast<double>(want.imag()), 2e-3 * top) << o.r(j);
  }
  ASSERT_GE(o.np, 3);
  EXPECT_NEAR(o.peakR(1), R, 0.005);
  for (int p = 2; p <= o.np; ++p) EXPECT_GE(o.peakA(p - 1), o.peakA(p));
  // The lines it printed: the conditions, the ranges aligned, the points.
  const auto rows = ScreenRows();
  EXPECT_EQ(rows[2], "k範囲 3- 15 Å⁻¹");
  EXPECT_EQ(rows[3], "         601 点");
  EXPECT_EQ(rows[4], "距離範囲 0- 5 Å");
  EXPECT_EQ(rows[5], " 間隔 0.01Å   501 点");
  EXPECT_EQ(rows[6], "計算終了");
}

TEST_F(DirectSum, WithTheHammingWindowAgainstADoublePrecisionSum) {
  // An energy-kind file through the whole pass: grid, k^1 weight, window
  // 20 %, r 0.3 to 6 in steps of 0.03 (191 points).
  const double R = 1.9, phi = -0.7;
  const Chi c = EnergyChi(0.7, 0.05, 330, [&](double k) { return std::sin(2 * k * R + phi) * std::exp(-0.005 * k * k) / k; });
  Start("");
  spectrum::FTHDR ft = FirstHeader(c);
  spectrum::SetField(ft.scatterer, "1");
  spectrum::SetField(ft.amplitude, "*k1");
  ft.kmin = 2.025f;  // between grid points
  ft.kmax = 13.975f;
  ft.rmin = 0.3f;
  ft.dr = 0.03f;
  rt::Array<float> k(2001), y(2001), phase(2001);
  Result o;
  std::int16_t ip = 0, iq = 0, i1 = 0, i2 = 0;
  run->Run([&] {
    ASSERT_EQ(FTPREP(c.hdr, ft, c.x, c.chi, k, y, phase, ip, iq), -1);
    i1 = ip;
    i2 = iq;
    ASSERT_TRUE(spectrum::FTWINDOW(k, y, ft.kmin, ft.kmax, ft.taper_pct, i1, i2));
    ASSERT_EQ(fourier::FTDIRECT2(ft, 6.0f, k, y, phase, i1, i2, o.r, o.re, o.im, o.F, o.peakR, o.peakA, o.np),
              spectrum::FtStatus::kOk);
  });
  ASSERT_EQ(ft.nr, 191);
  // Here: k of the points, the range, trapezoid weights with half cells to
  // kmin and kmax, the taper 0.54 - 0.46 cos over 10 % at each end.
  std::vector<double> kk, w;
  for (int i = 1; i <= 330; ++i) {
    const double v = std::sqrt(static_cast<double>(c.x(i)) * kK2);
    if (v >= 2.025 && v <= 13.975) kk.push_back(v);
  }
  const std::size_t m = kk.size();
  ASSERT_EQ(static_cast<int>(m), i2 - i1 + 1);
  w.resize(m);
  for (std::size_t i = 0; i < m; ++i) {
    const double kmin = 2.025, kmax = 13.975, half = (kmax - kmin) * 20.0 / 200.0;
    const double lo = i == 0 ? kmin : (kk[i - 1] + kk[i]) / 2, hi = i + 1 == m ? kmax : (kk[i] + kk[i + 1]) / 2;
    w[i] = hi - lo;
    if (kk[i] < kmin + half) w[i] *= 0.54 - 0.46 * std::cos((kk[i] - kmin) * M_PI / half);
    if (kk[i] > kmax - half) w[i] *= 0.54 - 0.46 * std::cos((kk[i] - kmax) * M_PI / half);
  }
  double top = 0;
  int jtop = 0;
  for (int j = 1; j <= 191; ++j) {
    const double r = 0.3 + 0.03 * (j - 1);
    std::complex<double> s = 0;
    for (std::size_t i = 0; i < m; ++i) {
      const double chi_k = (std::sin(2 * kk[i] * R + phi) * std::exp(-0.005 * kk[i] * kk[i]) / kk[i]) * kk[i];
      s += w[i] * chi_k * std::exp(std::complex<double>(0, 2 * kk[i] * r - M_PI));
    }
    s /= std::sqrt(M_PI);
    ASSERT_NEAR(o.r(j), r, 1e-6);
    ASSERT_NEAR(o.re(j), s.real(), 2e-4) << r;
    ASSERT_NEAR(o.im(j), s.imag(), 2e-4) << r;
    if (std::abs(s) > top) top = std::abs(s), jtop = j;
  }
  ASSERT_GE(o.np, 1);
  EXPECT_EQ(o.peakR(1), o.r(jtop));
  EXPECT_NEAR(o.peakR(1), R, 0.03);
  EXPECT_NEAR(o.peakA(1), top, 1e-4);
  const auto rows = ScreenRows();
  EXPECT_EQ(rows[4], "ハミング窓 20 %");
  EXPECT_EQ(rows[5], "距離範囲 0.3- 6 Å");
  EXPECT_EQ(rows[6], " 間隔 0.03Å   191 点");
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// The job

class Job : public BelugoTest {};

TEST_F(Job, ATransformWithoutPeaksStartsTheCursorAtTheFirstPoint) {
  // A constant chi over 3..14: |FT| falls from r = 0 through 0.1 (its main
  // lobe is about pi / (2 x 11) wide), so the list has no peak.
  const Chi c = EnergyChi(0.52, 0.05, 300, [](double) { return 0.5; });
  Start("{ESC}Q{SNAP ft}Q");
  spectrum::FTHDR ft = FirstHeader(c);
  spectrum::SetField(ft.scatterer, "0");
  spectrum::SetField(ft.amplitude, "*k0");
  ft.kmin = 3.0f;
  ft.kmax = 14.0f;
  fourier::STATE().rmax = 0.1f;  // a run that has had its first job
  Chi work = c;
  rt::Array<float> k(2001), r(2001), re(2001), im(2001), F(2001);
  std::string ft_name = "B:OLD.FT";
  run->Run([&] {
    lib::ANGFNT();
    rt::Color(6);
    fourier::FTJOB(work.hdr, ft, work.x, k, work.chi, r, re, im, F, "B:SYN.CHI", ft_name);
  });
  ASSERT_EQ(ft.nr, 11);
  for (int j = 2; j <= 11; ++j) EXPECT_LT(F(j), F(j - 1)) << j;
  const auto rows = SnapRows("ft");
  EXPECT_EQ(rows[6], " 0");  // the cursor on r(1)
  EXPECT_EQ(rows[8], rt::STR(F(1)));
  EXPECT_EQ(ft.window, "HM");
  EXPECT_EQ(ft_name, "B:OLD.FT");
  // The job left the screens cleared.
  EXPECT_EQ(run->Screen().find_first_not_of(" \n"), std::string::npos) << run->Screen();
}

}  // namespace
