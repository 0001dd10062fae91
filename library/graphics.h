// Drawing helpers of the graph screens: the user characters for the Angstrom
// signs, the graphics layer on and off, the graph frame with its ticks and x
// labels, tick intervals of 1, 2 or 5 times a power of ten, text and kanji
// written into the graphics screen, the Shift-JIS to JIS conversion, and the
// complementing lines the graph cursors are drawn with.
//
// Screen dots: x 0..639 to the right, y 0..399 downwards.  The procedures
// draw on the machine of the current run (runtime/run.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lib {

// Defines the user characters 7621h (Å, Shift-JIS EB9Fh) and 7622h (Å^-1,
// EBA0h).  Every program calls it once at start, before its title line.
void ANGFNT();

// Shows (on <> 0) or hides (on = 0) the graphics layer; the text stays.
void GRPDISP(std::int16_t on);

// The graph frame.  The corners are sorted and clipped to the screen and
// handed back; the frame area is cleared and its box drawn in colour.
//   xstep > 0: x ticks every xstep with labels in a band below the box
//              (17 dots and normal characters for a frame more than 200
//              dots high, else 9 dots and the small characters);
//   xstep < 0: ticks every |xstep|, no labels, no band;
//   xstep = 0: no x ticks, no band;
//   ystep > 0: short y ticks every ystep from the left edge (no labels).
// On return the viewport is the data area inside the box and the world
// window maps (xmin, ymin)-(xmax, ymax) onto it, y upwards.
// A flat range (xmin = xmax or ymin = ymax, a flat curve) is opened by one
// decade of the value on each side (by 1 around 0), and a tick step that
// would give more ticks than the screen has dots across the axis (or that
// cannot advance) is replaced by SCLINTV of the range, so every frame is
// drawn in bounded time.
void FRAME(std::int16_t& x1, std::int16_t& y1, std::int16_t& x2, std::int16_t& y2, float xmin,
           float xmax, float xstep, float ymin, float ymax, float ystep, std::int16_t colour);

// The ends of an axis as FRAME takes them: a flat range (a flat curve) gets
// one decade of its value on either side, 1 around 0, so that the window is
// never empty; an end that is no number is taken from the other end (0 when
// neither is one), and an infinite or vast one is held at 1e37, so that the
// axis is finite and the graph is drawn whatever the data.
void OPENAXIS(float& lo, float& hi);

// Tick interval for a range: 1, 0.5, 0.2 or 0.1 times DECADE(range), so
// that the range holds more than 4 and at most 10 intervals.  A range of 0
// (flat data) or one that is not finite gives 0.1, the interval of a range
// of 1.
float SCLINTV(float range);

// The power of ten p with 1 <= |x| / p < 10 (within the rounding of the
// logarithm).  0 or a value that is not finite gives 1.
float DECADE(float x);

// Writes text into the graphics screen with its top-left corner at screen
// dot (x, y), character by character: a single-byte character 20h-FEh from
// the 8 x 16 set (advance 8 dots, 7 for "1" and "."); character 1 draws the
// next character from the small 8 x 8 set (same advances; a blank when text
// ends there); a double-byte character as its 16 x 16 kanji pattern (advance
// 16); codes 0, 2-1Fh and FFh draw nothing and do not advance.  The pattern
// dots take colour; mode is the background colour: 0 leaves the other dots
// of each character cell as they are (what the callers pass), 1-15 fills
// them.  Clipped to the screen.
void KPUT(std::int16_t x, std::int16_t y, std::string_view text, std::int16_t colour,
          std::int16_t mode);

// The single-byte characters of text, each preceded by character 1 so that
// KPUT draws them from the small set; double-byte characters are dropped.
std::string SMALLTXT(std::string_view text);

// A text starting with a double-byte character: the two JIS bytes (row,
// cell) of that character, the rest dropped (Shift-JIS 889Fh gives 30h 21h).
// Any other text comes back unchanged.
std::string JISCHR(std::string_view text);

// The segment of the graphics BIOS's work area.  This machine draws
// characters straight into its planes and has no such area: the result is
// always kGraphicsWorkSegment, which only tells KPUT that it has looked.
inline constexpr std::int16_t kGraphicsWorkSegment = 1;
std::int16_t LIOSEG();

// The line (x1, y1)-(x2, y2) in screen dots, complementing every dot it
// covers (colour c becomes 7 - c), so that drawing it a second time restores
// the screen; clipped to the screen, not the viewport.  The suite draws with
// mode 2; modes 0 and 1 draw the same line.  Any other mode is run-time
// error 5 (illegal function call).
void LINEXOR(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t mode);

}  // namespace lib
