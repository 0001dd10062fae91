// QEVOMIR: the main module of the spectrum-analysis program.  Start-up (the
// Angstrom glyphs, the title line, the printer channel, a new empty report
// file, the settings file), then for ever, per spectrum: the input file and
// its reading, the Victoreen constants of a measured spectrum, the
// conditions screen, the background stage and the .XAN output (measured
// spectra), the EXAFS extraction and the .CHI output, the transform stage
// and the .FT output.  The program ends with "*END" at a file prompt
// (PROGEXIT), a confirmed stop (ABORTRUN), or a program file named at the
// input prompt, which is started in its place.
//
//   int main(int argc, char** argv) { return rt::Main("QEVOMIR", argc, argv, spectrum::QEVOMIR); }
#pragma once

namespace spectrum {

inline constexpr char kQevomirVersion[] = "2.8";

// The program; never returns (rt::Main turns its end into the exit code).
void QEVOMIR();

}  // namespace spectrum
