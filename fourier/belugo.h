// BELUGO: the Fourier-transform program.  Chi files in (either kind), FT
// files out: for each chi file the user sets the transform conditions on a
// list (corrections, scatterer or k weight, edge shift, window, r range and
// step) and the k range on the graph of the corrected chi, by hand or
// automatically; the program sums the transform directly, shows |FT| and
// Im(FT) with the peaks, prints hard copies of both graphs with their
// conditions and writes the .FT file.  The conditions carry over from one
// chi file to the next.
//
//   int main(int argc, char** argv) { return rt::Main("BELUGO", argc, argv, fourier::BELUGO); }
//
// Built on QEVOMIR's correction tables, window, automatic k range, peak
// sort, FT header and writer (spectrum/qevphio*.h, spectrum/prnrecf.h), its
// chi(k) graph and graph-cursor key loop (spectrum/qevsub_graphs.h), and on
// the chi-file choice, reader and program end of the fitting programs
// (curvefit/chidata.h).
//
// Arrays are the program's seven spectrum arrays, indexed 1..2001: x (the
// chi file's abscissa as read), k, chi (corrected and weighted in place), r,
// Re, Im and F (|FT|).  Units: k in 1/Angstrom, r in Angstrom, energies in eV.
#pragma once

#include <cstdint>
#include <string>

#include "library/chihdr.h"
#include "runtime/array.h"
#include "spectrum/fthdr.h"
#include "spectrum/qevsub.h"

namespace fourier {

inline constexpr char kBelugoVersion[] = "2.7";
inline constexpr int kMaxPoints = 2001;
inline constexpr int kMaxPeaks = 100;

// k^2 = kEnergyToK2 (E - E0 - dE0), k in 1/Angstrom, energies in eV.
inline constexpr float kEnergyToK2 = 0.2624682f;
// The transform uses the points with 1 <= k <= 20 (1/Angstrom).
inline constexpr float kKLow = 1.0f;
inline constexpr float kKHigh = 20.0f;

// The program; never returns (rt::Main turns its end into the exit code).
// Start-up (Angstrom glyphs, title, printer channel), then for ever: a chi
// file chosen and read, its transform job, the FT output.  It ends with
// "*END" at a file prompt (PROGEND), a confirmed stop (ABORTRUN), or a
// program file named at the chi prompt.
void BELUGO();

// ---------------------------------------------------------------------------
// The transform job (module BELUGO, belugo.cpp)

// One chi file: the conditions screen and the k-range screen as often as
// the user wants (ESC on the k-range screen goes back to the conditions),
// then the window, the direct sum, the transform graph and the FT screen.
// The first job of the run sets rmax 5.0, dE0 0, dr 0.01 and the window
// 20 %.  A pass whose conditions leave nothing to transform (an edge shift
// beyond the data, fewer than two points in the k range, an amplitude table
// that is not positive over the data) says why and shows the conditions
// again.  On return r, re, im, F (1..nR) hold the transform and fthdr its
// conditions; ft_name may have been replaced by a hard copy's title.
void FTJOB(lib::CHIHDR& chihdr, spectrum::FTHDR& fthdr, rt::Array<float>& x, rt::Array<float>& k,
           rt::Array<float>& chi, rt::Array<float>& r, rt::Array<float>& re, rt::Array<float>& im,
           rt::Array<float>& F, const std::string& chi_name, std::string& ft_name);

// The k grid and the integrand of one pass.  The grid is built when ip = 0
// or the edge shift dE0 differs from the one it was built with:
//   energy kind      k(i) = sqrt(0.2624682 (x(i) - dE0)) from the first x >= dE0;
//   wave-number kind the file's grid (start and step in whole units of 1e-5),
//                    moved by d = dE0 - the file's own shift (CHIHDR 190):
//                    k(i) = sqrt(k(i)^2 - 0.2624682 d) from the first k^2 >= 0.2624682 d;
// then ip..iq := the points with 1 <= k <= 20 and phase re-dimensioned to
// ip..iq.  Every pass: chi(ip..iq) := chi_save(ip..iq) with the corrections
// of fthdr applied (PHAMPCORR).  -1 ready; 0 refused (said why and waited for
// a key; ip is 0 again when the grid was refused): the shift leaves fewer than
// two points between k = 1 and 20, or the amplitude table is not positive.
std::int16_t FTPREP(const lib::CHIHDR& chihdr, spectrum::FTHDR& fthdr, const rt::Array<float>& x,
                    const rt::Array<float>& chi_save, rt::Array<float>& k, rt::Array<float>& chi,
                    rt::Array<float>& phase, std::int16_t& ip, std::int16_t& iq);

// QEVOMIR's direct sum (spectrum::FTDIRECT: Re, Im = 1/sqrt(pi) sum chi(i)
// cos, sin (2 r k(i) + phase(i)) over i1..i2, r(j) = (R0 + (j - 1) D) / 1e5,
// nR = round((rmax - rmin) / dr) + 1, the peaks of |FT| sorted by height)
// with BELUGO's lines: conditions, range, point count, progress.  fthdr.nr is
// set.  kOk, or the kernel's refusal (nothing printed after the conditions).
spectrum::FtStatus FTDIRECT2(spectrum::FTHDR& fthdr, float rmax, const rt::Array<float>& k,
                             const rt::Array<float>& chi, const rt::Array<float>& phase,
                             std::int16_t i1, std::int16_t i2, rt::Array<float>& r,
                             rt::Array<float>& re, rt::Array<float>& im, rt::Array<float>& F,
                             rt::Array<float>& peakR, rt::Array<float>& peakA, std::int16_t& npeaks);

// The FT output: title "EXAFS Fourier Transform", the header box, then the
// output-file dialogue (f1 "*END", f2 "*SKIP", f7 "*.*", f8 "*.FT", f9 the
// chi name without extension, f10 the FT name) for 248 + 8 nR bytes on
// channel 2.  -1 open (ft_name the completed name), 0 skipped (ft_name "");
// "*END" ends the program (PROGEND).  The separators are set either way.
std::int16_t OPENFT2(std::string& ft_name, spectrum::FTHDR& fthdr, const std::string& chi_name);

// ---------------------------------------------------------------------------
// The conditions screen (belugo_cond.cpp)

// The boxed list "フーリエ変換条件一覧": absorber phase, scatterer phase,
// amplitude, scatterer or k weight, edge shift, window %, r range, r step,
// "変更終了".  Cursor up/down choose a line, RETURN edits it, ESC or RETURN
// on "変更終了" leave.  On entry the corrections are worked out by their
// rules, a wave-number file's own edge shift replaces dE0 and an unusable r
// range is repaired (rmax := rmin + 2000 dr).  Everything it sets lives in
// fthdr and rmax.
void FTCOND(const lib::CHIHDR& chihdr, spectrum::FTHDR& fthdr, float& rmax);

// ---------------------------------------------------------------------------
// The graph screens (belugo_screens.cpp)

// The k range (FTHDR kmin, kmax) on the graph of chi against k over ip..iq
// that the caller drew: S, E typed values (on the step grid: 0.05 for an
// energy-kind file, the file's k step otherwise), A automatic, P, D, CTRL+H,
// CTRL+Z, ROLL UP, ROLL DOWN as in QEVOMIR, C hard copy.  -1 left with Q,
// 0 with ESC.  rmax is not used.
std::int16_t FTKRANGE2(const lib::CHIHDR& chihdr, spectrum::FTHDR& fthdr, float& rmax,
                       const rt::Array<float>& k, const rt::Array<float>& chi, std::int16_t ip,
                       std::int16_t iq);
// The k-range screen's six help lines joined by CR.
std::string FTKHELP();

// The FT screen on the graph PLOTFT2 drew: P, D the next maximum and
// minimum of |FT|, cursor up the next maximum of Im(FT), C the hard copy
// with the peak list, Q ends; pos keeps the last cursor position.
void FTVIEW2(spectrum::FTHDR& fthdr, std::int16_t& pos, const rt::Array<float>& F,
             const rt::Array<float>& im, const rt::Array<float>& peakR,
             const rt::Array<float>& peakA, std::int16_t npeaks, const std::string& chi_name,
             std::string& ft_name);

// BELUGO's cursor procedure for CURSKEY (spectrum::CursorProc): i > 0
// erases the cursor drawn last and draws it at point i, i < 0 draws at -i
// (handed back positive), 0 only erases.  Wave-number graph: an XOR
// cross-hair, " k=" and "χ=" on rows 6-7; distance graph: a segment from 4
// dots above |FT| to 6 below max(Im, 0), r, |FT|, Im on rows 6, 8, 10.
void CURSDRAW2(std::int16_t& i);

// The transform graph of QEVOMIR (spectrum::PLOTFT) with BELUGO's header:
// the FT source name without extension, "k範囲" with kmin aligned at column 3.
void PLOTFT2(const spectrum::FTHDR& fthdr, const rt::Array<float>& r, const rt::Array<float>& re,
             const rt::Array<float>& im, const rt::Array<float>& F, const rt::Array<float>& peakR,
             const rt::Array<float>& peakA, std::int16_t npeaks);

// ---------------------------------------------------------------------------
// The hard copies (belugo_copy.cpp), on the printer channel

// The graph on the screen (from x = 237 on the k-range screen, 137 on the FT
// screen) with the block of condition lines beside or above it.  size (out):
// COPYSIZE's answer (0: nothing printed), -2 for a large copy beside the
// text on a 136-column printer; margin (out): where the lines start, 1/60
// inch.  The k-range screen's copy is finished here; the FT screen's copy is
// left open for FTCOPY's peak list.  chihdr is read only on the k-range
// screen.
void COPYCOND(const lib::CHIHDR& chihdr, const spectrum::FTHDR& fthdr, const std::string& title,
              std::int16_t& size, std::int16_t& margin);
// The FT screen's copy: the title asked (it becomes the FT name), then
// COPYCOND and the peaks, highest first (3 beside a small copy, 16 beside a
// large one).
void FTCOPY(const spectrum::FTHDR& fthdr, const rt::Array<float>& peakR,
            const rt::Array<float>& peakA, std::int16_t npeaks, const std::string& chi_name,
            std::string& ft_name);
// label and the description of a correction choice, in printer form.
std::string CORRTEXT(const std::string& label, const std::string& choice);

// ---------------------------------------------------------------------------
// Program-wide state

// PLOTKIND of BELUGO's graph screens.
inline constexpr std::int16_t kDistanceGraph = 0;
inline constexpr std::int16_t kWaveNumberGraph = 1;

struct CursorMark {
  std::int16_t x = 0, y = 0, y2 = 0;  // screen dots; y2 the lower end of the distance segment
  std::int16_t kind = kDistanceGraph;  // the graph it was drawn on
};

struct BelugoState {
  float rmax = 0;      // end of the distance range (Angstrom); 0 until the first job
  float last_de0 = 0;  // the edge shift the k grid was built with last (eV)
  // Choice flags of the three corrections (0 default, 1 chosen by the user).
  std::int16_t flag_abs = 0, flag_sct = 0, flag_amp = 0;
  std::int16_t PLOTKIND = kWaveNumberGraph;
  CursorMark CURSMARK;
  // The arrays the cursor reads: k and chi (wave-number graph), r, F and Im
  // (distance graph).
  const rt::Array<float>* k = nullptr;
  const rt::Array<float>* chi = nullptr;
  const rt::Array<float>* r = nullptr;
  const rt::Array<float>* F = nullptr;
  const rt::Array<float>* im = nullptr;
};
BelugoState& STATE();

namespace detail {
// The state as at the start of a run (tests).
void ResetBelugo();
}  // namespace detail

}  // namespace fourier
