// prnview: an emulator of the dot-matrix printers the suite prints on.
//
// In: a collected printer byte stream of either control-code family, EPSON
// ESC/P or NEC PC-PR.  Out: its pages as dot bitmaps at the printer's head
// resolution, the list of what was placed on them (text runs and bit-image
// bands, with their rectangles in printer dots), the codes it did not know
// (with their byte offsets) and every place where something was printed over
// dots that something else had already inked.
//
// Only the codes the suite sends are interpreted (docs/prnview.md has the
// table); any other code is reported, never guessed at.
//
// Geometry, per family (the family's own head pitch in both directions, so
// both families' units map onto whole dots):
//   ESC/P: 180 x 180 dpi; 1/60 inch positions = 3 dots; line spacing n/180,
//          n/60 and 1/6 inch are whole dots.
//   PC-PR: 160 x 160 dpi; positions are 1/160 inch; line spacing in 1/120
//          and 1/6 inch is kept exactly in 1/480 inch and a dot row is
//          floor(position / 3).
// Page coordinates: x from the left edge of the printable width, rows from
// the top of the page (the head position at the start of the stream or after
// a form feed is row 0 of a page).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc98/font.h"

namespace prnview {

enum class Family { kEscP, kPcPr };

// "ESC/P" or "PC-PR".
const char* FamilyName(Family f);

struct Options {
  std::optional<Family> family;   // nullopt: told by the stream's first control codes
  int columns = 80;               // 80: 8.0 inch printable width; 136: 13.6 inch
  double page_length_inch = 11.0; // fan-fold page length
  std::string font_dir = "/usr/share/unifont";  // unifont.hex and unifont_jp.hex
};

// Thrown when a font file cannot be read; the message names the file and the
// Debian package that provides it.  The machine's own font error: the files
// are read by the machine's unifont reader.
using FontError = pc98::FontError;

// Glyphs of GNU Unifont (ANK from unifont.hex, kanji from unifont_jp.hex)
// and the JIS X 0208 to Unicode table; load once, share between renders.
struct Fonts;
std::shared_ptr<const Fonts> LoadFonts(const std::string& dir = "/usr/share/unifont");

enum class InkKind : std::uint8_t { kNone = 0, kText = 1, kImage = 2 };

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;  // dots
  int Right() const { return x + width; }    // one past the last column
  int Bottom() const { return y + height; }  // one past the last row
};

// One placed thing.  Text: a run of characters printed one after the other
// on one line with no position change between them (style changes do not
// end a run); box covers the character cells, 24 rows high.  Image: one
// bit-image band; box is its columns by the 24 pins.
struct Item {
  InkKind kind = InkKind::kNone;
  int page = 0;               // 0-based
  Rect box;                   // in page coordinates; box.y is the line's top row
  int baseline_row = -1;      // text: the lowest dot row of a capital letter (box.y + 20)
  std::string text;           // text: UTF-8 (blanks included)
  std::size_t offset = 0;     // stream offset of the item's first byte
};

// A code the emulator does not interpret, a malformed parameter, a character
// it has no glyph for, or something cut off at the right edge.
struct Problem {
  std::size_t offset = 0;
  std::string bytes;    // the offending bytes in hexadecimal, "1B 7A"
  std::string message;
};

// Dots that one item inked where another item had inked before.
struct Overprint {
  int page = 0;
  int first_item = -1;   // index into Render::items of the item inked first
  int second_item = -1;  // the one printed over it
  Rect box;              // bounding box of the shared dots
  int dots = 0;          // number of shared dots
};

struct Page {
  int width = 0, height = 0;
  // Per dot, row-major: the item that inked it first, -1 blank; empty for a
  // page that nothing was printed on.
  std::vector<std::int32_t> owner;
  bool Inked(int x, int y) const { return ItemAt(x, y) >= 0; }
  int ItemAt(int x, int y) const {
    if (owner.empty() || x < 0 || y < 0 || x >= width || y >= height) return -1;
    return owner[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)];
  }
};

struct Render {
  Family family = Family::kEscP;
  int columns = 80;
  int dpi_x = 0, dpi_y = 0;
  int page_width = 0, page_height = 0;  // dots
  std::vector<Page> pages;
  std::vector<Item> items;
  std::vector<Problem> problems;
  std::vector<Overprint> overprints;

  InkKind KindAt(int page, int x, int y) const;
  // The kinds inked inside r, as a bit set of InkKind values (1 text, 2 image).
  unsigned KindsIn(int page, const Rect& r) const;
  // Dots inside r inked by items of the given kind (kNone: by any item).
  int CountInk(int page, const Rect& r, InkKind kind = InkKind::kNone) const;
};

// The family told by the first control code that only one family sends
// (ESC/P: FS, ESC @, ESC $, ESC *, ESC 3, ESC 2; PC-PR: ESC H, ESC K, ESC c,
// ESC J, ESC F, ESC T, ESC +); nullopt when there is none.
std::optional<Family> DetectFamily(std::span<const std::uint8_t> stream);

// Renders a stream.  Throws std::invalid_argument when the family is neither
// given nor detectable, or the width is not 80 or 136.
Render RenderStream(std::span<const std::uint8_t> stream, const Options& options,
                    const Fonts& fonts);

// The text runs gathered into lines: runs on one page with one top row, left
// to right, joined with as many blanks as the gaps between them hold pica
// cells (at least one).  Lines in page order, then from the top.
struct TextLine {
  int page = 0;
  int top_row = 0;
  int baseline_row = 0;
  int first_x = 0;        // left edge of the first run's first cell
  std::string text;
  std::vector<int> items; // indices into Render::items
};
std::vector<TextLine> TextLines(const Render& render);

// Writes one page as a 1-bit greyscale PNG (black ink on white) with the
// dot resolution recorded.  Throws std::runtime_error on failure; a failed
// write leaves no partial file.
void WritePng(const Page& page, int dpi_x, int dpi_y, const std::string& path);

}  // namespace prnview
