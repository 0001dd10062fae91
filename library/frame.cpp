// FRAME: the graph frame with its ticks and x labels; leaves the viewport on
// the data area and the world window on the data coordinates.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "runtime/run.h"
#include "library/graphics.h"
#include "library/numeric.h"
#include "runtime/numtext.h"
#include "runtime/strings.h"

namespace lib {

namespace {

// The label band below the box, in dots: normal characters in frames more
// than 200 dots high, the small set otherwise.
constexpr int kBandNormal = 17;
constexpr int kBandSmall = 9;
// Tick length, as a fraction of the box height (-2/133: upwards) and of the
// world x range (3/319).
constexpr float kTickUp = -0.015037594f;
constexpr float kTickRight = 0.0094043883f;
// More ticks than the screen has dots across an axis cannot be told apart.
constexpr double kMaxTicksX = pc98::Graphics::kWidth;
constexpr double kMaxTicksY = pc98::Graphics::kHeight;

// The largest magnitude an axis end keeps: the axis length stays finite.
constexpr float kAxisLimit = 1.0e37f;

// The label of tick value p: its number text without the leading blank.
std::string Label(float p) {
  std::string t = rt::STR(p);
  if (!t.empty() && t[0] == ' ') t.erase(0, 1);
  return t;
}

struct XTicks {
  double first = 0, step = 0, last = 0;
};

// Positions in double precision from the decimal values of the singles, so
// that 0.1 steps land on 0.1, 0.2, 0.3 ... and label without noise.
XTicks XTickRun(float xmin, float xmax, float s) {
  XTicks t;
  t.step = SNG2DBL(s);
  t.first = -std::floor(SNG2DBL(-xmin / s)) * t.step;
  t.last = SNG2DBL(xmax);
  return t;
}

bool TooMany(double first, double last, double step, double limit) {
  const double count = (last - first) / step;
  return !(count <= limit) || !(first + step > first);
}

}  // namespace

void OPENAXIS(float& lo, float& hi) {
  if (std::isnan(lo)) lo = std::isnan(hi) ? 0.0f : hi;
  if (std::isnan(hi)) hi = lo;
  lo = std::clamp(lo, -kAxisLimit, kAxisLimit);
  hi = std::clamp(hi, -kAxisLimit, kAxisLimit);
  if (lo != hi) return;
  const float h = lo == 0.0f ? 1.0f : DECADE(lo);
  lo -= h;
  hi += h;
}

void FRAME(std::int16_t& x1, std::int16_t& y1, std::int16_t& x2, std::int16_t& y2, float xmin,
           float xmax, float xstep, float ymin, float ymax, float ystep, std::int16_t colour) {
  pc98::Machine& m = rt::Machine();
  pc98::Graphics& g = m.graphics();

  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::clamp<std::int16_t>(x1, 0, pc98::Graphics::kWidth - 1);
  x2 = std::clamp<std::int16_t>(x2, 0, pc98::Graphics::kWidth - 1);
  y1 = std::clamp<std::int16_t>(y1, 0, pc98::Graphics::kHeight - 1);
  y2 = std::clamp<std::int16_t>(y2, 0, pc98::Graphics::kHeight - 1);
  OPENAXIS(xmin, xmax);
  OPENAXIS(ymin, ymax);

  g.SetViewport(x1, y1, x2, y2);
  g.ClearViewport(0);

  // The label band and the bottom b of the box.
  int b = y2;
  bool small = false;
  if (xstep > 0.0f) {
    small = y2 - y1 <= 199;
    b = y2 - (small ? kBandSmall : kBandNormal);
  }
  g.Box(x1, y1, x2, b, colour);

  if (xstep != 0.0f) {
    g.SetViewport(x1 + 1, y1 + 1, x2 - 1, y2);
    g.SetWorldX(xmin, xmax);
    const float t = static_cast<float>(b - y1) * kTickUp;
    float s = std::fabs(xstep);
    XTicks run = XTickRun(xmin, xmax, s);
    if (TooMany(run.first, run.last, run.step, kMaxTicksX)) {
      s = SCLINTV(xmax - xmin);
      run = XTickRun(xmin, xmax, s);
    }
    const float top = static_cast<float>(b - 1);
    double p = run.first;
    for (int n = 0; p <= run.last && n <= kMaxTicksX; ++n, p += run.step) {
      const float ps = static_cast<float>(p);
      g.Line(ps, top, ps, top + t, colour);
      if (xstep > 0.0f) {
        const std::string label = Label(ps);
        const int chars = static_cast<int>(label.size());
        long col = std::lrint(g.WorldToScreen(ps, 0.0f).x) - 4L * chars;
        if (col < x1 + 1) col = x1 + 1;
        if (col > x2 - 8L * chars) col = x2 - 8L * chars;
        KPUT(static_cast<std::int16_t>(col), static_cast<std::int16_t>(b + 1),
             small ? SMALLTXT(label) : label, colour, 0);
      }
    }
  }

  g.SetViewport(x1 + 1, y1 + 1, x2 - 1, b - 1);
  g.SetWorld(xmin, ymin, xmax, ymax);

  if (ystep > 0.0f) {
    float s = ystep;
    float y = -std::floor(-ymin / s) * s;
    if (TooMany(y, ymax, s, kMaxTicksY)) {
      s = SCLINTV(ymax - ymin);
      y = -std::floor(-ymin / s) * s;
    }
    const float len = (xmax - xmin) * kTickRight;
    for (int n = 0; y <= ymax && n <= kMaxTicksY; ++n) {
      g.Line(xmin, y, xmin + len, y, colour);
      const float next = y + s;
      if (!(next > y)) break;  // the step is below the resolution of y
      y = next;
    }
  }
}

}  // namespace lib
