// mkxas: a measured spectrum file (.XAS, the layout QEVOMIR reads) written
// from columns of text, with a photon-energy or a Bragg-angle axis.  Used by
// the tests to turn the reference spectra into .XAS files, and on the command
// line to prepare a spectrum for a demonstration.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mkxas {

// A text of numeric columns: lines starting with "#" are comments (XDI
// "# Key: value" and "#%key: value" lines are kept as metadata), every
// other non-empty line is a row of numbers separated by blanks, tabs or
// commas.
struct Columns {
  std::vector<std::vector<double>> rows;
  std::map<std::string, std::string> meta;  // keys as written ("Element.symbol", "atom")
  std::string column(std::size_t i) const;  // "Column.N" name when given
};
Columns ParseColumns(std::string_view text);
// Reads a file; throws std::runtime_error naming the file when it cannot.
Columns ReadColumns(const std::string& path);

struct Options {
  std::string sample = "";
  std::string data_file = "";        // 12 characters at most as stored
  std::string date = "", time = "";
  std::string instrument = "BL";     // "BL..." beamline, "ORPA" laboratory
  std::string crystal = "Si(111)";
  float d_spacing_a = 3.13553f;      // Si(111)
  std::string absorber = "Cu";
  std::string edge = "K ";
  bool bragg_axis = false;           // write Bragg angles (degrees) instead of energies
  float count_time_s = 1.0f;
};

// The file image: SPECHDR, scan blocks (runs of equal step, at most 10, else
// one block), points.  energy_ev must be strictly ascending and positive;
// throws std::invalid_argument otherwise or for more than 2001 points.
std::vector<std::uint8_t> XasImage(const Options& opt, const std::vector<double>& energy_ev,
                                   const std::vector<double>& absorption);
// Writes the image; throws std::runtime_error when the file cannot be written.
void WriteXas(const std::string& path, const Options& opt, const std::vector<double>& energy_ev,
              const std::vector<double>& absorption);

// Options from the metadata of a columns file (element, edge, d spacing,
// sample, beamline, date), the rest as given.
Options OptionsFromMeta(const Columns& c, Options base);

}  // namespace mkxas
