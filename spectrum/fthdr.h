// FTHDR: the 248-byte header of an FT file, which is also the record that
// holds the transform conditions while a program runs (correction choices,
// scatterer, window, distance range).  Points follow from byte 248 on: nR
// pairs (Re, Im) of singles at r(j) = (R0 + (j - 1) D) / 100000 with R0, D the
// whole numbers rmin x 100000 and dr x 100000 (ties to even).
//
// Text fields hold their raw bytes at their full width: zero bytes until
// assigned, blank-padded Shift-JIS once assigned (SetField).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace spectrum {

// A fixed-width text field := text cut at the width and padded with blanks.
void SetField(std::string& field, std::string_view text);
// A text field is blank when it holds only blanks and zero bytes.
bool IsBlankField(std::string_view field);

struct FTHDR {
  static constexpr std::size_t kSize = 248;

  std::string title = std::string(40, '\0');       //   0 "EXAFS Fourier Transform"
  std::string crlf = std::string(2, '\0');         //  40 CR LF
  std::string sample = std::string(65, '\0');      //  42
  std::string crlf_eof = std::string(3, '\0');     // 107 CR LF 1Ah
  std::string data_file = std::string(12, '\0');   // 110 measured-data file name
  std::string date = std::string(8, '\0');         // 122
  std::string instrument = std::string(12, '\0');  // 130
  std::string crystal = std::string(10, '\0');     // 142
  std::string absorber = std::string(2, '\0');     // 152 element symbol
  std::string edge = std::string(2, '\0');         // 154 "K ", "L1", "L2", "L3"
  float e0_ev = 0;                                 // 156
  float jump = 0;                                  // 160
  float smooth_width = 0;                          // 164 1/A
  std::int16_t smooth_passes = 0;                  // 168
  std::string source = std::string(12, '\0');      // 170 chi file name, no drive or directory
  std::string abs_phase = std::string(12, '\0');   // 182 absorber phase table, blank = none
  std::string sct_phase = std::string(12, '\0');   // 194 scatterer phase table
  std::string amplitude = std::string(12, '\0');   // 206 table, "*k" + digit, or blank
  std::string scatterer = std::string(2, '\0');    // 218 element symbol or k-weight digit
  float kmin = 0;                                  // 220 1/A
  float kmax = 0;                                  // 224 1/A
  float de0_ev = 0;                                // 228 edge shift of the transform
  std::string window = std::string(2, '\0');       // 232 "HM"
  float taper_pct = 0;                             // 234 % of the k range
  float rmin = 0;                                  // 238 A
  float dr = 0;                                    // 242 A
  std::int16_t nr = 0;                             // 246 point count
};

// The 248 header bytes, field by field at their offsets.
void PutFthdr(std::span<std::uint8_t> buf, const FTHDR& h);
FTHDR GetFthdr(std::span<const std::uint8_t> buf);

}  // namespace spectrum
