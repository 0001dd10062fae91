// FEFF path files (FeffNNNN.dat) as theory tables of the fitting programs:
// the choice of a file with its header check and summary box, and the
// loader of its data columns.
//
//   std::string name;
//   if (FEFFSEL(name) == -1) ...            // chosen and accepted
//   rt::Array<float> k, phc, mag, pha;
//   std::int16_t n = 0;
//   FEFFTABLE(name, k, phc, mag, pha, n);   // n rows (at most 100)
//
// What is read of a file (text lines; CR LF, CR or LF ends, an optional
// leading "#" on the header lines, as written by FEFF 6 and FEFF 8):
//   line 1            " Feff " beyond column 40: the title before it and
//                     the version after it
//   title lines       up to the line with "Abs   Z=" in column 1 or 2
//   absorber line     Z, two radii and the edge ("K " for "K shell" and
//                     "K  shell", "L3" for "L3 shell")
//   "Pot" lines       potential number, Z and radii of each potential
//   "Path " line      the path number (further lines before it, such as
//                     FEFF 8's "PATH  Rmax=" line, are passed over)
//   one line          skipped, then nleg, the degeneracy and reff
//   one line          skipped, then the nleg atoms of the path: x, y, z and
//                     the potential number
//   column header     "k   real[2*phc]   mag[feff]  phase[feff]"
//   data rows         k, real[2*phc] (central-atom phase), mag[feff]
//                     (amplitude), phase[feff] (scattering phase) and three
//                     more numbers that are dropped; the rows end at the end
//                     of the file or at the first line that is not a row of
//                     at least four numbers (trailing empty lines)
// Files are opened on channel 4 from the parameter directory (PARDIR) and
// closed again before any procedure here returns.
//
// Module FEFFSET.  State: the name last chosen, kept for the run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/array.h"

namespace curvefit {

// The most header lines kept, data rows read and "Pot" lines kept.
inline constexpr int kFeffTitles = 10;
inline constexpr int kFeffRows = 100;
inline constexpr int kFeffPotentials = 10;

struct FeffPotential {
  std::int16_t number = 0;  // the potential's number (0 for the absorber)
  std::string symbol;       // element symbol (2 characters; "" for an unknown Z)
  float radius1 = 0.0f, radius2 = 0.0f;  // Rmt and Rnm, Angstrom
};

struct FeffAtom {
  float x = 0.0f, y = 0.0f, z = 0.0f;  // Angstrom
  std::int16_t potential = 0;
};

// The header as FEFFHEAD reads it (only shown, never kept).
struct FeffHeader {
  std::array<std::string, kFeffTitles + 1> titles;  // 1..10; "" when not present
  std::string version;
  std::string edge;  // 2 characters
  std::int16_t path = 0, nleg = 0, degeneracy = 0;
  float reff_angstrom = 0.0f;
  std::array<FeffPotential, kFeffPotentials + 1> potentials;  // 0 the absorber
  std::int16_t n_potentials = 0;  // "Pot" lines read
  std::vector<FeffAtom> atoms;    // 0..nleg-1, 0 the absorber
  std::int16_t data_count = 0;    // data rows, at most 100
};

// Asks for a path file (" Feffファイル名  ", f1 "*SKIP", f2-f6 cleared, f7
// "*.*", f8 "FEFF*.DAT", f9 "*.DAT", f10 the name last chosen), opens
// PARDIR() + name on channel 4 with the guarded open (asking again for any
// outcome but an open file) and checks it with FEFFHEAD.  -1 chosen and
// accepted; 0 skipped ("*SKIP" in any letter case: name and the name last
// chosen unchanged) or refused (the name last chosen is the refused one).
std::int16_t FEFFSEL(std::string& name);

// Checks the file open on channel 4, closes the channel and shows its box:
// -1 accepted, 0 refused (a beep, "FeffNNNN.datファイルではありません。" and
// a key wait) when line 1 has no " Feff " beyond column 40, when the lines
// the header needs are missing, or when the column header does not follow
// the atoms.
std::int16_t FEFFHEAD();

// The summary box of a header at the cursor (the arguments of the box in
// one record).
void FEFFINFO(const FeffHeader& h);

// The data columns of PARDIR() + name (opened with the guarded open, again
// and again until it is open): k, real[2*phc], mag[feff] and phase[feff] of
// rows 1..count, the arrays resized to 1..count; count at most 100.  With no
// data row (count 0) the arrays are left as they were.  A k printed as
// -0.000 is read as 0.
void FEFFTABLE(const std::string& name, rt::Array<float>& k, rt::Array<float>& real2phc,
               rt::Array<float>& mag, rt::Array<float>& phase, std::int16_t& count);

namespace detail {
// The header of a file's lines (without line ends); false when the file is
// refused.  FEFFHEAD's check without the channel and the screen.
bool ParseFeffHeader(const std::vector<std::string>& lines, FeffHeader& h);
// The name last chosen cleared (a new run, for tests).
void ResetFeffset();
}  // namespace detail

}  // namespace curvefit
