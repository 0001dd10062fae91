// QEVSUB, graphs and cursor screens: the plots of QEVOMIR, the graph-cursor
// key loop that every graph screen of the suite uses, QEVOMIR's cursor
// procedure and its four cursor screens.
//
//   PLOTWIDE               y against x on the whole screen (absorption spectra)
//   PLOTKDATA, PLOTKDATA2  y against k in the right-hand part (frame from x = 237)
//   PLOTFT                 |FT| and Im(FT) against r, header lines, peak labels
//   CURSKEY                the key loop (qevsub_curskey.h), with CURSDRAW bound
//   CURSDRAW               QEVOMIR's cursor: XOR cross-hair or segment, read-out
//   REGNEDIT, REGNHELP     regions, edge and chi start on the energy graph
//   CHISTART               chi start on the near-edge graph
//   FTKRANGE               k range and window of the transform on the chi(k) graph
//   FTVIEW                 the transform with its maxima and minima
//
// Everything draws on the machine of the current run (runtime/run.h).  The
// arrays are the program's single-precision spectrum arrays, from index 1.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/array.h"
#include "spectrum/condrec.h"
#include "spectrum/qevsub_curskey.h"
#include "spectrum/fthdr.h"

namespace spectrum {

// ---------------------------------------------------------------------------
// QEVOMIR's graphs and cursor

// PLOTKIND: the kind of graph on the screen.
inline constexpr std::int16_t kEnergyGraph = 0;
inline constexpr std::int16_t kWaveNumberGraph = 1;
inline constexpr std::int16_t kDistanceGraph = 2;

// CURSMARK: the cursor drawn last, in screen dots (y2 the lower end of the
// distance graph's segment), with the kind of graph it was drawn on.
struct CursorMark {
  std::int16_t x = 0, y = 0, y2 = 0;
  std::int16_t kind = kEnergyGraph;
};

// The module's state for the run: the kind of graph on the screen, the
// cursor drawn last, and the arrays the cursor reads (set by the screens
// from their arguments; the distance graph's r by PLOTFT).
struct GraphState {
  std::int16_t PLOTKIND = kEnergyGraph;
  CursorMark CURSMARK;
  const rt::Array<float>* x = nullptr;   // E, k or r
  const rt::Array<float>* y = nullptr;   // mu, chi or |FT|
  const rt::Array<float>* y2 = nullptr;  // Im(FT)
  const rt::Array<float>* r = nullptr;   // r of the transform graph drawn last
};
GraphState& GRAPHS();

// QEVOMIR's cursor procedure (see CursorProc).  Energy and wave-number
// graphs: a cross-hair over the data area; distance graph: a vertical
// segment from 4 dots above |FT| to 6 dots below max(Im, 0).  Read-outs:
// " E=" E "eV" / "μ=" mu on rows 1-2, " k=" k "Å⁻¹" / "χ=" chi on rows 6-7,
// r, |FT|, Im on rows 6, 8, 10.
void CURSDRAW(std::int16_t& i);

// y against k over lo..hi: frame (237, 0)-(639, 399), k axis 0-10 (ticks 1)
// or 0-20 (ticks 2) when k(hi) > 10, y range 5 % beyond the data, a dashed
// zero line, points in colour 7.  PLOTKDATA2: frame bottom at 382 and ticks
// without labels.
void PLOTKDATA(const rt::Array<float>& k, const rt::Array<float>& y, std::int16_t lo, std::int16_t hi);
void PLOTKDATA2(const rt::Array<float>& k, const rt::Array<float>& y, std::int16_t lo,
                std::int16_t hi);

// Text window rows 1-24 cleared, then y(lo..hi) against x(lo..hi) on the whole
// screen over xlo..xhi, with 2 % of ylo..yhi below and 5 % above.
void PLOTWIDE(const rt::Array<float>& x, const rt::Array<float>& y, float ylo, float yhi, float xlo,
              std::int16_t lo, float xhi, std::int16_t hi);

// The transform graph: text and graphics cleared, the name, k range and
// window on rows 1-4, text window rows 5-24 after; frame from x = 137 over
// r(1)..r(nR), Im in colour 5 and |FT| in colour 7, peak positions labelled
// in the small characters.  re is not read.
void PLOTFT(const FTHDR& fthdr, const rt::Array<float>& r, const rt::Array<float>& re,
            const rt::Array<float>& im, const rt::Array<float>& F, const rt::Array<float>& peakR,
            const rt::Array<float>& peakA, std::int16_t npeaks, const std::string& name);

// The cursor screen of the transform on the graph PLOTFT drew: "P" / "D" the
// next maximum / minimum of |FT|, cursor up the next maximum of Im, "Q"
// ends; pos keeps the last position.  Leaves text rows 1-24 cleared, colour 6.
void FTVIEW(std::int16_t& pos, const rt::Array<float>& F, const rt::Array<float>& im,
            std::int16_t last);

// The region editor on the energy graph: ps, pe pre-edge start and end, ms,
// me monitor start and end, cs the chi start (0 none), E0 the edge energy
// (eV); cond.E0HAND is cleared on entry and set when the edge is given by
// hand.  mu is not read.
void REGNEDIT(CONDREC& cond, const rt::Array<float>& E, const rt::Array<float>& mu, std::int16_t& ps,
              std::int16_t& pe, std::int16_t& ms, std::int16_t& me, std::int16_t& cs, float& E0,
              std::int16_t last);
// Its help text: six lines joined by CR.
std::string REGNHELP();

// The chi start on the near-edge graph (points lo..hi shown): the index
// chosen with "S", or 0.  mu is not read.
std::int16_t CHISTART(const rt::Array<float>& E, const rt::Array<float>& mu, float E0, std::int16_t lo,
                      std::int16_t hi);

// The k range (kmin, kmax) and the window percentage pct of the transform
// on the graph of y against k over ip..iq that the caller drew; step is the
// k step of the value prompts.  fthdr is not read.
void FTKRANGE(const FTHDR& fthdr, const rt::Array<float>& k, const rt::Array<float>& y,
              std::int16_t ip, std::int16_t iq, float step, float& kmin, float& kmax, float& pct);

namespace detail {
// The graph state as at the start of a run (tests).
void ResetGraphs();
}  // namespace detail

}  // namespace spectrum
