// The graphics screen: planes, viewport, world window, lines and patterns,
// the complementing line, character patterns.
#include "pc98/graphics.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

using pc98::Graphics;

std::set<std::pair<int, int>> DotsOf(const Graphics& g, int colour) {
  std::set<std::pair<int, int>> s;
  for (int y = 0; y < Graphics::kHeight; ++y)
    for (int x = 0; x < Graphics::kWidth; ++x)
      if (g.Dot(x, y) == colour) s.insert({x, y});
  return s;
}

TEST(Planes, ColourBitKSetsPlaneKMostSignificantBitLeftmost) {
  Graphics g;
  g.Pset(9, 3, 5);  // planes 0 and 2
  const std::size_t byte = 3 * 80 + 1;
  EXPECT_EQ(g.Plane(0)[byte], 0x40);
  EXPECT_EQ(g.Plane(1)[byte], 0x00);
  EXPECT_EQ(g.Plane(2)[byte], 0x40);
  EXPECT_EQ(g.Plane(3)[byte], 0x00);
  g.Pset(9, 3, 10);  // planes 1 and 3; 0 and 2 cleared
  EXPECT_EQ(g.Plane(0)[byte], 0x00);
  EXPECT_EQ(g.Plane(1)[byte], 0x40);
  EXPECT_EQ(g.Plane(3)[byte], 0x40);
  EXPECT_EQ(g.Dot(9, 3), 10);
  EXPECT_THROW(g.Pset(0, 0, 16), std::invalid_argument);
  EXPECT_THROW(g.Plane(4), std::invalid_argument);
}

TEST(Viewport, CornersAreSortedAndClippedAndDrawingStaysInside) {
  Graphics g;
  g.SetViewport(700, 50, 100, -20);
  EXPECT_EQ(g.viewport(), (Graphics::Rect{100, 0, 639, 50}));
  g.SetViewport(10, 10, 19, 19);
  g.Line(0, 15, 639, 15, 7);
  g.ClearViewport(2);
  EXPECT_EQ(DotsOf(g, 2).size(), 100u);
  g.ResetViewport();
  g.Line(0, 15, 639, 15, 7);
  EXPECT_EQ(DotsOf(g, 7).size(), 640u);
  // Clearing the viewport leaves everything outside it.
  g.SetViewport(10, 10, 19, 19);
  g.ClearViewport();
  EXPECT_EQ(DotsOf(g, 7).size(), 630u);
  EXPECT_EQ(g.Point(5, 15), -1);   // outside the viewport
  EXPECT_EQ(g.Point(12, 12), 0);
}

TEST(Viewport, ClearingFillsExactlyTheViewportOnAnyByteBoundary) {
  // Edges inside one byte, on byte edges and across many bytes, over a screen
  // striped in all colours: the dots inside take the colour, the others keep theirs.
  struct Case {
    int x1, y1, x2, y2, colour;
  } cases[] = {{3, 5, 5, 9, 6},   {8, 0, 15, 399, 1},  {7, 7, 8, 8, 15},
               {0, 0, 639, 399, 9}, {13, 100, 626, 101, 0}, {600, 3, 639, 4, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    Graphics g;
    for (int y = 0; y < Graphics::kHeight; ++y) g.Line(0, static_cast<float>(y), 639, static_cast<float>(y), y % 16);
    g.SetViewport(c.x1, c.y1, c.x2, c.y2);
    g.ClearViewport(c.colour);
    int wrong = 0;
    for (int y = 0; y < Graphics::kHeight && wrong < 5; ++y) {
      for (int x = 0; x < Graphics::kWidth && wrong < 5; ++x) {
        const bool inside = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
        if (g.Dot(x, y) != (inside ? c.colour : y % 16)) {
          ++wrong;
          ADD_FAILURE() << "dot " << x << "," << y << " is " << g.Dot(x, y);
        }
      }
    }
  }
}

TEST(WorldWindow, MapsTheWindowEdgesOntoTheViewportEdges) {
  Graphics g;
  g.SetViewport(100, 50, 300, 150);  // 201 x 101 dots
  g.SetWorld(10.0f, 1.0f, 0.0f, 0.0f);  // corners in any order
  struct Case {
    float x, y, vx, vy;
  };
  const Case cases[] = {
      {0, 0, 0, 100},      // bottom left
      {10, 1, 200, 0},     // top right
      {5, 0.5f, 100, 50},  // centre
      {2.5f, 0.25f, 50, 75},
      {-1, 2, -20, -100},  // outside: conversion still linear
  };
  for (const Case& c : cases) {
    const auto v = g.WorldToView(c.x, c.y);
    EXPECT_FLOAT_EQ(v.x, c.vx) << c.x;
    EXPECT_FLOAT_EQ(v.y, c.vy) << c.y;
    const auto s = g.WorldToScreen(c.x, c.y);
    EXPECT_FLOAT_EQ(s.x, c.vx + 100);
    EXPECT_FLOAT_EQ(s.y, c.vy + 50);
  }
  g.Pset(10, 1, 4);
  EXPECT_EQ(g.Dot(300, 50), 4);
  EXPECT_EQ(g.Point(10, 1), 4);
  EXPECT_EQ(g.Point(10.2f, 1), -1);
  // A new viewport resets the world to screen dots.
  g.SetViewport(0, 0, 639, 399);
  EXPECT_FLOAT_EQ(g.WorldToScreen(7, 9).x, 7);
}

TEST(WorldWindow, XOnlyKeepsYInScreenDots) {
  Graphics g;
  g.SetViewport(238, 1, 638, 381);
  g.SetWorldX(0.0f, 20.0f);
  const auto s = g.WorldToScreen(10.0f, 200.0f);
  EXPECT_FLOAT_EQ(s.x, 238 + 200);
  EXPECT_FLOAT_EQ(s.y, 200);
  g.Line(0.0f, 381.0f, 0.0f, 371.0f, 3);  // a tick upwards from the bottom
  for (int y = 371; y <= 381; ++y) EXPECT_EQ(g.Dot(238, y), 3);
}

// A window of any ends maps: an empty axis is opened by half its value (1
// around 0), an end that is no number takes the other end, an infinite one
// is held at 1e37; finite points then map to finite view coordinates.
TEST(WorldWindow, EmptyOrInfiniteWindowsAreOpened) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  Graphics g;
  g.SetViewport(0, 0, 100, 100);
  g.SetWorld(1, 0, 1, 5);  // x 0.5 .. 1.5
  EXPECT_FLOAT_EQ(g.WorldToView(0.5f, 0).x, 0.0f);
  EXPECT_FLOAT_EQ(g.WorldToView(1.5f, 0).x, 100.0f);
  g.SetWorld(0, 2, 1, 2);  // y 1 .. 3
  EXPECT_FLOAT_EQ(g.WorldToView(0, 3.0f).y, 0.0f);
  EXPECT_FLOAT_EQ(g.WorldToView(0, 1.0f).y, 100.0f);
  g.SetWorld(0, 0, 0, 0);  // -1 .. 1 both ways
  EXPECT_FLOAT_EQ(g.WorldToView(-1.0f, 1.0f).x, 0.0f);
  EXPECT_FLOAT_EQ(g.WorldToView(-1.0f, 1.0f).y, 0.0f);
  for (const auto& w : {std::array<float, 2>{0, inf}, {-inf, inf}, {nan, 3}, {nan, nan}, {-3e38f, 3e38f}}) {
    g.SetWorldX(w[0], w[1]);
    EXPECT_TRUE(std::isfinite(g.WorldToView(0.0f, 0.0f).x)) << w[0] << " " << w[1];
  }
}

TEST(Lines, PatternBit15IsTheFirstDotAndKeepsItsPhaseWhenClipped) {
  Graphics g;
  g.Line(0, 0, 31, 0, 7, 0x8001);
  EXPECT_EQ(DotsOf(g, 7), (std::set<std::pair<int, int>>{{0, 0}, {15, 0}, {16, 0}, {31, 0}}));
  // From x = -8 with F0F0h: dots -8..-5 (clipped), 0..3, 8..11, ...
  Graphics h;
  h.Line(-8, 5, 23, 5, 2, 0xF0F0);
  std::set<int> xs;
  for (auto [x, y] : DotsOf(h, 2)) xs.insert(x);
  EXPECT_EQ(xs, (std::set<int>{0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19}));
  // The pattern runs from the first point: drawn right to left it starts at x = 31.
  Graphics r;
  r.Line(31, 0, 0, 0, 7, 0xC000);
  EXPECT_EQ(DotsOf(r, 7), (std::set<std::pair<int, int>>{{31, 0}, {30, 0}, {15, 0}, {14, 0}}));
}

TEST(Lines, AreConnectedAndIncludeBothEnds) {
  const std::pair<int, int> ends[][2] = {
      {{0, 0}, {10, 4}}, {{10, 4}, {0, 0}}, {{5, 5}, {5, 40}}, {{100, 30}, {60, 90}}, {{7, 7}, {7, 7}}};
  for (const auto& e : ends) {
    Graphics g;
    g.Line(static_cast<float>(e[0].first), static_cast<float>(e[0].second), static_cast<float>(e[1].first),
           static_cast<float>(e[1].second), 7);
    const auto dots = DotsOf(g, 7);
    const int n = std::max(std::abs(e[1].first - e[0].first), std::abs(e[1].second - e[0].second));
    EXPECT_EQ(dots.size(), static_cast<std::size_t>(n + 1));
    EXPECT_TRUE(dots.count(e[0]) && dots.count(e[1]));
    // Every dot touches another one (8-neighbourhood), unless the line is one dot.
    for (auto [x, y] : dots) {
      bool near = n == 0;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          if ((dx || dy) && dots.count({x + dx, y + dy})) near = true;
      EXPECT_TRUE(near) << x << "," << y;
    }
  }
}

TEST(Lines, WildCoordinatesAreClippedOrSkipped) {
  Graphics g;
  g.Line(-1e30f, 100, 1e30f, 100, 7);
  EXPECT_EQ(DotsOf(g, 7).size(), 640u);
  g.Line(std::nanf(""), 0, 10, 10, 4);
  g.Pset(std::numeric_limits<float>::infinity(), 3, 4);
  EXPECT_TRUE(DotsOf(g, 4).empty());
  EXPECT_EQ(g.Point(std::nanf(""), 0), -1);
}

TEST(Lines, BoxDrawsTheOutlineOnly) {
  Graphics g;
  g.Box(10, 20, 14, 23, 6);
  const auto dots = DotsOf(g, 6);
  EXPECT_EQ(dots.size(), 2u * 5 + 2u * 2);
  EXPECT_TRUE(dots.count({10, 20}) && dots.count({14, 23}) && dots.count({10, 23}) && dots.count({14, 20}));
  EXPECT_FALSE(dots.count({12, 21}));
}

TEST(XorLine, ComplementsColoursAndADoubleDrawRestores) {
  Graphics g;
  g.Line(0, 50, 639, 50, 3);
  g.Pset(200, 10, 9);
  const Graphics before = g;
  g.XorLine(200, 0, 200, 399);
  EXPECT_EQ(g.Dot(200, 50), 4);   // 3 -> 7 - 3
  EXPECT_EQ(g.Dot(200, 10), 14);  // 9 = 8 + 1 -> 8 + 6: plane 3 kept
  EXPECT_EQ(g.Dot(200, 300), 7);  // black -> white
  EXPECT_EQ(g.Dot(201, 300), 0);
  // A cross-hair: the crossing dot is complemented by both lines.
  g.XorLine(0, 300, 639, 300);
  EXPECT_EQ(g.Dot(200, 300), 0);
  g.XorLine(0, 300, 639, 300);
  g.XorLine(200, 0, 200, 399);
  for (int k = 0; k < 4; ++k) {
    const auto a = before.Plane(k), b = g.Plane(k);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin())) << "plane " << k;
  }
  // Screen dots, not the viewport: outside it too, clipped to the screen.
  g.SetViewport(0, 0, 9, 9);
  g.XorLine(-50, 399, 700, 399);
  EXPECT_EQ(DotsOf(g, 7).size(), 640u);
}

TEST(Glyphs, PatternDotsInColourAndTheBackgroundByMode) {
  Graphics g;
  pc98::Glyph gl{8, 2, {}};
  gl.rows[0] = 0x8000;  // top-left dot
  gl.rows[1] = 0x0100;  // bottom-right dot of the 8 x 2 field
  g.Line(0, 0, 20, 0, 1);
  g.DrawGlyph(4, 0, gl, 6);
  EXPECT_EQ(g.Dot(4, 0), 6);
  EXPECT_EQ(g.Dot(5, 0), 1);  // transparent background
  EXPECT_EQ(g.Dot(11, 1), 6);
  g.DrawGlyph(4, 0, gl, 6, 2);
  EXPECT_EQ(g.Dot(5, 0), 2);
  EXPECT_EQ(g.Dot(12, 0), 1);  // beyond the glyph
  g.DrawGlyph(636, 398, gl, 5, 0);  // clipped at the screen's corner
  EXPECT_EQ(g.Dot(636, 398), 5);
}

}  // namespace
