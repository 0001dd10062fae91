// mkxas: a measured spectrum file (.XAS, the layout QEVOMIR reads) written
// from columns of text, with a photon-energy or a Bragg-angle axis.  Used by
// the tests to turn the reference spectra into .XAS files, and on the command
// line to bring a beamline file into the suite.
//
// What it reads: XDI files (column labels "# Column.N: name", Element.symbol,
// Element.edge, Mono.d_spacing, Sample.name, Beamline.name,
// Scan.start_time), the "#%" headers of .xmu files (atom, edge, name), and
// plain columns; any of them gzip-compressed (.gz).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "spectrum/qevomio.h"

namespace mkxas {

// A text of numeric columns: lines starting with "#" are comments (XDI
// "# Key: value" and "#%key: value" lines are kept as metadata), every
// other non-empty line is a row of numbers separated by blanks, tabs or
// commas.
struct Columns {
  std::vector<std::vector<double>> rows;
  std::map<std::string, std::string> meta;  // keys as written ("Element.symbol", "atom")
  std::string column(std::size_t i) const;  // "Column.N" text when given ("energy eV")
  // The label of column i: the first word of its "Column.N" text, in lower
  // case ("energy"); "" without one.
  std::string label(std::size_t i) const;
  bool labelled() const;  // any "Column.N" given
};
Columns ParseColumns(std::string_view text);
// Reads a file, plain or gzip-compressed; throws std::runtime_error naming
// the file when it cannot.
Columns ReadColumns(const std::string& path);

struct Options {
  std::string sample = "";
  std::string data_file = "";        // 12 characters at most as stored
  std::string date = "", time = "";  // 8 characters each: "yy-mm-dd", "hh:mm:ss"
  std::string instrument = "BL";     // "BL..." beamline, "ORPA" laboratory
  std::string crystal = "Si(111)";
  float d_spacing_a = 3.13553f;      // Si(111)
  std::string absorber = "";         // element symbol: required
  std::string edge = "";             // "K ", "L1", "L2" or "L3": required
  bool bragg_axis = false;           // write Bragg angles (degrees) instead of energies
  float count_time_s = 1.0f;
};

// The scan blocks of an axis (ascending): one per run of equal step, a run
// ending where the next one starts and the last at the last point.  Steps
// equal to the axis's single-precision resolution count as equal; when there
// are more runs than the ten the header holds, the neighbours with the most
// nearly equal mean steps are joined until ten are left, a joined block
// carrying its mean step to four significant digits.
std::vector<spectrum::SCANBLK> ScanBlocks(const std::vector<float>& x, float count_time_s);

// The file image: SPECHDR, scan blocks, points.  energy_ev must be strictly
// ascending and positive, the absorber an element and the edge K, L1, L2 or
// L3; throws std::invalid_argument otherwise or for more than 2001 points.
std::vector<std::uint8_t> XasImage(const Options& opt, const std::vector<double>& energy_ev,
                                   const std::vector<double>& absorption);
// Writes the image; throws std::runtime_error when the file cannot be written.
void WriteXas(const std::string& path, const Options& opt, const std::vector<double>& energy_ev,
              const std::vector<double>& absorption);

// Options from the metadata of a columns file (element, edge, d spacing,
// sample, beamline, date and time of Scan.start_time), the rest as given.
Options OptionsFromMeta(const Columns& c, Options base);

// ---------------------------------------------------------------------------
// The command line's road: what to take from which column.

// What the user named on the command line (columns counted from 1).
struct Given {
  std::optional<std::size_t> energy_col, mu_col;
  std::optional<std::pair<std::size_t, std::size_t>> ratio;  // ln(I0 / I)
  std::optional<std::string> absorber, edge, sample;
  std::optional<float> d_spacing_a;
  bool bragg_axis = false;
};

// How the absorption is formed from a row.
struct Absorption {
  enum class Kind { kColumn, kLogRatio, kRatio } kind = Kind::kColumn;
  std::size_t a = 0, b = 0;  // kColumn: a; kLogRatio: ln(a / b); kRatio: a / b (columns from 1)
  std::string what;          // for the user: "mutrans (column 4)", "ln(i0/itrans) (columns 2, 3)"
};

struct Plan {
  Options opt;
  std::size_t energy_col = 1;
  Absorption mu;
};

// The plan for the columns of file `name`: an option always wins; else the
// column labels (energy; mutrans, mufluor, i0 with itrans, i0 with
// ifluor, murefer, in this order); else, for two columns, the second.  The
// absorber and edge come from the options or the file's metadata.  Throws
// std::invalid_argument with a message for the user (naming the file and
// the options that would help) when the absorption or the absorber cannot
// be told, or an edge is not one the suite analyses.
Plan MakePlan(const Columns& c, const Given& given, const std::string& name);

// Energies and absorption of every row by the plan; throws
// std::invalid_argument for a row without the columns or an absorption that
// is not a finite number (the logarithm of a ratio not positive).
void Extract(const Columns& c, const Plan& plan, std::vector<double>& energy_ev,
             std::vector<double>& absorption);

// The edge of a spectrum: the steepest rise of the absorption within 10 eV
// and whether the level stays up across it (the mean 15-60 eV above against
// the mean 15-60 eV below, at least 30 % of the spectrum's range); failing
// that, a fall of that kind (an inverted ratio: swapped columns), else no
// edge at all.
struct EdgeCheck {
  enum class Kind { kRises, kFalls, kNoEdge } kind = Kind::kNoEdge;
  double at_ev = 0;  // middle of the steepest rise (kRises) or fall (kFalls)
};
EdgeCheck CheckEdge(const std::vector<double>& energy_ev, const std::vector<double>& absorption);

}  // namespace mkxas
