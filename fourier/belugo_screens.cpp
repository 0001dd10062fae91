// BELUGO: the graph screens FTKRANGE2 (with its help FTKHELP) and FTVIEW2,
// the cursor procedure CURSDRAW2 and the transform graph PLOTFT2.
#include <algorithm>
#include <cmath>
#include <string>

#include "fourier/belugo.h"
#include "fourier/detail/texts.h"
#include "library/dectab.h"
#include "library/dialogs.h"
#include "library/graphics.h"
#include "library/numeric.h"
#include "library/printer.h"
#include "library/prompts.h"
#include "pc98/keyboard.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/numtext.h"
#include "runtime/run.h"
#include "runtime/strings.h"
#include "spectrum/qevphio.h"
#include "spectrum/qevphio_screens.h"
#include "spectrum/qevsub_curskey.h"
#include "spectrum/qevsub_graphs.h"

namespace fourier {

namespace {

namespace t = detail::text;

constexpr int kNormal = 6;
constexpr int kStatusColour = 2;
constexpr int kImColour = 5;
constexpr int kAutoColour = 12;
constexpr std::int16_t kXorMode = 2;
constexpr std::int16_t kKHelpRow = 11;
constexpr std::int16_t kFtHelpRow = 13;

const pc98::Graphics& Gr() { return rt::Machine().graphics(); }

// A view coordinate rounded to the nearest dot (ties to even), kept in the
// range of a 16-bit screen position.
std::int16_t Dot(float v, int offset) {
  if (!std::isfinite(v)) return static_cast<std::int16_t>(offset);
  return static_cast<std::int16_t>(std::clamp<long>(std::lrint(v) + offset, -32768, 32767));
}

void Lines(const CursorMark& m) {
  if (m.kind == kDistanceGraph) {
    lib::LINEXOR(m.x, m.y, m.x, m.y2, kXorMode);
  } else {
    lib::LINEXOR(238, m.y, 638, m.y, kXorMode);
    lib::LINEXOR(m.x, 1, m.x, 381, kXorMode);
  }
}

// Blanks up to column n, then the line ends.
void BlanksTo(int n) {
  const int c = rt::Pos();
  if (c <= n) rt::Print(std::string(static_cast<std::size_t>(n + 1 - c), ' '), rt::kNoEnd);
  rt::Print();
}

// The first cursor of a screen, or after its graph was drawn again.
void DrawFirst(std::int16_t pos) {
  std::int16_t i = static_cast<std::int16_t>(-pos);
  CURSDRAW2(i);
}

void EraseCursor() {
  std::int16_t i = 0;
  CURSDRAW2(i);
}

// A text field of the FT header without its padding (trailing blanks and
// zero bytes).
std::string FieldText(const std::string& field) {
  std::string s = field;
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// The screen's k step: 0.05 for the energy kind, the file's own otherwise.
float KStep(const lib::CHIHDR& h) { return h.IsEnergyKind() ? 0.05f : h.k_step_per_angstrom; }

}  // namespace

// ---------------------------------------------------------------------------
// The cursor

void CURSDRAW2(std::int16_t& i) {
  BelugoState& s = STATE();
  if (i >= 0) {
    Lines(s.CURSMARK);
    if (i == 0) return;
  } else {
    i = static_cast<std::int16_t>(-i);
  }
  const pc98::Graphics& g = Gr();
  CursorMark m;
  m.kind = s.PLOTKIND == kDistanceGraph ? kDistanceGraph : kWaveNumberGraph;
  if (m.kind == kDistanceGraph) {
    if (s.r == nullptr || s.F == nullptr || s.im == nullptr) return;
    const float r = (*s.r)(i), f = (*s.F)(i), im = (*s.im)(i);
    const auto v = g.WorldToView(r, f);
    const auto w = g.WorldToView(r, im > 0.0f ? im : 0.0f);
    m.x = Dot(v.x, 138);
    m.y = Dot(v.y, -4);
    m.y2 = Dot(w.y, 6);
    s.CURSMARK = m;
    Lines(m);
    rt::Locate(6, 1);
    rt::Print({r}, rt::kNoEnd);
    BlanksTo(16);
    rt::Locate(8, 1);
    rt::Print({f}, rt::kNoEnd);
    BlanksTo(14);
    rt::Locate(10, 1);
    rt::Print({im}, rt::kNoEnd);
    BlanksTo(14);
  } else {
    if (s.k == nullptr || s.chi == nullptr) return;
    const float k = (*s.k)(i), chi = (*s.chi)(i);
    const auto v = g.WorldToView(k, chi);
    m.x = Dot(v.x, 238);
    m.y = Dot(v.y, 1);
    s.CURSMARK = m;
    Lines(m);
    rt::Locate(6, 1);
    rt::Print({t::kReadK, k, t::kInvAngstrom}, rt::kNoEnd);
    BlanksTo(21);
    rt::Print({t::kReadChi, chi}, rt::kNoEnd);
    BlanksTo(19);
  }
}

// ---------------------------------------------------------------------------
// The k-range screen

std::string FTKHELP() {
  std::string help;
  for (const char* line : {t::kKHelp1, t::kKHelp2, t::kKHelp3, t::kKHelp4, t::kKHelp5, t::kKHelp6}) {
    if (!help.empty()) help += '\r';
    help += line;
  }
  return help;
}

std::int16_t FTKRANGE2(const lib::CHIHDR& chihdr, spectrum::FTHDR& ft, float& /*rmax*/,
                       const rt::Array<float>& k, const rt::Array<float>& chi, std::int16_t ip,
                       std::int16_t iq) {
  rt::Place here("FTKRANGE2");
  BelugoState& s = STATE();
  s.PLOTKIND = kWaveNumberGraph;
  s.k = &k;
  s.chi = &chi;
  const std::string help = FTKHELP();
  // A range carried over from the previous file is fitted to this one.
  if (ft.kmin < k(ip) || ft.kmin > k(iq)) ft.kmin = spectrum::Round5(k(ip));
  if (ft.kmax <= ft.kmin || ft.kmax > k(iq)) ft.kmax = spectrum::Round5(k(iq));
  const float step = KStep(chihdr);

  rt::Print(t::kRangeTitle);
  spectrum::SHOWRANGE(ft.kmin, ft.kmax);
  rt::Color(kStatusColour);
  rt::ViewPrint(6, 24);
  std::int16_t pos = ip, lo = ip, hi = iq, clo = ip, chi_end = iq;
  DrawFirst(pos);

  const std::string keys = std::string("SEPDAC") + '\x1B' + '\x08' + '\x1A';
  const std::string xkeys{static_cast<char>(pc98::keycode::kRollUp),
                          static_cast<char>(pc98::keycode::kRollDown)};
  const std::string roll_up = rt::Key::Special(pc98::keycode::kRollUp).Text();
  const std::string roll_down = rt::Key::Special(pc98::keycode::kRollDown).Text();

  // "S" and "E": a value offered on the step grid, taken rounded to 1e-5
  // when it lies within its bounds.
  auto ask = [&](const char* title, float lo_bound, float hi_bound, float& target) {
    rt::Color(kNormal);
    rt::Locate(8, 1);
    rt::Print(title);
    const float offer = step * static_cast<float>(std::nearbyint(k(pos) / step));
    const float typed = lib::DFINREAL("   ", offer);
    if (std::fabs(typed) < 21474.0f && lo_bound <= spectrum::Round5(typed) &&
        spectrum::Round5(typed) <= hi_bound) {
      target = spectrum::Round5(typed);
      spectrum::SHOWRANGE(ft.kmin, ft.kmax);
    } else {
      rt::Beep();
    }
    rt::ViewPrint(6, 24);
    rt::Color(kStatusColour);
    rt::Cls();
    CURSDRAW2(pos);
  };

  std::int16_t result = 0;
  for (;;) {
    const std::string key = spectrum::CURSKEY(pos, lo, hi, keys, xkeys, help, kKHelpRow, CURSDRAW2);
    if (key == "S") {
      ask(t::kKMinTitle, k(ip) - step, ft.kmax - step, ft.kmin);
    } else if (key == "E") {
      ask(t::kKMaxTitle, ft.kmin + step, k(iq) + step, ft.kmax);
    } else if (key == "P") {
      pos = lib::NEXTPEAK(chi, pos, iq);
      CURSDRAW2(pos);
    } else if (key == "D") {
      pos = lib::NEXTDIP(chi, pos, iq);
      CURSDRAW2(pos);
    } else if (key == "\x08") {
      rt::ViewPrint(4, 5);
      rt::Color(kNormal);
      clo = pos;
      lib::SHOWVAL(4, 1, t::kShownRange, k, "", pos);
      rt::Color(kStatusColour);
      rt::ViewPrint(6, 24);
    } else if (key == "\x1A") {
      rt::ViewPrint(4, 6);
      rt::Color(kNormal);
      rt::Locate(4, 1);
      rt::Print(t::kShownRange);
      chi_end = pos;
      lib::SHOWVAL(5, 11, "-", k, "", pos);
      rt::Color(kStatusColour);
      rt::ViewPrint(6, 24);
    } else if (key == roll_down) {
      // A chosen display range that ends before it starts is refused.
      if (clo > chi_end) {
        rt::Beep();
        continue;
      }
      lo = clo;
      hi = chi_end;
      spectrum::PLOTKDATA(k, chi, lo, hi);
      if (pos < lo || pos > hi) pos = lo;
      DrawFirst(pos);
    } else if (key == roll_up) {
      lo = ip;
      hi = iq;
      spectrum::PLOTKDATA(k, chi, ip, iq);
      DrawFirst(pos);
    } else if (key == "A") {
      rt::ViewPrint(3, 4);
      rt::Locate(3, 1);
      rt::Print(std::string(26, ' '), rt::kNoEnd);
      rt::Locate(3, 1);
      rt::Color(kAutoColour);
      rt::Print(t::kAutoRange);
      rt::Color(kNormal);
      const spectrum::AutoRange a = spectrum::AUTOKRNG(k, chi, ip, iq, step);
      ft.kmin = a.kmin;
      ft.kmax = a.kmax;
      spectrum::SHOWRANGE(ft.kmin, ft.kmax);
      rt::ViewPrint(6, 24);
      rt::Color(kStatusColour);
      rt::Cls();
      // The cursor to the point nearest the new kmin, among the points
      // of the transform (ip..iq: the grid below ip is not this pass's).
      pos = lib::SEARCHP(k, ft.kmin, ip, iq, 0);
      CURSDRAW2(pos);
    } else if (key == "C") {
      rt::ViewPrint(12, 24);
      rt::Color(kNormal);
      std::int16_t size = 0, margin = 0;
      (void)lib::PRNGUARD([&] { COPYCOND(chihdr, ft, lib::FNNOEXT(FieldText(ft.source)), size, margin); });
      rt::Color(kStatusColour);
      rt::Cls();
      rt::ViewPrint(2, 24);
    } else if (key == "\x1B") {
      result = 0;
      break;
    } else if (key == "Q") {
      EraseCursor();
      result = -1;
      break;
    }
  }
  rt::Color(kNormal);
  rt::ViewPrint(2, 24);
  return result;
}

// ---------------------------------------------------------------------------
// The transform graph and the FT screen

void PLOTFT2(const spectrum::FTHDR& ft, const rt::Array<float>& r, const rt::Array<float>& re,
             const rt::Array<float>& im, const rt::Array<float>& F, const rt::Array<float>& peakR,
             const rt::Array<float>& peakA, std::int16_t npeaks) {
  // QEVOMIR's graph, frame, curves and peak labels; BELUGO's first header
  // line is the FT source without extension and its second aligns kmin.
  spectrum::PLOTFT(ft, r, re, im, F, peakR, peakA, npeaks, lib::FNNOEXT(FieldText(ft.source)) + " ");
  const std::size_t plain = std::string(t::kKRange).size() + rt::STR(ft.kmin).size() + 1;
  std::string line = std::string(t::kKRange) + lib::DECTAB(3, ft.kmin);
  if (line.size() < plain) line.resize(plain, ' ');
  rt::Locate(2, 1);
  rt::Print(line, rt::kNoEnd);
  rt::Locate(5, 1);
  STATE().r = &r;
}

void FTVIEW2(spectrum::FTHDR& ft, std::int16_t& pos, const rt::Array<float>& F,
             const rt::Array<float>& im, const rt::Array<float>& peakR,
             const rt::Array<float>& peakA, std::int16_t npeaks, const std::string& chi_name,
             std::string& ft_name) {
  rt::Place here("FTVIEW2");
  BelugoState& s = STATE();
  s.PLOTKIND = kDistanceGraph;
  s.F = &F;
  s.im = &im;
  const std::int16_t last = ft.nr;
  const std::string help = std::string(t::kFtHelp1) + '\r' + t::kFtHelp2 + '\r' + t::kFtHelp3 + '\r' + t::kFtHelp4;
  rt::Locate(5, 1);
  rt::Print(t::kDistanceLabel);
  rt::Print();
  rt::Print(t::kFtLabel);
  rt::Print();
  rt::Color(kImColour);
  rt::Print(t::kImLabel);
  rt::Color(kStatusColour);
  DrawFirst(pos);
  const std::string up = rt::Key::Special(pc98::keycode::kUp).Text();
  for (;;) {
    const std::string key = spectrum::CURSKEY(pos, 1, last, "PDC", std::string(1, static_cast<char>(pc98::keycode::kUp)),
                                              help, kFtHelpRow, CURSDRAW2);
    if (key == "P") {
      pos = lib::NEXTPEAK(F, pos, last);
      CURSDRAW2(pos);
    } else if (key == "D") {
      pos = lib::NEXTDIP(F, pos, last);
      CURSDRAW2(pos);
    } else if (key == up) {
      pos = lib::NEXTPEAK(im, pos, last);
      CURSDRAW2(pos);
    } else if (key == "C") {
      rt::ViewPrint(12, 24);
      (void)lib::PRNGUARD([&] { FTCOPY(ft, peakR, peakA, npeaks, chi_name, ft_name); });
      rt::ViewPrint(2, 24);
    } else if (key == "Q") {
      EraseCursor();
      break;
    }
  }
  rt::Color(kNormal);
  rt::ViewPrint(1, 24);
  rt::Cls();
}

}  // namespace fourier
