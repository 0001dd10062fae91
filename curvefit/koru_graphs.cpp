// KORU: the fitting graphs PLOTDATA and PLOTFIT, the stored window of the
// data graph GRWINDOW, the cross-hair XORMARK, the k-range screen KRANGE
// with its help KRHELP, and the simulation screen SIMCHI.
//
// State: FITGRAPHS() (the stored window, the cross-hair drawn last and the
// arrays it reads), kept for the run.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curvefit/detail/screen_texts.h"
#include "curvefit/fitgraphs.h"
#include "library/graphics.h"
#include "library/numeric.h"
#include "library/prompts.h"
#include "pc98/keyboard.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/numtext.h"
#include "runtime/run.h"
#include "spectrum/qevsub_curskey.h"

namespace curvefit {

namespace {

namespace t = detail::screen_text;

constexpr int kNormal = 6;
constexpr int kStatusColour = 2;
constexpr std::int16_t kFrameColour = 3;
constexpr int kDotColour = 7;
constexpr int kZeroColour = 3;    // the data graph's zero line
constexpr int kFitZeroColour = 1;  // the zero lines of the after-fit graphs
constexpr int kModelColour = 5;
constexpr int kResidualColour = 1;
constexpr std::uint16_t kDashed = 0x6666;
constexpr std::uint16_t kDotted = 0x5555;
constexpr std::int16_t kXorMode = 2;
constexpr std::int16_t kHelpRow = 13;

// The data area of the data graph, screen dots.
constexpr int kAreaLeft = 205, kAreaTop = 129, kAreaRight = 638, kAreaBottom = 381;

// The state holds pointers to the caller's k and chi arrays, not copies. The arrays last given to
// PLOTDATA or KRANGE must therefore stay alive as long as XORMARK may be called.
FitGraphState state;

pc98::Graphics& Gr() { return rt::Machine().graphics(); }

// A view coordinate plus the area's corner, rounded to the nearest dot
// (ties to even) and kept in the range of a 16-bit screen position.
std::int16_t Dot(float v, int offset) {
  // lrint has no defined result for an infinity or a NaN, so such a value lands on the area's
  // corner. A finite 10.5 with offset 205 gives 10 + 205 = 215.
  if (!std::isfinite(v)) return static_cast<std::int16_t>(offset);
  return static_cast<std::int16_t>(std::clamp<long>(std::lrint(v) + offset, -32768, 32767));
}

// Blanks up to column n, then the line ends.
void BlanksTo(int n) {
  const int c = rt::Pos();
  // The blanks wipe what a longer number left behind. From column 15 with n = 21 seven are
  // printed, columns 15 to 21; past column n none are.
  if (c <= n) rt::Print(std::string(static_cast<std::size_t>(n + 1 - c), ' '), rt::kNoEnd);
  rt::Print();
}

// Both lines are drawn in XOR mode, so a second call with the same coordinates takes the
// cross-hair off again and brings back the dots beneath. XORMARK relies on this to erase.
void CrossHair(std::int16_t x, std::int16_t y) {
  lib::LINEXOR(kAreaLeft, y, kAreaRight, y, kXorMode);
  lib::LINEXOR(x, kAreaTop, x, kAreaBottom, kXorMode);
}

// An axis over the data's lo..hi with 5 % beyond either side; the tick
// interval is that of the range without the margins.
struct Axis {
  float from, to, step;
};
Axis YAxis(float lo, float hi) {
  const float range = hi - lo;
  // With lo = -2 and hi = 2 the range is 4, the axis runs from -2.2 to 2.2, and the tick interval
  // is chosen for 4, not for 4.4.
  Axis a{lo - 0.05f * range, hi + 0.05f * range, lib::SCLINTV(range)};
  lib::OPENAXIS(a.from, a.to);  // as the frame opens it: the stored window agrees
  return a;
}
Axis XAxis(const rt::Array<float>& k, std::int16_t i1, std::int16_t i2) {
  // Unlike the y axis this one has no margins: the first and last shown points lie on the ends of
  // the frame.
  Axis a{k(i1), k(i2), lib::SCLINTV(k(i2) - k(i1))};
  lib::OPENAXIS(a.from, a.to);  // as the frame opens it: the stored window agrees
  return a;
}

void Frame(int x1, int y1, int x2, int y2, const Axis& x, const Axis& y) {
  std::int16_t a = static_cast<std::int16_t>(x1), b = static_cast<std::int16_t>(y1);
  std::int16_t c = static_cast<std::int16_t>(x2), d = static_cast<std::int16_t>(y2);
  lib::FRAME(a, b, c, d, x.from, x.to, x.step, y.from, y.to, y.step, kFrameColour);
}

// The indices kept inside the array, as MINMAX hands them back.
void Clamp(const rt::Array<float>& a, std::int16_t& i1, std::int16_t& i2) {
  // The two tests are independent, so a reversed pair can still come out reversed. PLOTDATA and
  // PLOTFIT test for i2 < i1 afterwards.
  if (i1 < a.lbound()) i1 = static_cast<std::int16_t>(a.lbound());
  if (i2 > a.ubound()) i2 = static_cast<std::int16_t>(a.ubound());
}

void DrawFirst(std::int16_t pos) {
  // A negative index tells XORMARK that no old mark is on the screen. The local copy is needed
  // because XORMARK turns the sign of its argument back.
  std::int16_t i = static_cast<std::int16_t>(-pos);
  XORMARK(i);
}

}  // namespace

FitGraphState& FITGRAPHS() { return state; }

namespace detail {
void ResetFitGraphs() { state = FitGraphState{}; }
}  // namespace detail

// ---------------------------------------------------------------------------
// The graphs

void GRWINDOW(float x1, float x2, float y1, float y2) {
  // Two uses in one routine: different x limits are stored and nothing else happens, equal ones
  // (the callers pass four zeros) put the stored window into force. In the second case the
  // viewport stays set until somebody calls ResetViewport.
  if (x1 != x2) {
    state.x_from = x1;
    state.x_to = x2;
    state.y_from = y1;
    state.y_to = y2;
    return;
  }
  pc98::Graphics& g = Gr();
  g.SetViewport(kAreaLeft, kAreaTop, kAreaRight, kAreaBottom);
  g.SetWorld(state.x_from, state.y_from, state.x_to, state.y_to);
}

void PLOTDATA(const rt::Array<float>& k, const rt::Array<float>& y, std::int16_t i1, std::int16_t i2) {
  float ymin = 0, ymax = 0;
  lib::MINMAX(ymin, ymax, y, i1, i2);
  Clamp(k, i1, i2);
  // A reversed range shrinks to the single point i1, so the loops below still have one index to
  // draw.
  if (i2 < i1) i2 = i1;
  const Axis ya = YAxis(ymin, ymax);
  const Axis xa = XAxis(k, i1, i2);
  Frame(204, 128, 639, 399, xa, ya);
  pc98::Graphics& g = Gr();
  g.Line(k(i1), 0.0f, k(i2), 0.0f, kZeroColour, kDashed);
  for (int i = i1; i <= i2; ++i) g.Pset(k(i), y(i), kDotColour);
  // These are the limits after OPENAXIS, the same ones the frame was drawn with. A later GRWINDOW
  // with equal x limits thus restores exactly this scale, and marks or simulated points fall on
  // the right dots.
  GRWINDOW(xa.from, xa.to, ya.from, ya.to);
  state.k = &k;
  state.chi = &y;
}

void PLOTFIT(const rt::Array<float>& k, const rt::Array<float>& obs, const rt::Array<float>& calc,
             std::int16_t i1, std::int16_t i2) {
  // Clamping against all three arrays in turn leaves a range that is valid for each of them, since
  // the loops use one index for k, obs and calc.
  Clamp(obs, i1, i2);
  Clamp(calc, i1, i2);
  Clamp(k, i1, i2);
  if (i2 < i1) i2 = i1;
  // The residual array has the bounds i1..i2 itself, so the same index i serves without a shift.
  rt::Array<float> res(i1, i2);
  for (int i = i1; i <= i2; ++i) res(i) = obs(i) - calc(i);
  pc98::Graphics& g = Gr();
  const Axis xa = XAxis(k, i1, i2);

  // Data and model.
  float lo = 0, hi = 0, clo = 0, chi = 0;
  // MINMAX can change the indices it is given, so it gets copies, set afresh before each call. i1
  // and i2 must keep their values for the drawing loops.
  std::int16_t a = i1, b = i2;
  lib::MINMAX(lo, hi, obs, a, b);
  a = i1;
  b = i2;
  lib::MINMAX(clo, chi, calc, a, b);
  // One axis serves both curves. Data from -3 to 4 and a model from -5 to 2 give -5 to 4, and with
  // the margins -5.45 to 4.45.
  const Axis left = YAxis(std::min(lo, clo), std::max(hi, chi));
  Frame(176, 256, 407, 399, xa, left);
  g.Line(k(i1), 0.0f, k(i2), 0.0f, kFitZeroColour, kDashed);
  for (int i = i1; i <= i2; ++i) g.Pset(k(i), obs(i), kDotColour);
  // Segments join a point to the one before it, hence the start at i1 + 1; a single point gives no
  // line.
  for (int i = i1 + 1; i <= i2; ++i) g.Line(k(i - 1), calc(i - 1), k(i), calc(i), kModelColour, kDotted);

  // The residual, with a fifth of the left graph's y interval.
  a = i1;
  b = i2;
  lib::MINMAX(lo, hi, res, a, b);
  Axis right = YAxis(lo, hi);
  // The limits remain those of the residual itself. Only the tick interval is tied to the left
  // graph, so heights in the two frames are not on the same scale.
  right.step = 0.2f * left.step;
  Frame(408, 256, 639, 399, xa, right);
  g.Line(k(i1), 0.0f, k(i2), 0.0f, kFitZeroColour, kDashed);
  for (int i = i1; i <= i2; ++i) g.Pset(k(i), res(i), kDotColour);
}

// ---------------------------------------------------------------------------
// The cross-hair

void XORMARK(std::int16_t& i) {
  // The sign of i selects the work: positive erases the old mark and draws a new one, zero only
  // erases, negative only draws and comes back positive. A positive index with no mark on the
  // screen would paint a stray cross at the old position.
  if (i >= 0) {
    CrossHair(state.mark_x, state.mark_y);
    if (i == 0) return;
  } else {
    i = static_cast<std::int16_t>(-i);
  }
  if (state.k == nullptr || state.chi == nullptr) return;
  const float kv = (*state.k)(i), cv = (*state.chi)(i);
  const pc98::Graphics::ViewPoint v = Gr().WorldToView(kv, cv);
  // The view coordinates count from the corner of the data area, while LINEXOR takes screen dots.
  // The result is stored so that the next call erases exactly the dots drawn here, even if the
  // window has changed meanwhile.
  state.mark_x = Dot(v.x, kAreaLeft);
  state.mark_y = Dot(v.y, kAreaTop);
  CrossHair(state.mark_x, state.mark_y);
  rt::Locate(9, rt::Pos());
  rt::Print({t::kReadK, kv, t::kInvAngstrom}, rt::kNoEnd);
  BlanksTo(21);
  rt::Print({t::kReadChi, cv}, rt::kNoEnd);
  BlanksTo(19);
}

// ---------------------------------------------------------------------------
// The k-range screen

std::string KRHELP() {
  return std::string(t::kKrHelp1) + '\r' + t::kKrHelp2 + '\r' + t::kKrHelp3 + '\r' + t::kKrHelp4;
}

void KRANGE(const rt::Array<float>& k, const rt::Array<float>& y, std::int16_t n, std::int16_t& i1,
            std::int16_t& i2) {
  rt::Place here("KRANGE");
  // The graph is not redrawn on entry. The arrays and the stored window are put back in force, so
  // the data graph of these arrays must already be on the screen.
  state.k = &k;
  state.chi = &y;
  GRWINDOW(0.0f, 0.0f, 0.0f, 0.0f);
  const std::string help = KRHELP();
  rt::ViewPrint(9, 24);
  rt::Color(kStatusColour);
  rt::Cls();

  std::int16_t cursor = i1;
  std::int16_t first = i1, last = i2;            // the range shown
  // Three ranges are kept apart: i1..i2 is the fit range and changes in the caller's variables at
  // once, first..last is what the graph shows, and kept_first..kept_last is a choice that takes
  // effect at ROLL DOWN.
  std::int16_t kept_first = i1, kept_last = i2;  // the display range chosen
  DrawFirst(cursor);

  const std::string keys = std::string("SEPD") + '\x08' + '\x1A';
  const std::string xkeys{static_cast<char>(pc98::keycode::kRollUp), static_cast<char>(pc98::keycode::kRollDown)};
  const std::string roll_up = rt::Key::Special(pc98::keycode::kRollUp).Text();
  const std::string roll_down = rt::Key::Special(pc98::keycode::kRollDown).Text();

  auto show_range = [&] {
    SHOWKRANGE(k(i1), k(i2));
    rt::Color(kStatusColour);
    rt::ViewPrint(9, 24);
  };

  for (;;) {
    const std::string key = spectrum::CURSKEY(cursor, first, last, keys, xkeys, help, kHelpRow, XORMARK);
    if (key == "S") {
      // The start must lie strictly below the end, and E tests the same from the other side, so a
      // new limit leaves at least two points. With i2 = 50 the cursor at 49 is taken and at 50 it
      // beeps.
      if (cursor < i2) {
        i1 = cursor;
        show_range();
      } else {
        rt::Beep();
      }
    } else if (key == "E") {
      if (i1 < cursor) {
        i2 = cursor;
        show_range();
      } else {
        rt::Beep();
      }
    } else if (key == "P") {
      cursor = lib::NEXTPEAK(y, cursor, last);
      XORMARK(cursor);
    } else if (key == "D") {
      cursor = lib::NEXTDIP(y, cursor, last);
      XORMARK(cursor);
    } else if (key == "\x08") {
      if (cursor < kept_last) {
        kept_first = cursor;
        lib::SHOWVAL(11, 1, t::kShownRange, k, "", cursor);
      } else {
        rt::Beep();
      }
    } else if (key == "\x1A") {
      if (kept_first < cursor) {
        rt::Locate(11, 1);
        rt::Print(t::kShownRange);
        kept_last = cursor;
        lib::SHOWVAL(12, 2, "-", k, "", cursor);
      } else {
        rt::Beep();
      }
    } else if (key == roll_down) {
      first = kept_first;
      last = kept_last;
      PLOTDATA(k, y, first, last);
      if (cursor < first || cursor > last) cursor = first;
      // The graph has just been redrawn, so the old mark counts as gone and must not be XORed a
      // second time. That is why DrawFirst is used here and not XORMARK.
      DrawFirst(cursor);
    } else if (key == roll_up) {
      first = 1;
      last = n;
      PLOTDATA(k, y, first, last);
      DrawFirst(cursor);
    } else if (key == "Q") {
      break;
    }
  }
  // XORMARK takes its index by reference, so the zero that means "erase only" needs a variable.
  std::int16_t erase = 0;
  XORMARK(erase);
  rt::Color(kNormal);
  rt::ViewPrint(1, 24);
  // The graph is left showing the chosen fit range, which also makes that range the stored window
  // for the simulation.
  PLOTDATA(k, y, i1, i2);
  Gr().ResetViewport();
}

// ---------------------------------------------------------------------------
// The simulation

void SIMCHI(ShellModel& m, const std::string& edge, const rt::Array<float>& k, const rt::Array<float>& obs,
            rt::Array<float>& calc, std::int16_t i1, std::int16_t i2, std::int16_t& drawn) {
  SIMCHI(SIMCALC, m, edge, k, obs, calc, i1, i2, drawn);
}

void SIMCHI(SimKernel kernel, ShellModel& m, const std::string& edge, const rt::Array<float>& k,
            const rt::Array<float>& obs, rt::Array<float>& calc, std::int16_t i1, std::int16_t i2,
            std::int16_t& drawn) {
  rt::Place here("SIMCHI");
  rt::ViewPrint(9, 24);
  rt::Cls();
  float r = 0.0f;
  // When the kernel gives up, drawn keeps its value, so an earlier simulation still counts as
  // being on the graph.
  if (!kernel(m, edge, k, obs, calc, i1, i2, r)) {
    lib::ANYKEY();
    return;
  }
  // A nonzero drawn means an older simulation is on the graph, and the data must be redrawn to
  // remove it. Otherwise the data graph is still as PLOTDATA left it and restoring its window is
  // enough.
  if (drawn != 0) {
    PLOTDATA(k, obs, i1, i2);
  } else {
    GRWINDOW(0.0f, 0.0f, 0.0f, 0.0f);
  }
  pc98::Graphics& g = Gr();
  for (int p = i1; p <= i2; ++p) g.Pset(k(p), calc(p), kModelColour);
  for (int p = i1 + 1; p <= i2; ++p)
    g.Line(k(p - 1), obs(p - 1) - calc(p - 1), k(p), obs(p) - calc(p), kResidualColour, kDotted);
  // r is a fraction of the data's norm: 0.125 is shown as 12.5.
  const std::string text = std::string(t::kSimResidual) + rt::STR(100.0f * r) + t::kSimPercent;
  lib::KPUT(206, 130, text, kResidualColour, 0);
  // Tells the next call to redraw first, and tells SHELLEDIT that calc now holds a curve it can
  // write or print.
  drawn = -1;
  g.ResetViewport();
}

}  // namespace curvefit
