// QEVOMIO: the spectrum files of QEVOMIR, measured (.XAS) and normalised
// (.XAN), and the chi file it writes.
//
// A spectrum file: the 224-byte header SPECHDR, Nb scan blocks SCANBLK of 14
// bytes, then Np points (x, y) of two singles; x is the Bragg angle in degrees
// or the photon energy in eV, as the title's axis says.  Everything is
// little-endian; texts are fixed-width Shift-JIS.
//
// The kernels here turn file images into the program's records and arrays and
// back; the dialogues, channels and the header box call them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/chihdr.h"
#include "runtime/array.h"

namespace spectrum {

inline constexpr char kTitleMeasured[] = "X-ray Abs. Spectr.(";
inline constexpr char kTitleNormalised[] = "Normalized XAS(";
inline constexpr char kAxisAngle[] = "Bragg Angle/degree)";
inline constexpr char kAxisEnergy[] = "Photon Energy/eV)";

// The program's arrays hold this many points and scan blocks.
inline constexpr int kMaxPoints = 2001;
inline constexpr int kMaxBlocks = 10;
// The fewest points the analysis stages can work with (edge estimate, two
// regions of five points or more on either side of the edge).
inline constexpr int kMinPoints = 20;
// What no X-ray absorption measurement gives: photon energies (and E0) above
// 1 MeV, absorption (or a normalised value) beyond 1e6 either way.  A file
// with such a number, or with one that is no finite number, is refused
// before anything is computed, drawn or written from it.
inline constexpr float kMaxEnergyEv = 1.0e6f;
inline constexpr float kMaxAbsorption = 1.0e6f;

struct SPECHDR {
  static constexpr std::size_t kSize = 224;

  std::string title = std::string(40, '\0');       //   0
  std::string crlf = std::string(2, '\0');         //  40 CR LF
  std::string sample = std::string(65, '\0');      //  42
  std::string crlf_eof = std::string(3, '\0');     // 107 CR LF 1Ah
  std::string data_file = std::string(12, '\0');   // 110
  std::string date = std::string(8, '\0');         // 122
  std::string time = std::string(8, '\0');         // 130
  std::string instrument = std::string(12, '\0');  // 138 "BL..." beamline, "ORPA" laboratory
  std::string crystal = std::string(10, '\0');     // 150
  float d_spacing = 0;                             // 160 lattice spacing d, A
  std::string reserved1 = std::string(4, '\0');    // 164 kept as read
  float source1 = 0;  // 168 ring energy GeV (beamline) / source voltage kV (laboratory)
  float source2 = 0;  // 172 ring current mA / source current mA
  float io_term = 0;  // 176 dark current of Io, counts/s / integration time of Io, s
  float i_term = 0;   // 180 dark current of I, counts/s / integration time of I, s
  std::string absorber = std::string(2, '\0');   // 184
  std::string edge = std::string(2, '\0');       // 186 "K ", "L1", "L2", "L3"
  float e0_ev = 0;                               // 188
  std::string vc = std::string(2, '\0');         // 192 "VC" once the background is fitted
  float vic_a = 0;                               // 194 A of A l^3 + B l^4 + C (l in A)
  float vic_b = 0;                               // 198
  float vic_c = 0;                               // 202
  float jump = 0;                                // 206 edge jump
  std::string reserved2 = std::string(6, '\0');  // 210 kept as read
  std::int16_t nb = 0;                           // 216 scan blocks
  float blocks_end = 0;                          // 218 end of the last block
  std::int16_t np = 0;                           // 222 points
};

struct SCANBLK {
  static constexpr std::size_t kSize = 14;
  float start = 0;          // degrees or eV
  float step = 0;           // degrees or eV
  float count_time = 0;     // s per point
  std::int16_t points = 0;
};

void PutSpechdr(std::span<std::uint8_t> buf, const SPECHDR& h);
SPECHDR GetSpechdr(std::span<const std::uint8_t> buf);
void PutScanblk(std::span<std::uint8_t> buf, std::size_t off, const SCANBLK& b);
SCANBLK GetScanblk(std::span<const std::uint8_t> buf, std::size_t off);

bool IsAngleAxis(const SPECHDR& h);      // title contains "Bragg Angle/degree)"
bool IsEnergyAxis(const SPECHDR& h);     // title contains "Photon Energy/eV)"
bool IsMeasured(const SPECHDR& h);       // title contains "X-ray Abs. Spectr.("

enum class SpecStatus {
  kRead,        // read (READSPEC's -1)
  kWrongKind,   // separators, title kind or axis not those of a spectrum file
  kBadContent,  // counts, sizes or values the program cannot work with
};
struct SpecRead {
  SpecStatus status = SpecStatus::kWrongKind;
  std::vector<std::string> message;  // Shift-JIS lines to show (BEEP first) when not read
};

// Reads a spectrum file image: the header, blocks 1..Nb, and for i = 1..Np
// angle(i) (angle files), energy(i), wavelength(i) = 12398.43 / energy(i) and
// absorption(i).  Angle files convert E = (6199.214 / d) / sin(theta x
// 0.01745329).  Refused with a message: Nb outside 1..10, Np outside 20..2001,
// a file shorter than its header says, d or an energy not positive, energies
// not strictly ascending, an energy above kMaxEnergyEv, an absorption beyond
// kMaxAbsorption, a header or scan-block number that is no finite number, E0
// outside 0..kMaxEnergyEv, an absorption the same at every point (no edge).
// Takes any bytes: every refusal is a result.
SpecRead ParseSpec(std::span<const std::uint8_t> file, SPECHDR& hdr, rt::Array<SCANBLK>& blocks,
                   rt::Array<float>& angle, rt::Array<float>& wavelength,
                   rt::Array<float>& energy, rt::Array<float>& absorption);

// OPENXAN's header preparation: the normalised title of the same axis and the
// separators at 40 and 107.
void PrepareXanHeader(SPECHDR& hdr);
// 224 + 14 Nb + 8 Np.
long XanBytesNeeded(const SPECHDR& hdr);
// The image PUTXAN writes: header, the Nb blocks as read, then (x, y) with x
// the angle (angle files) or the energy, y the absorption.
std::vector<std::uint8_t> XanImage(const SPECHDR& hdr, const rt::Array<SCANBLK>& blocks,
                                   const rt::Array<float>& angle, const rt::Array<float>& energy,
                                   const rt::Array<float>& absorption);

// ---------------------------------------------------------------------------
// The chi file QEVOMIR writes (energy kind), on the shared library's header
// record lib::CHIHDR.

// HDRCOPY: sample, data file, date, instrument, crystal, absorber, edge, E0
// and jump from the spectrum header (the measurement time is not carried).
void HdrCopy(const SPECHDR& spec, lib::CHIHDR& chi);
// OPENCHI's header preparation: title "EXAFS Chi(" + axis, separators at 40
// and 107.
void PrepareChiHeader(lib::CHIHDR& chi, std::string_view axis);
// The extraction's fields: smoothing width (164), passes (168), points (222).
void SetChiExtraction(lib::CHIHDR& chi, float smooth_width, std::int16_t passes, std::int16_t n);
// 224 + 8 N.
long ChiBytesNeeded(const lib::CHIHDR& chi);
// The image PUTCHI writes: the header, then N pairs (x(i) = E - E0, chi(i)).
std::vector<std::uint8_t> ChiImage(const lib::CHIHDR& chi, const rt::Array<float>& x,
                                   const rt::Array<float>& chi_values);

}  // namespace spectrum
