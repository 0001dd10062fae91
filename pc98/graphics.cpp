#include "pc98/graphics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pc98 {

namespace {

// Beyond this a coordinate cannot touch the screen; clamping keeps the dot
// arithmetic in range for wild world values.
constexpr float kFar = 1.0e6f;

// The largest magnitude a world window's end keeps, so that its width stays
// finite.
constexpr float kWorldLimit = 1.0e37f;

// Ends a window can map: an end that is no number takes the other end (0
// when neither is one), an infinite or vast end is held at kWorldLimit, and
// equal ends are moved apart by half their magnitude (1 around 0).
void OpenWindow(float& a, float& b) {
  if (std::isnan(a)) a = std::isnan(b) ? 0.0f : b;
  if (std::isnan(b)) b = a;
  a = std::clamp(a, -kWorldLimit, kWorldLimit);
  b = std::clamp(b, -kWorldLimit, kWorldLimit);
  if (a != b) return;
  const float h = std::fabs(a) * 0.5f;
  a -= h;
  b += h;
  if (a == b) {
    a -= 1.0f;
    b += 1.0f;
  }
}

void CheckColour(int c) {
  if (c < 0 || c > 15) throw std::invalid_argument("pc98: graphics colour outside 0-15");
}

}  // namespace

void Graphics::ClearScreen() {
  for (auto& p : planes_) p.fill(0);
}

void Graphics::SetViewport(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  view_.x1 = std::clamp(x1, 0, kWidth - 1);
  view_.x2 = std::clamp(x2, 0, kWidth - 1);
  view_.y1 = std::clamp(y1, 0, kHeight - 1);
  view_.y2 = std::clamp(y2, 0, kHeight - 1);
  ResetWorld();
}

void Graphics::ClearViewport(int colour) {
  CheckColour(colour);
  // Whole bytes between the edges, the edge bytes through masks (a viewport
  // inside one byte has both masks on the same byte).
  const int b1 = view_.x1 >> 3, b2 = view_.x2 >> 3;
  const auto left = static_cast<std::uint8_t>(0xFFu >> (view_.x1 & 7));
  const auto right = static_cast<std::uint8_t>(0xFFu << (7 - (view_.x2 & 7)));
  for (int k = 0; k < kPlanes; ++k) {
    const std::uint8_t fill = (colour >> k & 1) ? 0xFF : 0x00;
    for (int y = view_.y1; y <= view_.y2; ++y) {
      std::uint8_t* row = planes_[static_cast<std::size_t>(k)].data() + static_cast<std::size_t>(y * kRowBytes);
      auto put = [&](int b, std::uint8_t mask) {
        row[b] = static_cast<std::uint8_t>((row[b] & ~mask) | (fill & mask));
      };
      if (b1 == b2) {
        put(b1, static_cast<std::uint8_t>(left & right));
        continue;
      }
      put(b1, left);
      std::fill(row + b1 + 1, row + b2, fill);
      put(b2, right);
    }
  }
}

void Graphics::SetWorld(float x1, float y1, float x2, float y2) {
  SetWorldX(x1, x2);
  OpenWindow(y1, y2);
  map_.y = true;
  map_.ytop = std::max(y1, y2);
  map_.ky = static_cast<float>(view_.y2 - view_.y1) / (map_.ytop - std::min(y1, y2));
}

void Graphics::SetWorldX(float x1, float x2) {
  OpenWindow(x1, x2);
  map_ = Map{};
  map_.x = true;
  map_.xleft = std::min(x1, x2);
  map_.kx = static_cast<float>(view_.x2 - view_.x1) / (std::max(x1, x2) - map_.xleft);
}

void Graphics::ResetWorld() { map_ = Map{}; }

Graphics::ViewPoint Graphics::WorldToView(float x, float y) const {
  ViewPoint v;
  v.x = map_.x ? (x - map_.xleft) * map_.kx : x - static_cast<float>(view_.x1);
  v.y = map_.y ? (map_.ytop - y) * map_.ky : y - static_cast<float>(view_.y1);
  return v;
}

Graphics::ViewPoint Graphics::WorldToScreen(float x, float y) const {
  ViewPoint v = WorldToView(x, y);
  v.x += static_cast<float>(view_.x1);
  v.y += static_cast<float>(view_.y1);
  return v;
}

bool Graphics::ToDot(float x, float y, long& dx, long& dy) const {
  const ViewPoint v = WorldToView(x, y);
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
  dx = std::lrint(std::clamp(v.x, -kFar, kFar)) + view_.x1;
  dy = std::lrint(std::clamp(v.y, -kFar, kFar)) + view_.y1;
  return true;
}

void Graphics::SetDot(int x, int y, int colour) {
  const auto i = static_cast<std::size_t>(y * kRowBytes + (x >> 3));
  const auto m = static_cast<std::uint8_t>(0x80u >> (x & 7));
  for (int k = 0; k < kPlanes; ++k) {
    auto& b = planes_[static_cast<std::size_t>(k)][i];
    b = (colour >> k & 1) ? static_cast<std::uint8_t>(b | m) : static_cast<std::uint8_t>(b & ~m);
  }
}

// The dots of the line from (x0, y0) to (x1, y1): one dot per step along the
// longer axis, the other coordinate rounded (halves away from the start).
// Only steps inside clip are visited, so a line far outside costs nothing;
// the pattern keeps its phase from the start point.
void Graphics::DotLine(long x0, long y0, long x1, long y1, const Rect& clip, Op op, int colour,
                       std::uint16_t pattern) {
  const long dx = x1 - x0, dy = y1 - y0;
  const long adx = std::labs(dx), ady = std::labs(dy);
  const bool xmajor = adx >= ady;
  const long n = xmajor ? adx : ady;
  const long sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  // Steps whose major coordinate lies inside the clip rectangle.
  long lo = 0, hi = n;
  {
    const long m0 = xmajor ? x0 : y0, s = xmajor ? sx : sy;
    const long cmin = xmajor ? clip.x1 : clip.y1, cmax = xmajor ? clip.x2 : clip.y2;
    long a = s > 0 ? cmin - m0 : m0 - cmax, b = s > 0 ? cmax - m0 : m0 - cmin;
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  }
  for (long i = lo; i <= hi; ++i) {
    if (!(pattern >> (15 - (i & 15)) & 1)) continue;
    long x, y;
    const long minor = n == 0 ? 0 : (2 * i * (xmajor ? ady : adx) + n) / (2 * n);
    if (xmajor) {
      x = x0 + sx * i;
      y = y0 + sy * minor;
    } else {
      y = y0 + sy * i;
      x = x0 + sx * minor;
    }
    if (x < clip.x1 || x > clip.x2 || y < clip.y1 || y > clip.y2) continue;
    if (op == Op::kSet) {
      SetDot(static_cast<int>(x), static_cast<int>(y), colour);
    } else {
      const auto idx = static_cast<std::size_t>(y * kRowBytes + (x >> 3));
      const auto m = static_cast<std::uint8_t>(0x80u >> (x & 7));
      for (std::size_t k = 0; k < 3; ++k) planes_[k][idx] ^= m;
    }
  }
}

void Graphics::Pset(float x, float y, int colour) {
  CheckColour(colour);
  long dx, dy;
  if (!ToDot(x, y, dx, dy)) return;
  if (dx < view_.x1 || dx > view_.x2 || dy < view_.y1 || dy > view_.y2) return;
  SetDot(static_cast<int>(dx), static_cast<int>(dy), colour);
}

void Graphics::Line(float x1, float y1, float x2, float y2, int colour, std::uint16_t pattern) {
  CheckColour(colour);
  long ax, ay, bx, by;
  if (!ToDot(x1, y1, ax, ay) || !ToDot(x2, y2, bx, by)) return;
  DotLine(ax, ay, bx, by, view_, Op::kSet, colour, pattern);
}

void Graphics::Box(float x1, float y1, float x2, float y2, int colour, std::uint16_t pattern) {
  Line(x1, y1, x2, y1, colour, pattern);
  Line(x2, y1, x2, y2, colour, pattern);
  Line(x2, y2, x1, y2, colour, pattern);
  Line(x1, y2, x1, y1, colour, pattern);
}

int Graphics::Point(float x, float y) const {
  long dx, dy;
  if (!ToDot(x, y, dx, dy)) return -1;
  if (dx < view_.x1 || dx > view_.x2 || dy < view_.y1 || dy > view_.y2) return -1;
  return Dot(static_cast<int>(dx), static_cast<int>(dy));
}

void Graphics::XorLine(int x1, int y1, int x2, int y2) {
  DotLine(x1, y1, x2, y2, Rect{}, Op::kXor, 0, kSolid);
}

void Graphics::DrawGlyph(int x, int y, const Glyph& g, int colour, int background) {
  CheckColour(colour);
  if (background != kTransparent) CheckColour(background);
  for (int r = 0; r < g.height; ++r) {
    const int py = y + r;
    if (py < 0 || py >= kHeight) continue;
    const std::uint16_t bits = g.rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < g.width; ++c) {
      const int px = x + c;
      if (px < 0 || px >= kWidth) continue;
      if (bits & (0x8000u >> c)) {
        SetDot(px, py, colour);
      } else if (background != kTransparent) {
        SetDot(px, py, background);
      }
    }
  }
}

int Graphics::Dot(int x, int y) const {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
  const auto i = static_cast<std::size_t>(y * kRowBytes + (x >> 3));
  const int s = 7 - (x & 7);
  int c = 0;
  for (int k = 0; k < kPlanes; ++k) c |= (planes_[static_cast<std::size_t>(k)][i] >> s & 1) << k;
  return c;
}

std::span<const std::uint8_t, Graphics::kPlaneBytes> Graphics::Plane(int k) const {
  if (k < 0 || k >= kPlanes) throw std::invalid_argument("pc98: plane outside 0-3");
  return std::span<const std::uint8_t, kPlaneBytes>(planes_[static_cast<std::size_t>(k)]);
}

}  // namespace pc98
