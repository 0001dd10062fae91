// The chi data of the fitting programs: the choice of the input chi file,
// its reader, the k grid and the k^3-weighted data a job works on, the
// writer of a calculated or residual chi file, and the normal program end
// (also used by the Fourier-transform program).
//
//   std::string name, previous;
//   do CHIOPEN(name, previous); while (READCHI(hdr, x, chi) == 0);   // channel 1
//   PREPDATA(hdr, x, k, chi, n);          // k(1..count), chi := k^3 chi, n <= count
//   ...
//   WRITECHI(hdr, x, k, chi, calc, i1, i2, name, 0);   // "Simulation"
//
// Arrays are the main module's, indexed from 1 (2001 points: a chi file holds
// at most 2001).  Module KORUSUB; it keeps no state.
#pragma once

#include <cstdint>
#include <string>

#include "library/chihdr.h"
#include "runtime/array.h"

namespace curvefit {

// The most points a chi file of the suite holds.
inline constexpr std::int16_t kMaxChiPoints = 2001;

// Photoelectron wave number from the energy above the edge:
// k = sqrt(kEnergyToK2 x), k in 1/Angstrom, x = E - E0 in eV.
inline constexpr float kEnergyToK2 = 0.2624682f;
// The fit uses the points up to this k (1/Angstrom).
inline constexpr float kKMaxPerAngstrom = 20.0f;

// The chi input-file choice: f1 "*END", f2-f6 cleared, f7 "*.*", f8 "*.CHI",
// f9 previous without its extension, then the input-file dialogue (OPNREAD
// "CHI"), which opens the chosen file as raw bytes on channel 1 and hands
// back its name.  "*END" ends the program (PROGEND).
void CHIOPEN(std::string& name, const std::string& previous);

// Reads the chi file open on channel 1 and closes the channel: -1 read, 0
// refused.  Accepted are files whose bytes 107-109 are CR LF 1Ah and whose
// title holds "EXAFS Chi(" followed by "PhotoElectron Energy/eV)" (pairs x,
// chi into x and chi) or by "PhotoElectron WaveNo.)" (chi alone into chi);
// the header box is shown before the points are read.  A file of another
// kind, one whose point count is not 1..2001 (nor within the arrays), or
// one shorter than its header says, is refused with a beep and "データ
// ファイルの種類が違います。" before anything is read from it beyond its
// header.  hdr holds the header read, also when the file is refused.
std::int16_t READCHI(lib::CHIHDR& hdr, rt::Array<float>& x, rt::Array<float>& chi);

// A wave-number file whose grid does not ascend (a k step that is not a
// positive whole number of 1e-5 units) cannot be fitted or transformed; an
// energy-kind file's grid is checked on its points (CHIUSABLE).
bool UsableGrid(const lib::CHIHDR& hdr);

// A chi file just read that a job can work on: its grid ascends, every
// number of the header and of its points is one a measurement can give,
// and an energy-kind file's energies E - E0 ascend (repeats allowed, not
// all one energy: "エネルギーが昇順に並んでいません。") to at least one point
// above the edge ("測定ではありえない値の点があります。" when none is).
// Otherwise false, with a beep, "データファイルの内容が異常です。" and the
// reason (the fitting and the transform programs then ask for another file).
bool CHIUSABLE(const lib::CHIHDR& hdr, const rt::Array<float>& x, const rt::Array<float>& chi);

// The k grid and the weighted data of a job: k(i) = sqrt(kEnergyToK2 x(i))
// for the energy kind (0 for a point below the edge, x <= 0), or the grid
// of the header in whole units of 1e-5 for the wave-number kind (k start and
// step each rounded, ties to even; k(i) = (s + (i - 1) d) / 100000); n :=
// the last point with k <= 20 (1 when k(1) is above it already), and
// chi(i) := k(i)^3 chi(i) for i = 1..n.
void PREPDATA(const lib::CHIHDR& hdr, const rt::Array<float>& x, rt::Array<float>& k,
              rt::Array<float>& chi, std::int16_t& n);

// Writes points i1..i2 as a new chi file of the kind read: the calculated
// chi (mode 0, instrument "Simulation") or the residual obs - calc (any
// other mode, "KO Residual"), each divided by k^3 again (0 where k^3 is 0:
// the weighted values are 0 there).  The header written is a copy of hdr
// with that instrument, the point count i2 - i1 + 1 and, for the
// wave-number kind, the k start k(i1) and twelve zero bytes as FT source.
// Hides the graphics layer, sets the text window to rows 9-24 (left so for
// the caller) and runs CHICREATE with name on f9; "*SKIP" writes nothing.
// Points that are not finite numbers (a simulation beyond single precision)
// write nothing either: a beep, "計算結果に有限でない値があるため、ファイル
// @ は出力しません。" and a key wait; an old file of the name stays.
void WRITECHI(const lib::CHIHDR& hdr, const rt::Array<float>& x, const rt::Array<float>& k,
              const rt::Array<float>& obs, const rt::Array<float>& calc, std::int16_t i1, std::int16_t i2,
              const std::string& name, std::int16_t mode);

// The output dialogue of a chi file: axis not empty sets the title to
// "EXAFS Chi(" + axis; shows the header box; f1 "*END", f2 "*SKIP", f3-f6
// cleared, f7 "*.*", f8 "*.CHI", f9 keyname without its extension; then
// OPNWRIT (channel 2) asking for the file's size in free space.  -1 opened,
// 0 skipped; "*END" ends the program (PROGEND).  The separators are set in
// hdr in either case.
std::int16_t CHICREATE(std::string& name, lib::CHIHDR& hdr, const std::string& keyname,
                       const std::string& axis);

// The normal end: all files closed, the printer channel closed and its
// placeholder deleted (PRNCLOSE), exit code 0.
[[noreturn]] void PROGEND();

}  // namespace curvefit
