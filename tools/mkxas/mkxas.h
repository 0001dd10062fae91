// mkxas: a measured spectrum file (.XAS, the layout QEVOMIR reads) written
// from columns of text, with a photon-energy or a Bragg-angle axis.  Used by
// the tests to turn the reference spectra into .XAS files, and on the command
// line to bring a beamline file into the suite.
//
// What it reads: the text files that beamlines and XAFS programs write (XDI,
// .xmu, SPEC, the EPICS and LabVIEW scan files, plain columns), any of them
// gzip-compressed (.gz).  The numbers are the longest block of rows of equal
// length; the column labels come from wherever the common formats put them
// (mkxas_text.cpp), their spellings are told apart in mkxas_labels.cpp, the
// edge and the element in mkxas_edges.cpp, the choices in mkxas_plan.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "spectrum/qevomio.h"
#include "tools/mkxas/mkxas_edges.h"

namespace mkxas {

// ---------------------------------------------------------------------------
// The text

// A text of numeric columns.  The data are the longest run of rows of
// numbers (separated by blanks, tabs or commas) with the same count; blank
// and comment lines inside the run are passed over, any other line, or a
// SPEC "#S" line, ends it.  The lines before the data are the header: its
// "key: value" and "key = value" lines are the metadata, and the column
// labels are taken from the first of these that names as many columns as
// the rows have:
//   - XDI "# Column.N: label" lines (the first word of each);
//   - "#%cols: NPTS LABEL..." (.xmu);
//   - the last SPEC "#L" line;
//   - the last header line (comment marks # ; ! * % taken off, doubled or
//     not; words split by tabs, blanks or runs of two or more blanks, a
//     "(unit)" joined to the word before it, quotes kept together) when at
//     least one of its words is a spelling mkxas knows;
//   - the line after "Column Headings:" (also in fixed-width cells);
//   - a line of quoted labels;
//   - one label per line after a line such as "Data:".
// Labels that are keys of "P1 = {Energy}" lines stand for the text in braces.
struct Columns {
  std::vector<std::vector<double>> rows;
  std::map<std::string, std::string> meta;  // keys as written ("Element.symbol", "atom", "E0")
  std::vector<std::string> labels;          // one per column, "" for one without; empty: no labels
  std::string labels_from;                  // where the labels stand ("the XDI Column.N lines")
  std::vector<std::string> header;          // the header lines, comment marks taken off
  std::size_t first_line = 0, last_line = 0;  // lines (from 1) of the first and the last row
  std::size_t rows_aside = 0;               // rows of numbers outside the data block

  std::size_t columns() const { return rows.empty() ? 0 : rows.front().size(); }
  std::string label(std::size_t i) const;  // column i (from 1), "" without one
  bool labelled() const { return !labels.empty(); }
  // The value of a metadata key, compared without case, blanks and
  // underscores ("Scan.start_time" finds "scan.starttime"); "" when none.
  std::string Meta(std::string_view key) const;
};
Columns ParseColumns(std::string_view text);
// Text in lower case (ASCII).
std::string Lower(std::string_view s);
// A metadata key as keys are compared: in lower case, without blanks, "_"
// and "-" ("Scan.start_time" and "scan.starttime" give one key).
std::string MetaKey(std::string_view key);
// Reads a file, plain or gzip-compressed; throws std::runtime_error naming
// the file when it cannot.
Columns ReadColumns(const std::string& path);

// ---------------------------------------------------------------------------
// Column labels

// What a column label names.  Spellings are compared without case, with a
// suffix such as "_32", "-2" or "_EH1" (a word with a digit), a unit ("eV",
// "(keV)") after them and a number before them ("1_Energy"):
//   energy: e, energy, mono energy (achieved, readback: rank 0; plain: 1;
//           requested, setpoint: 2; another name ending in energy, such as
//           ZapEnergy: 3, taken only when its values ascend);
//   absorption: mu, xmu, mutrans, mu(trans), ln(i0/it) (transmission),
//           mufluor, if/i0 (fluorescence), murefer, ln(it/iref) (reference);
//   intensities: i0, io; it, i1, itrans; if, iff, ifluor; iref, ir, i2, irefer;
//   time (time, sec, count time ...) and index (index, point, event id ...).
enum class Quantity {
  kOther,
  kEnergy,
  kMu,       // absorption of no stated kind
  kMuTrans,  // transmission
  kMuFluor,  // fluorescence
  kMuRefer,  // the reference channel
  kI0,
  kITrans,
  kIFluor,
  kIRefer,
  kTime,
  kIndex,
};
struct Spelling {
  Quantity what = Quantity::kOther;
  int rank = 1;       // energy: 0 achieved, 1 plain, 2 requested
  bool kev = false;   // energy: the label says keV
  bool ev = false;    // energy: the label says eV
};
Spelling Recognise(std::string_view label);

// ---------------------------------------------------------------------------
// The file image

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

// What a file's header says of the element and edge: the keys
// Element.symbol and #%atom (a symbol, or a compound whose elements all come
// here), then any "...element", "...atom" or "...absorber" key ("Element:
// As", "ScanParameters.element"; not that of a detector, monochromator,
// crystal, analyser, filter, window or reference foil), else a header line
// such as "Fe edge of
// ..." or "As K-edge ..."; the edge from Element.edge, #%edge, any
// "...edge" key or that line.
struct FileElement {
  std::vector<std::string> elements;  // one, or a compound's ("Fe2O3": Fe, O)
  std::string element_from;           // where: "Element.symbol: Se", "the line \"...\""
  std::string edge, edge_from;        // "K", "Element.edge: K"
};
FileElement ElementOfFile(const Columns& c);
// The elements of the sample's name, where its words are formulas
// ("Na2SeO4 powder": Na, Se, O).
std::vector<std::string> SampleElements(const Columns& c);
// "K", "L1", "L2", "L3" from the spellings people use ("k", "K-edge",
// "L-III", "LIII"); anything else in capitals.
std::string EdgeName(const std::string& s);

// The header fields of a columns file, the rest as given: the element and
// edge when the file names one (ElementOfFile), d spacing
// (Mono.d_spacing), sample (Sample.name, #%name, "Sample: ..."), beamline
// ("BL" + Beamline.name, #%beam or "Beamline: ..." up to a comma), date and
// time (Scan.start_time, #%date, SPEC #D, "Start time: ...", "scan began at
// time: ...", in ISO 8601, as C's ctime writes them, or day and month in
// numbers when they cannot be mistaken for each other).
Options OptionsFromMeta(const Columns& c, Options base);

// ---------------------------------------------------------------------------
// The command line's road: what to take from which column.

// What the user named on the command line (columns counted from 1).
struct Given {
  std::optional<std::size_t> energy_col, mu_col;
  std::optional<std::pair<std::size_t, std::size_t>> ratio;  // ln(I0 / I)
  std::optional<std::pair<std::size_t, std::size_t>> fluor;  // IF / I0
  std::optional<std::string> absorber, edge, sample;
  std::optional<float> d_spacing_a;
  bool bragg_axis = false;
};

// How the absorption is formed from a row.
struct Absorption {
  enum class Kind { kColumn, kLogRatio, kRatio } kind = Kind::kColumn;
  std::size_t a = 0, b = 0;  // kColumn: a; kLogRatio: ln(a / b); kRatio: a / b (columns from 1)
  std::string what;          // for the user: "column 4 \"mutrans\"", "ln(i0/itrans) of columns 2 and 3"
  bool named = false;        // by the user
};

struct Plan {
  Options opt;
  std::size_t energy_col = 1;
  bool energy_kev = false;  // the column holds keV
  std::string energy_what;  // "column 1 \"energy\""
  Absorption mu;            // the first candidate, or what the user named
  // The absorptions mkxas may take, in its order, each with its reason
  // ("transmission, from the intensities i0 and it"); only mu when named.
  struct Candidate {
    Absorption mu;
    std::string why;
  };
  std::vector<Candidate> candidates;
  std::vector<std::string> notes;  // what was chosen and why, for the user
};

// The columns for file `name`: an option always wins; else the labels
// (energy of the best rank; absorption, as candidates in this order: a
// transmission or plain absorption column, ln(i0/it), a fluorescence
// column, if/i0, a reference column); else, in a file without labels or of
// two columns, the one column besides the energy that is neither constant,
// nor an index, nor labelled as something else.  In a file without labels the energy is the first column that
// ascends, leading columns of an index or a constant passed over; in one
// with labels, only a column labelled as an energy.  Energies below 100
// (or labelled keV) are keV.  Throws std::invalid_argument with a message for
// the user (naming the file and the options that would help) when the energy
// or the absorption cannot be told.  Convert takes the first candidate that
// has an edge; the element and edge are left to it.
Plan MakePlan(const Columns& c, const Given& given, const std::string& name);

// Energies (eV) and absorption of every row by the plan.  Throws
// std::invalid_argument for a row without the columns or with an energy that
// is not a finite number, and for an absorption that is none (the logarithm
// of a ratio not positive) unless left_out is given: that row is then left
// out and its index (from 0) listed there.
void Extract(const Columns& c, const Plan& plan, std::vector<double>& energy_ev, std::vector<double>& absorption,
             std::vector<std::size_t>* left_out = nullptr);

// The points as a spectrum file holds them: rows out of order of energy
// sorted, rows of equal energy joined (their absorptions averaged), then,
// for more than 2001, runs of n neighbours averaged into one point with the
// least n that fits.  Throws std::invalid_argument when the energy goes back
// by half the scan's range or more (several scans in one file).  Returns
// what was done, for the user ("" for nothing).
std::string FitPoints(std::vector<double>& energy_ev, std::vector<double>& absorption);

// The whole road from the columns to the points and the header: the plan,
// the points, the edge check and the element and edge (an option; else the
// file: Element.symbol, #%atom (a compound gives its element whose edge lies
// inside the scan), "Element: Fe", "Fe K edge ..."; else the K or L3 edge
// nearest the steepest rise, IdentifyEdge).  Of the candidate absorptions
// the first whose numbers are finite and that rises at an edge is taken; none
// such is refused (std::invalid_argument), as are an element that cannot be
// told and an edge the suite does not analyse.  What the user named is never
// refused for its shape: doubts about it become warnings.
struct Conversion {
  Plan plan;
  std::vector<double> energy_ev, absorption;
  EdgeCheck edge;
  std::vector<std::string> notes;     // every choice mkxas made, one line each
  std::vector<std::string> warnings;  // doubts about what the user named
};
Conversion Convert(const Columns& c, const Given& given, const std::string& name);

}  // namespace mkxas
