// mkxas's edges: its table of edge energies against the Elam table of the
// reference data, the element told from a measured edge against the same
// rule worked out here from that table, the edge detector on weak edges,
// white lines, steep and falling backgrounds, glitches and detector
// columns, and the points as a spectrum file holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/shared_data.h"
#include "tests/support/xas_fixtures.h"
#include "tools/mkxas/mkxas.h"

namespace {

using mkxas::EdgeCheck;
using mkxas::EdgeGuess;
using testsupport::Synth;

struct ElamEdge {
  std::string symbol, edge;
  double ev;
};

// The K, L1, L2 and L3 edges of edge_energies_elam.csv.
std::vector<ElamEdge> Elam() {
  std::vector<ElamEdge> out;
  std::ifstream f(testsupport::SharedData() / "xray" / "edge_energies_elam.csv");
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("symbol,", 0) == 0) continue;
    std::istringstream s(line);
    std::string sym, z, edge, ev;
    std::getline(s, sym, ',');
    std::getline(s, z, ',');
    std::getline(s, edge, ',');
    std::getline(s, ev, ',');
    if (edge == "K" || edge == "L1" || edge == "L2" || edge == "L3") out.push_back({sym, edge, std::stod(ev)});
  }
  return out;
}

TEST(EdgeTable, EveryKAndLEdgeAsTheElamTableHasIt) {
  REQUIRE_SHARED_DATA();
  const std::vector<ElamEdge> elam = Elam();
  ASSERT_GT(elam.size(), 300u);
  std::map<std::string, int> per_element;
  for (const ElamEdge& e : elam) {
    EXPECT_EQ(mkxas::EdgeEnergy(e.symbol, e.edge), e.ev) << e.symbol << " " << e.edge;
    ++per_element[e.symbol];
  }
  // Edges the Elam table lacks are none in ours either.
  int listed = 0;
  for (const mkxas::EdgeRow& row : mkxas::kEdgeTable)
    for (double ev : row.ev) listed += ev > 0;
  EXPECT_EQ(listed, static_cast<int>(elam.size()));
  EXPECT_EQ(per_element.size(), 98u);
  // Symbols and edge names in any case, and "K " as the header stores it.
  EXPECT_EQ(mkxas::EdgeEnergy("fe", "k"), 7112.0);
  EXPECT_EQ(mkxas::EdgeEnergy("PT", "L3"), 11564.0);
  EXPECT_EQ(mkxas::EdgeEnergy("Cu", "K "), 8979.0);
  EXPECT_EQ(mkxas::EdgeEnergy("Xx", "K"), 0.0);
  EXPECT_EQ(mkxas::EdgeEnergy("Cu", "M5"), 0.0);
}

// The rule worked out from the Elam table: the K and L3 edges within 25 eV,
// nearest first; one when no other is within twice its distance + 5 eV.
EdgeGuess::Kind Expected(const std::vector<ElamEdge>& elam, double at, std::vector<ElamEdge>& near) {
  near.clear();
  for (const ElamEdge& e : elam)
    if ((e.edge == "K" || e.edge == "L3") && std::fabs(e.ev - at) <= 25.0) near.push_back(e);
  std::stable_sort(near.begin(), near.end(),
                   [&](const ElamEdge& a, const ElamEdge& b) { return std::fabs(a.ev - at) < std::fabs(b.ev - at); });
  if (near.empty()) return EdgeGuess::Kind::kNone;
  const double d1 = std::fabs(near.front().ev - at);
  const std::size_t close = static_cast<std::size_t>(std::count_if(
      near.begin(), near.end(), [&](const ElamEdge& e) { return std::fabs(e.ev - at) < 2 * d1 + 5.0; }));
  return close > 1 ? EdgeGuess::Kind::kSeveral : EdgeGuess::Kind::kOne;
}

TEST(EdgeTable, TheElementOfAMeasuredEdge) {
  REQUIRE_SHARED_DATA();
  const std::vector<ElamEdge> elam = Elam();
  // Every 3.7 eV from 2 to 30 keV, against the rule worked out here.
  int one = 0, several = 0, none = 0;
  std::vector<ElamEdge> near;
  for (double at = 2000; at < 30000; at += 3.7) {
    const EdgeGuess::Kind want = Expected(elam, at, near);
    const EdgeGuess g = mkxas::IdentifyEdge(at);
    ASSERT_EQ(g.kind, want) << at << " eV";
    if (want == EdgeGuess::Kind::kOne) {
      ASSERT_EQ(g.edges.size(), 1u);
      EXPECT_EQ(g.edges[0].symbol, near[0].symbol) << at;
      EXPECT_EQ(g.edges[0].edge, near[0].edge) << at;
    }
    one += want == EdgeGuess::Kind::kOne;
    several += want == EdgeGuess::Kind::kSeveral;
    none += want == EdgeGuess::Kind::kNone;
  }
  std::printf("[ figures  ] 2-30 keV in 3.7 eV steps: %d one edge, %d several, %d none within 25 eV\n", one, several,
              none);
  // Cases a user meets.
  struct Case {
    double at;
    EdgeGuess::Kind kind;
    const char* first;
  } cases[] = {
      {8980.5, EdgeGuess::Kind::kOne, "Cu K"},   // Cu foil
      {6556.7, EdgeGuess::Kind::kOne, "Mn K"},   // MnO2, 18 eV above the metal's edge
      {11565.5, EdgeGuess::Kind::kOne, "Pt L3"},
      {12663.5, EdgeGuess::Kind::kSeveral, "Se K"},  // Se K and Tl L3 both at 12658 eV
      {25521.2, EdgeGuess::Kind::kOne, "Ag K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    const EdgeGuess g = mkxas::IdentifyEdge(c.at);
    EXPECT_EQ(g.kind, c.kind);
    ASSERT_FALSE(g.edges.empty());
    EXPECT_EQ(g.edges[0].Name(), c.first);
  }
  const EdgeGuess se = mkxas::IdentifyEdge(12663.5);
  ASSERT_EQ(se.edges.size(), 2u);
  EXPECT_EQ(se.edges[1].Name(), "Tl L3");
  // Within the edges or elements asked for.
  EXPECT_EQ(mkxas::IdentifyEdge(12663.5, {}, {"Se", "Na", "O"}).kind, EdgeGuess::Kind::kOne);
  EXPECT_EQ(mkxas::IdentifyEdge(8980.5, {"L3"}).kind, EdgeGuess::Kind::kNone);  // Yb L3 is 36 eV away
  const EdgeGuess none_near = mkxas::IdentifyEdge(8980.5, {"L3"});
  ASSERT_EQ(none_near.edges.size(), 2u);  // the nearest below and above, for the message
  EXPECT_EQ(none_near.edges[0].Name(), "Yb L3");
  EXPECT_EQ(none_near.edges[1].Name(), "Lu L3");
}

// ---------------------------------------------------------------------------
// The edge detector

std::vector<double> MuOf(const Synth& s, const std::vector<double>& e) {
  std::vector<double> mu;
  for (double x : e) mu.push_back(s.Mu(x));
  return mu;
}

// The level check mkxas once made: the mean 15-60 eV above the steepest
// 10 eV rise less the mean as far below, in shares of the range.
double OldLevelShare(const std::vector<double>& e, const std::vector<double>& mu) {
  double rise = 0, at = 0;
  for (std::size_t i = 0; i < e.size(); ++i)
    for (std::size_t j = i + 1; j < e.size() && e[j] - e[i] <= 10; ++j)
      if (mu[j] - mu[i] > rise) rise = mu[j] - mu[i], at = (e[i] + e[j]) / 2;
  double above = 0, below = 0;
  int na = 0, nb = 0;
  for (std::size_t i = 0; i < e.size(); ++i) {
    const double d = e[i] - at;
    if (d >= 15 && d <= 60) above += mu[i], ++na;
    if (-d >= 15 && -d <= 60) below += mu[i], ++nb;
  }
  const auto [lo, hi] = std::minmax_element(mu.begin(), mu.end());
  return (above / na - below / nb) / (*hi - *lo);
}

TEST(EdgeDetector, WeakEdgesWhiteLinesAndSteepBackgrounds) {
  struct Case {
    const char* what;
    Synth s;
    bool old_refused;  // the fault: the old level check refused it
  };
  std::vector<Case> cases;
  {
    Synth s;  // Na2SeO4 in transmission: a step of 0.17 on 1.5, a strong white line
    s.e0 = 12662, s.base = 1.45, s.victoreen = 0.6, s.jump = 0.17, s.white = 0.45, s.r = 1.65, s.noise = 0.0003;
    cases.push_back({"weak edge, white line, falling background", s, true});
  }
  {
    Synth s;  // the level above the edge below the level before it
    s.e0 = 6541, s.base = 2.4, s.victoreen = 2.2, s.jump = 0.05, s.r = 2.0;
    cases.push_back({"steep falling background", s, true});
  }
  {
    Synth s;  // fluorescence on a rising scatter background
    s.e0 = 7112, s.base = 0.5, s.victoreen = -1.5, s.jump = 0.1, s.r = 2.5, s.noise = 0.002;
    cases.push_back({"noisy, steep rising background", s, false});
  }
  {
    Synth s;  // a foil
    s.e0 = 8979, s.base = 0.4, s.victoreen = 0.3, s.jump = 1.5;
    cases.push_back({"a foil", s, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<double> e = testsupport::ScanOf(c.s.e0);
    const std::vector<double> mu = MuOf(c.s, e);
    if (c.old_refused) {
      EXPECT_LT(OldLevelShare(e, mu), 0.3);
    }
    const EdgeCheck got = mkxas::CheckEdge(e, mu);
    EXPECT_EQ(got.kind, EdgeCheck::Kind::kRises);
    // The steepest rise: the fixture's steepest slope, worked out here on a
    // fine grid of the noiseless absorption.
    Synth clean = c.s;
    clean.noise = 0;
    double best = 0, at = 0;
    for (double x = c.s.e0 - 15; x <= c.s.e0 + 15; x += 0.01) {
      const double slope = (clean.Mu(x + 1.5) - clean.Mu(x - 1.5)) / 3.0;
      if (slope > best) best = slope, at = x;
    }
    EXPECT_NEAR(got.at_ev, at, 1.0);
    // The step over the pre-edge line near the jump above the edge.
    EXPECT_NEAR(got.step, c.s.jump, 0.3 * c.s.jump);
    // Inverted (a ratio the wrong way round): a fall at the same place.
    std::vector<double> inv = mu;
    for (double& m : inv) m = -m;
    const EdgeCheck fall = mkxas::CheckEdge(e, inv);
    EXPECT_EQ(fall.kind, EdgeCheck::Kind::kFalls);
    EXPECT_NEAR(fall.at_ev, got.at_ev, 1.0);
  }
}

TEST(EdgeDetector, NoEdgeInDetectorColumnsGlitchesOrAtTheScansEnd) {
  const std::vector<double> e = testsupport::ScanOf(8979);
  auto check = [&](const char* what, auto f, EdgeCheck::Kind want) {
    SCOPED_TRACE(what);
    std::vector<double> mu;
    for (double x : e) mu.push_back(f(x));
    EXPECT_EQ(mkxas::CheckEdge(e, mu).kind, want);
  };
  check("i0: a slow drift with curvature", [](double x) { return 1e5 * (1 + 0.05 * std::sin(x / 300.0)); },
        EdgeCheck::Kind::kNoEdge);
  check("a linear drift", [](double x) { return 1.0 + 1e-3 * (x - 8979); }, EdgeCheck::Kind::kNoEdge);
  check("noise alone", [](double x) { Synth s; s.noise = 0.01; return s.Noise(x); }, EdgeCheck::Kind::kNoEdge);
  check("a glitch of one point", [](double x) { return 1.0 - 1e-4 * (x - 8979) + (std::fabs(x - 9100) < 0.5 ? 0.5 : 0); },
        EdgeCheck::Kind::kNoEdge);
  check("constant", [](double) { return 2.0; }, EdgeCheck::Kind::kNoEdge);
  // An edge 20 eV before the scan ends: too little above it to tell.
  Synth late;
  late.e0 = e.back() - 20;
  check("an edge at the end", [&](double x) { return late.Mu(x); }, EdgeCheck::Kind::kNoEdge);
  // A XANES scan, 40 eV before the edge to 60 eV beyond: enough.
  std::vector<double> xanes;
  for (double x = 8939; x <= 9039; x += 0.25) xanes.push_back(x);
  Synth s;
  s.e0 = 8979, s.white = 0.5;
  EXPECT_EQ(mkxas::CheckEdge(xanes, MuOf(s, xanes)).kind, EdgeCheck::Kind::kRises);
  // Points not ascending, or too few: no edge.
  EXPECT_EQ(mkxas::CheckEdge({1, 2, 3}, {1, 2, 3}).kind, EdgeCheck::Kind::kNoEdge);
}

// ---------------------------------------------------------------------------
// The points as a spectrum file holds them

TEST(Points, SortedJoinedAndAveragedToWhatTheFileHolds) {
  // A continuous scan of 4000 rows, 0.25 eV apart, its first energy read
  // three times and two rows swapped: sorted, joined, then averaged in
  // pairs.
  std::vector<double> e, mu;
  for (int i = 0; i < 4000; ++i) e.push_back(7000.0 + 0.25 * i), mu.push_back(std::sin(i / 100.0));
  e.insert(e.begin(), {7000.0, 7000.0});
  mu.insert(mu.begin(), {0.3, 0.6});
  std::swap(e[100], e[101]);
  std::swap(mu[100], mu[101]);
  const std::string what = mkxas::FitPoints(e, mu);
  EXPECT_NE(what.find("rows out of order of energy sorted (the energy went back 1 time)"), std::string::npos) << what;
  EXPECT_NE(what.find("2 rows of an energy already read joined"), std::string::npos) << what;
  EXPECT_NE(what.find("4000 points averaged in runs of 2 to 2000"), std::string::npos) << what;
  ASSERT_EQ(e.size(), 2000u);
  // The first point: 7000 eV (0, 0.3, 0.6 averaged: 0.3) with 7000.25 eV.
  EXPECT_DOUBLE_EQ(e[0], 7000.125);
  EXPECT_NEAR(mu[0], (0.3 + std::sin(1 / 100.0)) / 2, 1e-12);
  for (std::size_t i = 1; i < e.size(); ++i) ASSERT_GT(e[i], e[i - 1]);
  // A second scan in the file: refused.
  std::vector<double> twice = {7000, 7100, 7200, 7000, 7100, 7200}, m(6, 1.0);
  EXPECT_THROW(mkxas::FitPoints(twice, m), std::invalid_argument);
  // An ascending scan of distinct energies stays as it is.
  std::vector<double> fine = {1, 2, 3}, fm = {4, 5, 6};
  EXPECT_EQ(mkxas::FitPoints(fine, fm), "");
  EXPECT_EQ(fine, (std::vector<double>{1, 2, 3}));
}

}  // namespace
