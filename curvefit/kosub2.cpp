// KOSUB2: the theory-table menus of the fitting programs with their choice
// rules and descriptions, the spline slopes of a table, and the tie check
// and numbering of the shell parameters.
#include <string>
#include <string_view>
#include <vector>

#include "curvefit/chidata.h"
#include "curvefit/detail/texts.h"
#include "curvefit/feffset.h"
#include "curvefit/shellpar.h"
#include "curvefit/tables.h"
#include "library/numeric.h"
#include "library/prompts.h"
#include "runtime/console.h"
#include "runtime/strings.h"
#include "spectrum/qevphio.h"

namespace curvefit {

namespace {

namespace t = detail::text;
namespace table = spectrum::table;

bool Is(std::string_view name, std::string_view table_name) { return rt::RTrim(name) == rt::RTrim(table_name); }

// The tables of one scatterer kind (phase or amplitude).
struct KindTables {
  const char* hs;    // plane wave, Herman-Skillman
  const char* cr;    // plane wave, Clementi-Roetti
  const char* k25;   // curved wave, K and L1, r = 2.5
  const char* k40;
  const char* l25;   // curved wave, L2 and L3
  const char* l40;
};
constexpr KindTables kPhase{table::kSctHS, table::kSctCR, table::kSwK25Sph, table::kSwK40Sph, table::kSwL25Sph,
                            table::kSwL40Sph};
constexpr KindTables kAmp{table::kAmpHS, table::kAmpCR, table::kSwK25Amp, table::kSwK40Amp, table::kSwL25Amp,
                          table::kSwL40Amp};

// PHASEOK and AMPOK.  A curved-wave table of the other edge (kept from a
// chi file at another edge) is first the same table of this edge.
std::string ScattererOk(const KindTables& k, const std::string& chosen, std::string& scat, std::int16_t isKL1) {
  const std::int16_t z = lib::ATOMICNO(scat);
  const std::string name = spectrum::CurvedWaveOfEdge(chosen, isKL1);
  if (z >= 14 && z <= 35) return name;
  if (z >= 6 && z <= 13) return Is(name, k.hs) ? k.cr : name;
  if (z >= 36 && z <= 82) return Is(name, k.cr) ? k.hs : name;
  if (z == 5 || (z >= 83 && z <= 98)) {
    const bool r40 = Is(name, k.k40) || Is(name, k.l40);
    if (isKL1 != 0) return r40 ? k.k40 : k.k25;
    return r40 ? k.l40 : k.l25;
  }
  rt::Beep();
  rt::Print(t::kNoTable);
  return k.k25;
}

// One menu line: the key and the description of its table.
std::string Choice(const char* key, const char* name) { return std::string(key) + TABLEDESC(name); }

void Lines(const std::string& first, const std::string& second) { rt::Print({first, rt::Tab{42}, second}); }

// The F key of a menu: a FEFF file chosen and accepted, or "" when the
// choice was skipped or the file refused.
std::string FeffChoice() {
  std::string name;
  return FEFFSEL(name) == -1 ? name : std::string();
}

// The menu of a scatterer kind: title, " 2:", "4:" the curved-wave tables
// of the edge, " H:", "C:" the plane-wave ones, " F:Feff".
std::string ScattererMenu(const char* title, const KindTables& k, std::string& scat, std::int16_t isKL1) {
  const char* r25 = isKL1 != 0 ? k.k25 : k.l25;
  const char* r40 = isKL1 != 0 ? k.k40 : k.l40;
  rt::Print(title);
  Lines(Choice(" 2:", r25), Choice("4:", r40));
  Lines(Choice(" H:", k.hs), Choice("C:", k.cr));
  rt::Print(" F:Feff");
  rt::Print();
  const std::string key = lib::SELMENU("24HCF", "2");
  std::string chosen = k.cr;
  if (key == "2") chosen = r25;
  if (key == "4") chosen = r40;
  if (key == "H") chosen = k.hs;
  if (key == "F") {
    const std::string feff = FeffChoice();
    if (!feff.empty()) return feff;
  }
  return ScattererOk(k, chosen, scat, isKL1);
}

}  // namespace

std::string SELABSPH(const std::string& name, std::int16_t z, std::int16_t isKL1) {
  (void)name;
  rt::Print(t::kAbsMenuTitle);
  const bool kl1 = isKL1 != 0;
  const char* first = kl1 ? table::kAbsHS1 : table::kAbsHS2;
  const char* second = kl1 ? table::kAbsCR1 : table::kAbsHS0;
  rt::Print(Choice(kl1 ? " H:" : " 2:", first));
  rt::Print(Choice(kl1 ? " C:" : " 0:", second));
  rt::Print(" F:Feff");
  rt::Print();
  const std::string keys = kl1 ? "HCF" : "20F";
  const std::string key = lib::SELMENU(keys, keys.substr(0, 1));
  std::string chosen = table::kAbsHS0;
  if (key == keys.substr(0, 1)) chosen = first;
  if (key == keys.substr(1, 1)) chosen = second;
  if (key == "F") {
    const std::string feff = FeffChoice();
    if (!feff.empty()) {
      lib::ANYKEY();
      return feff;
    }
  }
  return ABSPHOK(chosen, z, isKL1);
}

std::string SELPHASE(const std::string& name, std::string& scat, std::int16_t isKL1) {
  (void)name;
  return ScattererMenu(t::kPhaseMenuTitle, kPhase, scat, isKL1);
}

std::string SELAMP(const std::string& name, std::string& scat, std::int16_t isKL1) {
  (void)name;
  return ScattererMenu(t::kAmpMenuTitle, kAmp, scat, isKL1);
}

std::string ABSPHOK(const std::string& name, std::int16_t z, std::int16_t isKL1) {
  if (isKL1 != 0) {
    if (z >= 12 && z <= 52) return Is(name, table::kAbsCR1) ? table::kAbsCR1 : table::kAbsHS1;
    if ((z >= 6 && z <= 11) || (z >= 53 && z <= 82)) return table::kAbsHS1;
  } else if (z >= 14 && z <= 82) {
    return Is(name, table::kAbsHS0) ? table::kAbsHS0 : table::kAbsHS2;
  }
  rt::Beep();
  rt::Print(t::kNoTableEnd);
  PROGEND();
}

std::string PHASEOK(const std::string& name, std::string& scat, std::int16_t isKL1) {
  return ScattererOk(kPhase, name, scat, isKL1);
}

std::string AMPOK(const std::string& name, std::string& scat, std::int16_t isKL1) {
  return ScattererOk(kAmp, name, scat, isKL1);
}

std::string TABLEDESC(const std::string& name) {
  if (spectrum::TableKindOf(name) != spectrum::TableKind::kNone || name.find("*k") != std::string::npos ||
      rt::Trim(name).empty())
    return spectrum::TABDESC(name);
  return "Feff (" + name + ")";
}

namespace detail {

void Slopes(const float* x, const float* y, int n, float* s, float* h) {
  if (n < 2) return;
  for (int i = 1; i < n; ++i) h[i] = x[i] - x[i - 1];
  // Forward elimination: b the pivots, e and c the coefficients of
  // s(i) = e(i) s(i+1) + c(i).
  std::vector<float> e(static_cast<std::size_t>(n)), c(static_cast<std::size_t>(n));
  float b = 2.0f;
  e[0] = -1.0f / b;
  c[0] = 3.0f * (y[1] - y[0]) / h[1] / b;
  for (int i = 1; i < n; ++i) {
    float lambda = 1.0f, mu = 0.0f, r = 0.0f;
    if (i < n - 1) {
      lambda = h[i + 1] / (h[i] + h[i + 1]);
      mu = h[i] / (h[i] + h[i + 1]);
      r = 3.0f * (lambda * (y[i] - y[i - 1]) / h[i] + mu * (y[i + 1] - y[i]) / h[i + 1]);
    } else {
      r = 3.0f * (y[i] - y[i - 1]) / h[i];
    }
    b = lambda * e[static_cast<std::size_t>(i - 1)] + 2.0f;
    e[static_cast<std::size_t>(i)] = -mu / b;
    c[static_cast<std::size_t>(i)] = (r - lambda * c[static_cast<std::size_t>(i - 1)]) / b;
  }
  s[n - 1] = c[static_cast<std::size_t>(n - 1)];
  for (int i = n - 2; i >= 0; --i) s[i] = e[static_cast<std::size_t>(i)] * s[i + 1] + c[static_cast<std::size_t>(i)];
}

}  // namespace detail

void SLOPES1(const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t n, rt::Array<float>& s,
             rt::Array<float>& h) {
  if (n < 2) return;
  // The knots must lie inside every array (error 9 otherwise).
  (void)x(n), (void)y(n), (void)s(n), (void)h(n), (void)x(1), (void)s(1), (void)h(1);
  detail::Slopes(&x(1), &y(1), n, &s(1), &h(1));
}

void SLOPES2(const lsq::Matrix& x, const lsq::Matrix& y, std::int16_t n, std::int16_t shell, lsq::Matrix& s,
             lsq::Matrix& h) {
  if (n < 2) return;
  (void)x(n, shell), (void)y(n, shell), (void)s(n, shell), (void)h(n, shell);
  detail::Slopes(x.col(shell), y.col(shell), n, s.col(shell), h.col(shell));
}

std::int16_t CONDCHECK(const ParTable& table, std::int16_t nshell) {
  bool fault = false;
  if (nshell <= 1) {
    fault = table(1).cond > kConstant;
  } else {
    for (int i = 1; i <= nshell && !fault; ++i) {
      const SHELLPAR& r = table(i);
      if (r.cond <= kConstant) continue;
      fault = r.link < 1 || r.link > nshell || r.link == i || table(r.link).cond > kConstant;
    }
  }
  if (!fault) return 0;
  rt::Beep();
  rt::Print(t::kBadCondition1);
  rt::Print(t::kBadCondition2);
  return -1;
}

void PARINDEX(SHELLPAR& rec, rt::Array<float>& X, rt::Array<std::int16_t>& cond, std::int16_t& counter) {
  if (rec.cond == kFree || rec.cond == kBound) {
    ++counter;
    rec.link = counter;
    X(counter) = rec.init;
    cond(counter) = rec.cond;
  } else if (rec.cond == kConstant) {
    rec.value = rec.init;
  }
}

}  // namespace curvefit
