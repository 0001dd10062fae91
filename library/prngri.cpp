// PRNGRI: graph hard copies on the printer channel (channel 3): the size
// question, a copy on a page of its own, and a copy beside the lines of a
// report, its bands printed between the text lines.
//
// State of a copy in progress (head dots, counted from 1 at the line on
// which the copy was started): the next screen row Y, the text pitch P (0
// for a page copy), the current position V, the graph's dots printed so far
// D, screen rows per band R, the graph's height H, the position S of its
// first band, the end E of the block that text and graph share, and the
// position sequence put before every band.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "library/hardcopy.h"
#include "library/printer.h"
#include "pc98/sjistext.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/run.h"

namespace lib {

using pc98::literals::operator""_sj;

namespace detail {
void ResetGrimage();
}  // namespace detail

namespace {

constexpr int kPrinter = 3;
constexpr auto& kAskSize = "コピーの大きさは  Large or Small  "_sj;
constexpr auto& kNoCopy = "コピー中止"_sj;

struct Copy {
  bool active = false;
  int Y = 0, P = 0, V = 0, D = 0, R = 24, H = 0, S = 0, E = 0;
  std::string prefix;
};

Copy& State() {
  static Copy c;
  return c;
}

// The paper advanced by n head dots (never backwards): the line spacing
// and a line end.
void Feed(int n) { rt::Print(kPrinter, PRNLF(static_cast<std::int16_t>(std::max(n, 0)))); }

// x1 <= x2, both on the screen, as GRIMSET will take them.
void Normalise(std::int16_t& x1, std::int16_t& x2) {
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::clamp<std::int16_t>(x1, 0, 639);
  x2 = std::clamp<std::int16_t>(x2, 0, 639);
}

}  // namespace

namespace detail {
void ResetHardCopy() {
  ResetGrimage();
  State() = Copy{};
}
}  // namespace detail

std::int16_t COPYSIZE() {
  rt::Print(kAskSize, rt::kNoEnd);
  for (;;) {
    const rt::Key k = rt::GetKey().Upper();
    if (k.Is('S')) {
      rt::Print("Small");
      return 1;
    }
    if (k.Is('L')) {
      rt::Print("Large");
      return 2;
    }
    if (k.Is('\x03') || k.Is('\x1B')) {
      rt::Print(kNoCopy);
      return 0;
    }
    rt::Beep();
  }
}

std::int16_t GRCOPY(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                    std::int16_t& size, std::int16_t plane) {
  rt::Place here("GRCOPY");
  Copy& c = State();
  if (size == 0) return 0;
  Normalise(x1, x2);
  if (y1 < 0) {  // finish
    if (!c.active) return 0;
    if (c.P == 0) {
      // The whole graph on its page, magnification 2.
      rt::Print(kPrinter, GRIMEND(), rt::kNoEnd);
      rt::Print(kPrinter, GRIMSET(x1, x2, 2, plane, PRNTYPE()));
      for (int row = c.Y; row <= y2; row += 12)
        rt::Print(kPrinter, c.prefix + GRIMLINE(static_cast<std::int16_t>(row)));
      rt::Print(kPrinter, GRIMEND() + "\f", rt::kNoEnd);
    } else if (c.V < c.E) {
      Feed(c.E - c.V);  // to the end of the shared block
      c.V = c.E;
    }
    c = Copy{};
    return 0;
  }

  // The set-up; a copy on a page of its own resets the printer first, so
  // that the set-up (PC-PR's downloaded Å among it) holds for the text
  // printed with the copy.
  if (size == 2) rt::Print(kPrinter, PRNINIT(1), rt::kNoEnd);
  rt::Print(kPrinter, PRNINIT(0), rt::kNoEnd);
  c = Copy{};
  c.active = true;
  c.Y = y1;
  const bool escp = PRNTYPE() == "E";
  const int L = escp ? 18 : 16;  // head dots per 1/10 inch
  const std::int16_t m = static_cast<std::int16_t>(std::abs(size));
  const int W = m * ((x2 / 8 - x1 / 8) * 8 + 8);  // printer columns of the copy
  c.P = 2 * L;                                     // 1/5 inch
  int M = 0;
  if (size == 2) {
    c.V = c.P + 1;
    c.P = 0;
    // Centred on a line of 80 (or 66) columns.
    if (PRNCOLS() == 80 && 80 * L > W) {
      M = (80 * L - W) * 3 / L;
    } else if (PRNCOLS() == 136 && 66 * L > W) {
      M = (66 * L - W) * 3 / L;
    }
  } else {
    c.D = 0;
    if (PRNCOLS() == 80) {
      M = 450 - (12 * W) / c.P;  // right edge near 7.5 inches
    } else if (68 * L < W) {
      M = (136 * L - W) * 6 / L;  // right edge at column 136
    } else {
      M = (102 * L - W / 2) * 6 / L;  // centred on column 102
    }
    (void)GRIMSET(x1, x2, m, plane, PRNTYPE());
    c.R = 24 / m;
    c.H = ((y2 - y1) / c.R + 1) * c.R * m;
    if (size == -2 && c.H <= 408) size = 1;
    if (escp) {
      c.V = size == 1 ? 17 : 37;
      c.S = size == 1 ? 53 : 109;
    } else {
      c.V = size == 1 ? 9 : 17;
      c.S = size == 1 ? 33 : 41;
    }
    const int a = std::abs(size);
    c.S = c.S - c.H / 2 + a * 204;
    c.E = (55 * c.P / 4) * a;
    c.S = std::max(c.S, c.V);  // a graph taller than its block starts below the first feed
  }
  M = std::max(M, 0);  // a graph wider than the room left of its right edge starts at the margin
  Feed(c.V - 1);
  c.prefix = PRNHPOS(static_cast<std::int16_t>(M));
  return static_cast<std::int16_t>(M);
}

void GRCOPYLN() {
  Copy& c = State();
  if (!c.active || c.P == 0) {
    rt::Print(kPrinter, "");
    return;
  }
  // Every line gets its whole pitch, also a line past the end of the shared
  // block (which the finish call feeds to).
  const int T = c.V + c.P;
  if (c.V < c.S && c.S < T) {
    Feed(c.S - c.V);
    c.V = c.S;
  }
  if (c.S <= c.V && c.V < c.S + c.H) {
    while (c.D < c.H && c.S + c.D < T) {
      Feed(c.S + c.D - c.V);
      c.V = c.S + c.D;
      rt::Print(kPrinter, c.prefix + GRIMLINE(static_cast<std::int16_t>(c.Y)), rt::kNoEnd);
      c.D += 24;
      c.Y += c.R;
    }
  }
  Feed(T - c.V);
  c.V = T;
}

}  // namespace lib
