// QEVSUB, the analysis stages of QEVOMIR with their screens, on the kernels
// of qevsub.h:
//
//   VICTPAR(symbol, edge, c);                               // after reading a measured spectrum
//   BKGNORM(hdr, blocks, cond, lambda, E, chistart, mu, N); // background, edge, normalisation
//   CHIEXTR(chihdr, cond, E, mu, k, chi, chistart, N, base);  // EXAFS chi
//   FTSTAGE(hdr, blocks, chihdr, fthdr, cond, x, k, chi, r, re, im, mag, N, base);
//
// The arrays are the program loop's (1..2001), handed on from stage to stage.
// A stage that cannot go on with the data it was given says so, waits for a
// key and hands back: CHIEXTR with N = 0 (no chi for this spectrum), FTSTAGE
// with the FT header's point count nr = 0 (no transform); the loop then
// leaves out the outputs that would carry nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "library/chihdr.h"
#include "runtime/array.h"
#include "spectrum/condrec.h"
#include "spectrum/fthdr.h"
#include "spectrum/qevomio.h"
#include "spectrum/qevsub.h"

namespace spectrum {

// ---------------------------------------------------------------------------
// Background, edge and normalisation

// The shape ratio c of the edge jump for absorber symbol (normalised in
// place) and edge, from VICTOREN.PAR in the parameter directory (read on
// channel 4 the first time an absorber and edge are asked for, then kept
// for the run).  A missing table is asked for until it is there; a wrong
// table ends the program (PARBAD); an element or edge the table does not
// cover ends it with "このバージョンでは解析できません。ごめんなさい。"
// (PROGEXIT).
void VICTPAR(std::string& symbol, const std::string& edge, double& c);

// The stage.  Measured spectra (cond.MEASURED -1): the region dialogue on the
// energy graph until the Victoreen fit accepts the regions, the fit with its
// refinement shown, the background subtracted, E0 at half height (or as set
// by hand), the edge jump and mu divided by it; the header gets "VC", A, B, C,
// E0 and the jump, cond the regions, E0 estimate and E0.  Every spectrum:
// the XANES view; a normalised one may have its chi start set there.
// chistart comes back as the first point of the EXAFS range (above E0).
void BKGNORM(SPECHDR& hdr, rt::Array<SCANBLK>& blocks, CONDREC& cond, rt::Array<float>& lambda,
             rt::Array<float>& E, std::int16_t& chistart, rt::Array<float>& mu, std::int16_t& N);

// ---------------------------------------------------------------------------
// EXAFS extraction

// The function-key panel of the smoothing (first call: row = lastrow, which
// becomes 17; rows 18-24) and, on later calls, the keys waiting: f1, f2, f3
// set mode 1, 2, 3 (continue, stop, ask) and highlight their line, any other
// key mode 0 (automatic), f10 the graph copy, CTRL+C the stop question at row
// row + 5.  Never waits for a key.
void FKEYPOLL(std::int16_t& mode, std::int16_t row, std::int16_t& lastrow);

// How long each step of the smoothing display stays on the screen where a
// person watches it (the window): the five polled pairs of passes and the
// cycle's end, six holds, so a cycle of ten passes takes 1.2 s.  Headless and
// under key scripts nothing is held.
inline constexpr std::chrono::milliseconds kSmoothHold{200};

// After a smoothing cycle: redraws the smoothed curve, labels its extrema
// (mode 0 and 3) and shows their spacing, and decides: -1 stop, 0 go on.
std::int16_t SMTHSTOP(const SmoothState& s, float klimit, std::int16_t pass_limit, std::int16_t row,
                      std::int16_t lastrow, std::int16_t mode);

// The stage: polynomial mu0 with its preview, the smoothing display with the
// function-key panel (each step held kSmoothHold, the keys polled while it is), the mu0 correction of the chosen method and chi =
// (mu - mu0) / mu0.  E0 is chihdr's; on return E holds E - E0, k the wave
// numbers and chi the chi of the N points (k <= 20); chihdr gets the
// smoothing width, passes and N, cond the smoothing grid.  name: the output
// base name shown on row 1.
void CHIEXTR(lib::CHIHDR& chihdr, CONDREC& cond, rt::Array<float>& E, rt::Array<float>& mu,
             rt::Array<float>& k, rt::Array<float>& chi, std::int16_t& chistart, std::int16_t& N,
             const std::string& name);

// ---------------------------------------------------------------------------
// Fourier transform

// The stage: edge shift (asked with the manual range), k grid, corrections,
// the k range (FTKRANGE by hand, else AUTOKRNG with a 20 % window), window,
// the direct sum with its progress, the transform graph and the FT screen.
// x = E - E0 of the chi points; chi is corrected and weighted in place; r,
// re, im, mag receive the transform (1..fthdr.nr); N becomes the last point
// used.  fthdr gets dE0, kmin, kmax, taper, "HM" and nr.
void FTSTAGE(SPECHDR& hdr, rt::Array<SCANBLK>& blocks, lib::CHIHDR& chihdr, FTHDR& fthdr,
             CONDREC& cond, rt::Array<float>& x, rt::Array<float>& k, rt::Array<float>& chi,
             rt::Array<float>& r, rt::Array<float>& re, rt::Array<float>& im, rt::Array<float>& mag,
             std::int16_t& N, const std::string& base);

// The transform's k range, kept for the run (carried to the next spectrum).
struct FtKRange {
  float kmin = 0, kmax = 0;
};
FtKRange& FTKRANGEVAL();

namespace detail {
// The Victoreen cache and the k range as at the start of a run (tests).
void ResetStages();
// Times VICTOREN.PAR was read this run.
int VictoreenReads();
}  // namespace detail

}  // namespace spectrum
