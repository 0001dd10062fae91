// KORUSUB: the shell tables of KORU: the defaults of a new shell, the
// conversion of the tables into the fit vector and back, and the names of
// the varied parameters.
#include <cmath>
#include <string>

#include "curvefit/detail/texts.h"
#include "curvefit/shellpar.h"
#include "runtime/console.h"

namespace curvefit {

namespace {

namespace txt = detail::text;

// The record's value of 100 sigma^2 back to sigma; v <= 0 is reported.
void SigmaValue(SHELLPAR& r, int shell) {
  const float v = r.value;
  if (v > 0.0f) {
    // Inverts v = 100 sigma^2, so 0.25 gives 0.5 / 10 = 0.05.
    r.value = std::sqrt(v) / 10.0f;
    return;
  }
  rt::Beep();
  rt::Print({txt::kSigmaNotPositive, shell});
  // The root is taken of the magnitude and the sign put back, so -0.25 is shown as -0.05 instead
  // of becoming a NaN.
  r.value = -std::sqrt(-v) / 10.0f + 0.0f;  // 0 stays 0, never -0
}

}  // namespace

// Shell 1 gets the fixed start values, all free. A later shell copies the whole records of the
// shell before it, condition and link included, so shells have to be defaulted in ascending order.
void SHELLDEF(ShellTables& t, std::int16_t shell) {
  if (shell <= 1) {
    const float init[kColumns] = {2.0f, 4.8f, 0.5f, 0.05f, 0.0f, 0.0f};
    for (int c = 0; c < kColumns; ++c) {
      t[c](1).init = init[c];
      t[c](1).cond = kFree;
    }
    return;
  }
  for (int c = 0; c < kColumns; ++c) t[c](shell) = t[c](shell - 1);
}

namespace detail {

// A sigma of 0.05 becomes 0.0025 * 100 = 0.25. A ratio is only squared, since the factor 100
// stands in both shells' values and cancels: 2 becomes 4.
void SigmaToInternal(ShellTables& t, std::int16_t nshell) {
  for (int i = 1; i <= nshell; ++i) {
    SHELLPAR& s = t[kColSigma](i);
    s.init = s.init * s.init;
    if (s.cond != kRatio) s.init = s.init * 100.0f;
  }
}

void NumberRecords(ShellTables& t, std::int16_t nshell, rt::Array<float>& X, rt::Array<std::int16_t>& cond,
                   std::int16_t& npara) {
  // Counted ahead of the numbering because X and cond are sized to exactly npara; with nothing
  // varied they keep their old bounds.
  npara = 0;
  for (int i = 1; i <= nshell; ++i)
    for (int c = 0; c < kColumns; ++c)
      if (t[c](i).cond == kFree || t[c](i).cond == kBound) ++npara;
  if (npara > 0) {
    X.redim(1, npara);
    cond.redim(1, npara);
  }
  // Numbered also without a varied parameter, so that the constants get
  // their values for a simulation of the start values.
  std::int16_t counter = 0;
  for (int i = 1; i <= nshell; ++i)
    for (int c = 0; c < kColumns; ++c) {
      SHELLPAR r = t[c](i);
      PARINDEX(r, X, cond, counter);
      t[c](i) = r;
    }
}

void SigmaToDisplay(ShellTables& t, std::int16_t shell) {
  SHELLPAR& s = t[kColSigma](shell);
  SigmaValue(s, shell);
  // The start value goes back as well, undoing SigmaToInternal: 0.25 gives 0.05, but a squared
  // ratio of 4 gives 2 without the division.
  s.init = std::sqrt(s.init);
  if (s.cond != kRatio) s.init = s.init / 10.0f;
}

// Walks shells and columns in the same order as NumberRecords; a change of order in one has to be
// made in the other, or names and parameters no longer match. The array must already have room for
// every varied parameter.
void NameParameters(const ShellTables& t, std::int16_t nshell, rt::Array<std::string>& names,
                    const char* const (&parts)[kColumns][2]) {
  int counter = 0;
  for (int i = 1; i <= nshell; ++i)
    for (int c = 0; c < kColumns; ++c)
      if (t[c](i).cond == kFree || t[c](i).cond == kBound)
        names(++counter) = parts[c][0] + std::to_string(i) + parts[c][1];
}

}  // namespace detail

// Returns -1 when converted, 0 when refused. The eta check stands before the conversion, so a
// refusal leaves no squared sigmas behind. A second call without TODISPLAY between would square
// again: 0.25 would become 6.25.
std::int16_t TOINTERNAL(ShellTables& t, std::int16_t nshell, rt::Array<float>& X, rt::Array<std::int16_t>& cond,
                        std::int16_t& npara) {
  for (int c = 0; c < kColumns; ++c)
    if (CONDCHECK(t[c], nshell) != 0) return 0;
  for (int i = 1; i <= nshell; ++i) {
    if (t[kColEta](i).init < 0.0f) {
      rt::Beep();
      rt::Print(txt::kBadEta);
      return 0;
    }
  }
  detail::SigmaToInternal(t, nshell);
  detail::NumberRecords(t, nshell, X, cond, npara);
  return -1;
}

void TODISPLAY(ShellTables& t, std::int16_t nshell, const rt::Array<float>& X, std::int16_t npara) {
  (void)npara;
  // Resolved while sigma is still held as 100 sigma^2, the form in which it was numbered;
  // SigmaToDisplay may run only afterwards.
  for (int c = 0; c < kColumns; ++c) PARRESOLVE(t[c], nshell, X);
  for (int i = 1; i <= nshell; ++i) {
    // This only warns and keeps the value. An eta of exactly 0 passes TOINTERNAL as a start value
    // but is reported here.
    if (t[kColEta](i).value <= 0.0f) {
      rt::Beep();
      rt::Print({txt::kEtaNotPositive, i});
    }
    detail::SigmaToDisplay(t, static_cast<std::int16_t>(i));
  }
}

void PARNAMES(const ShellTables& t, std::int16_t nshell, rt::Array<std::string>& names) {
  static const char* const kName[kColumns][2] = {{"R[", "]/A"},          {"B[", "]"},
                                                 {"Eta[", "]/A^-2"},     {"100Sigma[", "]^2/A^2"},
                                                 {"deltaE0[", "]/eV"},   {"10000C3[", "]/radA^3"}};
  detail::NameParameters(t, nshell, names, kName);
}

}  // namespace curvefit
