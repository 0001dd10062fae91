// The graphics screen: 640 x 400 dots in four planes, laid over by the text.
//
// Screen dots: x 0..639 to the right, y 0..399 downwards.  A colour c
// (0-15; the suite uses 0-7, numbered as the text colours) sets plane k of a
// dot where bit k of c is set and clears it elsewhere.  Each plane is 80 bytes
// per dot row, 400 rows, the most significant bit the leftmost dot (the
// layout the hard copies read through Plane()).
//
// Drawing goes through a viewport (a clipping rectangle of screen dots) and a
// world window mapped onto it:
//   - without a world window, world coordinates are screen dots;
//   - SetWorld(x1, y1, x2, y2): x from the smaller x (left edge of the
//     viewport) to the larger (right edge), y upwards from the smaller y
//     (bottom edge) to the larger (top edge);
//   - SetWorldX(x1, x2): the same for x, while y stays in screen dots.
// The view coordinates of a world point are its dot position relative to the
// viewport's top-left corner, unrounded:
//   view x = (x - xleft) * (width - 1) / (xright - xleft)
//   view y = (ytop - y) * (height - 1) / (ytop - ybottom)
// (width and height of the viewport in dots, computed in single precision),
// so the window's edges fall on the viewport's edge dots.  Drawing rounds a
// view coordinate to the nearest dot, ties to even.
//
// Every drawing call clips to the viewport, except XorLine and DrawGlyph,
// which take screen dots and clip to the screen.  Points and lines whose
// coordinates are not finite are not drawn.  A world window takes whatever
// ends it gets: an end that is no number takes the other end (0 when neither
// is one), an infinite or vast end is held at +-1e37, and equal ends are
// moved apart by half their magnitude (1 around 0), so that every graph is
// drawn.  Out-of-range arguments (a colour outside 0-15, a plane outside
// 0-3) throw std::invalid_argument, which the runtime reports as an illegal
// function call (run-time error 5).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pc98/font.h"

namespace pc98 {

// The eight dots of a plane byte b in the lanes of a 64-bit word: dot d (bit
// 7 - d of b, d = 0 the leftmost) as bit 8 d.  The words of the four planes
// shifted by their plane numbers and OR-ed hold the colours of eight dots,
// lane by lane; a lane times a byte value stays in its lane.
inline constexpr std::array<std::uint64_t, 256> kDotLanes = [] {
  std::array<std::uint64_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned d = 0; d < 8; ++d)
      if (b & (0x80u >> d)) t[b] |= std::uint64_t{1} << (8 * d);
  return t;
}();

class Graphics {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 400;
  static constexpr int kPlanes = 4;
  static constexpr int kRowBytes = kWidth / 8;
  static constexpr int kPlaneBytes = kRowBytes * kHeight;
  static constexpr int kTransparent = -1;
  static constexpr std::uint16_t kSolid = 0xFFFF;

  struct Rect {
    int x1 = 0, y1 = 0, x2 = kWidth - 1, y2 = kHeight - 1;
    bool operator==(const Rect&) const = default;
  };
  struct ViewPoint {
    float x = 0, y = 0;
  };

  // The graphics layer shown or hidden (the text stays visible either way).
  void Show(bool on) { shown_ = on; }
  bool shown() const { return shown_; }

  // All planes to 0 (viewport and world window stay).
  void ClearScreen();

  // The viewport (x1, y1)-(x2, y2): corners in any order, clipped to the
  // screen.  Resets the world window (world = screen dots).
  void SetViewport(int x1, int y1, int x2, int y2);
  // The whole screen, world = screen dots.
  void ResetViewport() { SetViewport(0, 0, kWidth - 1, kHeight - 1); }
  const Rect& viewport() const { return view_; }
  // Fills the viewport with colour.
  void ClearViewport(int colour = 0);

  void SetWorld(float x1, float y1, float x2, float y2);
  void SetWorldX(float x1, float x2);
  void ResetWorld();
  ViewPoint WorldToView(float x, float y) const;
  ViewPoint WorldToScreen(float x, float y) const;

  // In world coordinates, clipped to the viewport.  A line pattern's bit 15
  // is the first dot from (x1, y1); a 0 bit leaves its dot untouched.  Box
  // draws the outline of the rectangle with corners (x1, y1) and (x2, y2),
  // each side a line with the pattern.
  void Pset(float x, float y, int colour);
  void Line(float x1, float y1, float x2, float y2, int colour, std::uint16_t pattern = kSolid);
  void Box(float x1, float y1, float x2, float y2, int colour, std::uint16_t pattern = kSolid);
  // The colour of a world point, -1 outside the viewport.
  int Point(float x, float y) const;

  // The complementing line in screen dots: every dot of the line changes to
  // colour 7 - colour (planes 0-2 inverted), so drawing it a second time
  // restores the screen.  Clipped to the screen, not the viewport.
  void XorLine(int x1, int y1, int x2, int y2);
  // A character pattern with its top-left dot at screen dot (x, y): the
  // pattern's dots in colour, the others in background or untouched when
  // background is kTransparent.  Clipped to the screen.
  void DrawGlyph(int x, int y, const Glyph& g, int colour, int background = kTransparent);

  // The colour of a screen dot (0 outside the screen).
  int Dot(int x, int y) const;
  // Plane k (0-3), 80 bytes per row.
  std::span<const std::uint8_t, kPlaneBytes> Plane(int k) const;

 private:
  enum class Op { kSet, kXor };
  struct Map {
    bool x = false, y = false;        // world x / y mapped (else screen dots)
    float xleft = 0, kx = 1, ytop = 0, ky = 1;
  };
  void SetDot(int x, int y, int colour);
  void DotLine(long x0, long y0, long x1, long y1, const Rect& clip, Op op, int colour, std::uint16_t pattern);
  bool ToDot(float x, float y, long& dx, long& dy) const;

  std::array<std::array<std::uint8_t, kPlaneBytes>, kPlanes> planes_{};
  Rect view_;
  Map map_;
  bool shown_ = true;
};

}  // namespace pc98
