// The graphs of the fitting programs (KORU and KOV): the data graph of the
// k^3-weighted chi in the lower right of the screen, the two graphs after a
// fit (data with the model on the left, the residual on the right), the
// stored window of the data graph, the cross-hair that the graph-cursor key
// loop CURSKEY draws through, the k-range screen that edits the calculation
// range, the k-range line at the top of the screen, and the simulation
// screen of the shell-table editor.
//
//   PLOTDATA(k, chi, i1, i2);            // frame (204,128)-(639,399), window stored
//   KRANGE(k, chi, n, i1, i2);           // S / E set i1 / i2 on the graph
//   SIMCHI(m, edge, k, chi, calc, i1, i2, drawn);   // f5: model dots, residual line
//   PLOTFIT(k, chi, calc, i1, i2);       // after a fit; the stored window is kept
//
// Screen dots: the data area of the data graph is x 205..638, y 129..381.
// The k arrays are ascending wave numbers in 1/Angstrom, the y arrays the
// k^3-weighted chi, both indexed from 1.
//
// Modules: KORU (PLOTDATA, PLOTFIT, GRWINDOW, XORMARK, KRANGE, KRHELP,
// SIMCHI; koru_graphs.cpp) and KOSUB1 (SHOWKRANGE; kosub1_krange.cpp).
// State kept for the run: the stored window, the cross-hair drawn last and
// the arrays it reads (FITGRAPHS()).
#pragma once

#include <cstdint>
#include <string>

#include "curvefit/model.h"
#include "runtime/array.h"

namespace curvefit {

// The data graph: y(i1..i2) as dots against k, the y axis 5 % beyond the
// data on either side, a dashed zero line; its window becomes the stored
// one, and k and y the arrays the cross-hair reads.  i1 and i2 are clamped
// to the arrays' bounds.  A flat series or a single point is drawn on an
// axis opened by one decade of its value on either side (1 around 0), the
// same opening the frame uses, so the stored window is never empty.
void PLOTDATA(const rt::Array<float>& k, const rt::Array<float>& y, std::int16_t i1, std::int16_t i2);

// The graphs after a fit, over i1..i2: on the left (176,256)-(407,399) obs
// as dots and calc as a dotted line in colour 5; on the right
// (408,256)-(639,399) the residual obs - calc as dots, with a y tick
// interval one fifth of the left graph's.  The stored window is not changed.
void PLOTFIT(const rt::Array<float>& k, const rt::Array<float>& obs, const rt::Array<float>& calc,
             std::int16_t i1, std::int16_t i2);

// x1 <> x2: stores the window (x1..x2, y1..y2).  x1 = x2: the viewport
// becomes the data area (205,129)-(638,381) and the world window the stored
// one.
void GRWINDOW(float x1, float x2, float y1, float y2);

// The cursor procedure for CURSKEY (spectrum::CursorProc): i > 0 erases the
// cross-hair drawn last and draws it through point i of the data graph's
// arrays; i < 0 draws at -i without erasing and hands -i back; i = 0 only
// erases.  The lines are XOR lines over the whole data area, so drawing one
// twice gives the picture back.  Read-out on text row 9: " k=" k "Å⁻¹",
// and on the next row "χ=" chi.
void XORMARK(std::int16_t& i);

// The k-range screen on the data graph the caller drew: i1 and i2 (in/out)
// are the calculation range within the job's points 1..n.  "S" / "E" make
// the cursor the first / last point (refused with a beep when the range
// would hold fewer than two points), "P" / "D" the next maximum / minimum,
// CTRL+H / CTRL+Z the start / end of the display range, ROLL DOWN shows it,
// ROLL UP shows all n points, HELP the key help, "Q" leaves.  On return the
// data graph is drawn again over the new i1..i2, the text window is rows
// 1-24 in colour 6, and the viewport the whole screen.
void KRANGE(const rt::Array<float>& k, const rt::Array<float>& y, std::int16_t n, std::int16_t& i1,
            std::int16_t& i2);

// KRANGE's help: four lines joined by CR.
std::string KRHELP();

// The calculation range on row 1 from column 24: DECTAB(2, kmin), " -",
// kmax and Å⁻¹, blanks up to column 47.  Leaves the text window at rows 1-2
// in colour 6.
void SHOWKRANGE(float kmin, float kmax);

// The simulation kernel of a shell model (KORU's is SIMCALC, model.h):
// calc(i1..i2) from the start values and the residual; false when the
// tables were refused (the message is on the screen).
using SimKernel = bool (*)(ShellModel& m, const std::string& edge, const rt::Array<float>& k,
                           const rt::Array<float>& obs, rt::Array<float>& calc, std::int16_t i1, std::int16_t i2,
                           float& residual);

// The simulation of the start values on the data graph (f5 of the
// shell-table editor).  m is the main module's model: its tables, shell
// count, table choices and the theory tables the kernel loads into.  Text
// window rows 9-24 cleared; a refusal waits for a key (ANYKEY) and leaves
// drawn as it was.  Otherwise the data graph is drawn again over i1..i2
// when drawn is not 0 (a simulation is on it), else its window restored;
// calc(i1..i2) as dots in colour 5, the residual obs - calc as a dotted line
// in colour 1, "残差" 100 r "％" at (206,130) in colour 1; drawn := -1 and
// the viewport the whole screen.  KOV passes its own kernel.
void SIMCHI(ShellModel& m, const std::string& edge, const rt::Array<float>& k, const rt::Array<float>& obs,
            rt::Array<float>& calc, std::int16_t i1, std::int16_t i2, std::int16_t& drawn);
void SIMCHI(SimKernel kernel, ShellModel& m, const std::string& edge, const rt::Array<float>& k,
            const rt::Array<float>& obs, rt::Array<float>& calc, std::int16_t i1, std::int16_t i2,
            std::int16_t& drawn);

// The state of the graphs for the run.
struct FitGraphState {
  float x_from = 0, x_to = 1, y_from = 0, y_to = 1;  // the stored window of the data graph
  std::int16_t mark_x = 0, mark_y = 0;                // the cross-hair drawn last, screen dots
  const rt::Array<float>* k = nullptr;               // the arrays the cross-hair reads
  const rt::Array<float>* chi = nullptr;
};
FitGraphState& FITGRAPHS();

namespace detail {
// The state as at the start of a run (tests).
void ResetFitGraphs();
}  // namespace detail

}  // namespace curvefit
