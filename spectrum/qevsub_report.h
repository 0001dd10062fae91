// The graph copies and the printed analysis report that the stages call:
//
//   SCRSAVE(n, x0)  saves the graph screen from column x0 as report copy n
//   SCRCOPY()       prints screen columns 237-639 at once (f10 while smoothing)
//   ANALRPT(...)    prints the analysis report of the spectrum
//
// (rptsel.h: the report selection and the saved-copies file; analrpt.h: the
// report.)
#pragma once

#include "spectrum/analrpt.h"
#include "spectrum/rptsel.h"
