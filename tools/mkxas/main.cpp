// mkxas: writes a measured spectrum file (.XAS) from a text file of columns.
//
//   mkxas IN OUT [--energy N] [--mu N | --ratio I0 I] [--bragg] [--d A]
//                [--absorber SYM] [--edge K|L1|L2|L3] [--sample TEXT]
//
// IN is an XDI file, an .xmu file or plain columns, also gzip-compressed.
// Columns are counted from 1.  Without --mu or --ratio the absorption comes
// from the XDI column labels (mutrans, mufluor, ln(i0/itrans), ifluor/i0,
// murefer), or is the second of two unlabelled columns.  XDI and .xmu
// headers give the element, edge, d spacing, sample and date unless the
// options name them; without an absorber and edge from either, nothing is
// written.  An absorption that falls across its edge, or has none, is
// refused with the likely cause.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/mkxas/mkxas.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: mkxas IN OUT [--energy N] [--mu N | --ratio I0 I] [--bragg] [--d A]\n"
               "             [--absorber SYM] [--edge K|L1|L2|L3] [--sample TEXT]\n"
               "  IN: XDI, .xmu or plain columns, also gzip-compressed (.gz)\n");
  return 2;
}

// A column number (from 1) of an option.
std::size_t ColumnArg(const std::string& option, const std::string& v) {
  std::size_t used = 0;
  unsigned long n = 0;
  try {
    n = std::stoul(v, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != v.size() || n < 1 || n > 1000)
    throw std::invalid_argument(option + " takes a column number from 1, not \"" + v + "\"");
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  try {
    const std::string in = argv[1], out = argv[2];
    mkxas::Given given;
    for (int a = 3; a < argc; ++a) {
      const std::string o = argv[a];
      auto next = [&]() -> std::string {
        if (a + 1 >= argc) throw std::invalid_argument("missing value after " + o);
        return argv[++a];
      };
      if (o == "--energy") {
        given.energy_col = ColumnArg(o, next());
      } else if (o == "--mu") {
        given.mu_col = ColumnArg(o, next());
      } else if (o == "--ratio") {
        const std::size_t i0 = ColumnArg(o, next());
        given.ratio = {{i0, ColumnArg(o, next())}};
      } else if (o == "--bragg") {
        given.bragg_axis = true;
      } else if (o == "--d") {
        const std::string v = next();
        char* end = nullptr;
        const float d = std::strtof(v.c_str(), &end);
        if (end == v.c_str() || *end != '\0' || !(d > 0))
          throw std::invalid_argument("--d takes a lattice spacing in A, not \"" + v + "\"");
        given.d_spacing_a = d;
      } else if (o == "--absorber") {
        given.absorber = next();
      } else if (o == "--edge") {
        given.edge = next();
      } else if (o == "--sample") {
        given.sample = next();
      } else {
        return Usage();
      }
    }
    if (given.mu_col && given.ratio) throw std::invalid_argument("--mu and --ratio exclude each other");
    const mkxas::Columns cols = mkxas::ReadColumns(in);
    mkxas::Plan plan = mkxas::MakePlan(cols, given, in);
    const std::size_t slash = in.find_last_of('/');
    std::string base = slash == std::string::npos ? in : in.substr(slash + 1);
    plan.opt.data_file = base.substr(0, 12);
    std::vector<double> e, mu;
    mkxas::Extract(cols, plan, e, mu);
    const int blocks = mkxas::XasImage(plan.opt, e, mu)[216];  // refuses what cannot be stored; Nb, 1..10
    const mkxas::EdgeCheck edge = mkxas::CheckEdge(e, mu);
    if (edge.kind == mkxas::EdgeCheck::Kind::kFalls) {
      std::fprintf(stderr,
                   "mkxas: %s: the absorption %s falls across its edge (near %.1f eV): an inverted "
                   "ratio, the columns swapped?  --ratio I0 I forms ln(I0/I); nothing written\n",
                   in.c_str(), plan.mu.what.c_str(), edge.at_ev);
      return 1;
    }
    if (edge.kind == mkxas::EdgeCheck::Kind::kNoEdge) {
      std::fprintf(stderr,
                   "mkxas: %s: the absorption %s has no edge (no rise that stays up 15-60 eV "
                   "beyond it): not the absorption column?  Name it with --mu N or --ratio I0 I; "
                   "nothing written\n",
                   in.c_str(), plan.mu.what.c_str());
      return 1;
    }
    mkxas::WriteXas(out, plan.opt, e, mu);
    std::string edge_name = plan.opt.edge;
    if (edge_name.back() == ' ') edge_name.pop_back();
    std::printf("%s: %zu points written to %s (absorption %s; %s %s edge, steepest near %.1f eV; %d scan blocks)\n",
                in.c_str(), e.size(), out.c_str(), plan.mu.what.c_str(), plan.opt.absorber.c_str(),
                edge_name.c_str(), edge.at_ev, blocks);
    return 0;
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "mkxas: %s\n", ex.what());
    return 1;
  }
}
