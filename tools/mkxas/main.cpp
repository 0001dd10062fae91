// mkxas: writes a measured spectrum file (.XAS) from a text file of columns.
//
//   mkxas IN OUT [--energy N] [--mu N | --ratio I0 I | --fluor IF I0] [--bragg] [--d A]
//                [--absorber SYM] [--edge K|L1|L2|L3] [--sample TEXT]
//
// IN is a beamline's or an XAFS program's text file of columns (XDI, .xmu,
// SPEC, plain columns ...), also gzip-compressed.  Columns are counted from
// 1.  What the options leave open comes from the file: the column labels
// give the energy and the absorption (a column, ln(i0/it), if/i0), the header
// the element and edge, else the element is the one whose K or L3 edge lies
// nearest the steepest rise.  Every choice is said on standard output;
// doubts about what the user named are warnings on standard error.  A
// refusal says which option answers it, and nothing is written.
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
               "usage: mkxas IN OUT [--energy N] [--mu N | --ratio I0 I | --fluor IF I0] [--bragg] [--d A]\n"
               "             [--absorber SYM] [--edge K|L1|L2|L3] [--sample TEXT]\n"
               "  IN: XDI, .xmu, SPEC or plain columns, also gzip-compressed (.gz)\n"
               "  --ratio I0 I: the absorption ln(I0/I); --fluor IF I0: IF/I0\n");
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
      } else if (o == "--ratio" || o == "--fluor") {
        const std::size_t first = ColumnArg(o, next());
        const std::pair<std::size_t, std::size_t> cols{first, ColumnArg(o, next())};
        (o == "--ratio" ? given.ratio : given.fluor) = cols;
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
    if ((given.mu_col ? 1 : 0) + (given.ratio ? 1 : 0) + (given.fluor ? 1 : 0) > 1)
      throw std::invalid_argument("--mu, --ratio and --fluor exclude each other");
    const mkxas::Columns cols = mkxas::ReadColumns(in);
    mkxas::Conversion conv = mkxas::Convert(cols, given, in);
    const std::size_t slash = in.find_last_of('/');
    const std::string base = slash == std::string::npos ? in : in.substr(slash + 1);
    conv.plan.opt.data_file = base.substr(0, 12);
    const int blocks = mkxas::XasImage(conv.plan.opt, conv.energy_ev, conv.absorption)[216];  // Nb, 1..10
    for (const std::string& w : conv.warnings) std::fprintf(stderr, "mkxas: %s: warning: %s\n", in.c_str(), w.c_str());
    mkxas::WriteXas(out, conv.plan.opt, conv.energy_ev, conv.absorption);
    std::printf("%s: %zu points written to %s (%.1f-%.1f eV, %d scan block%s)\n", in.c_str(),
                conv.energy_ev.size(), out.c_str(), conv.energy_ev.front(), conv.energy_ev.back(), blocks,
                blocks == 1 ? "" : "s");
    for (const std::string& n : conv.notes) std::printf("  %s\n", n.c_str());
    return 0;
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "mkxas: %s; nothing written\n", ex.what());
    return 1;
  }
}
