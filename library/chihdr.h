// The chi file's header record CHIHDR (224 bytes) and the lines of its box.
//
// A chi file: CHIHDR at offset 0, then N points: the energy kind holds pairs
// (E - E0 in eV, chi), the wave-number kind N values of chi on the k grid of
// the header.  224 + 8 N or 224 + 4 N bytes.  Integers are int16, reals IEEE
// single, both little-endian; text fields are Shift-JIS padded with blanks,
// and a field no writer has set is all zero bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lib {

// Title of a chi file: kChiTitle followed by the axis text of its kind.
inline constexpr char kChiTitle[] = "EXAFS Chi(";
inline constexpr char kChiAxisEnergy[] = "PhotoElectron Energy/eV)";
inline constexpr char kChiAxisWaveNo[] = "PhotoElectron WaveNo.)";

struct CHIHDR {
  static constexpr std::size_t kSize = 224;

  // Text fields hold their bytes; a default header holds zero bytes, as a
  // field that no writer sets.  Offsets and widths in the comments.
  std::string title = std::string(40, '\0');                 //   0, 40
  std::array<std::uint8_t, 2> title_end{};                   //  40: CR LF
  std::string sample = std::string(65, '\0');                //  42, 65
  std::array<std::uint8_t, 3> sample_end{};                  // 107: CR LF 1Ah
  std::string data_file = std::string(12, '\0');             // 110, 12: spectrum file
  std::string date = std::string(8, '\0');                   // 122, 8: measurement date
  std::string instrument = std::string(12, '\0');            // 130, 12
  std::string crystal = std::string(10, '\0');               // 142, 10: monochromator
  std::string absorber = std::string(2, '\0');               // 152, 2: "Cu", "O "
  std::string edge = std::string(2, '\0');                   // 154, 2: "K ", "L1" ..
  float e0_ev = 0;                                           // 156
  float edge_jump = 0;                                       // 160
  float smooth_width_per_angstrom = 0;                       // 164
  std::int16_t smooth_passes = 0;                            // 168
  // Wave-number kind: the transforms that made the curve.
  std::string ft_source = std::string(12, '\0');             // 170, 12: chi file transformed
  float ft_kmin_per_angstrom = 0;                            // 182
  float ft_kmax_per_angstrom = 0;                            // 186
  float ft_de0_ev = 0;                                       // 190: edge correction used
  std::string ft_file = std::string(12, '\0');               // 194, 12: FT file back-transformed
  float ift_rmin_angstrom = 0;                               // 206
  float ift_rmax_angstrom = 0;                               // 210
  float k_first_per_angstrom = 0;                            // 214
  float k_step_per_angstrom = 0;                             // 218
  std::int16_t n_points = 0;                                 // 222

  // The record at its offsets into out (at least kSize bytes; else
  // std::invalid_argument).  A text as wide as its field is stored as it
  // stands; a shorter one is padded with blanks; a longer one is cut after
  // its last whole character that fits, and padded.
  void Write(std::span<std::uint8_t> out) const;
  std::array<std::uint8_t, kSize> Bytes() const;
  // The record from in (at least kSize bytes; else std::invalid_argument);
  // every field exactly as stored, so Read then Write gives the same bytes.
  static CHIHDR Read(std::span<const std::uint8_t> in);

  // The separators the writers store once the file is named: CR LF after the
  // title, CR LF 1Ah after the sample (a typed listing stops there).
  void SetSeparators();
  // Bytes 107-109 are CR LF 1Ah, as every reader requires.
  bool HasSeparators() const;
  // The title holds the axis text of the energy or the wave-number kind.
  bool IsEnergyKind() const;
  bool IsWaveNumberKind() const;
};

// The numbers of a chi file that a measurement can give.  A header is
// usable when E0 lies in 0..kChiMaxEnergyEv and its other reals (jump,
// smoothing width, the transform and grid fields) are finite, the grid's k
// values within kChiMaxK; a point when E - E0 lies within kChiMaxEnergyEv
// and chi within kChiMaxValue.  A reader refuses a file that fails either,
// before anything is drawn or computed from it.
inline constexpr float kChiMaxEnergyEv = 1.0e6f;
inline constexpr float kChiMaxK = 1.0e3f;
inline constexpr float kChiMaxValue = 1.0e6f;
bool ChiHeaderUsable(const CHIHDR& h);
bool ChiPointUsable(float x, float chi);

// The lines PRNRECC prints for a header: an 80-column box in Shift-JIS, 9
// lines for the energy kind, 10 for the wave-number kind, 14 or 15 when the
// curve came from a back-transform (field 170 holds a name without a zero
// byte).  Every inner line is 80 columns with the right frame in columns
// 79-80; text from the file shows its control bytes and cut double-byte
// characters as blanks, and what would reach the right frame is cut.
std::vector<std::string> RECCLINES(const CHIHDR& h);

// Shows the header box on the console from the cursor's row on, one line
// each (RECCLINES).  Called when a chi file has been read and before the
// output dialogue of a chi file.
void PRNRECC(const CHIHDR& h);

}  // namespace lib
