// VICTOREN.PAR of data/PARMETER: its layout, the elements and edges it
// covers, and the edge-jump shape it gives against the Elam photoabsorption
// tables of ../shared/data/xray.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/shared_data.h"
#include "tests/theory/par_text.h"

namespace {

constexpr double kHc = 12398.43;  // eV Angstrom
constexpr int kZMax = 98;
const char* const kEdges[] = {"K", "L1", "L2", "L3"};

// pairs[z][0..4] = (C, D) above K, K-L1, L1-L2, L2-L3, below L3.
struct Victoreen {
  std::string error;
  std::string id_line;
  std::vector<std::vector<std::pair<double, double>>> pairs;
};

Victoreen Load() {
  Victoreen v;
  partext::Lines ls = partext::ReadLines(partext::TableDir() / "VICTOREN.PAR");
  if (!ls.ok) {
    v.error = "cannot open VICTOREN.PAR";
    return v;
  }
  if (ls.bare_lf != 0 || !ls.cr_lf_end) v.error = "lines must end in CR LF";
  if (ls.lines.size() != kZMax + 1) {
    v.error = "expected " + std::to_string(kZMax) + " element lines";
    return v;
  }
  v.id_line = ls.lines[0];
  v.pairs.resize(kZMax + 1);
  for (int z = 1; z <= kZMax; ++z) {
    auto items = partext::Items(ls.lines[z]);
    if (partext::AtomicNumber(items[0]) != z) {
      v.error = "line " + std::to_string(z + 1) + " is not element " + std::to_string(z);
      return v;
    }
    if (items.size() != 11) {
      v.error = "line " + std::to_string(z + 1) + ": five pairs expected";
      return v;
    }
    for (int p = 0; p < 5; ++p) {
      double c, d;
      if (!partext::ParseNumber(items[1 + 2 * p], c) || !partext::ParseNumber(items[2 + 2 * p], d)) {
        v.error = "line " + std::to_string(z + 1) + ": bad number";
        return v;
      }
      v.pairs[z].push_back({c, d});
    }
  }
  return v;
}

// The program reads pairs n-1 and n for edge n (K 1 .. L3 4) and needs all
// four constants non-zero.
bool Covered(const Victoreen& v, int z, int edge) {
  auto [cp, dp] = v.pairs[z][edge - 1];
  auto [c, d] = v.pairs[z][edge];
  return cp * dp * c * d != 0.0;
}

// Shape ratio of the edge jump lambda^3 + c lambda^4.
double ShapeRatio(const Victoreen& v, int z, int edge) {
  auto [cp, dp] = v.pairs[z][edge - 1];
  auto [c, d] = v.pairs[z][edge];
  return -(dp - d) / (cp - c);
}

TEST(Victoreen, HasOneLineOfFivePairsPerElementFromHydrogenOn) {
  Victoreen v = Load();
  ASSERT_EQ(v.error, "");
  EXPECT_NE(v.id_line.find("Victoreen Constant C1,D1"), std::string::npos) << v.id_line;
}

TEST(Victoreen, EveryElementFromCarbonToUraniumHasItsKEdge) {
  Victoreen v = Load();
  ASSERT_EQ(v.error, "");
  for (int z = 6; z <= 92; ++z) EXPECT_TRUE(Covered(v, z, 1)) << "Z=" << z;
}

// Edge energies of the Elam table in ../shared/data/xray, by element.
std::map<int, std::map<std::string, double>> ReadEdges() {
  std::map<int, std::map<std::string, double>> out;
  std::ifstream f(testsupport::SharedData() / "xray" / "edge_energies_elam.csv");
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("symbol", 0) == 0) continue;
    std::stringstream ss(line);
    std::string sym, zs, edge, e;
    std::getline(ss, sym, ',');
    std::getline(ss, zs, ',');
    std::getline(ss, edge, ',');
    std::getline(ss, e, ',');
    out[std::stoi(zs)][edge] = std::stod(e);
  }
  return out;
}

// The Elam cross sections start at 100 eV: an edge lies inside them when
// it and the edge below it (whose region holds the pre-edge) lie above.
constexpr double kTableStartEv = 100.0;

TEST(Victoreen, EveryL3EdgeInsideTheCrossSectionTablesIsCovered) {
  REQUIRE_SHARED_DATA();
  Victoreen v = Load();
  ASSERT_EQ(v.error, "");
  auto edges = ReadEdges();
  int checked = 0;
  for (int z = 6; z <= 92; ++z) {
    auto& e = edges.at(z);
    ASSERT_TRUE(e.count("L3")) << "Z=" << z;
    if (e.at("L3") < kTableStartEv) continue;
    EXPECT_TRUE(Covered(v, z, 4)) << "Z=" << z << " L3 at " << e.at("L3") << " eV";
    ++checked;
  }
  EXPECT_GE(checked, 78);  // phosphorus to uranium
}

TEST(Victoreen, EdgeJumpsArePositiveWhereTheAnalysisUsesThem) {
  REQUIRE_SHARED_DATA();
  Victoreen v = Load();
  ASSERT_EQ(v.error, "");
  auto edges = ReadEdges();
  int checked = 0;
  for (int z = 1; z <= kZMax; ++z) {
    for (int edge = 1; edge <= 4; ++edge) {
      if (!Covered(v, z, edge)) continue;
      auto& e = edges.at(z);
      double e0 = e.at(kEdges[edge - 1]);
      double top = std::min(e0 + 1000.0, 1.5 * e0);
      if (edge > 1) top = std::min(top, e.at(kEdges[edge - 2]));
      auto [cp, dp] = v.pairs[z][edge - 1];
      auto [c, d] = v.pairs[z][edge];
      for (int i = 0; i <= 50; ++i) {
        double en = e0 * 1.001 + (top * 0.999 - e0 * 1.001) * i / 50.0;
        double lam = kHc / en;
        double jump = (cp - c) * lam * lam * lam - (dp - d) * lam * lam * lam * lam;
        ASSERT_GT(jump, 0.0) << "Z=" << z << " " << kEdges[edge - 1] << " at " << en << " eV";
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 300);
}

// The Elam photoabsorption block: ln E, ln mu and the second derivative of
// its log-log cubic spline; a repeated ln E marks an edge, below-edge value
// first.
struct ElamTable {
  std::vector<double> lne, lnmu, d2;
};

ElamTable ReadElam(const std::string& sym) {
  ElamTable t;
  std::ifstream f(testsupport::SharedData() / "xray" / ("elam_photo_" + sym + ".txt"));
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ss(line);
    double a, b, c;
    if (ss >> a >> b >> c) {
      t.lne.push_back(a);
      t.lnmu.push_back(b);
      t.d2.push_back(c);
    }
  }
  return t;
}

// The jump at the edge nearest e0: the spline above the edge minus the
// below-edge branch continued as the power law of its last segment.
struct ElamJump {
  double edge_ev = 0;
  double operator()(double e) const {
    double x = std::log(e);
    size_t j = std::upper_bound(ax.begin(), ax.end(), x) - ax.begin();
    j = std::clamp<size_t>(j, 1, ax.size() - 1);
    double h = ax[j] - ax[j - 1];
    double a = (ax[j] - x) / h, b = (x - ax[j - 1]) / h;
    double above = a * ay[j - 1] + b * ay[j] + ((a * a * a - a) * ad[j - 1] + (b * b * b - b) * ad[j]) * h * h / 6;
    double below = by + slope * (x - bx);
    return std::exp(above) - std::exp(below);
  }
  std::vector<double> ax, ay, ad;  // segment above the edge
  double bx = 0, by = 0, slope = 0;
};

ElamJump JumpAt(const ElamTable& t, double e0) {
  size_t best = 0;
  for (size_t i = 1; i < t.lne.size(); ++i)
    if (t.lne[i] == t.lne[i - 1] &&
        (best == 0 || std::abs(std::exp(t.lne[i]) - e0) < std::abs(std::exp(t.lne[best]) - e0)))
      best = i;
  ElamJump j;
  j.edge_ev = std::exp(t.lne[best]);
  size_t end = best;
  while (end + 1 < t.lne.size() && t.lne[end + 1] != t.lne[end]) ++end;
  j.ax.assign(t.lne.begin() + best, t.lne.begin() + end + 1);
  j.ay.assign(t.lnmu.begin() + best, t.lnmu.begin() + end + 1);
  j.ad.assign(t.d2.begin() + best, t.d2.begin() + end + 1);
  j.bx = t.lne[best - 1];
  j.by = t.lnmu[best - 1];
  j.slope = (t.lnmu[best - 1] - t.lnmu[best - 2]) / (t.lne[best - 1] - t.lne[best - 2]);
  return j;
}

TEST(Victoreen, KEdgeJumpShapeOfCuAndFeFollowsTheElamTables) {
  REQUIRE_SHARED_DATA();
  Victoreen v = Load();
  ASSERT_EQ(v.error, "");
  struct Case {
    const char* sym;
    int z;
    double e0;
  };
  for (const Case& c : {Case{"Cu", 29, 8979.0}, Case{"Fe", 26, 7112.0}}) {
    ElamTable t = ReadElam(c.sym);
    ASSERT_GT(t.lne.size(), 20u) << c.sym;
    ElamJump jump = JumpAt(t, c.e0);
    ASSERT_NEAR(jump.edge_ev, c.e0, 1.0) << c.sym;
    double ratio = ShapeRatio(v, c.z, 1);
    // Shape lambda^3 + c lambda^4 against the table's jump over E0 .. E0 + 1000 eV,
    // after the least-squares scale.
    std::vector<double> s, jv;
    for (int i = 0; i <= 200; ++i) {
      double e = jump.edge_ev + 1.0 + 999.0 * i / 200.0;
      double lam = kHc / e;
      s.push_back(lam * lam * lam + ratio * lam * lam * lam * lam);
      jv.push_back(jump(e));
    }
    double ss = 0, sj = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      ss += s[i] * s[i];
      sj += s[i] * jv[i];
    }
    double scale = sj / ss, sum = 0;
    for (size_t i = 0; i < s.size(); ++i) sum += std::pow(scale * s[i] / jv[i] - 1, 2);
    double rms = std::sqrt(sum / s.size());
    EXPECT_LT(rms, 0.02) << c.sym << ": c = " << ratio;
    RecordProperty(std::string("rms_") + c.sym, std::to_string(rms));
  }
}

}  // namespace
