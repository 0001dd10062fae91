#include "pc98/textscreen.h"

#include <algorithm>
#include <stdexcept>

#include "pc98/sjis.h"

namespace pc98 {

TextScreen::TextScreen() { cells_.fill(Cell{}); }

Cell TextScreen::Blank() const { return Cell{Cell::Kind::kAnk, ' ', 0, static_cast<std::uint8_t>(attr_ & 7)}; }

int TextScreen::window_top() const { return std::min(top_, window_bottom()); }

int TextScreen::window_bottom() const { return std::min(bottom_, last_row()); }

void TextScreen::Store(int row, int col, const Cell& c) {
  Cell& old = cell(row, col);
  if (old.kind == Cell::Kind::kLeft && col < kCols && cell(row, col + 1).kind == Cell::Kind::kRight)
    cell(row, col + 1) = Blank();
  if (old.kind == Cell::Kind::kRight && col > 1 && cell(row, col - 1).kind == Cell::Kind::kLeft)
    cell(row, col - 1) = Blank();
  old = c;
}

void TextScreen::Put(std::uint8_t b) {
  if (lead_ >= 0) {
    const auto lead = static_cast<std::uint8_t>(lead_);
    lead_ = -1;
    if (IsTrailByte(b)) {
      PutDouble(SjisToJis(lead, b));
      return;
    }
    PutAnk(lead);  // a lone lead byte: shown as it is, then b on its own
  }
  if (IsLeadByte(b)) {
    lead_ = b;
    return;
  }
  if (b >= 0x20 && b != 0x7F) {
    PutAnk(b);
    return;
  }
  const int top = window_top(), bottom = window_bottom();
  switch (b) {
    case 0x07:
      if (bell_) bell_();
      break;
    case 0x08:
    case 0x1D:
      if (wrap_) {
        wrap_ = false;
      } else if (cur_.col > 1) {
        --cur_.col;
      } else if (cur_.row > top) {
        --cur_.row;
        cur_.col = kCols;
      }
      break;
    case 0x09:
      do PutAnk(' ');
      while (!wrap_ && cur_.col % 8 != 1);
      break;
    case 0x0A:
      LineFeed();
      break;
    case 0x0B:
      wrap_ = false;
      cur_ = {top, 1};
      break;
    case 0x0C:
      Clear();
      break;
    case 0x0D:
      wrap_ = false;
      cur_.col = 1;
      break;
    case 0x1C:
      if (wrap_ || cur_.col == kCols) {
        if (cur_.row < bottom) {
          ++cur_.row;
          cur_.col = 1;
        }
      } else {
        ++cur_.col;
      }
      wrap_ = false;
      break;
    case 0x1E:
      wrap_ = false;
      if (cur_.row > top) --cur_.row;
      break;
    case 0x1F:
      wrap_ = false;
      if (cur_.row < bottom) ++cur_.row;
      break;
    default:
      break;
  }
}

void TextScreen::Write(std::string_view bytes) {
  for (char c : bytes) Put(static_cast<std::uint8_t>(c));
}

void TextScreen::PutAnk(std::uint8_t b) {
  if (wrap_) {
    wrap_ = false;
    cur_.col = 1;
    LineFeed();
  }
  Store(cur_.row, cur_.col, Cell{Cell::Kind::kAnk, b, 0, static_cast<std::uint8_t>(attr_)});
  if (cur_.col == kCols) {
    wrap_ = true;
  } else {
    ++cur_.col;
  }
}

void TextScreen::PutDouble(std::uint16_t jis) {
  if (wrap_ || cur_.col == kCols) {
    wrap_ = false;
    cur_.col = 1;
    LineFeed();
  }
  const auto a = static_cast<std::uint8_t>(attr_);
  Store(cur_.row, cur_.col, Cell{Cell::Kind::kAnk, ' ', 0, a});
  Store(cur_.row, cur_.col + 1, Cell{Cell::Kind::kAnk, ' ', 0, a});
  cell(cur_.row, cur_.col) = Cell{Cell::Kind::kLeft, 0, jis, a};
  cell(cur_.row, cur_.col + 1) = Cell{Cell::Kind::kRight, 0, jis, a};
  cur_.col += 2;
  if (cur_.col > kCols) {
    cur_.col = kCols;
    wrap_ = true;
  }
}

void TextScreen::LineFeed() {
  wrap_ = false;
  if (cur_.row == window_bottom()) {
    ScrollUp();
  } else if (cur_.row < last_row()) {
    ++cur_.row;
  }
}

void TextScreen::ScrollUp() {
  const int top = window_top(), bottom = window_bottom();
  for (int r = top; r < bottom; ++r)
    for (int c = 1; c <= kCols; ++c) cell(r, c) = cell(r + 1, c);
  ClearRows(bottom, bottom);
}

void TextScreen::ClearRows(int top, int bottom) {
  for (int r = top; r <= bottom; ++r)
    for (int c = 1; c <= kCols; ++c) cell(r, c) = Blank();
}

void TextScreen::Clear() {
  ClearRows(window_top(), window_bottom());
  wrap_ = false;
  lead_ = -1;
  cur_ = {window_top(), 1};
}

void TextScreen::Locate(int row, int col) {
  if (row < 1 || row > kRows || col < 1 || col > kCols)
    throw std::out_of_range("pc98: cursor position outside the text screen");
  cur_ = {row, col};
  wrap_ = false;
  lead_ = -1;
}

void TextScreen::SetColour(int attr) {
  if (attr < 0 || attr > 31) throw std::out_of_range("pc98: text colour outside 0-31");
  attr_ = attr;
}

void TextScreen::SetWindow(int top, int bottom) {
  if (top < 1 || bottom > kRows || top > bottom) throw std::out_of_range("pc98: text window outside rows 1-25");
  top_ = top;
  bottom_ = bottom;
  if (cur_.row < window_top() || cur_.row > window_bottom()) {
    cur_ = {window_top(), 1};
    wrap_ = false;
  }
}

void TextScreen::SetKeyText(int n, std::string_view sjis) {
  if (n < 1 || n > kKeys) throw std::out_of_range("pc98: function key number outside 1-10");
  keys_[static_cast<std::size_t>(n - 1)] = std::string(sjis);
}

const std::string& TextScreen::KeyText(int n) const {
  if (n < 1 || n > kKeys) throw std::out_of_range("pc98: function key number outside 1-10");
  return keys_[static_cast<std::size_t>(n - 1)];
}

void TextScreen::ShowKeyRow(bool on) {
  key_row_ = on;
  if (cur_.row > last_row()) {
    cur_.row = last_row();
    wrap_ = false;
  }
}

const Cell& TextScreen::At(int row, int col) const {
  if (row < 1 || row > kRows || col < 1 || col > kCols) throw std::out_of_range("pc98: cell outside the text screen");
  return cells_[static_cast<std::size_t>((row - 1) * kCols + (col - 1))];
}

std::array<Cell, TextScreen::kCols> TextScreen::DisplayRow(int row) const {
  std::array<Cell, kCols> out;
  if (row != kRows || !key_row_) {
    for (int c = 1; c <= kCols; ++c) out[static_cast<std::size_t>(c - 1)] = At(row, c);
    return out;
  }
  out.fill(Cell{Cell::Kind::kAnk, ' ', 0, 7});
  for (int n = 0; n < kKeys; ++n) {
    const std::string& t = keys_[static_cast<std::size_t>(n)];
    const int first = n * 8 + 1, last = first + 5;  // 0-based columns of the six label cells
    for (int c = first; c <= last; ++c) out[static_cast<std::size_t>(c)] = Cell{Cell::Kind::kAnk, ' ', 0, kLabelAttr};
    int c = first;
    for (std::size_t i = 0; i < t.size() && c <= last; ++i) {
      const auto b = static_cast<std::uint8_t>(t[i]);
      if (IsLeadByte(b) && i + 1 < t.size() && IsTrailByte(static_cast<std::uint8_t>(t[i + 1]))) {
        if (c + 1 > last) break;
        const std::uint16_t jis = SjisToJis(b, static_cast<std::uint8_t>(t[++i]));
        out[static_cast<std::size_t>(c)] = Cell{Cell::Kind::kLeft, 0, jis, kLabelAttr};
        out[static_cast<std::size_t>(c + 1)] = Cell{Cell::Kind::kRight, 0, jis, kLabelAttr};
        c += 2;
      } else {
        const std::uint8_t shown = (b < 0x20 || b == 0x7F) ? std::uint8_t{' '} : b;
        out[static_cast<std::size_t>(c++)] = Cell{Cell::Kind::kAnk, shown, 0, kLabelAttr};
      }
    }
  }
  return out;
}

std::string TextScreen::Utf8Lines() const {
  std::string all;
  for (int r = 1; r <= kRows; ++r) {
    std::string line;
    for (const Cell& c : DisplayRow(r)) {
      if (c.kind == Cell::Kind::kAnk) line += c.ank == 0 ? std::string(" ") : AnkToUtf8(c.ank);
      else if (c.kind == Cell::Kind::kLeft) line += JisToUtf8(c.jis);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    all += line;
    all += '\n';
  }
  return all;
}

}  // namespace pc98
