// QEVSUB, graphs and cursor screens: PLOTWIDE, PLOTKDATA, PLOTKDATA2,
// PLOTFT, CURSDRAW, FTVIEW, REGNEDIT, REGNHELP, CHISTART, FTKRANGE.
//
// State: GRAPHS() (the kind of graph on the screen, the cursor drawn last
// and the arrays it reads), kept for the run.
#include "spectrum/qevsub_graphs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "library/dialogs.h"
#include "library/graphics.h"
#include "library/numeric.h"
#include "library/prompts.h"
#include "pc98/keyboard.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/numtext.h"
#include "runtime/run.h"
#include "runtime/strings.h"
#include "spectrum/detail/screen_texts.h"
#include "spectrum/qevphio.h"
#include "spectrum/qevphio_screens.h"

namespace spectrum {

namespace {

namespace t = detail::text;

constexpr int kStatusColour = 2;
constexpr int kFrameColour = 3;
constexpr int kCurveColour = 7;
constexpr int kImColour = 5;
constexpr int kZeroLineColour = 1;
constexpr std::uint16_t kDashed = 0x6666;
constexpr std::int16_t kXorMode = 2;

GraphState graphs;

pc98::Graphics& Gr() { return rt::Machine().graphics(); }

// A view coordinate rounded to the nearest dot (ties to even), kept in the
// range of a 16-bit screen position.
std::int16_t Dot(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<std::int16_t>(std::clamp<long>(std::lrint(v), -32768, 32767));
}

std::int16_t Offset(std::int16_t v, int d) {
  return static_cast<std::int16_t>(std::clamp(v + d, -32768, 32767));
}

// Blanks over a value read-out of SHOWVAL at (row, col): the label, the
// number in up to 13 columns and the unit, to the screen's right edge at
// most.
void ClearReadout(int row, int col, std::string_view label, std::string_view unit) {
  const int width = std::min<int>(static_cast<int>(label.size() + unit.size()) + 14, 81 - col);
  rt::Locate(row, col);
  rt::Print(std::string(static_cast<std::size_t>(std::max(width, 0)), ' '), rt::kNoEnd);
}

// Blanks up to column n, then the line ends.
void BlanksTo(int n) {
  const int c = rt::Pos();
  if (c <= n) rt::Print(std::string(static_cast<std::size_t>(n + 1 - c), ' '), rt::kNoEnd);
  rt::Print();
}

void Lines(const CursorMark& m) {
  switch (m.kind) {
    case kEnergyGraph:
      lib::LINEXOR(1, m.y, 638, m.y, kXorMode);
      lib::LINEXOR(m.x, 1, m.x, 381, kXorMode);
      break;
    case kWaveNumberGraph:
      lib::LINEXOR(238, m.y, 638, m.y, kXorMode);
      lib::LINEXOR(m.x, 1, m.x, 381, kXorMode);
      break;
    default:
      lib::LINEXOR(m.x, m.y, m.x, m.y2, kXorMode);
      break;
  }
}

// y against k with the frame bottom at bottom and the tick step sign.
void PlotK(const rt::Array<float>& k, const rt::Array<float>& y, std::int16_t lo, std::int16_t hi,
           std::int16_t bottom, float tick_sign) {
  float ymin = 0, ymax = 0;
  std::int16_t a = lo, b = hi;
  lib::MINMAX(ymin, ymax, y, a, b);
  const float span = ymax - ymin;
  const bool wide = k(hi) > 10.0f;
  const float xmax = wide ? 20.0f : 10.0f;
  const float xstep = (wide ? 2.0f : 1.0f) * tick_sign;
  std::int16_t x1 = 237, y1 = 0, x2 = 639, y2 = bottom;
  lib::FRAME(x1, y1, x2, y2, 0.0f, xmax, xstep, ymin - 0.05f * span, ymax + 0.05f * span,
             lib::SCLINTV(span), kFrameColour);
  pc98::Graphics& g = Gr();
  g.Line(0.0f, 0.0f, xmax, 0.0f, kZeroLineColour, kDashed);
  for (int i = lo; i <= hi; ++i) g.Pset(k(i), y(i), kCurveColour);
}

std::string Trimmed(float v) { return rt::Trim(rt::STR(v)); }

// A cursor screen's graph: its kind and the arrays the cursor reads.
void Enter(std::int16_t kind, const rt::Array<float>* x, const rt::Array<float>* y,
           const rt::Array<float>* y2 = nullptr) {
  graphs.PLOTKIND = kind;
  graphs.x = x;
  graphs.y = y;
  graphs.y2 = y2;
}

}  // namespace

GraphState& GRAPHS() { return graphs; }

namespace detail {
void ResetGraphs() { graphs = GraphState{}; }
}  // namespace detail

// ---------------------------------------------------------------------------
// The cursor

void CURSDRAW(std::int16_t& i) {
  GraphState& s = graphs;
  if (i >= 0) {
    Lines(s.CURSMARK);
    if (i == 0) return;
  } else {
    i = static_cast<std::int16_t>(-i);
  }
  if (s.x == nullptr || s.y == nullptr) return;
  const rt::Array<float>& x = *s.x;
  const rt::Array<float>& y = *s.y;
  const pc98::Graphics& g = Gr();
  CursorMark m;
  m.kind = s.PLOTKIND;
  switch (s.PLOTKIND) {
    case kEnergyGraph: {
      const auto v = g.WorldToView(x(i), y(i));
      m.x = Offset(Dot(v.x), 1);
      m.y = Offset(Dot(v.y), 1);
      break;
    }
    case kWaveNumberGraph: {
      const auto v = g.WorldToView(x(i), y(i));
      m.x = Offset(Dot(v.x), 238);
      m.y = Offset(Dot(v.y), 1);
      break;
    }
    default: {
      const float im = s.y2 != nullptr ? (*s.y2)(i) : 0.0f;
      const auto v = g.WorldToView(x(i), y(i));
      const auto w = g.WorldToView(x(i), im > 0.0f ? im : 0.0f);
      m.x = Offset(Dot(v.x), 138);
      m.y = Offset(Dot(v.y), -4);
      m.y2 = Offset(Dot(w.y), 6);
      break;
    }
  }
  s.CURSMARK = m;
  Lines(m);

  switch (s.PLOTKIND) {
    case kEnergyGraph:
      rt::Locate(1, 1);
      rt::Print({t::kReadE, x(i), t::kReadEV}, rt::kNoEnd);
      BlanksTo(15);
      rt::Print({t::kReadMu, y(i)}, rt::kNoEnd);
      BlanksTo(17);
      break;
    case kWaveNumberGraph:
      rt::Locate(6, 1);
      rt::Print({t::kReadK, x(i), t::kInvAngstrom}, rt::kNoEnd);
      BlanksTo(21);
      rt::Print({t::kReadChi, y(i)}, rt::kNoEnd);
      BlanksTo(17);
      break;
    default:
      rt::Locate(6, 1);
      rt::Print({x(i)}, rt::kNoEnd);
      BlanksTo(14);
      rt::Locate(8, 1);
      rt::Print({y(i)}, rt::kNoEnd);
      BlanksTo(14);
      rt::Locate(10, 1);
      rt::Print({s.y2 != nullptr ? (*s.y2)(i) : 0.0f}, rt::kNoEnd);
      BlanksTo(14);
      break;
  }
}

namespace {

// The first cursor of a screen (or after its graph was drawn again): drawn,
// nothing erased.
void DrawFirst(std::int16_t pos) {
  std::int16_t i = static_cast<std::int16_t>(-pos);
  CURSDRAW(i);
}

// The cursor erased before the screen returns.
void EraseCursor() {
  std::int16_t i = 0;
  CURSDRAW(i);
}

}  // namespace

// ---------------------------------------------------------------------------
// The graphs

void PLOTKDATA(const rt::Array<float>& k, const rt::Array<float>& y, std::int16_t lo, std::int16_t hi) {
  PlotK(k, y, lo, hi, 399, 1.0f);
}

void PLOTKDATA2(const rt::Array<float>& k, const rt::Array<float>& y, std::int16_t lo,
                std::int16_t hi) {
  PlotK(k, y, lo, hi, 382, -1.0f);
}

void PLOTWIDE(const rt::Array<float>& x, const rt::Array<float>& y, float ylo, float yhi, float xlo,
              std::int16_t lo, float xhi, std::int16_t hi) {
  rt::ViewPrint(1, 24);
  rt::Cls();
  const float s = yhi - ylo;
  std::int16_t x1 = 0, y1 = 0, x2 = 639, y2 = 399;
  lib::FRAME(x1, y1, x2, y2, xlo, xhi, lib::SCLINTV(xhi - xlo), ylo - 0.02f * s, yhi + 0.05f * s,
             lib::SCLINTV(s), kFrameColour);
  pc98::Graphics& g = Gr();
  for (int i = lo; i <= hi; ++i) g.Pset(x(i), y(i), kCurveColour);
}

void PLOTFT(const FTHDR& fthdr, const rt::Array<float>& r, const rt::Array<float>& /*re*/,
            const rt::Array<float>& im, const rt::Array<float>& F, const rt::Array<float>& peakR,
            const rt::Array<float>& peakA, std::int16_t npeaks, const std::string& name) {
  const std::int16_t n = fthdr.nr;
  rt::ViewPrint(1, 24);
  rt::Cls();
  pc98::Graphics& g = Gr();
  g.ResetViewport();
  g.ClearScreen();
  rt::Color(14);
  rt::Print(lib::FNNAME(name));
  rt::Color(6);
  rt::Print({t::kKRangeLabel, fthdr.kmin});
  rt::Print({"  -", fthdr.kmax, t::kInvAngstrom});
  rt::Print({t::kHamming, fthdr.taper_pct, "%"});
  rt::ViewPrint(5, 24);

  float top = npeaks >= 1 ? peakA(1) : 0.0f;
  if (F(1) > top) top = F(1);
  if (F(n) > top) top = F(n);
  std::int16_t x1 = 137, y1 = 0, x2 = 639, y2 = 399;
  lib::FRAME(x1, y1, x2, y2, r(1), r(n), lib::SCLINTV(r(n) - r(1)), -0.02f * top, 1.05f * top,
             lib::SCLINTV(top), kFrameColour);
  for (int i = 1; i <= n; ++i) {
    g.Pset(r(i), im(i), kImColour);
    g.Pset(r(i), F(i), kCurveColour);
  }
  for (int j = 1; j <= npeaks; ++j) {
    const std::string s = Trimmed(peakR(j));
    const int w = 4 * static_cast<int>(s.size());
    const auto v = g.WorldToView(peakR(j), peakA(j));
    int x = Dot(v.x - static_cast<float>(w) + 139.0f);
    if (x <= 137) {
      x = 138;
    } else if (x > 639 - 2 * w) {
      x = 639 - 2 * w;
    }
    const int y = Dot(v.y) - 8;
    lib::KPUT(static_cast<std::int16_t>(x), static_cast<std::int16_t>(std::clamp(y, -32768, 32767)),
              lib::SMALLTXT(s), kCurveColour, 0);
  }
  graphs.r = &r;
}

// ---------------------------------------------------------------------------
// The cursor screens

void FTVIEW(std::int16_t& pos, const rt::Array<float>& F, const rt::Array<float>& im,
            std::int16_t last) {
  Enter(kDistanceGraph, graphs.r, &F, &im);
  const std::string help = t::kFtHelp;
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
    const std::string key =
        CURSKEY(pos, 1, last, "PD", std::string(1, static_cast<char>(pc98::keycode::kUp)), help, 12, CURSDRAW);
    if (key == "P") {
      pos = lib::NEXTPEAK(F, pos, last);
      CURSDRAW(pos);
    } else if (key == "D") {
      pos = lib::NEXTDIP(F, pos, last);
      CURSDRAW(pos);
    } else if (key == up) {
      pos = lib::NEXTPEAK(im, pos, last);
      CURSDRAW(pos);
    } else if (key == "Q") {
      EraseCursor();
      break;
    }
  }
  rt::Color(6);
  rt::ViewPrint(1, 24);
  rt::Cls();
}

std::string REGNHELP() {
  std::string help;
  for (const char* line : {t::kRegnHelp1, t::kRegnHelp2, t::kRegnHelp3, t::kRegnHelp4, t::kRegnHelp5,
                           t::kRegnHelp6}) {
    if (!help.empty()) help += '\r';
    help += line;
  }
  return help;
}

void REGNEDIT(CONDREC& cond, const rt::Array<float>& E, const rt::Array<float>& mu, std::int16_t& ps,
              std::int16_t& pe, std::int16_t& ms, std::int16_t& me, std::int16_t& cs, float& E0,
              std::int16_t last) {
  Enter(kEnergyGraph, &E, &mu);
  std::int16_t pos = pe;
  cond.E0HAND = 0;
  const float e0_entry = E0;
  const std::string help = REGNHELP();
  DrawFirst(pos);
  for (;;) {
    const std::string key = CURSKEY(pos, 1, last, "SE<>DX", "", help, 6, CURSDRAW);
    if (key == "S") {
      if (pos < pe - 4) {
        ps = pos;
        lib::SHOWVAL(4, 2, "Start", E, "eV", pos);
      } else {
        rt::Beep();
      }
    } else if (key == "E") {
      if (ps + 4 < pos && E(pos) < E0) {
        pe = pos;
        lib::SHOWVAL(5, 4, "End", E, "eV", pos);
      } else {
        rt::Beep();
      }
    } else if (key == "<") {
      if (pos < me - 4 && E(pos) > E0) {
        ms = pos;
        lib::SHOWVAL(4, 55, "Moni Start", E, "eV", pos);
      } else {
        rt::Beep();
      }
    } else if (key == ">") {
      if (ms + 4 < pos) {
        me = pos;
        lib::SHOWVAL(5, 57, "Moni End", E, "eV", pos);
      } else {
        rt::Beep();
      }
    } else if (key == "D") {
      if (!(pe < pos && pos < ms)) {
        rt::Beep();
        continue;
      }
      rt::ViewPrint(8, 24);
      rt::Color(6);
      const float v = lib::DFINREAL(t::kEdgePrompt, E(pos));
      rt::Cls();
      rt::ViewPrint(1, 24);
      rt::Color(kStatusColour);
      rt::Locate(2, 61);
      if (v == 0.0f) {
        rt::Print(std::string(17, ' '), rt::kNoEnd);
        E0 = e0_entry;
        cond.E0HAND = 0;
      } else if (E(pe) <= v && v <= E(ms)) {
        E0 = v;
        cond.E0HAND = 1;
        rt::Print({"Edge", E0, "eV    "});
      } else {
        rt::Beep();
      }
    } else if (key == "X") {
      if (!(pe < pos)) {
        rt::Beep();
      } else if (pos == last) {
        cs = 0;
        ClearReadout(3, 54, "EXAFS Start", "eV");
      } else {
        cs = pos;
        lib::SHOWVAL(3, 54, "EXAFS Start", E, "eV", pos);
      }
    } else if (key == "Q") {
      EraseCursor();
      break;
    }
  }
  rt::ViewPrint(1, 24);
}

std::int16_t CHISTART(const rt::Array<float>& E, const rt::Array<float>& mu, float E0, std::int16_t lo,
                      std::int16_t hi) {
  Enter(kEnergyGraph, &E, &mu);
  std::int16_t pos = lib::SEARCHP(E, E0, lo, hi, +1);
  rt::Cls();
  rt::Color(kStatusColour);
  DrawFirst(pos);
  std::int16_t result = 0;
  for (;;) {
    const std::string key = CURSKEY(pos, lo, hi, "S", "", t::kChiStartHelp, 6, CURSDRAW);
    if (key == "S") {
      if (!(E(pos) > E0)) {
        rt::Beep();
      } else if (pos == hi) {
        ClearReadout(3, 50, "EXAFS Start", "eV");
        result = 0;
      } else {
        result = pos;
        lib::SHOWVAL(3, 50, "EXAFS Start", E, "eV", pos);
      }
    } else if (key == "Q") {
      EraseCursor();
      break;
    }
  }
  rt::Color(6);
  rt::Cls();
  return result;
}

void FTKRANGE(const FTHDR& /*fthdr*/, const rt::Array<float>& k, const rt::Array<float>& y,
              std::int16_t ip, std::int16_t iq, float step, float& kmin, float& kmax, float& pct) {
  const std::string help = t::kKRangeHelp;
  Enter(kWaveNumberGraph, &k, &y);
  // A range carried over from the previous spectrum that this data cannot
  // take is reset; then kmin 0 and a kmax not above kmin become the ends.
  FtRangeEntry(k, ip, iq, step, kmin, kmax);
  rt::Print(t::kRangeTitle);
  SHOWRANGE(kmin, kmax);
  rt::Color(kStatusColour);
  rt::ViewPrint(6, 24);

  std::int16_t pos = ip;
  DrawFirst(pos);
  std::int16_t lo = ip, hi = iq, clo = ip, chi = iq;
  const std::string keys = std::string("SEPD") + '\x08' + '\x1A';
  const std::string xkeys{static_cast<char>(pc98::keycode::kRollUp),
                          static_cast<char>(pc98::keycode::kRollDown)};
  const std::string roll_up = rt::Key::Special(pc98::keycode::kRollUp).Text();
  const std::string roll_down = rt::Key::Special(pc98::keycode::kRollDown).Text();

  // "S" and "E": a value on the step grid, rounded to 1e-5.
  auto ask = [&](const char* title, float lo_bound, float hi_bound, float& target) {
    rt::Color(6);
    rt::Locate(8, 1);
    rt::Print(title);
    const float grid = step * static_cast<float>(std::nearbyint(k(pos) / step));
    const float v = Round5(lib::DFINREAL("   ", grid));
    if (lo_bound <= v && v <= hi_bound) {
      target = v;
      SHOWRANGE(kmin, kmax);
    } else {
      rt::Beep();
    }
    rt::ViewPrint(6, 24);
    rt::Color(kStatusColour);
    rt::Cls();
    CURSDRAW(pos);
  };

  for (;;) {
    const std::string key = CURSKEY(pos, lo, hi, keys, xkeys, help, 12, CURSDRAW);
    if (key == "S") {
      ask(t::kKMinTitle, k(ip) - step, kmax - step, kmin);
    } else if (key == "E") {
      ask(t::kKMaxTitle, kmin + step, k(iq) + step, kmax);
    } else if (key == "P") {
      pos = lib::NEXTPEAK(y, pos, iq);
      CURSDRAW(pos);
    } else if (key == "D") {
      pos = lib::NEXTDIP(y, pos, iq);
      CURSDRAW(pos);
    } else if (key == "\x08") {
      rt::ViewPrint(4, 5);
      rt::Color(6);
      clo = pos;
      lib::SHOWVAL(4, 1, t::kShownRange, k, "", pos);
      rt::Color(kStatusColour);
      rt::ViewPrint(6, 24);
    } else if (key == "\x1A") {
      rt::ViewPrint(4, 6);
      rt::Color(6);
      rt::Locate(4, 1);
      rt::Print(t::kShownRange);
      chi = pos;
      lib::SHOWVAL(5, 11, "-", k, "", pos);
      rt::Color(kStatusColour);
      rt::ViewPrint(6, 24);
    } else if (key == roll_down) {
      // A chosen display range that ends before it starts is refused.
      if (clo > chi) {
        rt::Beep();
        continue;
      }
      lo = clo;
      hi = chi;
      PLOTKDATA(k, y, lo, hi);
      if (pos < lo || pos > hi) pos = lo;
      DrawFirst(pos);
    } else if (key == roll_up) {
      lo = ip;
      hi = iq;
      PLOTKDATA(k, y, ip, iq);
      DrawFirst(pos);
    } else if (key == "Q") {
      EraseCursor();
      break;
    }
  }
  rt::Color(6);
  do {
    rt::Print(t::kWindowQuestion);
    pct = lib::DFINREAL("  ", pct);
  } while (!(pct >= 0.0f && pct <= 100.0f));
  rt::ViewPrint(2, 24);
}

}  // namespace spectrum
