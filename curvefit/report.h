// The printed fit report of KORU and KOV on the printer channel (channel 3):
// the sample, the data file and the date, the absorber and its phase table,
// the fitting k range, the scatterers of the six shell rows with their
// tables, the residual, and six lines per shell (condition, start value or
// tie constant, fitted value), with a hard copy of a graph beside the text
// or, large, as a picture of its own.
//
//   // shell-table editor, f8 (no fit yet: residual -1, the data graph):
//   REPORT(hdr, t[kColR], t[kColB], t[kColEta], t[kColSigma], t[kColDE0], c3copy, absfile,
//          scat, phase, amp, nshell, k(i1), k(i2), base, -1.0f, label3, label6, plane);
//   // after-fit screen: f3 text only (plane -1), f8 the two after-fit graphs (plane 0)
//
// The report calls COPYSIZE before a fit with a copy (cancelled: nothing
// more is printed), prints "コピー中" on the screen while a copy runs, and
// ends with PRNFLUSH.  A report of one or two shells without a large copy
// takes part of a page and leaves the paper 1.5 lines on; three or more
// shells start with the printer's reset and end with a form feed.
//
// Print positions are in 1/60 inch from the margin: the shell number at 0,
// the parameter's name at 24, its condition at 69, the start value at 117,
// the fitted value at 189; the line pitch is 1/5 inch (36 dots ESC/P, 32
// PC-PR).  The callers ask the printer's width and kind first (PRNINIT(1)).
//
// Module KOSUB1 (shared by KORU and KOV); it keeps no state (the copy in
// progress belongs to library/hardcopy.h).
#pragma once

#include <cstdint>
#include <string>

#include "curvefit/shellpar.h"
#include "library/chihdr.h"
#include "runtime/array.h"

namespace curvefit {

// The report.  r, b, third, sigma, de0: the tables of the first five
// parameters (display form); sixth: the sixth table in printing form (KORU:
// a copy of the C3 table with value / 10000 and, unless a ratio, init /
// 10000; KOV: phi0 as it is).  scat, phase, amp: per shell 1..6.  kmin,
// kmax: the k range (1/Angstrom).  base: the chi file's base name.
// residual: the fit's (a fraction; printed x 100 as per cent), any negative
// value for no fit.  label3, label6: the printer forms of the third and
// sixth parameters' names.  plane: -1 the text alone, else the graphics
// plane of the copy (0 or 1): after a fit the data-and-fit graph beside the
// header and the residual graph beside the first two shells' lines; before
// a fit the data graph, small or large as COPYSIZE answers (large beside the
// text on a 136-column printer when the user says so).
void REPORT(const lib::CHIHDR& hdr, const ParTable& r, const ParTable& b, const ParTable& third,
            const ParTable& sigma, const ParTable& de0, const ParTable& sixth, const std::string& absfile,
            const rt::Array<std::string>& scat, const rt::Array<std::string>& phase,
            const rt::Array<std::string>& amp, std::int16_t nshell, float kmin, float kmax,
            const std::string& base, float residual, const std::string& label3, const std::string& label6,
            std::int16_t plane);

// One parameter line without its line end: the shell number, label (printer
// form), the condition (" 自由変化", " 束縛変化", "  一 定", or "+(p)一定",
// "/(p)一定", "-(p)一定" for a sum, ratio or difference tie with shell p),
// DECTAB(2, init) and, when fitted, DECTAB(3, value).
void REPPARROW(std::int16_t shell, const std::string& label, const SHELLPAR& rec, std::int16_t margin,
               bool fitted);

// Ends a report line: GRCOPYLN (the graph bands beside it) when flag is not
// 0, else CR LF.
void REPBLANK(std::int16_t flag);

}  // namespace curvefit
