// mkxas: the edge of a measured spectrum and the element it belongs to.
#include "tools/mkxas/mkxas_edges.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace mkxas {

namespace {

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int EdgeIndex(std::string_view edge) {
  while (!edge.empty() && edge.back() == ' ') edge.remove_suffix(1);
  for (int k = 0; k < 4; ++k)
    if (SameText(edge, kEdgeNames[k])) return k;
  return -1;
}

// The absorption between the points, linearly; the end values outside.
double At(const std::vector<double>& e, const std::vector<double>& mu, std::size_t n, double x) {
  if (x <= e[0]) return mu[0];
  if (x >= e[n - 1]) return mu[n - 1];
  const std::size_t k = static_cast<std::size_t>(std::upper_bound(e.begin(), e.begin() + static_cast<std::ptrdiff_t>(n), x) -
                                                 e.begin());
  const double t = (x - e[k - 1]) / (e[k] - e[k - 1]);
  return mu[k - 1] + t * (mu[k] - mu[k - 1]);
}

struct Line {
  double a = 0, b = 0;  // a + b (e - e_ref)
  double e_ref = 0;
  double rms = 0;       // of the points about it
  int points = 0;
  double operator()(double e) const { return a + b * (e - e_ref); }
};

// The least-squares line through the points with lo <= e <= hi.
Line FitLine(const std::vector<double>& e, const std::vector<double>& mu, std::size_t n, double lo, double hi) {
  Line l;
  l.e_ref = (lo + hi) / 2;
  double s = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (e[i] < lo || e[i] > hi) continue;
    const double x = e[i] - l.e_ref;
    s += 1, sx += x, sy += mu[i], sxx += x * x, sxy += x * mu[i];
    ++l.points;
  }
  if (l.points == 0) return l;
  const double det = s * sxx - sx * sx;
  if (l.points >= 2 && det > 0) {
    l.b = (s * sxy - sx * sy) / det;
    l.a = (sy - l.b * sx) / s;
  } else {
    l.a = sy / s;
  }
  double ss = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (e[i] >= lo && e[i] <= hi) ss += (mu[i] - l(e[i])) * (mu[i] - l(e[i]));
  l.rms = std::sqrt(ss / l.points);
  return l;
}

constexpr double kWindowEv = 10.0;   // a rise within this
constexpr double kApartEv = 20.0;    // candidates at least this far apart
constexpr double kSteepestEv = 15.0;  // the steepest slope sought this far from a rise's middle
constexpr int kCandidates = 8;       // tried at most
constexpr double kPreFarEv = 200.0, kPreNearEv = 10.0;   // the pre-edge line's points
constexpr double kPostNearEv = 10.0, kPostFarEv = 80.0;  // the level beyond the edge
constexpr double kPreSpanEv = 20.0, kPostSpanEv = 30.0;  // scanned at least, either side
constexpr double kStaysShare = 0.15;  // of the rise, at least (a white line rises far above the step)
constexpr double kStepOverRise = 4.0;  // times the rise, at most (the step is made by this rise, not one beyond)
constexpr double kAwayBelowEv = 20.0, kAwayAboveEv = 60.0;  // the rises compared lie outside
constexpr double kOverScatter = 5.0;  // times the pre-edge scatter, at least
constexpr double kOverRises = 5.0;    // times the median rise elsewhere, at least

struct Rise {
  double by = 0;  // mu(j) - mu(i), times the sign
  std::size_t i = 0, j = 0;
};

// Whether the rise r (of sign s) is an edge; its step over the pre-edge line.
bool IsEdge(const std::vector<double>& e, const std::vector<double>& mu, std::size_t n, const Rise& r, int s,
            double& step) {
  const double c = (e[r.i] + e[r.j]) / 2;
  // Enough scan on either side: the pre-edge line over 20 eV or more, the
  // level beyond over 30 eV or more.
  if (e[0] > c - kPreNearEv - kPreSpanEv || e[n - 1] < c + kPostNearEv + kPostSpanEv) return false;
  const Line pre = FitLine(e, mu, n, c - kPreFarEv, c - kPreNearEv);
  if (pre.points < 4) return false;
  double sum = 0;
  int post = 0;
  for (std::size_t k = 0; k < n; ++k)
    if (e[k] >= c + kPostNearEv && e[k] <= c + kPostFarEv) sum += s * (mu[k] - pre(e[k])), ++post;
  if (post < 3) return false;
  step = sum / post;
  if (!(step >= kStaysShare * r.by) || !(step <= kStepOverRise * r.by) || !(step >= kOverScatter * pre.rms) ||
      !(step > 0))
    return false;
  // The rise against the rises (over 10 eV, of the absorption less the
  // line) away from the edge and the structure just above it: their median.
  std::vector<double> rises;
  std::size_t j = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (j < i + 1) j = i + 1;
    while (j + 1 < n && e[j + 1] - e[i] <= kWindowEv) ++j;
    if (j >= n) break;
    if (e[j] >= c - kAwayBelowEv && e[i] <= c + kAwayAboveEv) continue;
    const double d = (mu[j] - pre(e[j])) - (mu[i] - pre(e[i]));
    rises.push_back(std::fabs(d) * std::min(1.0, kWindowEv / (e[j] - e[i])));
  }
  double median = 0;
  if (!rises.empty()) {
    std::nth_element(rises.begin(), rises.begin() + static_cast<std::ptrdiff_t>(rises.size() / 2), rises.end());
    median = rises[rises.size() / 2];
  }
  const double own = s * ((mu[r.j] - pre(e[r.j])) - (mu[r.i] - pre(e[r.i])));
  return own >= kOverRises * median;
}

// The steepest slope (of sign s) within 15 eV of the middle of the rise r:
// the middle of the stretch where the slope over +-h (1.5 eV, or the steps
// of the rise when wider) is within a thousandth of its largest.
double Steepest(const std::vector<double>& e, const std::vector<double>& mu, std::size_t n, const Rise& r, int s) {
  const double c = (e[r.i] + e[r.j]) / 2;
  const double lo = std::max(e[0], c - kSteepestEv), hi = std::min(e[n - 1], c + kSteepestEv);
  const double mean_step = (e[r.j] - e[r.i]) / static_cast<double>(r.j - r.i);
  const double h = std::max(1.5, mean_step);
  const int samples = 200;
  std::vector<double> slope(samples + 1);
  for (int k = 0; k <= samples; ++k) {
    const double x = lo + (hi - lo) * k / samples;
    slope[k] = s * (At(e, mu, n, x + h) - At(e, mu, n, x - h)) / (2 * h);
  }
  const int best = static_cast<int>(std::max_element(slope.begin(), slope.end()) - slope.begin());
  const double top = slope[best];
  int a = best, b = best;
  while (a > 0 && slope[a - 1] >= top - 1e-3 * std::fabs(top)) --a;
  while (b < samples && slope[b + 1] >= top - 1e-3 * std::fabs(top)) ++b;
  return lo + (hi - lo) * (a + b) / (2.0 * samples);
}

}  // namespace

bool IsEdgeName(std::string_view edge) { return EdgeIndex(edge) >= 0; }

double EdgeEnergy(std::string_view symbol, std::string_view edge) {
  const int k = EdgeIndex(edge);
  if (k < 0) return 0;
  while (!symbol.empty() && symbol.back() == ' ') symbol.remove_suffix(1);
  for (const EdgeRow& row : kEdgeTable)
    if (SameText(symbol, row.symbol)) return row.ev[k];
  return 0;
}

EdgeCheck CheckEdge(const std::vector<double>& e, const std::vector<double>& mu) {
  EdgeCheck out;
  const std::size_t n = std::min(e.size(), mu.size());
  if (n < 6) return out;
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isfinite(e[i]) || !std::isfinite(mu[i]) || (i > 0 && !(e[i] > e[i - 1]))) return out;
  for (const int s : {+1, -1}) {
    // The steepest rise from each point within the window.
    std::vector<Rise> rises;
    for (std::size_t i = 0; i < n; ++i) {
      Rise best;
      for (std::size_t j = i + 1; j < n && e[j] - e[i] <= kWindowEv; ++j) {
        const double d = s * (mu[j] - mu[i]);
        if (d > best.by) best = {d, i, j};
      }
      if (best.by > 0) rises.push_back(best);
    }
    std::sort(rises.begin(), rises.end(), [](const Rise& a, const Rise& b) { return a.by > b.by; });
    std::vector<double> tried;
    for (const Rise& r : rises) {
      const double c = (e[r.i] + e[r.j]) / 2;
      bool near = false;
      for (double t : tried) near = near || std::fabs(t - c) < kApartEv;
      if (near) continue;
      if (static_cast<int>(tried.size()) >= kCandidates) break;
      tried.push_back(c);
      double step = 0;
      if (IsEdge(e, mu, n, r, s, step)) {
        out.kind = s > 0 ? EdgeCheck::Kind::kRises : EdgeCheck::Kind::kFalls;
        out.at_ev = Steepest(e, mu, n, r, s);
        out.step = step;
        return out;
      }
    }
  }
  return out;
}

EdgeGuess IdentifyEdge(double at_ev, const std::vector<std::string>& edges,
                       const std::vector<std::string>& elements) {
  std::vector<int> kinds;
  for (const std::string& name : edges)
    if (const int k = EdgeIndex(name); k >= 0) kinds.push_back(k);
  if (kinds.empty()) kinds = {0, 3};
  std::vector<TabulatedEdge> all;
  for (const EdgeRow& row : kEdgeTable) {
    if (!elements.empty() &&
        std::none_of(elements.begin(), elements.end(), [&](const std::string& s) { return SameText(s, row.symbol); }))
      continue;
    for (int k : kinds)
      if (row.ev[k] > 0) all.push_back({row.symbol, kEdgeNames[k], row.ev[k]});
  }
  auto off = [&](const TabulatedEdge& t) { return std::fabs(t.ev - at_ev); };
  std::stable_sort(all.begin(), all.end(), [&](const TabulatedEdge& a, const TabulatedEdge& b) { return off(a) < off(b); });
  EdgeGuess g;
  if (all.empty()) return g;
  if (off(all.front()) > kEdgeWithinEv) {
    // For the message: the nearest below and above.
    const TabulatedEdge* below = nullptr;
    const TabulatedEdge* above = nullptr;
    for (const TabulatedEdge& t : all) {
      if (t.ev <= at_ev && below == nullptr) below = &t;
      if (t.ev > at_ev && above == nullptr) above = &t;
    }
    if (below) g.edges.push_back(*below);
    if (above) g.edges.push_back(*above);
    return g;
  }
  const double nearest = off(all.front());
  for (const TabulatedEdge& t : all)
    if (off(t) <= kEdgeWithinEv && (g.edges.empty() || off(t) < 2 * nearest + 5.0)) g.edges.push_back(t);
  g.kind = g.edges.size() == 1 ? EdgeGuess::Kind::kOne : EdgeGuess::Kind::kSeveral;
  return g;
}

}  // namespace mkxas
