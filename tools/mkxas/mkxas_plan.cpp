// mkxas: what to take from which column, the points as the file holds them,
// and the element and edge.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/numeric.h"
#include "tools/mkxas/mkxas.h"

namespace mkxas {

namespace {

using Kind = Absorption::Kind;

// Tail of the messages that ask for an absorption. The three options correspond to the three kinds
// that MakePlan builds: one column, ln(I0/I) and IF/I0, so a new kind needs its option named here
// too.
const char* const kNameAbsorption = "name it with --mu N, --ratio I0 I or --fluor IF I0";
const char* const kNameElement = "give --absorber SYM and --edge K|L1|L2|L3";

// Fixed decimals, never an exponent: Num(7112.04) gives "7112.0". snprintf cuts the text to the
// buffer, so a huge value loses its tail but cannot write past b.
std::string Num(double v, int decimals = 1) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// "column 4 \"mutrans\"" or "column 4".
std::string ColumnName(const Columns& c, std::size_t i) {
  const std::string l = c.label(i);
  return "column " + std::to_string(i) + (l.empty() ? "" : " " + Quoted(l));
}

// The labels for a message: "energy, i0, irefer" (a column without one by
// its number).
std::string LabelList(const Columns& c) {
  std::string s;
  for (std::size_t i = 1; i <= c.columns(); ++i) {
    const std::string l = c.label(i);
    s += (i > 1 ? ", " : "") + (l.empty() ? "column " + std::to_string(i) : l);
  }
  return s;
}

// Column i, counted from 1, with one entry for each row. A row too short for it gives NaN instead
// of an error, so entry k still belongs to row k and the tests below reject the gap by ordinary
// comparisons.
std::vector<double> Values(const Columns& c, std::size_t i) {
  std::vector<double> v;
  for (const auto& row : c.rows) v.push_back(i >= 1 && i <= row.size() ? row[i - 1] : std::nan(""));
  return v;
}

// Exact comparison with the first value. An empty vector counts as constant, and front() is not
// reached then because the lambda is not called. A column holding NaN is not constant, since NaN
// differs from itself.
bool Constant(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [&](double x) { return x == v.front(); });
}

// 0, 1, 2, ... or 1, 2, 3, ...: a row count.
bool Index(const std::vector<double>& v) {
  // Exact steps of 1 are asked for, so one skipped number makes the column data rather than a
  // count. A single value proves nothing and is refused.
  if (v.size() < 2 || (v[0] != 0 && v[0] != 1)) return false;
  for (std::size_t i = 1; i < v.size(); ++i)
    if (v[i] != v[i - 1] + 1) return false;
  return true;
}

// Ascending as a scan's energies do: up from first to last, nine steps in
// ten up, every value a positive number.
bool Ascends(const std::vector<double>& v) {
  if (v.size() < 2 || !(v.back() > v.front())) return false;
  std::size_t up = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!std::isfinite(v[i]) || !(v[i] > 0)) return false;
    if (i > 0 && v[i] > v[i - 1]) ++up;
  }
  // Kept in integers to avoid rounding at the limit. With 11 values there are 10 steps: 9 up gives
  // 90 >= 90 and passes, 8 up gives 80 and fails. A repeated energy counts as a step that is not
  // up.
  return 10 * up >= 9 * (v.size() - 1);
}

using Row = std::vector<double>;

// What a row holds in the columns of an absorption, for a message:
// "column 4 holds 197430, column 5 holds -3.4".
std::string Held(const Row& row, const Absorption& a) {
  // A column number of 0 or one beyond the row prints as nan, so the message can be built even for
  // a row that is itself the problem.
  auto at = [&](std::size_t col) {
    char b[64];
    std::snprintf(b, sizeof b, "%g", col >= 1 && col <= row.size() ? row[col - 1] : std::nan(""));
    return "column " + std::to_string(col) + " holds " + b;
  };
  return a.kind == Absorption::Kind::kColumn ? at(a.a) : at(a.a) + ", " + at(a.b);
}

std::string Describe(const Columns& c, const Absorption& a) {
  // For a single column a.b is 0, and label() answers an index outside 1..size with an empty
  // string, so both labels can be fetched before the kind is known.
  const std::string la = c.label(a.a), lb = c.label(a.b);
  const std::string cols = " of columns " + std::to_string(a.a) + " and " + std::to_string(a.b);
  switch (a.kind) {
    case Kind::kColumn:
      return ColumnName(c, a.a);
    case Kind::kLogRatio:
      // Labels are used only when both columns have one; otherwise both go by number, so that a
      // formula does not mix the two styles. The column numbers follow the labels because two
      // columns may share a label.
      if (!la.empty() && !lb.empty()) return "ln(" + la + "/" + lb + ")" + cols;
      return "ln(column " + std::to_string(a.a) + " / column " + std::to_string(a.b) + ")";
    case Kind::kRatio:
      if (!la.empty() && !lb.empty()) return la + "/" + lb + cols;
      return "column " + std::to_string(a.a) + " / column " + std::to_string(a.b);
  }
  return {};
}

// The element and edge of the conversion v (its points and edge found):
// the options, the file, the measured edge; mu names the absorption for the
// messages.
struct Absorber {
  // The two _from texts go into the notes as they stand. edge_from stays empty when the element
  // and its edge were found together from the measured rise, since sym_from then tells of both.
  std::string sym, sym_from, edge, edge_from;  // "Fe", "from the file (...)", "K", "as named"
};
// Sources are tried in order: the option, a single element in the file, the one element of a
// compound that fits the scan, and last the measured edge. It needs v.energy_ev filled and
// ascending, because front() and back() are taken as the limits of the scan. Whatever stays
// ambiguous throws with the options that settle it.
Absorber ChooseAbsorber(const Columns& c, const Given& given, const std::string& name, const Conversion& v,
                        const std::string& mu) {
  const double lo = v.energy_ev.front(), hi = v.energy_ev.back();
  const bool rises = v.edge.kind == EdgeCheck::Kind::kRises;
  const std::string steepest = "the steepest rise near " + Num(v.edge.at_ev) + " eV";
  const FileElement file = ElementOfFile(c);
  Absorber a;
  std::string &sym = a.sym, &edge = a.edge, &sym_from = a.sym_from, &edge_from = a.edge_from;
  // The edge is settled before the element because a known edge narrows every later search:
  // in_scan looks at that edge alone, and IdentifyEdge is given it as the only one to consider.
  if (given.edge) edge = EdgeName(*given.edge), edge_from = "as named";
  else if (!file.edge.empty()) edge = file.edge, edge_from = "from the file (" + file.edge_from + ")";
  // The edges of element s strictly between the first and last energy; one exactly on a limit has
  // no data on its other side and does not count. Convert has checked that the energies are
  // positive, so a tabulated value of 0 or less drops out here as well.
  auto in_scan = [&](const std::string& s) {
    std::vector<std::string> out;
    for (int k = 0; k < 4; ++k) {
      if (!edge.empty() && edge != kEdgeNames[k]) continue;
      const double ev = EdgeEnergy(s, kEdgeNames[k]);
      if (ev > lo && ev < hi) out.push_back(kEdgeNames[k]);
    }
    return out;
  };
  // The option wins over the file without a look at the scan. A mismatch between the two is not an
  // error: Convert warns when the edge lies outside the scan or far from the rise.
  if (given.absorber) {
    std::string s = *given.absorber;
    if (lib::ATOMICNO(s) <= 0) throw std::invalid_argument("the absorber \"" + *given.absorber + "\" is no element");
    sym = s, sym_from = "as named";
  } else if (file.elements.size() == 1) {
    sym = file.elements.front(), sym_from = "from the file (" + file.element_from + ")";
  } else if (file.elements.size() > 1) {
    // A compound names several elements, so the scan decides. For FeS scanned from 7000 to 7800 eV
    // only Fe has an edge inside (K, about 7112 eV), which leaves one entry in fits.
    std::vector<std::string> fits;
    for (const std::string& s : file.elements)
      if (!in_scan(s).empty()) fits.push_back(s);
    if (fits.size() > 1 && rises) {
      // Several elements have an edge in the scan, so the measured rise picks among them. The
      // candidates are already few, which lets all four edges compete when none is known. Any
      // answer but a single edge leaves fits as it was, and the error below lists them.
      const EdgeGuess g = IdentifyEdge(v.edge.at_ev, edge.empty() ? std::vector<std::string>{"K", "L1", "L2", "L3"}
                                                                  : std::vector<std::string>{edge}, fits);
      if (g.kind == EdgeGuess::Kind::kOne) fits = {g.edges.front().symbol};
    }
    if (fits.size() == 1) {
      sym = fits.front();
      sym_from = "from the file (" + file.element_from + ", its element with an edge inside the scan)";
    } else {
      std::string list;
      // The list shows the elements that fit, or all those of the compound when none does, to
      // match the two wordings of the message.
      for (const std::string& s : fits.empty() ? file.elements : fits) list += (list.empty() ? "" : ", ") + s;
      throw std::invalid_argument(name + ": the file names the compound " + Quoted(file.element_from) + ", and " +
                                  (fits.empty() ? "none of its elements (" + list + ") has"
                                                : "more than one of its elements (" + list + ") have") +
                                  " an edge inside the scan (" + Num(lo) + "-" + Num(hi) + " eV): " + kNameElement);
    }
  }
  // Neither the options nor the file gave an element. Only a rise can identify one now, so a
  // falling or absent edge ends here even though Convert accepts such data when the user named the
  // column.
  if (sym.empty()) {
    // The measured edge.
    if (!rises)
      throw std::invalid_argument(name + ": the file does not say which element absorbs, and " + mu +
                                  (v.edge.kind == EdgeCheck::Kind::kFalls ? " falls across its edge, with no rise"
                                                                          : " has no edge") +
                                  " to tell it from: " + kNameElement);
    const EdgeGuess g = IdentifyEdge(v.edge.at_ev, edge.empty() ? std::vector<std::string>{} : std::vector<std::string>{edge});
    std::string list;
    for (const TabulatedEdge& t : g.edges) list += (list.empty() ? "" : ", ") + t.Name() + " (" + Num(t.ev) + " eV)";
    if (g.kind == EdgeGuess::Kind::kNone)
      throw std::invalid_argument(name + ": the file does not say which element absorbs, and " + steepest +
                                  " lies within " + Num(kEdgeWithinEv, 0) + " eV of no " +
                                  (edge.empty() ? "K or L3" : edge) + " edge (the nearest: " + list + "): " +
                                  kNameElement);
    // Several: the one whose element the sample's formula names.
    std::vector<TabulatedEdge> named;
    // Several tabulated edges are as near as the measurement can tell. The sample's formula may
    // decide, but only if it holds exactly one of their elements; none or two leave the question
    // open and throw.
    if (g.kind == EdgeGuess::Kind::kSeveral) {
      const std::vector<std::string> in_sample = SampleElements(c);
      for (const TabulatedEdge& t : g.edges)
        if (std::find(in_sample.begin(), in_sample.end(), t.symbol) != in_sample.end()) named.push_back(t);
      if (named.size() != 1)
        throw std::invalid_argument(name + ": the file does not say which element absorbs, and " + steepest +
                                    " fits several edges: " + list + ": " + kNameElement);
    }
    // named is empty here only when the rise fitted one edge: kNone has thrown, and kSeveral goes
    // on only with one entry. The reference points into g or named, both of which outlive its use
    // in this block.
    const TabulatedEdge& t = named.empty() ? g.edges.front() : named.front();
    sym = t.symbol;
    sym_from = "from " + steepest + ", " + Num(std::fabs(v.edge.at_ev - t.ev)) + " eV from the tabulated " + t.Name() +
               " edge (" + Num(t.ev) + " eV), " +
               (named.empty() ? std::string("no other K or L3 edge as near")
                              : "of the edges as near (" + list + ") the one whose element the sample " +
                                    Quoted(OptionsFromMeta(c, Options{}).sample) + " holds");
    if (edge.empty()) edge = t.edge, edge_from = "";
  }
  // Reached with the element known from the options or the file but no edge. The measured rise is
  // preferred to the scan limits because a scan over L2 and L3 has both inside.
  if (edge.empty()) {
    // The element's edge nearest the rise, else the one inside the scan.
    std::vector<std::string> inside = in_scan(sym);
    if (rises) {
      // Index of the nearest edge so far, -1 for none. Edges without a positive tabulated energy
      // are skipped, and the strict comparison keeps the earlier name on a tie. For Fe and a rise
      // near 7120 eV, K at about 7112 eV beats the L edges, which lie below 1000 eV.
      int best = -1;
      for (int k = 0; k < 4; ++k) {
        const double ev = EdgeEnergy(sym, kEdgeNames[k]);
        if (ev > 0 && (best < 0 || std::fabs(ev - v.edge.at_ev) < std::fabs(EdgeEnergy(sym, kEdgeNames[best]) - v.edge.at_ev)))
          best = k;
      }
      if (best >= 0) edge = kEdgeNames[best], edge_from = "the one of " + sym + " nearest " + steepest;
    } else if (inside.size() == 1) {
      edge = inside.front(), edge_from = "the one of " + sym + " inside the scan";
    }
    if (edge.empty())
      throw std::invalid_argument(name + " does not say which edge of " + sym + " it holds: give --edge K|L1|L2|L3");
  }
  // Placed last so that it covers an edge from any of the sources above, the file's own text
  // included.
  if (!IsEdgeName(edge))
    throw std::invalid_argument(name + ": the " + edge + " edge is none the suite analyses (K, L1, L2, L3)");
  return a;
}

}  // namespace

// Decides from labels, column shapes and options alone. Columns count from 1 and 0 means none. The
// candidates are in order of preference and p.mu starts as the first; whether its numbers are
// finite and show an edge is left to Convert, which may move on to a later one.
Plan MakePlan(const Columns& c, const Given& given, const std::string& name) {
  Plan p;
  const std::size_t n = c.columns();
  if (n < 2) throw std::invalid_argument(name + ": no rows of two or more numbers");
  if (c.rows.size() < 2) throw std::invalid_argument(name + ": one row of numbers: need 2..2001 points");
  // Column numbers typed by the user are checked before anything reads them, since Values would
  // turn a wrong one into a column of NaN and the error would then speak of the data instead of
  // the option.
  auto check = [&](std::size_t col) {
    if (col == 0) throw std::invalid_argument("columns are counted from 1");
    if (col > n)
      throw std::invalid_argument(name + ": column " + std::to_string(col) + " asked for, the rows have " +
                                  std::to_string(n));
  };
  if (given.energy_col) check(*given.energy_col);
  if (given.mu_col) check(*given.mu_col);
  if (given.ratio) check(given.ratio->first), check(given.ratio->second);
  if (given.fluor) check(given.fluor->first), check(given.fluor->second);

  // One entry more than there are columns, so that sp is indexed from 1 like every other column
  // number here; sp[0] stays at its default.
  std::vector<Spelling> sp(n + 1);
  for (std::size_t i = 1; i <= n; ++i) sp[i] = Recognise(c.label(i));
  // The leftmost column that holds one of the quantities, or 0. The order within the list does not
  // matter, only the order in the file. The exception keeps the energy column from being taken
  // again when --energy named one whose label reads as something else.
  auto first_of = [&](std::initializer_list<Quantity> what, std::size_t except = 0) -> std::size_t {
    for (std::size_t i = 1; i <= n; ++i)
      if (i != except && std::find(what.begin(), what.end(), sp[i].what) != what.end()) return i;
    return 0;
  };

  // The energy.
  std::string why;
  if (given.energy_col) {
    p.energy_col = *given.energy_col;
    why = "as named";
  } else if (c.labelled()) {
    // The lowest rank wins and the leftmost among equals. From rank 3 on the label alone is too
    // weak, so the values must ascend as well; a column that fails this is passed over even if it
    // is the only one.
    std::size_t best = 0;
    for (std::size_t i = 1; i <= n; ++i)
      if (sp[i].what == Quantity::kEnergy && (sp[i].rank < 3 || Ascends(Values(c, i))) &&
          (best == 0 || sp[i].rank < sp[best].rank))
        best = i;
    if (best != 0) {
      p.energy_col = best;
      why = sp[best].rank < 3 ? "by its label" : "by its label, an energy of another name whose values ascend";
    } else {
      throw std::invalid_argument(name + ": no energy among its columns (" + LabelList(c) +
                                  "; mkxas knows energy, e, mono energy): name it with --energy N");
    }
  } else {
    // Stops at the last column without testing it, so i stays within 1..n and the Ascends test
    // below gives the verdict. With a constant, a count and then the energies, i ends at 3.
    std::size_t i = 1;
    while (i < n && (Constant(Values(c, i)) || Index(Values(c, i)))) ++i;
    if (!Ascends(Values(c, i))) {
      // Bragg angles (a scan in angle, as KEK-PF's files are): say so.
      const std::vector<double> v = Values(c, i);
      // Affects only the wording of the error. A column going from 14.5 down to 12.1 gets the hint
      // about angles, one going from 8000 down to 7000 does not.
      const bool angles = v.front() > v.back() && v.front() < 90 && v.back() > 1;
      throw std::invalid_argument(name + ": " + std::to_string(n) +
                                  " columns without labels, and none that ascends like an energy where it would "
                                  "stand" +
                                  (angles ? " (column " + std::to_string(i) + " descends from " + Num(v.front(), 3) +
                                                " to " + Num(v.back(), 3) + ": Bragg angles? mkxas reads energies)"
                                          : "") +
                                  ": name it with --energy N");
    }
    p.energy_col = i;
    why = i == 1 ? "the first column" : "the first column that ascends, the ones before it constant or a count";
  }
  {
    const std::vector<double> v = Values(c, p.energy_col);
    double top = 0;
    for (double x : v)
      if (std::isfinite(x)) top = std::max(top, std::fabs(x));
    const Spelling& e = sp[p.energy_col];
    // A unit in the label decides, so a column marked as eV stays eV however small its values.
    // Without one, a largest magnitude below 100 means keV: values from 7.0 to 7.9 are scaled by
    // 1000 in Extract. The test top > 0 keeps a column of zeros or of no finite value out of this.
    p.energy_kev = e.kev || (!e.ev && top > 0 && top < 100);
    p.energy_what = ColumnName(c, p.energy_col);
    std::string note = "energy: " + p.energy_what + ", " + why;
    if (p.energy_kev) note += e.kev ? "; in keV, as its label says" : "; in keV (its values below 100)";
    p.notes.push_back(note);
  }

  // The absorption: what the user named, else the candidates.
  auto make = [&](Kind k, std::size_t a, std::size_t b, bool named) {
    // Built with an empty description first, because Describe reads the kind and columns from the
    // finished object.
    Absorption m{k, a, b, "", named};
    m.what = Describe(c, m);
    return m;
  };
  // An absorption named by the user is the sole candidate, so Convert has nothing to fall back on.
  // If several of these options are set, the ratio goes before the fluorescence and that before
  // the single column.
  if (given.ratio) {
    p.candidates.push_back({make(Kind::kLogRatio, given.ratio->first, given.ratio->second, true), "as named"});
  } else if (given.fluor) {
    p.candidates.push_back({make(Kind::kRatio, given.fluor->first, given.fluor->second, true), "as named"});
  } else if (given.mu_col) {
    p.candidates.push_back({make(Kind::kColumn, *given.mu_col, 0, true), "as named"});
  } else {
    // The order of the pushes is the order in which Convert tries them: measured transmission,
    // transmission from counts, fluorescence, then the reference channel. The reasons are more
    // than text: Convert looks for "transmission" and "fluorescence" at their start, so rewording
    // them changes what it reports.
    const std::size_t e = p.energy_col;
    const std::size_t t = first_of({Quantity::kMuTrans, Quantity::kMu}, e), i0 = first_of({Quantity::kI0}, e),
                      it = first_of({Quantity::kITrans}, e), ifl = first_of({Quantity::kIFluor}, e),
                      f = first_of({Quantity::kMuFluor}, e), r = first_of({Quantity::kMuRefer}, e);
    if (t)
      p.candidates.push_back({make(Kind::kColumn, t, 0, false),
                              sp[t].what == Quantity::kMuTrans ? "transmission, by its label" : "by its label"});
    if (i0 && it)
      p.candidates.push_back({make(Kind::kLogRatio, i0, it, false),
                              "transmission, from the intensities " + c.label(i0) + " and " + c.label(it)});
    if (f) p.candidates.push_back({make(Kind::kColumn, f, 0, false), "fluorescence, by its label"});
    if (i0 && ifl)
      p.candidates.push_back({make(Kind::kRatio, ifl, i0, false),
                              "fluorescence, from the intensities " + c.label(ifl) + " and " + c.label(i0)});
    if (r) p.candidates.push_back({make(Kind::kColumn, r, 0, false), "the reference channel, by its label"});
    if (p.candidates.empty()) {
      // One column besides the energy that holds something: in a file
      // without labels, or beside the energy alone when the labels name
      // nothing else (a label of something else, or one that is none of
      // the spellings among more columns, is never taken).
      std::vector<std::size_t> other;
      // Only columns of no known meaning are considered. A lone I0, for example, is recognised as
      // an intensity and so is not mistaken for the absorption, even if it is the only column
      // left.
      for (std::size_t i = 1; i <= n; ++i) {
        if (i == e || sp[i].what != Quantity::kOther) continue;
        const std::vector<double> v = Values(c, i);
        if (!Constant(v) && !Index(v)) other.push_back(i);
      }
      if (c.labelled() && n > 2) other.clear();
      if (other.size() != 1) {
        if (c.labelled())
          throw std::invalid_argument(name + ": no absorption among its columns (" + LabelList(c) +
                                      "; mkxas knows mu, xmu, mutrans, mufluor, murefer, ln(i0/it), and i0 with "
                                      "it, i1, itrans or if, iff, ifluor): " + kNameAbsorption);
        throw std::invalid_argument(name + ": " + std::to_string(n) + " columns and no column labels: " +
                                    kNameAbsorption);
      }
      p.candidates.push_back({make(Kind::kColumn, other.front(), 0, false),
                              c.labelled() ? "the only column beside the energy, its label none mkxas knows"
                                           : "the only other column with values"});
    }
  }
  // A first choice only. The list cannot be empty here, as the branch that found nothing has
  // either added a column or thrown.
  p.mu = p.candidates.front().mu;
  return p;
}

// Turns the planned columns into energies in eV and absorptions, two vectors of equal length in
// file order. With left_out given, rows whose absorption is not finite are skipped and their
// indices stored; without it the first such row throws. A row whose energy is not finite throws in
// both cases. Results from an earlier call are cleared.
void Extract(const Columns& c, const Plan& plan, std::vector<double>& energy_ev, std::vector<double>& absorption,
             std::vector<std::size_t>* left_out) {
  energy_ev.clear();
  absorption.clear();
  if (left_out) left_out->clear();
  // The highest column the plan touches. A single column has b = 0, which does not raise it. The
  // length check against it must come before the row is indexed below.
  const std::size_t need = std::max({plan.energy_col, plan.mu.a, plan.mu.b});
  const double scale = plan.energy_kev ? 1000.0 : 1.0;
  for (std::size_t r = 0; r < c.rows.size(); ++r) {
    const auto& row = c.rows[r];
    const std::string where = "row " + std::to_string(r + 1) + " (line " + std::to_string(c.first_line + r) + ")";
    if (row.size() < need)
      throw std::invalid_argument(where + " has " + std::to_string(row.size()) + " columns, " +
                                  std::to_string(need) + " needed");
    const double a = row[plan.mu.a - 1], b = plan.mu.b ? row[plan.mu.b - 1] : 1.0;
    double mu = a;
    // A zero in either count gives an infinity or NaN, and counts of opposite sign give NaN, all
    // caught by the test below. Counts of 200 and 100 give ln 2, about 0.693.
    if (plan.mu.kind == Kind::kLogRatio) mu = std::log(a / b);
    if (plan.mu.kind == Kind::kRatio) mu = a / b;
    if (!std::isfinite(mu) && left_out && std::isfinite(row[plan.energy_col - 1])) {
      left_out->push_back(r);
      continue;
    }
    if (!std::isfinite(mu)) {
      std::string values = "column " + std::to_string(plan.mu.a) + " holds " + Num(a, 6);
      if (plan.mu.kind != Kind::kColumn) values += ", column " + std::to_string(plan.mu.b) + " " + Num(b, 6);
      throw std::invalid_argument("the absorption " + plan.mu.what + " is no finite number at " + where + ": " +
                                  values + " there");
    }
    if (!std::isfinite(row[plan.energy_col - 1]))
      throw std::invalid_argument("the energy " + plan.energy_what + " is no finite number at " + where);
    energy_ev.push_back(scale * row[plan.energy_col - 1]);
    absorption.push_back(mu);
  }
}

// Makes both vectors fit a spectrum file in place: sorts, joins equal energies, then thins. The
// order matters, since joining compares neighbours only and averaging runs needs ascending points.
// Both vectors must have the same length and finite energies. Returns a description of the
// changes, empty when there were none.
std::string FitPoints(std::vector<double>& e, std::vector<double>& mu) {
  const std::size_t rows = e.size();
  std::string what;
  if (rows == 0) return what;
  // Rows out of order: sorted, unless the energy starts again (a second
  // scan in the file: back by half the range or more).
  const auto [lo, hi] = std::minmax_element(e.begin(), e.end());
  // Counts the small steps back. In a scan from 7000 to 8000 eV a step back of 2 eV is counted and
  // later sorted away, while one of 500 eV or more throws. A scan that descends in small steps
  // passes and comes out reversed.
  std::size_t back = 0;
  for (std::size_t i = 1; i < rows; ++i) {
    if (!(e[i] < e[i - 1])) continue;
    if (e[i - 1] - e[i] >= 0.5 * (*hi - *lo))
      throw std::invalid_argument("the energy goes back at row " + std::to_string(i + 1) + ", from " +
                                  Num(e[i - 1], 2) + " to " + Num(e[i], 2) +
                                  " eV: several scans in one file?  Cut it into its scans");
    ++back;
  }
  if (back > 0) {
    // Indices are sorted rather than the energies, so that each absorption moves with its own
    // energy. The stable sort keeps rows of equal energy in file order.
    std::vector<std::size_t> order(rows);
    for (std::size_t i = 0; i < rows; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return e[a] < e[b]; });
    std::vector<double> se(rows), sm(rows);
    for (std::size_t i = 0; i < rows; ++i) se[i] = e[order[i]], sm[i] = mu[order[i]];
    e.swap(se);
    mu.swap(sm);
    what = "rows out of order of energy sorted (the energy went back " + std::to_string(back) + " time" +
           (back == 1 ? "" : "s") + ")";
  }
  // Rows of one energy: one point.
  std::vector<double> ee, mm;
  std::size_t joined = 0;
  // Each pass takes one run of equal energies. Energies 7000, 7000, 7001 with absorptions 1, 3, 5
  // become 7000 with 2 and 7001 with 5, and joined is 1. The inner loop advances at least once
  // only because e[i] equals itself; a NaN would stop i for good, which is why Extract refuses
  // such energies.
  for (std::size_t i = 0; i < rows;) {
    std::size_t j = i;
    double sum = 0;
    while (j < rows && e[j] == e[i]) sum += mu[j], ++j;
    ee.push_back(e[i]);
    mm.push_back(sum / static_cast<double>(j - i));
    joined += j - i - 1;
    i = j;
  }
  if (joined > 0)
    what += (what.empty() ? "" : "; ") + std::to_string(joined) + " row" + (joined == 1 ? "" : "s") +
            " of an energy already read joined to the one before (absorptions averaged)";
  const std::size_t limit = static_cast<std::size_t>(spectrum::kMaxPoints);
  if (ee.size() > limit) {
    // The smallest run length that brings the count within the limit, by division rounded up. For
    // a limit of 2001, 5000 points give 7000 / 2001 = 3 and so 1667 averages. The last run may be
    // shorter and is divided by its own length.
    const std::size_t g = (ee.size() + limit - 1) / limit;
    std::vector<double> be, bm;
    for (std::size_t i = 0; i < ee.size(); i += g) {
      const std::size_t j = std::min(ee.size(), i + g);
      double se = 0, sm = 0;
      for (std::size_t k = i; k < j; ++k) se += ee[k], sm += mm[k];
      be.push_back(se / static_cast<double>(j - i));
      bm.push_back(sm / static_cast<double>(j - i));
    }
    if (!what.empty()) what += "; ";
    what += std::to_string(ee.size()) + " points averaged in runs of " + std::to_string(g) + " to " +
            std::to_string(be.size()) + " (a spectrum file holds " + std::to_string(limit) + ")";
    ee.swap(be);
    mm.swap(bm);
  }
  e.swap(ee);
  mu.swap(mm);
  return what;
}

// Runs the whole conversion: plan the columns, check the energies, take the first usable
// absorption, settle element and edge, then fill the header. Each stage reads what the earlier
// ones stored in v, so they cannot be swapped. Doubts that do not stop the work go to v.warnings,
// choices made to v.notes.
Conversion Convert(const Columns& c, const Given& given, const std::string& name) {
  Conversion v;
  v.plan = MakePlan(c, given, name);
  Plan& p = v.plan;
  if (c.labelled()) v.notes.push_back("labels: " + c.labels_from);
  v.notes.insert(v.notes.end(), p.notes.begin(), p.notes.end());
  // The energies first: what is wrong with them is wrong for every
  // candidate.
  {
    // A copy of the plan in which the energy column stands in for the absorption as well, so the
    // same Extract and FitPoints can judge the energies alone. No left_out is passed, so a value
    // that is not finite throws.
    Plan energy = p;
    energy.mu = {Kind::kColumn, p.energy_col, 0, p.energy_what, false};
    std::vector<double> e, m;
    Extract(c, energy, e, m);
    try {
      FitPoints(e, m);
    } catch (const std::invalid_argument& ex) {
      throw std::invalid_argument(name + ": " + p.energy_what + ": " + ex.what() +
                                  "; nothing but one ascending scan can be written");
    }
    // FitPoints has sorted e, so the first entry is the smallest and one test covers the column.
    if (!(e.front() > 0))
      throw std::invalid_argument(name + ": the energy " + p.energy_what + " starts at " + Num(e.front(), 2) +
                                  " eV: energies must be positive");
  }
  // The first candidate with finite numbers and an edge; what the user
  // named, whatever its shape.
  std::vector<std::string> problems;
  std::string fitted;
  // One past the last candidate means that none has been taken yet.
  std::size_t chosen = p.candidates.size();
  for (std::size_t k = 0; k < p.candidates.size(); ++k) {
    const Plan::Candidate& cand = p.candidates[k];
    // Each trial works on a copy, so p.mu changes only once a candidate is accepted.
    Plan trial = p;
    trial.mu = cand.mu;
    std::vector<double> e, m;
    std::vector<std::size_t> out;
    Extract(c, trial, e, m, &out);
    // Rows without a finite absorption (a ratio of a zero or a negative
    // count): left out of what the user named, and of a candidate that has
    // few of them; a candidate with many is no absorption.
    std::string left;
    if (!out.empty()) {
      const Row& first = c.rows[out.front()];
      left = std::to_string(out.size()) + " row" + (out.size() == 1 ? "" : "s") + " of " +
             std::to_string(c.rows.size()) + " without a finite absorption " + cand.mu.what + " (the first, row " +
             std::to_string(out.front() + 1) + " at line " + std::to_string(c.first_line + out.front()) + ": " +
             Held(first, cand.mu) + ")";
      // For a candidate mkxas chose itself, at most one row in twenty may be missing: of 100 rows,
      // 5 pass (100 > 100 is false) and 6 do not. A named absorption may lose any number as long
      // as two rows remain.
      if (e.size() < 2 || (!cand.mu.named && 20 * out.size() > c.rows.size())) {
        if (cand.mu.named) throw std::invalid_argument(name + ": " + left + "; nothing left to write");
        problems.push_back("the absorption " + cand.mu.what + " is no finite number in " + left.substr(0, left.find(" without")) +
                           " (the first at line " + std::to_string(c.first_line + out.front()) + ": " +
                           Held(first, cand.mu) + ")");
        continue;
      }
    }
    // Overwritten in every trial, so after the loop it describes the points of the accepted
    // candidate.
    fitted = FitPoints(e, m);
    const EdgeCheck edge = CheckEdge(e, m);
    const std::string mu = "the absorption " + cand.mu.what;
    std::string problem;
    if (edge.kind == EdgeCheck::Kind::kFalls)
      problem = mu + " falls across its edge near " + Num(edge.at_ev) + " eV: an inverted ratio, the columns swapped?";
    else if (edge.kind == EdgeCheck::Kind::kNoEdge)
      problem = mu + " has no edge (no rise that stays up over the pre-edge line)";
    if (!problem.empty() && !cand.mu.named) {
      problems.push_back(problem);
      continue;
    }
    // Only a named absorption gets here with a problem. It is written all the same, with a
    // warning, since the user's choice outranks the shape of the data.
    if (!problem.empty()) v.warnings.push_back(problem + " (written as named)");
    if (!left.empty()) (cand.mu.named ? v.warnings : v.notes).push_back(left + " left out");
    p.mu = cand.mu;
    v.energy_ev = std::move(e);
    v.absorption = std::move(m);
    v.edge = edge;
    chosen = k;
    break;
  }
  // Only candidates found by mkxas can all fail this way: a named one has either thrown above or
  // been accepted. Every rejected candidate left one entry in problems, so the message can give
  // each reason.
  if (chosen == p.candidates.size()) {
    std::string why;
    for (const std::string& s : problems) why += (why.empty() ? "" : "; ") + s;
    const bool ratio = p.candidates.size() == 1 && p.candidates.front().mu.kind == Kind::kLogRatio &&
                       why.find("falls") != std::string::npos;
    throw std::invalid_argument(name + ": " + why + (ratio ? "  --ratio I0 I forms ln(I0/I)" : std::string(": ") +
                                                                 (problems.size() > 1 ? "" : "not the absorption?  ") +
                                                                 kNameAbsorption));
  }
  {
    const Plan::Candidate& cand = p.candidates[chosen];
    std::string note = "absorption: " + cand.mu.what + ", " + cand.why;
    // The first rejection explains the fallback. The number 15 is the length of "the absorption "
    // with its blank, cut so that the note does not repeat the words; it must follow the wording
    // of the problems above.
    if (chosen > 0) note += ", since " + problems.front().substr(problems.front().find("the absorption") == 0 ? 15 : 0);
    v.notes.push_back(note);
    // rfind with position 0 tests the start of the reason written by MakePlan. When transmission
    // was taken, the first fluorescence candidate after it is mentioned with the option that
    // selects it, without having been tried for an edge.
    if (cand.why.rfind("transmission", 0) == 0)
      for (std::size_t k = chosen + 1; k < p.candidates.size(); ++k) {
        const Absorption& f = p.candidates[k].mu;
        if (p.candidates[k].why.rfind("fluorescence", 0) != 0) continue;
        const std::string opt = f.kind == Kind::kColumn ? "--mu " + std::to_string(f.a)
                                                        : "--fluor " + std::to_string(f.a) + " " + std::to_string(f.b);
        v.notes.push_back("  the file holds fluorescence too, " + f.what + ": " + opt + " takes it");
        break;
      }
  }
  if (!fitted.empty()) v.notes.push_back("points: " + fitted);
  const double lo = v.energy_ev.front(), hi = v.energy_ev.back();
  const std::string mu = "the absorption " + p.mu.what;
  const bool rises = v.edge.kind == EdgeCheck::Kind::kRises;
  const std::string steepest = "the steepest rise near " + Num(v.edge.at_ev) + " eV";

  // Needs v.energy_ev and v.edge, so it can run only after a candidate was accepted.
  const Absorber absorber = ChooseAbsorber(c, given, name, v, mu);
  const std::string &sym = absorber.sym, &edge = absorber.edge, &sym_from = absorber.sym_from,
                    &edge_from = absorber.edge_from;
  p.opt.absorber = sym;
  // The option holds the edge in two characters, so "K" is stored as "K " while "L3" stays as it
  // is. The messages below use the unpadded name.
  p.opt.edge = edge.size() == 1 ? edge + " " : edge;
  const double tab = EdgeEnergy(sym, edge);
  {
    std::string note = "absorber: " + sym + " " + edge + " edge";
    if (tab > 0) note += " (" + Num(tab) + " eV)";
    note += ", the element " + sym_from;
    if (!edge_from.empty()) note += ", the edge " + edge_from;
    if (rises && sym_from.rfind("from the steepest", 0) != 0) note += "; " + steepest;
    v.notes.push_back(note);
  }
  // At most one of these three warnings is given, the most basic first: no tabulated edge, an edge
  // outside the scan, a rise too far from it. None stops the conversion, since the user may have
  // named the element on purpose.
  if (tab <= 0) {
    v.warnings.push_back("the table has no " + edge + " edge of " + sym);
  } else if (tab < lo || tab > hi) {
    v.warnings.push_back("the " + sym + " " + edge + " edge (" + Num(tab) + " eV) lies outside the scan (" + Num(lo) +
                         "-" + Num(hi) + " eV)");
  } else if (rises && std::fabs(tab - v.edge.at_ev) > 2 * kEdgeWithinEv) {
    v.warnings.push_back(steepest + " lies " + Num(std::fabs(tab - v.edge.at_ev)) + " eV from the " + sym + " " + edge +
                         " edge (" + Num(tab) + " eV)");
  }

  // The header fields (the element and edge as chosen above).
  {
    // The element and edge are saved and put back around OptionsFromMeta, so that nothing it takes
    // from the header can replace what was chosen and reported above.
    const Options with_element = p.opt;
    p.opt = OptionsFromMeta(c, p.opt);
    p.opt.absorber = with_element.absorber;
    p.opt.edge = with_element.edge;
  }
  p.opt.bragg_axis = given.bragg_axis;
  // Applied after the header fields so that a value given by the user wins over the file's.
  if (given.d_spacing_a) p.opt.d_spacing_a = *given.d_spacing_a;
  if (given.sample) p.opt.sample = *given.sample;
  std::string fields;
  if (!p.opt.sample.empty()) fields += "sample " + Quoted(p.opt.sample);
  if (p.opt.instrument != "BL") fields += (fields.empty() ? "" : ", ") + std::string("instrument ") + Quoted(p.opt.instrument);
  if (!p.opt.date.empty()) fields += (fields.empty() ? "" : ", ") + std::string("date ") + p.opt.date + (p.opt.time.empty() ? "" : " " + p.opt.time);
  if (!fields.empty()) v.notes.push_back("header: " + fields);
  return v;
}

}  // namespace mkxas
