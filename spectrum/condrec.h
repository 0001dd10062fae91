// CONDREC: the analysis conditions of QEVOMIR, one record for the whole run.
// The settings file and the conditions screen set the choices; the stages
// write back the regions, the edge energy and the smoothing grid they used.
#pragma once

#include <cstdint>

#include "runtime/array.h"

namespace spectrum {

struct CONDREC {
  float PRESTART = 0;   // start of the pre-edge (background) region, eV
  float PREEND = 0;     // end of the pre-edge region, eV
  float MONSTART = 0;   // start of the monitor region, eV
  float MONEND = 0;     // end of the monitor region, eV
  float POSTSTART = 0;  // start of the post-edge region of the edge jump, eV
  float POSTEND = 0;    // end of that region, eV
  double VICRATIO = 0;  // Victoreen shape ratio c of absorber and edge
  std::int16_t E0HAND = 0;  // nonzero: the edge energy was set by hand
  float E0EST = 0;      // first edge estimate, eV
  float E0 = 0;         // edge energy used, eV
  std::int16_t EXTMETH = 0;  // mu0 method: 0 modified Matsubayashi, 1 Matsubayashi, 2 polynomial
  std::int16_t ORDER = 0;    // order 1..6 of the provisional mu0 polynomial
  std::int16_t WEIGHT = 0;   // k weight 0..5 of the polynomial fit
  float KINTV = 0;           // step of the equal-k smoothing grid, 1/A (0.01..0.2)
  std::int16_t SPOINT = 0;   // smoothing points, odd, 5..51; 0 = not yet set
  float GRIDSTART = 0;       // first k of the smoothing grid
  float GRIDEND = 0;         // last k of the smoothing grid
  std::int16_t STMAX = 0;    // maximum number of smoothing passes, 10..32760
  float KLIMIT = 0;          // k limit of the automatic smoothing stop, 1/A
  std::int16_t MANUFT = 0;   // FT k range: 0 automatic, 1 manual
  float FTRMAX = 0;          // end of the FT distance range, A
  std::int16_t MEASURED = 0; // -1 measured spectrum, 0 normalised
  std::int16_t RPTON = 0;    // -1 print the analysis report
  rt::Array<std::int16_t> COPYON{6};  // -1: graph copy 1..6 in the report
};

// The start values, set once at start-up before the settings file is read.
inline void CONDSTART(CONDREC& c) {
  c = CONDREC{};
  c.FTRMAX = 5.0f;
  c.KLIMIT = 12.0f;
  c.STMAX = 32760;
  c.KINTV = 0.05f;
  c.ORDER = 5;
  c.WEIGHT = 4;
  for (int i = 1; i <= 6; ++i) c.COPYON(i) = -1;
  c.RPTON = -1;
}

}  // namespace spectrum
