// QEVOMIO's dialogues and writers: the choice and reading of the input
// spectrum, the one output base name of a pass, the opening of the .XAN and
// .CHI outputs with their free-space check, their writers, the header copy
// into the chi header and the normal end of QEVOMIR.
//
//   PICKINPUT(input, output);                       // channel 1 open, or the program ends
//   if (READSPEC(hdr, blocks, angle, lambda, E, mu) == -1) ...   // read, shown, closed
//   OUTBASENAME(base, output);                      // the base name of the pass
//   if (OPENXAN(output, hdr, blocks, base)) PUTXAN(hdr, blocks, angle, E, mu);
//   HDRCOPY(hdr, chi);
//   if (OPENCHI(output, chi, base, lib::kChiAxisEnergy)) PUTCHI(chi, E, chi_values);
//
// Channels: 1 the input spectrum (open only from PICKINPUT to the end of
// READSPEC), 2 the output being written (from a successful open to the end
// of its writer).  "*END" at the input prompt or at a base-name prompt of an
// output ends the program through PROGEXIT.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "library/chihdr.h"
#include "runtime/array.h"
#include "spectrum/qevomio.h"

namespace spectrum {

// Loads the function keys ("*END", "*.*", "*.XAN", "*.XAS", ".XAN" and, on
// key 9, the output name without extension) and opens the chosen spectrum as
// channel 1; "*END" ends the program.
void PICKINPUT(std::string& input_name, const std::string& output_name);

// Reads the spectrum of channel 1, shows its header box and closes the
// channel: -1 read, 0 not a spectrum file (BEEP and the message shown).
std::int16_t READSPEC(SPECHDR& hdr, rt::Array<SCANBLK>& blocks, rt::Array<float>& angle,
                      rt::Array<float>& wavelength, rt::Array<float>& energy,
                      rt::Array<float>& absorption);

// Asks the output base name (no extension) with its ready answers.  An
// answer holding "*END" or "*SKIP" comes back at once for the caller to act
// on; an answer with "*" or "?" lists the directory and asks again; an
// existing base + ".CHI" is only warned about.
void OUTBASENAME(std::string& base_name, const std::string& output_name);

// The free space of the drive of name must exceed need bytes: -1.  Else
// channel 2 is closed (nothing of the new file stays), the shortage shown: 0.
std::int16_t DISKCHK(std::int32_t need, const std::string& name);

// The open sequence of the .XAN and .CHI outputs: -1 open as channel 2,
// 0 left out (ignored in the recovery menu, or "*SKIP"); output_name is the
// name opened or "".  The header gets its title and separators and is shown.
std::int16_t OPENXAN(std::string& output_name, SPECHDR& hdr, const rt::Array<SCANBLK>& blocks,
                     std::string& base_name);
std::int16_t OPENCHI(std::string& output_name, lib::CHIHDR& chi, std::string& base_name,
                     std::string_view axis);

// The writers: the file image on channel 2, put in place of the output
// name when whole (lib::PUTOUT): -1 written; when the write failed, the old
// file is kept and the user's choice comes back, 1 another name, 0 left out.
std::int16_t PUTXAN(const SPECHDR& hdr, const rt::Array<SCANBLK>& blocks, const rt::Array<float>& angle,
                    const rt::Array<float>& energy, const rt::Array<float>& absorption,
                    const std::string& output_name);
std::int16_t PUTCHI(const lib::CHIHDR& chi, const rt::Array<float>& x, const rt::Array<float>& chi_values,
                    const std::string& output_name);

// The identification fields of the spectrum header into the chi header.
void HDRCOPY(const SPECHDR& hdr, lib::CHIHDR& chi);

// The normal end of QEVOMIR: every file closed, the saved-copies file and
// the printer placeholder deleted, exit code 0.
[[noreturn]] void PROGEXIT();

namespace detail {

// The one open sequence of every output of a pass (.XAN, .CHI, .FT): base +
// extension opened new as channel 2 through the guarded open for need bytes,
// a new base name asked while the name cannot be used or the space is
// short.  -1 open, 0 left out.
std::int16_t OpenOutput(std::string& output_name, std::string& base_name, std::string_view extension,
                        std::int32_t need);

// Whether the points 1..n of every array are finite numbers; otherwise the
// output opened on channel 2 is given up (nothing written, an old file
// kept) with "計算結果に有限でない値があるため、ファイル @ は出力しません。".
bool FiniteOutput(const std::string& name, std::initializer_list<const rt::Array<float>*> arrays, int n);

// The saved-copies file of the analysis report, in the temporary directory.
inline constexpr char kReportFile[] = "QEVTEMP.$$$";
inline constexpr std::int16_t kReportChannel = 5;

}  // namespace detail

}  // namespace spectrum
