// The shell model of KORU: k^3-weighted chi(k) of up to six single-
// scattering shells from the shell tables and the theory tables, with its
// analytic derivatives for the least-squares engine, and the simulation of
// the start values that the shell-table editor draws.
//
// Shell j at the data point k, with k' = sqrt(k^2 - 0.2624682 dE0):
//   chi_j = (B / R^2) / k' A(k') exp(-2 R eta / k' - 2 sigma^2 k'^2)
//           sin(2 R k' + phase(k')),
//   phase = absorber phase + scatterer phase - 1e-4 (10000 C3) k'^3,
// A and the phases interpolated in the theory tables (cubic Hermite on the
// spline slopes).  The model is k^3 sum_j chi_j with the unshifted k.
//
//   ShellModel m;                              // the main module's
//   lsq::Model model = BindModel(m);           // MODELFN on m
//   lsq::NLLSFIT(..., model, io);
//
// Inside the model R is kept within [1e-6, 1e7] and 2 sigma^2 at -0.1 or
// above.  Points whose k lies below the edge shift (k^2 <= 0.2624682 dE0)
// contribute nothing, nor do their derivatives: there the photoelectron
// has no wave number.
//
// Module KORU (the model and simulation kernel of its main module).
#pragma once

#include <cstdint>
#include <string>

#include "curvefit/shellpar.h"
#include "curvefit/tables.h"
#include "lsq/matrix.h"
#include "lsq/nllsfit.h"
#include "runtime/array.h"

namespace curvefit {

// What the model and the simulation read of the main module's data: the
// six shell tables and the shell count, the theory tables loaded for a fit,
// and the choices the simulation loads them from.
struct ShellModel {
  ShellTables tables;
  std::int16_t nshell = 1;
  TheoryTables theory;
  std::string absfile;  // absorber phase table or FEFF file
  std::string abselem;  // absorber element symbol
  rt::Array<std::string> scat{kShells}, phase{kShells}, amp{kShells};
};

// What distinguishes a program's shell model: the damping exponent of the
// third parameter (KORU: -2 R eta / k'; KOV: -2 R / lambda, with 1/lambda
// in the table) and the sixth parameter's phase term (KORU: -1e-4 (10000
// C3) k'^3; KOV: phi0).  Everything else of the model is shared.
struct Damping {
  double value;     // the exponent's damping term
  double by_r;      // its partial in R
  double by_k;      // its partial in k'
  double by_third;  // its partial in the third parameter
};
struct ShellKind {
  // The total phase of shell at kq(1..nq) with its sixth parameter, and the
  // phase's derivative in kq.
  void (*phase)(const TheoryTables& th, rt::Array<float>& phase, float sixth, const rt::Array<float>& kq,
                std::int16_t shell, std::int16_t nq);
  void (*dphase)(const TheoryTables& th, rt::Array<float>& dphase, float sixth, const rt::Array<float>& kq,
                 std::int16_t shell, std::int16_t nq);
  // The damping at R, the third parameter and u = 1/k'.
  Damping (*damping)(double R, double third, double u);
  // The phase's partial in the sixth parameter at k'.
  double (*phase_by_sixth)(double kp);
};
// KORU's shell.
const ShellKind& KoruShell();

// The conversions between the display form of the tables and the fit vector
// (shellpar.h), as a program's model takes them.
using ToInternalFn = std::int16_t (*)(ShellTables& t, std::int16_t nshell, rt::Array<float>& X,
                                      rt::Array<std::int16_t>& cond, std::int16_t& npara);
using ToDisplayFn = void (*)(ShellTables& t, std::int16_t nshell, const rt::Array<float>& X, std::int16_t npara);

// The engine's model procedure on m (lsq/nllsfit.h for the protocol):
// Coord(1..Ndata) the k of the points (ascending), Fobs their weighted
// data; out F, Res = Fobs - F and, unless Lcalcd is -1 on entry, Dfin(i,
// col) = dF(i)/dXext(col), Lcalcd := 1.  ESC waiting before the evaluation
// (nothing computed) or after it gives Lcalcd 9; any other waiting key is
// taken and ignored.  The current values of m's tables hold the parameters
// of the evaluation afterwards.
void MODELFN(ShellModel& m, std::int16_t& Lcalcd, std::int16_t Npara, std::int16_t Ndata,
             const rt::Array<float>& Xext, const rt::Array<float>& Coord, const rt::Array<float>& Fobs,
             rt::Array<float>& F, rt::Array<float>& Res, lsq::Matrix& Dfin, const rt::Array<std::int16_t>& Lfix);

void MODELFN(const ShellKind& kind, ShellModel& m, std::int16_t& Lcalcd, std::int16_t Npara, std::int16_t Ndata,
             const rt::Array<float>& Xext, const rt::Array<float>& Coord, const rt::Array<float>& Fobs,
             rt::Array<float>& F, rt::Array<float>& Res, lsq::Matrix& Dfin, const rt::Array<std::int16_t>& Lfix);
// MODELFN bound to m for the engine (KORU's shell, or the one given; kind
// must outlive the model).
lsq::Model BindModel(ShellModel& m);
lsq::Model BindModel(const ShellKind& kind, ShellModel& m);

// The simulation kernel of the shell-table editor (f5): the start values
// converted (TOINTERNAL; false, with its message, when it refuses), the
// theory tables of the choices loaded (isKL1 from edge "K " or "L1"), the
// model over the points i1..i2 into calc(i1..i2) (k^3-weighted, like obs),
// residual := sqrt(sum (obs - calc)^2) / DATANORM(obs, i1, i2) (0 when the
// data are all 0), and the tables turned back (TODISPLAY).  Nothing is
// drawn: the caller plots calc and the residual.
bool SIMCALC(ShellModel& m, const std::string& edge, const rt::Array<float>& k, const rt::Array<float>& obs,
             rt::Array<float>& calc, std::int16_t i1, std::int16_t i2, float& residual);
bool SIMCALC(const ShellKind& kind, ToInternalFn to_internal, ToDisplayFn to_display, ShellModel& m,
             const std::string& edge, const rt::Array<float>& k, const rt::Array<float>& obs, rt::Array<float>& calc,
             std::int16_t i1, std::int16_t i2, float& residual);

// The fit-vector column that moves the parameter of shell: its own link for
// F and B, the partner's link for S, R and D whose partner is F or B, else 0.
std::int16_t PARCOL(const ParTable& table, std::int16_t shell);
// A partial d added into a column's accumulator by the record's tie: F, B
// and D add d, S subtracts it, R adds d x the ratio; C adds nothing.
void DERIVTIE(const SHELLPAR& rec, double& acc, double d);

// The total phase of shell at kq(1..nq): absorber + scatterer phase +
// (-1e-4 c3) kq^3, c3 being 10000 C3; its derivative in kq; the amplitude
// and its derivative.
void PHASEAT(const TheoryTables& th, rt::Array<float>& phase, float c3, const rt::Array<float>& kq,
             std::int16_t shell, std::int16_t nq);
void PHASEDK(const TheoryTables& th, rt::Array<float>& dphase, float c3, const rt::Array<float>& kq,
             std::int16_t shell, std::int16_t nq);
void AMPAT(const TheoryTables& th, rt::Array<float>& amp, const rt::Array<float>& kq, std::int16_t shell,
           std::int16_t nq);
void AMPDK(const TheoryTables& th, rt::Array<float>& damp, const rt::Array<float>& kq, std::int16_t shell,
           std::int16_t nq);

// Cubic Hermite interpolation (HERMVAL) and its first derivative (HERMDK)
// of a table of n knots at kq(1..nq), which must ascend: the interval is
// searched forward from knot 2; points below the first knot use the first
// interval and points beyond the last the last one.  HERMVAL2 and HERMDK2
// work on column shell of a per-shell table.
void HERMVAL(const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t n, const rt::Array<float>& slope,
             const rt::Array<float>& width, const rt::Array<float>& kq, rt::Array<float>& yq, std::int16_t nq);
void HERMDK(const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t n, const rt::Array<float>& slope,
            const rt::Array<float>& width, const rt::Array<float>& kq, rt::Array<float>& yq, std::int16_t nq);
void HERMVAL2(const lsq::Matrix& x, const lsq::Matrix& y, std::int16_t n, std::int16_t shell, const lsq::Matrix& slope,
              const lsq::Matrix& width, const rt::Array<float>& kq, rt::Array<float>& yq, std::int16_t nq);
void HERMDK2(const lsq::Matrix& x, const lsq::Matrix& y, std::int16_t n, std::int16_t shell, const lsq::Matrix& slope,
             const lsq::Matrix& width, const rt::Array<float>& kq, rt::Array<float>& yq, std::int16_t nq);

// sqrt of the sum of y(i)^2, i = i1..i2, summed in single precision; 0 for
// an empty range.
float DATANORM(const rt::Array<float>& y, std::int16_t i1, std::int16_t i2);

// The shifted wave numbers of the points k(i1..i2) for the edge shift
// de0_ev into kq(1..i2-i1+1): k' = sqrt(k^2 - 0.2624682 dE0) from the first
// point whose k is not below the shift on, 1e-7 below it.  Returns the
// local index (from 1) of the first point with a k' of its own
// (i2 - i1 + 2 when there is none).  Shared by both shell models.
std::int16_t SHIFTK(const rt::Array<float>& k, std::int16_t i1, std::int16_t i2, float de0_ev, rt::Array<float>& kq);

}  // namespace curvefit
