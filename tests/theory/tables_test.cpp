// The sixteen theory tables of data/PARMETER: their layout, capacities, k
// grids and element ranges, and the physics they must show: the Cu-Cu total
// phase and amplitude of FEFF's own path file of fcc Cu, and plane-wave
// amplitudes that the curved-wave ones approach at high k.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/shared_data.h"
#include "tests/theory/par_text.h"

namespace {

using partext::NaturalSpline;
using partext::ReadTable;
using partext::Table;
using partext::TableDir;

struct Spec {
  const char* file;
  const char* id;     // identification text the first line must contain
  int z_min, z_max;   // atomic numbers the choice rules allow
  int capacity;       // points the spectrum programs' arrays hold
  bool amplitude;
};

const Spec kSpecs[] = {
    {"TLAPHHS0.PAR", "to s-wave by Herman-Skillman", 14, 82, 24, false},
    {"TLAPHHS1.PAR", "s-shell Excitation by Herman-Skillman", 6, 82, 24, false},
    {"TLAPHHS2.PAR", "to d-wave by Herman-Skillman", 14, 82, 24, false},
    {"TLAPHCR1.PAR", "s-shell Excitation by Clementi-Roetti", 12, 52, 24, false},
    {"TLSPHHS.PAR", "Phase Shift by Herman-Skillman", 14, 82, 37, false},
    {"TLSPHCR.PAR", "Phase Shift by Clementi-Roetti", 6, 35, 37, false},
    {"TLAMPHS.PAR", "Amplitude by Herman-Skillman", 14, 82, 37, true},
    {"TLAMPCR.PAR", "Amplitude by Clementi-Roetti", 6, 35, 37, true},
    {"SWK25SPH.PAR", "Scattering Phase Shift for s-shell Excitation by Curved Wave Formalism, r= 2.5", 5, 98,
     37, false},
    {"SWK40SPH.PAR", "Scattering Phase Shift for s-shell Excitation by Curved Wave Formalism, r= 4.0", 5, 98,
     37, false},
    {"SWL25SPH.PAR", "Scattering Phase Shift for p-shell Excitation by Curved Wave Formalism, r= 2.5", 5, 98,
     37, false},
    {"SWL40SPH.PAR", "Scattering Phase Shift for p-shell Excitation by Curved Wave Formalism, r= 4.0", 5, 98,
     37, false},
    {"SWK25AMP.PAR", "Amplitude for s-shell Excitation by Curved Wave Formalism, r= 2.5", 5, 98, 37, true},
    {"SWK40AMP.PAR", "Amplitude for s-shell Excitation by Curved Wave Formalism, r= 4.0", 5, 98, 37, true},
    {"SWL25AMP.PAR", "Amplitude for p-shell Excitation by Curved Wave Formalism, r= 2.5", 5, 98, 37, true},
    {"SWL40AMP.PAR", "Amplitude for p-shell Excitation by Curved Wave Formalism, r= 4.0", 5, 98, 37, true},
};

void PrintTo(const Spec& s, std::ostream* os) { *os << s.file; }

Table Load(const char* file) { return ReadTable(TableDir() / file); }

class EveryTable : public ::testing::TestWithParam<Spec> {};

TEST_P(EveryTable, HasTheLayoutTheReaderExpects) {
  const Spec& s = GetParam();
  Table t = Load(s.file);
  ASSERT_EQ(t.error, "") << s.file;
  EXPECT_EQ(t.bare_lf, 0) << "every line ends in CR LF";
  EXPECT_TRUE(t.cr_lf_end) << "the last line ends in CR LF";
  EXPECT_NE(t.id_line.find(s.id), std::string::npos) << t.id_line;
  // No other table's identification may pass the check of this one.
  for (const Spec& other : kSpecs) {
    if (std::string(other.file) == s.file) continue;
    EXPECT_EQ(t.id_line.find(other.id), std::string::npos) << s.file << " passes as " << other.file;
  }
}

TEST_P(EveryTable, FitsTheCapacityWithAnAscendingGrid) {
  const Spec& s = GetParam();
  Table t = Load(s.file);
  ASSERT_EQ(t.error, "");
  ASSERT_LE(static_cast<int>(t.k.size()), s.capacity);
  ASSERT_GE(t.k.size(), 10u);
  for (size_t i = 1; i < t.k.size(); ++i) EXPECT_GT(t.k[i], t.k[i - 1]) << "k(" << i + 1 << ")";
  // The EXAFS range: from about 2 up to 20 per Angstrom, where measured chi
  // and the fitting programs' data end (and FEFF's own grid).
  EXPECT_GE(t.k.front(), 1.5);
  EXPECT_LE(t.k.front(), 3.0);
  EXPECT_NEAR(t.k.back(), 20.0, 1e-9);
}

TEST_P(EveryTable, CoversItsAtomicNumbersWithFiniteValues) {
  const Spec& s = GetParam();
  Table t = Load(s.file);
  ASSERT_EQ(t.error, "");
  EXPECT_LE(t.first_z, s.z_min);
  for (int z = s.z_min; z <= s.z_max; ++z) {
    auto it = t.rows.find(z);
    ASSERT_NE(it, t.rows.end()) << s.file << " lacks Z=" << z;
    for (double v : it->second) ASSERT_TRUE(std::isfinite(v)) << s.file << " Z=" << z;
  }
}

INSTANTIATE_TEST_SUITE_P(Parmeter, EveryTable, ::testing::ValuesIn(kSpecs),
                         [](const ::testing::TestParamInfo<Spec>& info) {
                           std::string n = info.param.file;
                           return n.substr(0, n.find('.'));
                         });

TEST(Amplitudes, ArePositiveBetweenTheKnotsToo) {
  for (const Spec& s : kSpecs) {
    if (!s.amplitude) continue;
    Table t = Load(s.file);
    ASSERT_EQ(t.error, "") << s.file;
    double smallest = 1e9;
    for (const auto& [z, v] : t.rows) {
      for (double a : v) ASSERT_GT(a, 0.0) << s.file << " Z=" << z;
      // The programs interpolate with a natural spline and divide by it,
      // over the whole k range of the data, up to 20.
      NaturalSpline f(t.k, v);
      for (int i = 0;; ++i) {
        const double k = t.k.front() + 0.01 * i;
        if (k > 20.0 + 1e-9) break;
        ASSERT_GT(f(k), 0.0) << s.file << " Z=" << z << " k=" << k;
        smallest = std::min(smallest, f(k));
      }
    }
    RecordProperty(std::string(s.file) + "_smallest", std::to_string(smallest));
  }
}

// FEFF's phase shifts fail numerically at high k for atoms with large muffin
// tins: phases then jump by radians and amplitudes rise again from one FEFF
// point to the next.  Above k = 10 the knots lie 1 (scatterer) or 2
// (absorber) per Angstrom apart; the third differences of a phase or of the
// logarithm of an amplitude stay small where the values are smooth.
TEST(HighK, PhasesAndAmplitudesAreSmoothUpTo20) {
  for (const Spec& s : kSpecs) {
    Table t = Load(s.file);
    ASSERT_EQ(t.error, "") << s.file;
    const bool absorber = s.capacity == 24;
    const double bound = absorber ? 0.15 : 0.5;
    size_t first = 0;
    while (first < t.k.size() && t.k[first] < 10.0 - 1e-9) ++first;
    ASSERT_GE(t.k.size() - first, 6u) << s.file;
    for (const auto& [z, v] : t.rows) {
      std::vector<double> y;
      for (size_t i = first; i < v.size(); ++i) y.push_back(s.amplitude ? std::log(v[i]) : v[i]);
      for (size_t i = 0; i + 3 < y.size(); ++i) {
        const double d3 = y[i + 3] - 3 * y[i + 2] + 3 * y[i + 1] - y[i];
        EXPECT_LT(std::abs(d3), bound) << s.file << " Z=" << z << " k=" << t.k[first + i] << ".."
                                       << t.k[first + i + 3];
      }
    }
  }
}

TEST(NaturalSpline, MatchesTheHandSolvedThreeKnotCase) {
  // Knots (0,0), (1,1), (2,0): the middle second derivative is -3, so at
  // 0.5 the spline is 0.5 + 3 * 0.375 / 6.
  NaturalSpline f({0, 1, 2}, {0, 1, 0});
  EXPECT_NEAR(f(0.5), 0.6875, 1e-12);
  EXPECT_NEAR(f(1.0), 1.0, 1e-12);
  EXPECT_NEAR(f(1.5), 0.6875, 1e-12);
}


// --- Cu-Cu against FEFF 6's path file of fcc Cu -------------------------

struct FeffRow {
  double k, phc2, mag, phase;
};

std::vector<FeffRow> ReadFeffPath(const std::filesystem::path& path) {
  std::vector<FeffRow> rows;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ss(line);
    double v[7];
    int n = 0;
    while (n < 7 && ss >> v[n]) ++n;
    if (n == 7) rows.push_back({v[0], v[1], v[2], v[3]});
  }
  return rows;
}

double Wrap(double x) {
  const double two_pi = 2 * std::numbers::pi;
  x = std::fmod(x + std::numbers::pi, two_pi);
  if (x < 0) x += two_pi;
  return x - std::numbers::pi;
}

// The programs' total phase and amplitude of Cu-Cu at the K edge against the
// path file over lo <= k <= hi; returns the number of points compared.
int CompareCuCu(double lo, double hi, double& worst_phase, double& worst_amp) {
  auto ref = ReadFeffPath(testsupport::SharedData() / "feff" / "feff0001.dat");
  EXPECT_GT(ref.size(), 40u);
  Table absph = Load("TLAPHHS1.PAR"), scph = Load("SWK25SPH.PAR"), amp = Load("SWK25AMP.PAR");
  EXPECT_EQ(absph.error + scph.error + amp.error, "");
  if (!absph.error.empty() || !scph.error.empty() || !amp.error.empty()) return 0;
  const int cu = 29;
  NaturalSpline phi_a(absph.k, absph.rows.at(cu)), phi_s(scph.k, scph.rows.at(cu)), f(amp.k, amp.rows.at(cu));
  int points = 0;
  worst_phase = 0;
  worst_amp = 0;
  for (const FeffRow& r : ref) {
    if (r.k < lo - 1e-9 || r.k > hi + 1e-9) continue;
    ++points;
    // K edge: the programs take the absorber table less pi.
    double total = phi_a(r.k) - std::numbers::pi + phi_s(r.k);
    double d = Wrap(total - (r.phc2 + r.phase));
    double rel = f(r.k) / r.mag - 1;
    worst_phase = std::max(worst_phase, std::abs(d));
    worst_amp = std::max(worst_amp, std::abs(rel));
    EXPECT_LT(std::abs(d), 0.3) << "k=" << r.k;
    EXPECT_LT(std::abs(rel), 0.2) << "k=" << r.k;
  }
  return points;
}

TEST(CuCu, TotalPhaseAndAmplitudeMatchFeffOverK3To15) {
  REQUIRE_SHARED_DATA();
  double worst_phase = 0, worst_amp = 0;
  EXPECT_GE(CompareCuCu(3.0, 15.0, worst_phase, worst_amp), 25);
  RecordProperty("max_phase_rad", std::to_string(worst_phase));
  RecordProperty("max_amplitude_rel", std::to_string(worst_amp));
}

TEST(CuCu, TotalPhaseAndAmplitudeMatchFeffOverK15To20) {
  REQUIRE_SHARED_DATA();
  double worst_phase = 0, worst_amp = 0;
  EXPECT_GE(CompareCuCu(15.0, 20.0, worst_phase, worst_amp), 5);
  RecordProperty("max_phase_rad", std::to_string(worst_phase));
  RecordProperty("max_amplitude_rel", std::to_string(worst_amp));
}

// --- Plane wave against curved wave -------------------------------------

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Mean |CW/PW - 1| of one element over the knots with lo <= k <= hi.
double MeanDeviation(const Table& pw, const Table& cw, int z, double lo, double hi) {
  const auto& p = pw.rows.at(z);
  const auto& c = cw.rows.at(z);
  double sum = 0;
  int n = 0;
  for (size_t i = 0; i < pw.k.size(); ++i)
    if (pw.k[i] >= lo && pw.k[i] <= hi) {
      sum += std::abs(c[i] / p[i] - 1);
      ++n;
    }
  return sum / n;
}

TEST(PlaneWave, CurvedWaveAmplitudeApproachesItAtHighK) {
  const char* plane[] = {"TLAMPHS.PAR", "TLAMPCR.PAR"};
  const char* curved[2][2] = {{"SWK25AMP.PAR", "SWK40AMP.PAR"}, {"SWL25AMP.PAR", "SWL40AMP.PAR"}};
  for (const char* pname : plane) {
    Table pw = Load(pname);
    ASSERT_EQ(pw.error, "");
    for (auto& family : curved) {
      double high_by_r[2];
      for (int ri = 0; ri < 2; ++ri) {
        Table cw = Load(family[ri]);
        ASSERT_EQ(cw.error, "");
        ASSERT_EQ(cw.k, pw.k) << "one grid for all scatterer tables";
        std::vector<double> low, high, top;
        for (const auto& [z, v] : pw.rows) {
          double dl = MeanDeviation(pw, cw, z, 0, 4.0), dh = MeanDeviation(pw, cw, z, 12.0, 99);
          low.push_back(dl);
          high.push_back(dh);
          top.push_back(MeanDeviation(pw, cw, z, 16.0, 99));
          // Curved-wave terms fall off as 1/(k r): at k = 12-16.4 they are small for every element.
          EXPECT_LT(MeanDeviation(pw, cw, z, 12.0, 16.4), 0.2) << pname << " " << family[ri] << " Z=" << z;
        }
        double ml = Median(low), mh = Median(high);
        EXPECT_LT(mh, 0.1) << pname << " " << family[ri];
        // Above 16 a few light atoms depart further (P and S by tens of per
        // cent towards 20); for most elements the difference stays small.
        EXPECT_LT(Median(top), 0.1) << pname << " " << family[ri] << " k >= 16";
        EXPECT_LT(mh, 0.5 * ml) << pname << " " << family[ri] << ": low k " << ml << ", high k " << mh;
        high_by_r[ri] = mh;
      }
      // ... and as 1/r: the 4.0 A table lies closer to the plane wave than the 2.5 A one.
      EXPECT_LT(high_by_r[1], high_by_r[0]) << pname << " " << family[0];
    }
  }
}

}  // namespace
