// mkxas: absorption edges.  The table of K, L1, L2 and L3 edge energies
// (mkxas_edgetable.cpp, written by edgetable.py from XrayDB's Elam tables),
// the edge of a measured spectrum, and the element an edge belongs to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mkxas {

struct EdgeRow {
  int z;
  const char* symbol;
  double ev[4];  // K, L1, L2, L3; 0 where the element has no such edge
};
inline constexpr int kEdgeTableSize = 98;  // H to Cf
extern const EdgeRow kEdgeTable[kEdgeTableSize];

// The names of the edges, as the table orders them.
inline constexpr const char* kEdgeNames[4] = {"K", "L1", "L2", "L3"};

// Whether the edge is one of those names, in any case.
bool IsEdgeName(std::string_view edge);

// The tabulated energy of an edge ("K", "L1", "L2", "L3"; the symbol in any
// case), eV; 0 when the table has none.
double EdgeEnergy(std::string_view symbol, std::string_view edge);

// An edge of the table.
struct TabulatedEdge {
  std::string symbol, edge;  // "Fe", "K"
  double ev = 0;
  std::string Name() const { return symbol + " " + edge; }
};

// The edge of a spectrum.  The candidates are the steepest rises (falls)
// within 10 eV, the steepest first, each at least 20 eV from the ones
// before; a candidate is the edge when the absorption stays up above the
// line through the pre-edge points (10-200 eV below) extrapolated across
// it: its mean 10-80 eV above stands over that line by 0.15 to 4 times the
// rise (a white line rises far above the step; a step of more is made by a
// rise beyond) and by five times the scatter of the pre-edge points about
// it, and the rise stands five times above the median rise (of the
// absorption less the line) away from the edge.  The steepest rise is then
// placed on the steepest slope (over +-1.5 eV) within 15 eV of the
// candidate.  Both sides must be scanned: 20 eV of pre-edge line, 30 eV of
// level beyond.  A spectrum whose edge falls that way (an
// inverted ratio) is kFalls; one with neither, kNoEdge.
struct EdgeCheck {
  enum class Kind { kRises, kFalls, kNoEdge } kind = Kind::kNoEdge;
  double at_ev = 0;  // the steepest rise (kRises) or fall (kFalls)
  double step = 0;   // the mean level 10-80 eV beyond it over the pre-edge line
};
EdgeCheck CheckEdge(const std::vector<double>& energy_ev, const std::vector<double>& absorption);

// The element of an edge measured at at_ev: the tabulated edges within
// kEdgeWithinEv of it, nearest first (of the names in `edges`, K and L3 when
// empty; of the elements in `elements`, every one when empty).  kOne: the
// nearest, when no other is nearly as close (2 x its distance + 5 eV);
// kSeveral: those that are; kNone: none within reach (`edges` then holds the
// nearest of each kind, for the message).
inline constexpr double kEdgeWithinEv = 25.0;
struct EdgeGuess {
  enum class Kind { kOne, kSeveral, kNone } kind = Kind::kNone;
  std::vector<TabulatedEdge> edges;
};
EdgeGuess IdentifyEdge(double at_ev, const std::vector<std::string>& edges = {},
                       const std::vector<std::string>& elements = {});

}  // namespace mkxas
