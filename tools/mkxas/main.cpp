// mkxas: writes a measured spectrum file (.XAS) from a text file of columns.
//
//   mkxas IN OUT [--energy N] [--mu N | --ratio I0 I] [--bragg] [--d A]
//                [--absorber SYM] [--edge K|L1|L2|L3] [--sample TEXT]
//
// Columns are counted from 1.  --mu takes the absorption from a column
// (default 2), --ratio forms ln(I0 / I) from two.  XDI and .xmu headers give
// the element, edge, d spacing and sample unless the options name them.
#include <algorithm>
#include <cmath>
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
               "             [--absorber SYM] [--edge K|L1|L2|L3] [--sample TEXT]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  try {
    const std::string in = argv[1], out = argv[2];
    std::size_t ecol = 1, mcol = 2, i0col = 0, icol = 0;
    mkxas::Options given;
    bool set_abs = false, set_edge = false, set_d = false, set_sample = false;
    for (int a = 3; a < argc; ++a) {
      const std::string o = argv[a];
      auto next = [&]() -> std::string {
        if (a + 1 >= argc) throw std::invalid_argument("missing value after " + o);
        return argv[++a];
      };
      if (o == "--energy") {
        ecol = std::stoul(next());
      } else if (o == "--mu") {
        mcol = std::stoul(next());
      } else if (o == "--ratio") {
        i0col = std::stoul(next());
        icol = std::stoul(next());
      } else if (o == "--bragg") {
        given.bragg_axis = true;
      } else if (o == "--d") {
        given.d_spacing_a = std::stof(next());
        set_d = true;
      } else if (o == "--absorber") {
        given.absorber = next();
        set_abs = true;
      } else if (o == "--edge") {
        given.edge = next();
        if (given.edge.size() == 1) given.edge += ' ';
        set_edge = true;
      } else if (o == "--sample") {
        given.sample = next();
        set_sample = true;
      } else {
        return Usage();
      }
    }
    const mkxas::Columns cols = mkxas::ReadColumns(in);
    mkxas::Options opt = mkxas::OptionsFromMeta(cols, mkxas::Options{});
    opt.bragg_axis = given.bragg_axis;
    if (set_d) opt.d_spacing_a = given.d_spacing_a;
    if (set_abs) opt.absorber = given.absorber;
    if (set_edge) opt.edge = given.edge;
    if (set_sample) opt.sample = given.sample;
    const std::size_t slash = in.find_last_of('/');
    std::string base = slash == std::string::npos ? in : in.substr(slash + 1);
    opt.data_file = base.substr(0, 12);
    std::vector<double> e, mu;
    for (const auto& row : cols.rows) {
      const std::size_t need = std::max({ecol, mcol, i0col, icol});
      if (row.size() < need || ecol == 0) throw std::invalid_argument("a row has too few columns");
      e.push_back(row[ecol - 1]);
      mu.push_back(i0col ? std::log(row[i0col - 1] / row[icol - 1]) : row[mcol - 1]);
    }
    mkxas::WriteXas(out, opt, e, mu);
    std::printf("%s: %zu points written to %s\n", in.c_str(), e.size(), out.c_str());
    return 0;
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "mkxas: %s\n", ex.what());
    return 1;
  }
}
