// The shell parameters: the record of one parameter of one shell, the six
// tables (one per parameter kind, one record per shell 1..6), the ties
// between shells, the defaults of a new shell, and the conversion of the
// tables into the least-squares fit vector and back.
//
//   ShellTables t;                        // display form: sigma in Angstrom
//   for (int s = 1; s <= nshell; ++s) SHELLDEF(t, s);
//   rt::Array<float> X; rt::Array<std::int16_t> cond; std::int16_t npara = 0;
//   if (TOINTERNAL(t, nshell, X, cond, npara) == -1) {   // 100 sigma^2 now
//     ... fit or simulate with X ...
//     TODISPLAY(t, nshell, X, npara);     // always, whatever the outcome
//   }
//
// Ties (in the units of the fit vector): S value = init - partner, R value
// = partner x init, D value = partner + init; a partner is F, B or C.  The
// fit vector is numbered shell by shell and within a shell in the column
// order R, B, eta, 100 sigma^2, dE0, 10000 C3, skipping C, S, R and D.
//
// Modules KORUSUB (SHELLDEF, TOINTERNAL, TODISPLAY, PARNAMES), KOSUB2
// (CONDCHECK, PARINDEX) and KORU (PARRESOLVE).  None keeps state.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "runtime/array.h"

namespace curvefit {

// Condition codes.
inline constexpr std::int16_t kFree = 0;      // F
inline constexpr std::int16_t kBound = 1;     // B: bound to its start value with a binding error
inline constexpr std::int16_t kConstant = 2;  // C
inline constexpr std::int16_t kSum = 3;       // S
inline constexpr std::int16_t kRatio = 4;     // R
inline constexpr std::int16_t kDiff = 5;      // D

// Columns of the tables (also the screen columns and the order within a
// shell of the fit vector).
inline constexpr int kColR = 0;      // distance, Angstrom
inline constexpr int kColB = 1;      // amplitude factor
inline constexpr int kColEta = 2;    // damping, 1/Angstrom^2
inline constexpr int kColSigma = 3;  // Debye-Waller sigma, Angstrom (100 sigma^2 in the fit vector)
inline constexpr int kColDE0 = 4;    // edge shift, eV
inline constexpr int kColC3 = 5;     // 10000 C3, rad Angstrom^3
inline constexpr int kColumns = 6;

struct SHELLPAR {
  float init = 0.0f;      // start value (F, B, C) or tie constant (S, R, D)
  std::int16_t cond = 0;  // condition code 0-5
  std::int16_t link = 0;  // F, B: index in the fit vector; S, R, D: the partner shell
  float value = 0.0f;     // the current value
};

using ParTable = rt::Array<SHELLPAR>;  // shells 1..6

// The six tables, in column order.
struct ShellTables {
  std::array<ParTable, kColumns> col{ParTable(6), ParTable(6), ParTable(6),
                                     ParTable(6), ParTable(6), ParTable(6)};
  ParTable& operator[](int c) { return col.at(static_cast<std::size_t>(c)); }
  const ParTable& operator[](int c) const { return col.at(static_cast<std::size_t>(c)); }
};

// Shell 1: R 2.0, B 4.8, eta 0.5, sigma 0.05, dE0 0, C3 0, all F (link and
// value kept); a later shell: the six records of the shell before copied
// whole.
void SHELLDEF(ShellTables& t, std::int16_t shell);

// The ties of one table: -1 (a beep, "不正なパラメータ条件が" and "あります。"
// on two lines) when shell 1 is tied while nshell is 1, or a tied shell
// names no partner 1..nshell other than itself, or a tied partner; else 0.
std::int16_t CONDCHECK(const ParTable& table, std::int16_t nshell);

// Display form to fit vector: -1 converted, 0 refused (a fault of CONDCHECK,
// or an eta start value below 0: a beep and "不正なηがあります。"), nothing
// converted then.  Converted: sigma's table values become 100 sigma^2 (an R
// constant q becomes q^2), npara the number of F and B records of shells
// 1..nshell, X and cond resized to 1..npara (zeros) when npara > 0, and
// every record of shells 1..nshell numbered by PARINDEX (also with npara 0,
// so that the constants take their values).
std::int16_t TOINTERNAL(ShellTables& t, std::int16_t nshell, rt::Array<float>& X, rt::Array<std::int16_t>& cond,
                        std::int16_t& npara);

// F and B: the next index (counter + 1) into link, X and cond; C: value :=
// init; S, R and D: nothing.
void PARINDEX(SHELLPAR& rec, rt::Array<float>& X, rt::Array<std::int16_t>& cond, std::int16_t& counter);

// Fit vector back to the display form: every value from X and the ties;
// eta values <= 0 and 100 sigma^2 values <= 0 are reported per shell with a
// beep ("ηが0以下になりました。 シェル" n, "σ2乗が0以下になりました。
// シェル" n); sigma's value becomes sqrt(v) / 10 (-sqrt(-v) / 10 for v < 0)
// and its table value what was entered.
void TODISPLAY(ShellTables& t, std::int16_t nshell, const rt::Array<float>& X, std::int16_t npara);

// The engine's names of the varied parameters, names(1..npara): "R[n]/A",
// "B[n]", "Eta[n]/A^-2", "100Sigma[n]^2/A^2", "deltaE0[n]/eV",
// "10000C3[n]/radA^3", in the order of the fit vector.
void PARNAMES(const ShellTables& t, std::int16_t nshell, rt::Array<std::string>& names);

// The current values of one table, shells 1..nshell: F and B from X(link),
// then S, R and D from their partners.
void PARRESOLVE(ParTable& table, std::int16_t nshell, const rt::Array<float>& X);

// The steps of the conversions that both programs' tables share.
namespace detail {
// sigma's table values of shells 1..nshell to 100 sigma^2 (a ratio q to q^2).
void SigmaToInternal(ShellTables& t, std::int16_t nshell);
// npara := the F and B records of shells 1..nshell; X and cond resized to
// 1..npara when npara > 0; every record numbered by PARINDEX.
void NumberRecords(ShellTables& t, std::int16_t nshell, rt::Array<float>& X, rt::Array<std::int16_t>& cond,
                   std::int16_t& npara);
// sigma of shell back to Angstrom: the value (v <= 0 reported) and the
// table value.
void SigmaToDisplay(ShellTables& t, std::int16_t shell);
// The names of the varied parameters: parts[column] before and after the
// shell number.
void NameParameters(const ShellTables& t, std::int16_t nshell, rt::Array<std::string>& names,
                    const char* const (&parts)[kColumns][2]);
}  // namespace detail

}  // namespace curvefit
