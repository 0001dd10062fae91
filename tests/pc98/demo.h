// A small program that exercises the machine end to end: text with kanji,
// the two user glyphs, a box of line glyphs, the label row, a graph frame of
// lines, patterns and character patterns, and a complementing cross-hair
// drawn and erased.  It waits for three keys: the cross-hair is drawn after
// the first and erased after the second.  Used by the tests in-process and by
// the driver pc98_demo.
#pragma once

#include "pc98/machine.h"

namespace demo {

// Screen positions the tests check.
inline constexpr int kFrameX1 = 240, kFrameY1 = 120, kFrameX2 = 639, kFrameY2 = 399;
inline constexpr int kCrossX = 400, kCrossY = 200;
inline constexpr int kLabelX = 300, kLabelY = 130;  // kanji label
inline constexpr int kSmallX = 250, kSmallY = 350;  // small-set label "1.5"

void Run(pc98::Machine& m);

// The Shift-JIS bytes of a UTF-8 text (the test's texts are written in UTF-8).
std::string Sjis(const char* utf8);

}  // namespace demo
