// KOSUB1: the settings menu before a fit (TABLEMENU) with the choice of the
// listing destination (LSQOUTSEL), and the loaders of the theory tables.
//
// State: the cache of each loader (the last file + element and, for the
// scatterer phases and amplitudes, that table's knots) and the absorber
// atomic number that TABLEMENU validated last; kept for the run.
#include <cmath>
#include <string>
#include <vector>

#include "curvefit/detail/columns.h"
#include "curvefit/detail/texts.h"
#include "curvefit/feffset.h"
#include "curvefit/tables.h"
#include "library/files.h"
#include "pc98/sjistext.h"
#include "library/numeric.h"
#include "library/printer.h"
#include "library/prompts.h"
#include "library/theory.h"
#include "pc98/keyboard.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/numtext.h"
#include "runtime/run.h"
#include "runtime/strings.h"
#include "spectrum/qevphio.h"

namespace curvefit {

using pc98::literals::operator""_sj;

namespace {

namespace t = detail::text;
namespace table = spectrum::table;

constexpr float kPi = 3.1415927f;

// The last table of a scatterer loader.
struct Cache {
  std::string key;
  rt::Array<float> x{kKnots}, y{kKnots};
  std::int16_t n = 0;
};

// The columns of the FEFF file read last: the loaders of one fit take the
// absorber phase, the scatterer phase and the amplitude from the same file.
struct FeffColumns {
  std::string name;
  rt::Array<float> k, col[3];
  std::int16_t n = 0;
};

struct State {
  std::string absorber_key;
  Cache phase, amp;
  FeffColumns feff;
  std::int16_t validated_z = 0;
};
State g;

// A text cut or padded with blanks to n bytes; a cut never splits a
// double-byte character (a blank takes the place of its first half).
std::string Fit(const std::string& s, std::size_t n) {
  std::string out = detail::CutColumns(s, n);
  out.resize(n, ' ');
  return out;
}

// A text padded with blanks to at least n bytes.
std::string Pad(const std::string& s, std::size_t n) { return s.size() >= n ? s : s + std::string(n - s.size(), ' '); }

bool Blank(const std::string& s) { return rt::Trim(s).empty(); }

// The destination as L(2) shows it, from its column 22.
std::string DestText(const std::string& dest) {
  if (dest.empty()) return t::kDestScreen + std::string(49, ' ');
  if (dest == "PRN") return t::kDestPrinter + std::string(45, ' ');
  return Pad(dest, 53);
}

std::string ShellLine(int i, const rt::Array<std::string>& scat, const rt::Array<std::string>& phase,
                      const rt::Array<std::string>& amp) {
  const std::string s = t::kShellWord + rt::STR(i) + "  " + scat(i) + "     " + Pad(TABLEDESC(phase(i)), 27) +
                        TABLEDESC(amp(i));
  return Fit(s, 73);
}

// A table cannot be interpolated with fewer than two knots, knots that do
// not ascend, or a value beyond single precision (a FEFF file's; the table
// reader refuses a table file's itself).
void NeedKnots(const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t n, const std::string& file) {
  bool usable = n >= 2;
  for (int i = 1; usable && i <= n; ++i)
    usable = std::isfinite(x(i)) && std::isfinite(y(i)) && (i == 1 || x(i) > x(i - 1));
  if (!usable) lib::PARBAD(lib::PARDIR() + file);
}

// One table of the kind into x, y (1..100, cleared beyond n): a table file
// through the table reader, else a FEFF file's column (column 1 the
// central-atom phase, 2 the amplitude, 3 the scattering phase).
void ReadTable(const std::string& file, const std::string& elem, spectrum::TableKind kind, int feff_column,
               rt::Array<float>& x, rt::Array<float>& y, std::int16_t& n) {
  rt::Array<float> gx(kKnots), gy(kKnots);
  n = 0;
  if (spectrum::TableKindOf(file) == kind) {
    std::string sym = elem;
    lib::READPHP(lib::PARDIR() + file, lib::TheoryId(file), sym, gx, gy, n, kKnots);
  } else {
    FeffColumns& f = g.feff;
    if (f.name != file) {
      f = FeffColumns{};
      FEFFTABLE(file, f.k, f.col[0], f.col[1], f.col[2], f.n);
      f.name = file;
    }
    n = f.n;
    if (n > 0) {
      gx = f.k;
      gy = f.col[feff_column - 1];
    }
  }
  NeedKnots(gx, gy, n, file);
  for (int i = 1; i <= kKnots; ++i) {
    x(i) = i <= n ? gx(i) : 0.0f;
    y(i) = i <= n ? gy(i) : 0.0f;
  }
}

// LOADPHASE and LOADAMP: the kind's cache, then column shell.
void LoadShell(Cache& c, spectrum::TableKind kind, int feff_column, const std::string& file,
               const std::string& elem, lsq::Matrix& x, lsq::Matrix& y, lsq::Matrix& s, lsq::Matrix& h,
               std::int16_t& n, std::int16_t shell) {
  if (file + elem != c.key) {
    c.key.clear();
    ReadTable(file, elem, kind, feff_column, c.x, c.y, c.n);
    c.key = file + elem;
  }
  n = c.n;
  for (int i = 1; i <= kKnots; ++i) {
    x(i, shell) = c.x(i);
    y(i, shell) = c.y(i);
  }
  SLOPES2(x, y, n, shell, s, h);
}

}  // namespace

namespace detail {
void ResetKosub1() { g = State{}; }
}  // namespace detail

void LSQOUTSEL(std::string& lsqdest, std::int16_t& width) {
  rt::Place here("LSQOUTSEL");
  rt::Print(t::kDestTitle);
  rt::Print(t::kDestS);
  rt::Print(t::kDestP);
  rt::Print(t::kDestF);
  rt::Print();
  std::string key = lib::SELMENU("SPF", "");
  // Without a printer a listing sent to it would be lost: the choice is
  // refused and asked again.
  while (key == "P" && !rt::Dos().HasPrinterDevice()) {
    rt::Beep();
    rt::Print(t::kNoPrinter);
    key = lib::SELMENU("SPF", "");
  }
  if (key == "S") {
    lsqdest.clear();
    return;
  }
  if (key == "P") {
    lsqdest = "PRN";
    (void)lib::PRNINIT(1);
    width = lib::PRNCOLS();
    return;
  }
  rt::Print();
  std::int16_t r = 0;
  for (;;) {
    lsqdest = rt::InputItem(t::kFilePrompt);
    r = lib::FILEXIST(lsqdest);
    if (r != 52 && r != 55 && r != 64 && r != 75 && r != 76) break;
    rt::Beep();
    rt::Print(t::kBadFileName);
  }
  if (r == -1) rt::Print(t::kFileExists);
  if (r == 68 || r == 71) rt::Print(t::kDiskNotReady);
  if (r == 72) rt::Print(t::kDiskFault);
  if (r != 0) rt::Beep();
  if (width == 0) width = 80;
  std::int16_t lo = 80, hi = 32767;
  width = lib::DFININT(t::kWidthPrompt, width, lo, hi);
}

void TABLEMENU(std::int16_t z, std::string& absfile, std::int16_t isKL1, rt::Array<std::string>& phase,
               rt::Array<std::string>& scat, rt::Array<std::string>& amp, std::int16_t nshell,
               std::string& lsqdest, std::int16_t& width) {
  rt::Place here("TABLEMENU");
  const bool kl1 = isKL1 != 0;
  const int last = nshell + 5;
  std::vector<std::string> L(static_cast<std::size_t>(last + 1));
  const std::string dest_label = t::kDestLabel;  // L(2) up to column 21
  const std::string abs_label = t::kAbsRowLabel;  // L(3) up to column 18
  L[2] = dest_label + DestText(lsqdest);

  if (Blank(absfile)) absfile = kl1 ? table::kAbsHS1 : table::kAbsHS2;
  if (z != g.validated_z) {
    absfile = ABSPHOK(absfile, z, isKL1);
    g.validated_z = z;
  }
  L[3] = abs_label + Pad(TABLEDESC(absfile), 25);

  if (Blank(scat(1))) {
    scat(1) = "O ";
    phase(1) = kl1 ? table::kSwK25Sph : table::kSwL25Sph;
    amp(1) = kl1 ? table::kSwK25Amp : table::kSwL25Amp;
  }
  for (int i = 2; i <= nshell; ++i) {
    if (!Blank(scat(i))) continue;
    scat(i) = scat(i - 1);
    phase(i) = phase(i - 1);
    amp(i) = amp(i - 1);
  }
  for (int i = 1; i <= nshell; ++i) {
    phase(i) = PHASEOK(phase(i), scat(i), isKL1);
    amp(i) = AMPOK(amp(i), scat(i), isKL1);
  }
  L[4] = t::kShellHeading;
  for (int i = 1; i <= nshell; ++i) L[static_cast<std::size_t>(4 + i)] = ShellLine(i, scat, phase, amp);
  L[static_cast<std::size_t>(last)] = t::kEndRow;

  // The box.
  const std::string hline = "─"_sj;
  const std::string vline = "│"_sj;
  auto line_of = [&](int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += hline;
    return s;
  };
  rt::ViewPrint(1, 24);
  rt::Cls();
  rt::Print("┌"_sj + std::string(t::kMenuBoxTitle) + line_of(21) + "┐"_sj);
  for (int row = 2; row <= nshell + 4; ++row)
    rt::Print({vline, Fit(L[static_cast<std::size_t>(row)], 76), rt::Tab{79}, vline});
  rt::Print("└"_sj + L[static_cast<std::size_t>(last)] + line_of(33) + "┘"_sj);
  rt::Print(t::kMenuHelp);
  rt::Print();

  // The selection.
  int row = 5;
  for (;;) {
    const std::string shown = Fit(L[static_cast<std::size_t>(row)], row == last ? L[static_cast<std::size_t>(row)].size() : 76);
    rt::Locate(row, 3);
    rt::Color(14);
    rt::Print(shown, rt::kNoEnd);
    const rt::Key key = rt::GetKey();
    rt::Locate(row, 3);
    rt::Color(6);
    rt::Print(shown, rt::kNoEnd);
    if (key.IsSpecial(pc98::keycode::kUp)) {
      row = row - 1 == 4 ? 3 : row - 1;
      if (row < 2) row = last;
    } else if (key.IsSpecial(pc98::keycode::kDown)) {
      row = row + 1 == 4 ? 5 : row + 1;
      if (row > last) row = 2;
    } else if (key.Is('\x1b')) {
      break;
    } else if (key.Is('\x03')) {
      rt::Locate(nshell + 8, 1);
      lib::ABORTASK();
    } else if (key.Is('\r')) {
      if (row == last) break;
      rt::ViewPrint(nshell + 7, 24);
      rt::Locate(nshell + 8, 1);
      if (row == 2) {
        LSQOUTSEL(lsqdest, width);
        L[2] = dest_label + DestText(lsqdest);
      } else if (row == 3) {
        absfile = SELABSPH(absfile, z, isKL1);
        L[3] = abs_label + Pad(TABLEDESC(absfile), 25);
      } else {
        const int i = row - 4;
        std::string sym = scat(i);
        do {
          sym = lib::DFINTEXT(t::kScatPrompt, sym);
        } while (lib::ATOMICNO(sym) == 0);
        scat(i) = sym;
        rt::Print();
        phase(i) = SELPHASE(phase(i), scat(i), isKL1);
        if (TABLEDESC(phase(i)).rfind("Feff (", 0) == 0) {
          amp(i) = phase(i);
          lib::ANYKEY();
        } else {
          rt::Print();
          amp(i) = SELAMP(amp(i), scat(i), isKL1);
        }
        L[static_cast<std::size_t>(row)] = ShellLine(i, scat, phase, amp);
      }
      rt::Cls();
      rt::ViewPrint(2, 24);
    } else {
      rt::Beep();
    }
  }
  rt::Locate(nshell + 7, 1);
}

void LOADABSPH(const std::string& file, const std::string& elem, rt::Array<float>& x, rt::Array<float>& y,
               rt::Array<float>& s, rt::Array<float>& h, std::int16_t& n, std::int16_t isKL1) {
  rt::Place here("LOADABSPH");
  if (file + elem == g.absorber_key) return;
  g.absorber_key.clear();
  g.feff = FeffColumns{};  // a new set of tables reads its FEFF file afresh
  const bool table_file = spectrum::TableKindOf(file) == spectrum::TableKind::kAbsorberPhase;
  ReadTable(file, elem, spectrum::TableKind::kAbsorberPhase, 1, x, y, n);
  if (table_file && isKL1 != 0)
    for (int i = 1; i <= n; ++i) y(i) = y(i) - kPi;
  SLOPES1(x, y, n, s, h);
  g.absorber_key = file + elem;
}

void LOADPHASE(const std::string& file, const std::string& elem, lsq::Matrix& x, lsq::Matrix& y,
               lsq::Matrix& s, lsq::Matrix& h, std::int16_t& n, std::int16_t shell) {
  rt::Place here("LOADPHASE");
  LoadShell(g.phase, spectrum::TableKind::kScattererPhase, 3, file, elem, x, y, s, h, n, shell);
}

void LOADAMP(const std::string& file, const std::string& elem, lsq::Matrix& x, lsq::Matrix& y, lsq::Matrix& s,
             lsq::Matrix& h, std::int16_t& n, std::int16_t shell) {
  rt::Place here("LOADAMP");
  LoadShell(g.amp, spectrum::TableKind::kAmplitude, 2, file, elem, x, y, s, h, n, shell);
}

}  // namespace curvefit
