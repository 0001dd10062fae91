// BELUGO: FTCOND, the transform conditions screen.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "fourier/belugo.h"
#include "fourier/detail/texts.h"
#include "library/dectab.h"
#include "library/numeric.h"
#include "library/prompts.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/numtext.h"
#include "pc98/keyboard.h"
#include "runtime/run.h"
#include "spectrum/detail/box.h"
#include "spectrum/dlgtext.h"
#include "spectrum/qevphio.h"
#include "spectrum/qevphio_screens.h"
#include "spectrum/qevtext.h"

namespace fourier {

namespace {

namespace t = detail::text;
namespace box = spectrum::dlgtext;
using spectrum::detail::LeftBytes;

constexpr int kNormal = 6;
constexpr int kHighlight = 14;
constexpr int kFirstLine = 2;
constexpr int kLastLine = 10;
constexpr int kStartLine = 5;   // the scatterer line
constexpr int kEditTop = 13;    // prompts of an edit from this row on
constexpr float kMaxRPoints = 2001.0f;

// The line texts; index = screen row (2..10).
using Lines = std::array<std::string, kLastLine + 1>;

// MID$(line, pos) = text: the bytes from pos on replaced by text, the line
// keeping its length (text cut, never in the middle of a character).
void Mid(std::string& line, std::size_t pos, std::string_view text) {
  if (pos < 1 || pos > line.size()) return;
  const std::size_t room = line.size() - (pos - 1);
  const std::string part = LeftBytes(text, std::min(room, text.size()));
  line.replace(pos - 1, part.size(), part);
}

// A number as text: the leading blank or sign, no trailing blank.
std::string Num(float x) { return rt::STR(x); }

// v rounded to 1e-5 (spectrum::Round5); false for a value too large for
// the whole 1e-5 units to be counted (the answer is refused).
bool Round5(float v, float& out) {
  if (!(std::fabs(v) < 21474.0f)) return false;
  out = spectrum::Round5(v);
  return true;
}

// The r grid from rmin in steps of dr holds 2 to 2001 points up to rmax.
bool UsableRange(float rmin, float rmax, float dr) {
  const double n = std::nearbyint(static_cast<double>((rmax - rmin) / dr)) + 1.0;
  return std::isfinite(n) && n >= 2.0 && n <= kMaxRPoints;
}

// The three corrections by their rules (each with its choice flag) for the
// absorber, whose symbol is normalised in place; the absorber's atomic
// number.
std::int16_t Corrections(spectrum::FTHDR& ft, std::int16_t kl1) {
  BelugoState& s = STATE();
  std::string sym = ft.absorber;
  const std::int16_t z = lib::ATOMICNO(sym);
  spectrum::SetField(ft.absorber, sym);
  std::string scat = ft.scatterer;
  spectrum::SetField(ft.abs_phase, spectrum::ABSPHDEF(ft.abs_phase, z, kl1, scat, s.flag_abs));
  spectrum::SetField(ft.sct_phase, spectrum::SCTPHDEF(ft.sct_phase, scat, kl1, s.flag_sct));
  spectrum::SetField(ft.amplitude, spectrum::AMPDEF(ft.amplitude, scat, kl1, s.flag_amp));
  spectrum::SetField(ft.scatterer, scat);
  return z;
}

std::string Desc(const std::string& choice) { return spectrum::TABDESC(choice); }

// Line 7's value: the percentage right-aligned in 3 characters, or whole
// when it needs more ("12.5"), then "%" and blanks over a longer one shown
// before.
std::string WindowText(float pct) {
  std::string v = Num(pct);
  if (!v.empty() && v[0] == ' ') v.erase(0, 1);
  if (v.size() < 3) v.insert(0, 3 - v.size(), ' ');
  return v + "%" + std::string(v.size() < 12 ? 12 - v.size() : 0, ' ');
}

std::string ShiftText(float de0) { return Num(de0) + t::kLineShiftUnit; }
std::string RangeText(float rmin, float rmax) {
  return lib::DECTAB(3, rmin) + "-" + Num(rmax) + t::kAngstrom + std::string(15, ' ');
}
std::string StepText(float dr) { return lib::DECTAB(3, dr) + t::kAngstrom + std::string(8, ' '); }

void PrintLine(int row, const std::string& line) {
  rt::Locate(row, 3);
  rt::Print(line, rt::kNoEnd);
}

// The descriptions of the three corrections in lines 2-4 from column 19.
void CorrectionLines(Lines& L, const spectrum::FTHDR& ft) {
  Mid(L[2], 19, Desc(ft.abs_phase) + std::string(15, ' '));
  Mid(L[3], 19, Desc(ft.sct_phase) + std::string(15, ' '));
  Mid(L[4], 19, Desc(ft.amplitude) + std::string(18, ' '));
}

// Line 5: an element above beryllium or a k weight 0-4; the corrections
// worked out again for it.
void EditScatterer(Lines& L, spectrum::FTHDR& ft, std::int16_t kl1) {
  rt::Print(t::kScatAsk);
  const std::string before = ft.scatterer;
  for (;;) {
    spectrum::SetField(ft.scatterer, lib::DFINTEXT(t::kScatPrompt, ft.scatterer));
    std::string sym = ft.scatterer;
    const std::int16_t z = lib::ATOMICNO(sym);
    spectrum::SetField(ft.scatterer, sym);
    const char first = ft.scatterer[0];
    if (z > 4 || (first >= '0' && first <= '4')) break;
    rt::Beep();
  }
  spectrum::SetField(ft.amplitude, spectrum::TypedAmplitude(ft.amplitude, before, ft.scatterer));
  Corrections(ft, kl1);
  CorrectionLines(L, ft);
  Mid(L[5], 12, ft.scatterer);
  rt::ViewPrint(2, 24);
  rt::Color(kNormal);
  for (int row = 2; row <= 4; ++row) PrintLine(row, L[static_cast<std::size_t>(row)]);
  rt::ViewPrint(kEditTop, 24);
}

// Line 8: rmin (not below 0) and rmax, from 2 to 2001 points of dr; rmax
// then moved onto the dr grid from rmin.
void EditRange(Lines& L, spectrum::FTHDR& ft, float& rmax) {
  for (;;) {
    bool ok = Round5(lib::DFINREAL(t::kRminPrompt, ft.rmin), ft.rmin);
    if (ft.rmin < 0.0f) ft.rmin = 0.0f;
    rmax = lib::DFINREAL(t::kRmaxPrompt, rmax);
    ok = ok && ft.rmin + ft.dr <= rmax && rmax <= ft.rmin + 2000.0f * ft.dr;
    if (ok) break;
    rt::Beep();
    rt::Print(t::kBadRange);
  }
  rmax = spectrum::Round5(static_cast<float>(std::nearbyint((rmax - ft.rmin) / ft.dr)) * ft.dr + ft.rmin);
  Mid(L[8], 22, RangeText(ft.rmin, rmax));
}

// Line 9: dr, from 2 to 2001 points up to rmax (which stays).
void EditStep(Lines& L, spectrum::FTHDR& ft, float rmax) {
  for (;;) {
    const bool ok = Round5(lib::DFINREAL(t::kDrPrompt, ft.dr), ft.dr);
    if (ok && ft.rmin + ft.dr <= rmax && rmax <= ft.rmin + 2000.0f * ft.dr) break;
    rt::Beep();
    rt::Print(spectrum::text::kBadRPoints);
  }
  Mid(L[9], 22, StepText(ft.dr));
}

}  // namespace

void FTCOND(const lib::CHIHDR& chihdr, spectrum::FTHDR& ft, float& rmax) {
  rt::Place here("FTCOND");
  BelugoState& s = STATE();
  const std::int16_t kl1 = (ft.edge == "K " || ft.edge == "L1") ? -1 : 0;
  if (ft.scatterer == std::string(2, '\0')) spectrum::SetField(ft.scatterer, "O");
  const std::int16_t z = Corrections(ft, kl1);
  // A wave-number file brings its own edge shift, on every entry.
  if (chihdr.IsWaveNumberKind()) ft.de0_ev = chihdr.ft_de0_ev;
  if (ft.rmin > rmax) std::swap(ft.rmin, rmax);
  if (!UsableRange(ft.rmin, rmax, ft.dr)) rmax = ft.rmin + 2000.0f * ft.dr;

  Lines L;
  L[2] = t::kLineAbsPhase + LeftBytes(Desc(ft.abs_phase) + std::string(15, ' '), 25);
  L[3] = t::kLineSctPhase + LeftBytes(Desc(ft.sct_phase) + std::string(15, ' '), 25);
  L[4] = t::kLineAmplitude + LeftBytes(Desc(ft.amplitude) + std::string(16, ' '), 25);
  L[5] = t::kLineScatterer + ft.scatterer;
  L[6] = LeftBytes(t::kLineShift + ShiftText(ft.de0_ev), 28);
  L[7] = t::kLineWindow + WindowText(ft.taper_pct);
  L[8] = t::kLineRRange + RangeText(ft.rmin, rmax);
  L[9] = t::kLineRStep + StepText(ft.dr);
  L[10] = t::kLineDone;

  rt::ViewPrint(1, 24);
  rt::Cls();
  rt::Print(std::string(box::kTopLeft) + t::kCondTop + spectrum::detail::Rule(27) + box::kTopRight);
  for (int row = kFirstLine; row <= 9; ++row) spectrum::detail::BoxLine({L[static_cast<std::size_t>(row)]});
  rt::Print(std::string(box::kBottomLeft) + L[10] + spectrum::detail::Rule(33) + box::kBottomRight);
  rt::Print(t::kCondHelp);
  rt::Print();

  int line = kStartLine;
  for (;;) {
    rt::Color(kHighlight);
    PrintLine(line, L[static_cast<std::size_t>(line)]);
    rt::Color(kNormal);
    const rt::Key key = rt::GetKey();
    if (key.IsSpecial(pc98::keycode::kUp) || key.IsSpecial(pc98::keycode::kDown)) {
      PrintLine(line, L[static_cast<std::size_t>(line)]);
      if (key.IsSpecial(pc98::keycode::kUp))
        line = line == kFirstLine ? kLastLine : line - 1;
      else
        line = line == kLastLine ? kFirstLine : line + 1;
      continue;
    }
    if (key.Is('\x1B')) break;
    if (key.Is('\x03')) {
      rt::Locate(13, 1);
      lib::ABORTASK();
      continue;
    }
    if (!key.Is('\r')) {
      rt::Beep();
      continue;
    }
    std::string& text = L[static_cast<std::size_t>(line)];
    rt::ViewPrint(kEditTop, 24);
    switch (line) {
      case 2: {
        std::string name = ft.abs_phase;
        spectrum::SetField(ft.abs_phase, spectrum::ABSPHMENU(name, z, kl1, ft.scatterer, s.flag_abs));
        Mid(text, 19, Desc(ft.abs_phase) + std::string(15, ' '));
        break;
      }
      case 3: {
        std::string name = ft.sct_phase;
        spectrum::SetField(ft.sct_phase, spectrum::SCTPHMENU(name, ft.scatterer, kl1, s.flag_sct));
        Mid(text, 19, Desc(ft.sct_phase) + std::string(15, ' '));
        break;
      }
      case 4: {
        std::string name = ft.amplitude;
        spectrum::SetField(ft.amplitude, spectrum::AMPMENU(name, ft.scatterer, kl1, s.flag_amp));
        Mid(text, 19, Desc(ft.amplitude) + std::string(18, ' '));
        break;
      }
      case 5:
        EditScatterer(L, ft, kl1);
        break;
      case 6:
        ft.de0_ev = rt::InputSingle(t::kShiftPrompt);
        Mid(text, 12, ShiftText(ft.de0_ev));
        break;
      case 7: {
        float pct = 0.0f;
        do {
          rt::Print(t::kWindowAsk);
          pct = lib::DFINREAL("   ", 20.0f);
        } while (!(pct >= 0.0f && pct <= 100.0f));
        ft.taper_pct = pct;
        text = t::kLineWindow + WindowText(pct);
        break;
      }
      case 8:
        EditRange(L, ft, rmax);
        break;
      case 9:
        EditStep(L, ft, rmax);
        break;
      default:
        break;
    }
    rt::Cls();
    rt::ViewPrint(2, 24);
    if (line == kLastLine) break;
  }
  rt::Locate(12, 1);
}

}  // namespace fourier
