// The printer: reads the byte stream code by code, keeps the head position
// and the print modes, and inks the pages.  docs/prnview.md lists every code
// with what is done with it.
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <tuple>

#include "pc98/sjis.h"
#include "tools/prnview/detail/fonts.h"
#include "tools/prnview/prnview.h"

namespace prnview {

namespace {

constexpr std::uint8_t kCr = 0x0D, kLf = 0x0A, kFf = 0x0C, kSo = 0x0E, kSi = 0x0F;
constexpr std::uint8_t kDc2 = 0x12, kDc4 = 0x14, kEsc = 0x1B, kFs = 0x1C;

constexpr int kCellRows = 24;        // character cell and bit-image band height, in dots
constexpr int kBaselineOffset = 20;  // lowest row of a capital letter below the cell top
constexpr int kKanjiDots = 24;       // kanji glyph width and height
constexpr int kAnkGlyphDots = 16;    // ANK glyph width (unifont's 8 dots doubled)

// The Angstrom sign: the text given to the downloaded character 7621h, which
// is what the suite defines there.
constexpr char32_t kAngstrom = 0x212B;
constexpr int kDownloadAngstrom = 0x7621;

struct Geometry {
  int dpi;             // dots per inch, both directions
  int units_per_dot;   // vertical position units per dot row
  int units_per_inch;  // vertical position units per inch
  int ank_pitch;       // pica, 10 characters per inch
  int ank_offset;      // left edge of the ANK glyph inside its cell
};

Geometry GeometryOf(Family f) {
  if (f == Family::kEscP) return {180, 1, 180, 18, 1};
  return {160, 3, 480, 16, 0};
}

std::string Hex(std::span<const std::uint8_t> bytes) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(bytes[i]));
    if (i) out += ' ';
    out += buf;
  }
  return out;
}

// ANK byte to the character it prints: JIS X 0201 (Roman with the yen sign
// and the overline, half-width katakana) and the vertical line graphic 96h
// of the machine's character set; 0 for any other byte.
char32_t AnkUnicode(std::uint8_t b) {
  if (b == 0x5C) return 0x00A5;
  if (b == 0x7E) return 0x203E;
  if (b >= 0x20 && b <= 0x7D) return b;
  if (b >= 0xA1 && b <= 0xDF) return 0xFF61 + (b - 0xA1);
  if (b == 0x96) return 0x2502;
  return 0;
}

bool IsDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// A dot source for the glyph scaler.
struct Source {
  int width = 0, height = 0;
  const Glyph* glyph = nullptr;                          // unifont glyph, or
  const std::array<std::uint8_t, 72>* pattern = nullptr; // 24 x 24 downloaded pattern
  bool Dot(int x, int y) const {
    if (glyph) return (glyph->rows[static_cast<std::size_t>(y)] >> (15 - x)) & 1u;
    // PC-PR: column x is three bytes, the least significant bit of the first the top pin.
    const std::uint8_t byte = (*pattern)[static_cast<std::size_t>(x * 3 + y / 8)];
    return (byte >> (y % 8)) & 1u;
  }
};

class Emulator {
 public:
  Emulator(std::span<const std::uint8_t> stream, const Options& opt, const Fonts& fonts,
           Family family)
      : s_(stream), fonts_(fonts), family_(family), g_(GeometryOf(family)) {
    r_.family = family;
    r_.columns = opt.columns;
    r_.dpi_x = r_.dpi_y = g_.dpi;
    // 80 columns: 8.0 inch; 136 columns: 13.6 inch (pica columns of 1/10 inch).
    r_.page_width = opt.columns * g_.dpi / 10;
    r_.page_height = static_cast<int>(opt.page_length_inch * g_.dpi + 0.5);
    Reset();
  }

  Render Run() {
    while (pos_ < s_.size()) Step();
    int pages = emitted_pages_;
    for (const Item& it : r_.items) pages = std::max(pages, it.page + 1);
    pages = std::max(pages, static_cast<int>(r_.pages.size()));
    while (static_cast<int>(r_.pages.size()) < pages) AddPage();
    return std::move(r_);
  }

 private:
  // ---- stream access -------------------------------------------------------
  bool Have(std::size_t n) const { return pos_ + n <= s_.size(); }
  std::uint8_t At(std::size_t i) const { return s_[pos_ + i]; }

  void Report(std::size_t offset, std::size_t len, std::string message) {
    len = std::min(len, s_.size() - offset);
    r_.problems.push_back({offset, Hex(s_.subspan(offset, len)), std::move(message)});
  }

  // Reports a command cut off by the end of the stream and consumes the rest.
  void Truncated(const char* name) {
    Report(pos_, s_.size() - pos_, std::string("stream ends inside ") + name);
    pos_ = s_.size();
  }

  // Reads n decimal digits at pos_ + at; -1 when they are not all digits.
  int Digits(std::size_t at, int n) const {
    int v = 0;
    for (int i = 0; i < n; ++i) {
      const std::uint8_t b = At(at + static_cast<std::size_t>(i));
      if (!IsDigit(b)) return -1;
      v = v * 10 + (b - '0');
    }
    return v;
  }

  // ---- state ----------------------------------------------------------------
  void Reset() {
    x_ = 0;
    spacing_ = g_.units_per_inch / 6;  // 1/6 inch
    kanji_ = bold_ = wide_ = proportional_ = false;
    supsub_ = kanji_supsub_ = 0;
    char_space_ = 0;
    kanji_left_ = 0;
    kanji_right_ = 6;
    run_ = -1;
  }

  long long Row() const { return y_ / g_.units_per_dot; }

  void LineFeed() {
    y_ += spacing_;
    x_ = 0;
    if (family_ == Family::kEscP) wide_ = false;  // FS SO ends at the line feed
  }

  void FormFeed() {
    const long long page = Row() / r_.page_height;
    emitted_pages_ = std::max<long long>(emitted_pages_, page + 1);
    y_ = (page + 1) * r_.page_height * g_.units_per_dot;
    x_ = 0;
  }

  // ---- ink ------------------------------------------------------------------
  void AddPage() {
    Page p;
    p.width = r_.page_width;
    p.height = r_.page_height;
    r_.pages.push_back(std::move(p));
  }

  Page& PageFor(int index) {
    while (static_cast<int>(r_.pages.size()) <= index) AddPage();
    Page& p = r_.pages[static_cast<std::size_t>(index)];
    if (p.owner.empty())
      p.owner.assign(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height), -1);
    return p;
  }

  // Inks one dot for an item; x in dots from the left edge, row counted from
  // the top of the first page.
  void Ink(int x, long long row, int item) {
    if (x < 0 || x >= r_.page_width) {
      Clipped(item);
      return;
    }
    const int page = static_cast<int>(row / r_.page_height);
    const int y = static_cast<int>(row % r_.page_height);
    Page& p = PageFor(page);
    std::int32_t& o = p.owner[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                              static_cast<std::size_t>(x)];
    if (o < 0) {
      o = item;
    } else if (o != item) {
      Overprinted(page, o, item, x, y);
    }
  }

  void Clipped(int item) {
    if (clipped_.size() <= static_cast<std::size_t>(item)) clipped_.resize(static_cast<std::size_t>(item) + 1);
    if (clipped_[static_cast<std::size_t>(item)]) return;
    clipped_[static_cast<std::size_t>(item)] = true;
    const Item& it = r_.items[static_cast<std::size_t>(item)];
    Report(it.offset, 1,
            std::string(it.kind == InkKind::kText ? "text" : "bit image") +
                " runs past the right edge of the " + std::to_string(r_.columns) +
                "-column paper and is cut off");
  }

  void Overprinted(int page, int first, int second, int x, int y) {
    const auto key = std::make_tuple(page, first, second);
    auto it = overprint_index_.find(key);
    if (it == overprint_index_.end()) {
      overprint_index_.emplace(key, static_cast<int>(r_.overprints.size()));
      r_.overprints.push_back({page, first, second, {x, y, 1, 1}, 1});
      return;
    }
    Overprint& o = r_.overprints[static_cast<std::size_t>(it->second)];
    const int x0 = std::min(o.box.x, x), y0 = std::min(o.box.y, y);
    const int x1 = std::max(o.box.Right(), x + 1), y1 = std::max(o.box.Bottom(), y + 1);
    o.box = {x0, y0, x1 - x0, y1 - y0};
    ++o.dots;
  }

  int NewItem(InkKind kind, std::size_t offset) {
    Item it;
    it.kind = kind;
    it.page = static_cast<int>(Row() / r_.page_height);
    it.box = {x_, static_cast<int>(Row() % r_.page_height), 0, kCellRows};
    it.baseline_row = kind == InkKind::kText ? it.box.y + kBaselineOffset : -1;
    it.offset = offset;
    r_.items.push_back(std::move(it));
    return static_cast<int>(r_.items.size()) - 1;
  }

  // Scales src to dest_w x dest_h dots (nearest dot) at x0, row0; bold
  // strikes every dot a second time one dot to the right.
  void Draw(const Source& src, int x0, long long row0, int dest_w, int dest_h, int item) {
    for (int dy = 0; dy < dest_h; ++dy) {
      const int sy = dy * src.height / dest_h;
      for (int dx = 0; dx < dest_w; ++dx) {
        const int sx = dx * src.width / dest_w;
        if (!src.Dot(sx, sy)) continue;
        Ink(x0 + dx, row0 + dy, item);
        if (bold_) Ink(x0 + dx + 1, row0 + dy, item);
      }
    }
  }

  // Prints one character cell: continues the current text run when the head
  // stands where the run ended, else starts a new run.
  void PrintCell(std::size_t offset, int cell_w, const Source* src, int glyph_x, int glyph_w,
                 int supsub, char32_t text) {
    if (!(run_ >= 0 && run_y_ == y_ && run_next_x_ == x_)) {
      run_ = NewItem(InkKind::kText, offset);
      run_y_ = y_;
    }
    if (src) {
      // Super- and subscripts: half height in the upper or lower half of the cell.
      const int h = supsub ? kCellRows / 2 : kCellRows;
      const int top = supsub < 0 ? kCellRows / 2 : 0;
      Draw(*src, x_ + glyph_x, Row() + top, glyph_w, h, run_);
    }
    if (x_ + cell_w > r_.page_width) Clipped(run_);
    Item& it = r_.items[static_cast<std::size_t>(run_)];
    it.text += pc98::Utf8(text);
    x_ += cell_w;
    it.box.width = x_ - it.box.x;
    run_next_x_ = x_;
  }

  // ---- characters -------------------------------------------------------------
  void Ank() {
    const std::uint8_t b = At(0);
    const char32_t cp = AnkUnicode(b);
    if (cp == 0) {
      Report(pos_, 1, "byte with no character in ANK mode");
      ++pos_;
      return;
    }
    const Glyph* gl = fonts_.AnkGlyph(cp);
    if (!gl) Report(pos_, 1, "no glyph in unifont.hex for this character");
    // PC-PR's SO widens every character; ESC/P's FS SO only kanji.
    const int m = (family_ == Family::kPcPr && wide_) ? 2 : 1;
    const int cell = (g_.ank_pitch + char_space_) * m;
    Source src;
    if (gl) src = {gl->width, 16, gl, nullptr};
    PrintCell(pos_, cell, gl ? &src : nullptr, g_.ank_offset * m, kAnkGlyphDots * m, supsub_, cp);
    ++pos_;
  }

  void Kanji() {
    if (!Have(2)) {
      Report(pos_, 1, "stream ends inside a kanji");
      ++pos_;
      return;
    }
    const int j1 = At(0), j2 = At(1);
    if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E) {
      // Only the first byte is taken: the next may be a control code.
      Report(pos_, 2, "not a JIS kanji code in kanji mode (kanji mode left on?)");
      ++pos_;
      return;
    }
    const int code = j1 << 8 | j2;
    const int m = wide_ ? 2 : 1;
    const int left = family_ == Family::kEscP ? kanji_left_ : 0;
    const int cell = (family_ == Family::kEscP ? kanji_left_ + kKanjiDots + kanji_right_ : kKanjiDots) * m;
    const int supsub = family_ == Family::kEscP ? kanji_supsub_ : supsub_;

    Source src;
    bool have = false;
    char32_t text = 0xFFFD;
    if (family_ == Family::kPcPr && downloads_.count(code)) {
      src = {kKanjiDots, kKanjiDots, nullptr, &downloads_.at(code)};
      have = true;
      if (code == kDownloadAngstrom) text = kAngstrom;
    } else if (family_ == Family::kPcPr && j1 >= 0x76) {
      Report(pos_, 2, "downloaded character used before it was defined (ESC +)");
    } else if (const char32_t cp = fonts_.JisToUnicode(j1, j2); cp == 0) {
      Report(pos_, 2, "JIS code with no character");
    } else if (const Glyph* gl = fonts_.KanjiGlyph(cp); !gl) {
      Report(pos_, 2, "no glyph in unifont_jp.hex for this kanji");
      text = cp;
    } else {
      src = {gl->width, 16, gl, nullptr};
      have = true;
      text = cp;
    }
    int glyph_x = left * m, glyph_w = kKanjiDots * m;
    if (have && src.glyph && src.glyph->width == 8) {
      // A half-width glyph in a kanji cell: drawn at ANK size, centred.
      glyph_w = kAnkGlyphDots * m;
      glyph_x += (kKanjiDots - kAnkGlyphDots) / 2 * m;
    }
    PrintCell(pos_, cell, have ? &src : nullptr, glyph_x, glyph_w, supsub, text);
    pos_ += 2;
  }

  // ---- bit images ---------------------------------------------------------------
  // One 24-pin band of cols columns, 3 bytes each starting at data.
  void Band(std::size_t offset, int cols, std::size_t data) {
    run_ = -1;
    const int item = NewItem(InkKind::kImage, offset);
    const long long row0 = Row();
    const std::size_t have = std::min<std::size_t>(static_cast<std::size_t>(cols) * 3, s_.size() - data);
    for (int c = 0; c < cols; ++c) {
      for (int k = 0; k < 3; ++k) {
        const std::size_t i = static_cast<std::size_t>(c) * 3 + static_cast<std::size_t>(k);
        if (i >= have) break;
        const std::uint8_t byte = s_[data + i];
        for (int bit = 0; bit < 8; ++bit) {
          // ESC/P: the most significant bit is the upper pin; PC-PR: the least.
          const bool on = family_ == Family::kEscP ? (byte >> (7 - bit)) & 1u : (byte >> bit) & 1u;
          if (on) Ink(x_ + c, row0 + k * 8 + bit, item);
        }
      }
    }
    if (x_ + cols > r_.page_width) Clipped(item);
    r_.items[static_cast<std::size_t>(item)].box.width = cols;
    x_ += cols;
    if (have < static_cast<std::size_t>(cols) * 3) {
      Report(offset, data - offset, "stream ends inside the bit-image data");
      pos_ = s_.size();
    } else {
      pos_ = data + have;
    }
  }

  // ---- control codes ----------------------------------------------------------------
  void Unknown(std::size_t len, const char* what) {
    Report(pos_, len, what);
    pos_ += len;
  }

  void Step() {
    const std::uint8_t b = At(0);
    switch (b) {
      case kCr: x_ = 0; ++pos_; return;
      case kLf: LineFeed(); ++pos_; return;
      case kFf: FormFeed(); ++pos_; return;
      case kEsc: family_ == Family::kEscP ? EscP() : PcPr(); return;
      case kFs:
        if (family_ == Family::kEscP) { Fs(); return; }
        Unknown(1, "unknown control code (FS is not a PC-PR code)");
        return;
      case kSo:
      case kSi:
        if (family_ == Family::kPcPr) { wide_ = b == kSo; ++pos_; return; }
        Unknown(1, "unknown control code");
        return;
      default:
        break;
    }
    if (b < 0x20 || b == 0x7F) {
      Unknown(1, "unknown control code");
    } else if (kanji_) {
      Kanji();
    } else {
      Ank();
    }
  }

  void EscP() {
    if (!Have(2)) return Truncated("ESC");
    const std::uint8_t c = At(1);
    switch (c) {
      case '@': Reset(); pos_ += 2; return;
      case '2': spacing_ = 30; pos_ += 2; return;                         // 1/6 inch
      case '3': if (!Have(3)) return Truncated("ESC 3"); spacing_ = At(2); pos_ += 3; return;  // n/180
      case 'A': if (!Have(3)) return Truncated("ESC A"); spacing_ = 3 * At(2); pos_ += 3; return;  // n/60
      case '$': {                                                          // n/60 inch from the left
        if (!Have(4)) return Truncated("ESC $");
        x_ = 3 * (At(2) | At(3) << 8);
        pos_ += 4;
        return;
      }
      case '*': {
        if (!Have(5)) return Truncated("ESC *");
        const int m = At(2), cols = At(3) | At(4) << 8;
        if (m != 39) {
          // Skip the data by the family's layout: 3 bytes a column for the 24-pin modes.
          const std::size_t len = 5 + static_cast<std::size_t>(cols) * (m >= 32 ? 3 : 1);
          Report(pos_, 3, "bit-image density other than 24-pin 180 dpi (ESC * 39) is not emulated");
          pos_ = std::min(s_.size(), pos_ + len);
          return;
        }
        Band(pos_, cols, pos_ + 5);
        return;
      }
      case 'E': bold_ = true; pos_ += 2; return;
      case 'F': bold_ = false; pos_ += 2; return;
      case 'S': {
        if (!Have(3)) return Truncated("ESC S");
        const int n = At(2);
        if (n == 0 || n == '0') supsub_ = 1;
        else if (n == 1 || n == '1') supsub_ = -1;
        else Report(pos_, 3, "ESC S takes 0 (superscript) or 1 (subscript)");
        pos_ += 3;
        return;
      }
      case 'T': supsub_ = 0; pos_ += 2; return;
      case 'p': {
        if (!Have(3)) return Truncated("ESC p");
        const int n = At(2);
        if (n == 0 || n == '0' || n == 1 || n == '1') proportional_ = (n == 1 || n == '1');
        else Report(pos_, 3, "ESC p takes 0 or 1");
        pos_ += 3;
        return;
      }
      case '!': {
        if (!Have(3)) return Truncated("ESC !");
        if (At(2) == 0) {
          bold_ = proportional_ = false;
        } else {
          Report(pos_, 3, "master select with modes other than 0 is not emulated");
        }
        pos_ += 3;
        return;
      }
      case ' ': if (!Have(3)) return Truncated("ESC SP"); char_space_ = At(2); pos_ += 3; return;
      default:
        Unknown(2, "unknown ESC/P code");
        return;
    }
  }

  void Fs() {
    if (!Have(2)) return Truncated("FS");
    const std::uint8_t c = At(1);
    switch (c) {
      case '&': kanji_ = true; pos_ += 2; return;
      case '.': kanji_ = false; pos_ += 2; return;
      case kSo: wide_ = true; pos_ += 2; return;
      case kDc4: wide_ = false; pos_ += 2; return;
      case 'S':
        if (!Have(4)) return Truncated("FS S");
        kanji_left_ = At(2);
        kanji_right_ = At(3);
        pos_ += 4;
        return;
      case 'r': {
        if (!Have(3)) return Truncated("FS r");
        const int n = At(2);
        if (n == 0 || n == '0') kanji_supsub_ = 1;
        else if (n == 1 || n == '1') kanji_supsub_ = -1;
        else Report(pos_, 3, "FS r takes 0 (superscript) or 1 (subscript)");
        pos_ += 3;
        return;
      }
      case kDc2: kanji_supsub_ = 0; pos_ += 2; return;
      case '\'':
        // The suite's subscript sequence ends with FS ' 01; ESC/P defines no
        // FS ', so the printer passes over it and its parameter.
        if (!Have(3)) return Truncated("FS '");
        pos_ += 3;
        return;
      default:
        Unknown(2, "unknown ESC/P kanji code (FS)");
        return;
    }
  }

  void PcPr() {
    if (!Have(2)) return Truncated("ESC");
    const std::uint8_t c = At(1);
    switch (c) {
      case 'H': kanji_ = false; proportional_ = false; pos_ += 2; return;  // ANK, pica
      case 'K': kanji_ = true; pos_ += 2; return;
      case 'A': spacing_ = g_.units_per_inch / 6; pos_ += 2; return;       // 1/6 inch
      case 0x00: pos_ += 2; return;                                       // in the set-up; no effect
      case 'f': pos_ += 2; return;                                        // forward feed (the only direction)
      case 'c':
        if (!Have(3)) return Truncated("ESC c");
        if (At(2) != '1') return Unknown(3, "unknown PC-PR code (ESC c takes 1)");
        Reset();
        pos_ += 3;
        return;
      case '+': {
        // Download of a 24 x 24 character: code, 72 pattern bytes, 04h.
        if (!Have(4 + 72 + 1)) return Truncated("the character download ESC +");
        const int j1 = At(2), j2 = At(3);
        if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E)
          return Unknown(4, "ESC + with a character code outside 2121h..7E7Eh");
        std::array<std::uint8_t, 72> pat{};
        for (std::size_t i = 0; i < 72; ++i) pat[i] = At(4 + i);
        downloads_[j1 << 8 | j2] = pat;
        if (At(4 + 72) != 0x04) {
          Report(pos_ + 4 + 72, 1, "character download not closed by 04h");
          pos_ += 4 + 72;
          return;
        }
        pos_ += 4 + 72 + 1;
        return;
      }
      case 'T': {                                                          // nn/120 inch
        if (!Have(4)) return Truncated("ESC T");
        const int n = Digits(2, 2);
        if (n < 0) return Unknown(2, "ESC T needs two decimal digits");
        spacing_ = 4LL * n;
        pos_ += 4;
        return;
      }
      case 'F': {                                                          // nnnn/160 inch
        if (!Have(6)) return Truncated("ESC F");
        const int n = Digits(2, 4);
        if (n < 0) return Unknown(2, "ESC F needs four decimal digits");
        x_ = n;
        pos_ += 6;
        return;
      }
      case 'J': {                                                          // 24-pin image, nnnn columns
        if (!Have(6)) return Truncated("ESC J");
        const int n = Digits(2, 4);
        if (n < 0) return Unknown(2, "ESC J needs four decimal digits");
        Band(pos_, n, pos_ + 6);
        return;
      }
      case '!': bold_ = true; pos_ += 2; return;
      case '"': bold_ = false; pos_ += 2; return;
      case 'P': proportional_ = true; pos_ += 2; return;
      case 's': {
        if (!Have(3)) return Truncated("ESC s");
        const int n = At(2);
        if (n == '0') supsub_ = 0;
        else if (n == '1') supsub_ = 1;
        else if (n == '2') supsub_ = -1;
        else return Unknown(3, "ESC s takes 0, 1 or 2");
        pos_ += 3;
        return;
      }
      default:
        Unknown(2, "unknown PC-PR code");
        return;
    }
  }

  std::span<const std::uint8_t> s_;
  const Fonts& fonts_;
  Family family_;
  Geometry g_;
  std::size_t pos_ = 0;

  int x_ = 0;            // dots from the left edge
  long long y_ = 0;      // vertical position units from the top of the first page
  long long spacing_ = 0;
  bool kanji_ = false, bold_ = false, wide_ = false, proportional_ = false;
  int supsub_ = 0;        // +1 superscript, -1 subscript (ANK on ESC/P, every character on PC-PR)
  int kanji_supsub_ = 0;  // ESC/P FS r
  int char_space_ = 0;    // ESC/P ESC SP, dots
  int kanji_left_ = 0, kanji_right_ = 6;  // ESC/P FS S, dots
  std::map<int, std::array<std::uint8_t, 72>> downloads_;

  int run_ = -1;
  long long run_y_ = 0;
  int run_next_x_ = 0;
  long long emitted_pages_ = 0;
  std::vector<bool> clipped_;
  std::map<std::tuple<int, int, int>, int> overprint_index_;
  Render r_;
};

}  // namespace

const char* FamilyName(Family f) { return f == Family::kEscP ? "ESC/P" : "PC-PR"; }

std::optional<Family> DetectFamily(std::span<const std::uint8_t> s) {
  auto digits = [&](std::size_t at, std::size_t n) {
    if (at + n > s.size()) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (!IsDigit(s[at + i])) return false;
    return true;
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == kFs) return Family::kEscP;
    if (s[i] != kEsc || i + 1 >= s.size()) continue;
    switch (s[i + 1]) {
      case '@': case '$': case '*': case '3': case '2':
        return Family::kEscP;
      case 'H': case 'K': case '+':
        return Family::kPcPr;
      case 'c':
        if (i + 2 < s.size() && s[i + 2] == '1') return Family::kPcPr;
        break;
      case 'T':
        if (digits(i + 2, 2)) return Family::kPcPr;
        break;
      case 'F': case 'J':
        if (digits(i + 2, 4)) return Family::kPcPr;
        break;
      default:
        break;
    }
  }
  return std::nullopt;
}

Render RenderStream(std::span<const std::uint8_t> stream, const Options& options,
                    const Fonts& fonts) {
  if (options.columns != 80 && options.columns != 136)
    throw std::invalid_argument("prnview: the paper width is 80 or 136 columns");
  if (!(options.page_length_inch >= 1.0 && options.page_length_inch <= 100.0))
    throw std::invalid_argument("prnview: the page length is 1 to 100 inches");
  const std::optional<Family> family = options.family ? options.family : DetectFamily(stream);
  if (!family)
    throw std::invalid_argument(
        "prnview: the stream holds no code that tells ESC/P from PC-PR; give the family");
  return Emulator(stream, options, fonts, *family).Run();
}

InkKind Render::KindAt(int page, int x, int y) const {
  if (page < 0 || page >= static_cast<int>(pages.size())) return InkKind::kNone;
  const Page& p = pages[static_cast<std::size_t>(page)];
  if (p.owner.empty()) return InkKind::kNone;
  const int item = p.ItemAt(x, y);
  return item < 0 ? InkKind::kNone : items[static_cast<std::size_t>(item)].kind;
}

int Render::CountInk(int page, const Rect& r, InkKind kind) const {
  if (page < 0 || page >= static_cast<int>(pages.size())) return 0;
  const Page& p = pages[static_cast<std::size_t>(page)];
  if (p.owner.empty()) return 0;
  int n = 0;
  for (int y = std::max(0, r.y); y < std::min(p.height, r.Bottom()); ++y) {
    for (int x = std::max(0, r.x); x < std::min(p.width, r.Right()); ++x) {
      const int item = p.ItemAt(x, y);
      if (item < 0) continue;
      if (kind == InkKind::kNone || items[static_cast<std::size_t>(item)].kind == kind) ++n;
    }
  }
  return n;
}

unsigned Render::KindsIn(int page, const Rect& r) const {
  unsigned kinds = 0;
  if (CountInk(page, r, InkKind::kText)) kinds |= static_cast<unsigned>(InkKind::kText);
  if (CountInk(page, r, InkKind::kImage)) kinds |= static_cast<unsigned>(InkKind::kImage);
  return kinds;
}

std::vector<TextLine> TextLines(const Render& render) {
  std::map<std::pair<int, int>, std::vector<int>> by_line;
  for (std::size_t i = 0; i < render.items.size(); ++i) {
    const Item& it = render.items[i];
    if (it.kind == InkKind::kText) by_line[{it.page, it.box.y}].push_back(static_cast<int>(i));
  }
  const int pitch = GeometryOf(render.family).ank_pitch;
  std::vector<TextLine> lines;
  for (auto& [key, idx] : by_line) {
    std::sort(idx.begin(), idx.end(), [&](int a, int b) {
      return render.items[static_cast<std::size_t>(a)].box.x < render.items[static_cast<std::size_t>(b)].box.x;
    });
    TextLine line;
    line.page = key.first;
    line.top_row = key.second;
    line.baseline_row = key.second + kBaselineOffset;
    line.first_x = render.items[static_cast<std::size_t>(idx.front())].box.x;
    int end = line.first_x;
    for (int i : idx) {
      const Item& it = render.items[static_cast<std::size_t>(i)];
      if (i != idx.front()) {
        const int gap = it.box.x - end;
        line.text.append(static_cast<std::size_t>(std::max(1, (gap + pitch / 2) / pitch)), ' ');
      }
      line.text += it.text;
      end = std::max(end, it.box.Right());
      line.items.push_back(i);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace prnview
