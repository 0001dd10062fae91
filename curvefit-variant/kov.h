// KOV: the EXAFS curve-fitting program with the mean-free-path shell model.
// It is KORU (curvefit/koru.h) step for step with another shell: the third
// parameter of a shell is the mean free path lambda (the damping
// exp(-2 R / lambda), no 1/k'), the sixth a constant phase phi0; B is
// constant in a new shell.
//
//   int main(int argc, char** argv) { return rt::Main("KOV", argc, argv, kov::KOV); }
//
// Modules KOV (the program, its form and model; kov.cpp, kov_model.cpp) and
// KOVSUB (the shell table's defaults and conversions; kovsub_shell.cpp).
// They keep no state of their own: the run's state is KORU's FITRUN().
#pragma once

#include <cstdint>
#include <string>

#include "curvefit/model.h"
#include "curvefit/shellpar.h"
#include "curvefit/shellscreens.h"
#include "runtime/array.h"

namespace kov {

using curvefit::ShellTables;

inline constexpr const char* kKovVersion = "2.0";

// The program: KORU's start and loop with KOV's form and title.
void KOV();

// KOV's shell form (the screens' headings, cells, checks, labels, the
// defaults, conversions, names and model of its shells).
const curvefit::ShellForm& KovForm();

// ---------------------------------------------------------------------------
// The shell model (KOV)

// KOV's shell: damping -2 R L with L = 1/lambda from the third table, the
// phase absorber + scatterer + phi0.
const curvefit::ShellKind& KovShell();

// The total phase at kq(1..nq): absorber + scatterer phase + phi0 at every
// point alike; its derivative in kq (phi0 adds nothing).
void PHASEAT(const curvefit::TheoryTables& th, rt::Array<float>& phase, float phi0, const rt::Array<float>& kq,
             std::int16_t shell, std::int16_t nq);
void PHASEDK(const curvefit::TheoryTables& th, rt::Array<float>& dphase, const rt::Array<float>& kq,
             std::int16_t shell, std::int16_t nq);

// The engine's model procedure on m with KOV's shell (curvefit::MODELFN for
// the protocol), bound for the engine, and the simulation kernel of f5.
void MODELFN(curvefit::ShellModel& m, std::int16_t& Lcalcd, std::int16_t Npara, std::int16_t Ndata,
             const rt::Array<float>& Xext, const rt::Array<float>& Coord, const rt::Array<float>& Fobs,
             rt::Array<float>& F, rt::Array<float>& Res, lsq::Matrix& Dfin, const rt::Array<std::int16_t>& Lfix);
lsq::Model BindModel(curvefit::ShellModel& m);
bool SIMCALC(curvefit::ShellModel& m, const std::string& edge, const rt::Array<float>& k,
             const rt::Array<float>& obs, rt::Array<float>& calc, std::int16_t i1, std::int16_t i2, float& residual);

// ---------------------------------------------------------------------------
// The shell table (KOVSUB)

// Shell 1: R 2.0 F, B 4.8 C, lambda 5.0 F, sigma 0.05 F, dE0 0 F, phi0 0 F;
// a later shell copies the one before it whole.
void SHELLDEF(ShellTables& t, std::int16_t shell);
// As curvefit::TOINTERNAL, with lambda: any lambda table value of shells
// 1..nshell not above 0 refuses ("不正なλがあります。", a beep, 0); else every
// lambda table value (start value, constant or tie constant) becomes 1 /
// lambda, and sigma as in KORU.
std::int16_t TOINTERNAL(ShellTables& t, std::int16_t nshell, rt::Array<float>& X, rt::Array<std::int16_t>& cond,
                        std::int16_t& npara);
// As curvefit::TODISPLAY, with lambda: a fitted 1/lambda v > 0 shows as
// 1 / v, else 0 with "1/λが0以下になりました。 シェル" n; the table values
// back to lambda.
void TODISPLAY(ShellTables& t, std::int16_t nshell, const rt::Array<float>& X, std::int16_t npara);
// "R[n]/A", "B[n]", "1/Lambda[n]/(1/A)", "100Sigma[n]^2/A^2",
// "deltaE0[n]/eV", "Phi0[n]/rad" in the order of the fit vector.
void PARNAMES(const ShellTables& t, std::int16_t nshell, rt::Array<std::string>& names);

}  // namespace kov
