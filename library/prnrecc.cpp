// PRNRECC: the chi-file header shown as an 80-column box.  RECCLINES builds
// the lines; PRNRECC prints them on the console.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/chihdr.h"
#include "library/dectab.h"
#include "pc98/sjistext.h"
#include "runtime/console.h"
#include "runtime/numtext.h"
#include "runtime/strings.h"

namespace lib {

using pc98::literals::operator""_sj;

namespace {

// The machine's line glyphs and the user-defined Angstrom signs.
constexpr auto& kTopLeft = "┌"_sj;
constexpr auto& kHorizontal = "─"_sj;
constexpr auto& kTopRight = "┐"_sj;
constexpr auto& kVertical = "│"_sj;
constexpr auto& kBottomLeft = "└"_sj;
constexpr auto& kBottomRight = "┘"_sj;
constexpr auto& kAngstrom = "Å"_sj;
constexpr auto& kPerAngstrom = "Å⁻¹"_sj;

constexpr auto& kHead = " EXAFS χ "_sj;
constexpr auto& kSample = "試料 : "_sj;
constexpr auto& kDataFile = "測定データファイル : "_sj;
constexpr auto& kInstrument = "測定装置 : "_sj;
constexpr auto& kDate = "測定日 : "_sj;
constexpr auto& kCrystal = "分光結晶 : "_sj;
constexpr auto& kEdge = "吸収端 : "_sj;
constexpr auto& kEnergy = "      エネルギー :"_sj;
constexpr auto& kJump = "跳躍量 :"_sj;
constexpr auto& kSmoothing = "スムージング幅 "_sj;
constexpr auto& kTimes = "回"_sj;
constexpr auto& kFtSource = "フーリエ変換ソースファイル : "_sj;
constexpr auto& kFtRange = "フーリエ変換 k範囲 : "_sj;
constexpr auto& kFtShift = "フーリエ変換時吸収端補正量 :"_sj;
constexpr auto& kIftSource = "逆フーリエ変換ソースファイル : "_sj;
constexpr auto& kIftRange = "逆フーリエ変換距離範囲 : "_sj;
constexpr auto& kDataRange = "データ範囲 "_sj;
constexpr auto& kFromStep = "から  間隔"_sj;
constexpr auto& kCount = "全データ数 :"_sj;

constexpr int kCols = 80;
constexpr int kFrameCol = 79;  // the right frame takes columns 79 and 80

// One inner line of the box as the console would show it: text written
// from a column on, overwriting what stood there; nothing reaches past
// column 78, so the right frame always lands on column 79 of the same row.
class BoxLine {
 public:
  BoxLine() {
    cells_.fill(" ");
    Put(kVertical);
  }
  // The cursor to column col (counted from 1).
  void At(int col) { col_ = col; }
  // Text of our own, or a field from the file (Field) already made safe.
  void Put(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t len = rt::CharLen(text, i);
      if (col_ + static_cast<int>(len) > kFrameCol) {
        // A double-byte character that would reach the frame: its first
        // column shows blank.
        if (col_ < kFrameCol) Store(col_, " ");
        col_ = kFrameCol;
        return;
      }
      Store(col_, text.substr(i, len));
      col_ += static_cast<int>(len);
      i += len;
    }
  }
  std::string Finish() {
    Store(kFrameCol, kVertical);
    std::string out;
    for (int c = 1; c <= kCols; ++c)
      if (!half_[static_cast<std::size_t>(c - 1)]) out += cells_[static_cast<std::size_t>(c - 1)];
    return out;
  }

 private:
  // Writes a character of 1 or 2 columns at col; a double-byte character
  // partly overwritten leaves its other half blank.
  void Store(int col, std::string_view ch) {
    const std::size_t i = static_cast<std::size_t>(col - 1);
    const std::size_t w = ch.size();
    for (std::size_t k = i; k < i + w; ++k) {
      if (half_[k]) {  // the right half of a double-byte character
        cells_[k - 1] = ' ';
        half_[k] = false;
      }
      if (cells_[k].size() == 2 && k + 1 < half_.size()) {  // its left half
        half_[k + 1] = false;
        cells_[k + 1] = " ";
      }
    }
    if (w == 2) {
      cells_[i] = std::string(ch);
      cells_[i + 1] = " ";
      half_[i + 1] = true;
    } else {
      cells_[i] = std::string(ch);
    }
  }

  std::array<std::string, kCols> cells_;
  std::array<bool, kCols> half_{};
  int col_ = 1;
};

// A text field from the file as it can be shown: every byte keeps its
// column, control bytes (00h-1Fh, 7Fh) and a lead byte without its second
// byte (a character cut by the field's end) become blanks.
std::string Field(std::string_view raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size();) {
    const std::size_t len = rt::CharLen(raw, i);
    const auto b = static_cast<std::uint8_t>(raw[i]);
    if (len == 2) {
      out += raw.substr(i, 2);
    } else if (b < 0x20 || b == 0x7F || rt::IsLeadByte(b)) {
      out += ' ';
    } else {
      out += raw[i];
    }
    i += len;
  }
  return out;
}

// A number printed without a format: its text and one blank.
std::string Plain(float x) { return rt::STR(x) + " "; }
std::string Plain(int x) { return rt::STR(x) + " "; }

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

std::vector<std::string> RECCLINES(const CHIHDR& header) {
  // The fields as stored: each text at its width, blank-filled.
  const CHIHDR h = CHIHDR::Read(header.Bytes());
  std::vector<std::string> lines;
  lines.push_back(std::string(kTopLeft) + kHead + Repeat(kHorizontal, 33) + kTopRight);

  auto line = [&lines](auto&& fill) {
    BoxLine l;
    fill(l);
    lines.push_back(l.Finish());
  };
  // A label and a text field from the file.
  auto field_line = [&line](const char* label, const std::string& field) {
    line([&](BoxLine& l) {
      l.Put(label);
      l.Put(Field(field));
    });
  };
  // A label and a range: the lower end with two decimals, a line glyph, the
  // upper end as it prints, the unit.
  auto range_line = [&line](const char* label, float lo, float hi, const char* unit) {
    line([&](BoxLine& l) {
      l.Put(label);
      l.Put(DECTAB(2, lo));
      l.Put(" ");
      l.Put(kHorizontal);
      l.Put(Plain(hi));
      l.Put(unit);
    });
  };
  field_line(kSample, h.sample);
  field_line(kDataFile, h.data_file);
  line([&](BoxLine& l) {
    l.Put(kInstrument);
    l.Put(Field(h.instrument));
    l.At(40);
    l.Put(kDate);
    l.Put(Field(h.date));
  });
  field_line(kCrystal, h.crystal);
  line([&](BoxLine& l) {
    l.Put(kEdge);
    l.Put(Field(h.absorber));
    l.Put("-");
    l.Put(Field(h.edge));
    l.Put(kEnergy);
    l.Put(Plain(h.e0_ev));
    l.Put("eV");
    l.At(55);
    l.Put(kJump);
    l.Put(DECTAB(3, h.edge_jump));
  });
  line([&](BoxLine& l) {
    l.Put(kSmoothing);
    l.Put(DECTAB(2, h.smooth_width_per_angstrom));
    l.Put(kPerAngstrom);
    l.Put("  ");
    l.Put(Plain(h.smooth_passes));
    l.Put(kTimes);
  });
  if (h.IsWaveNumberKind()) {
    if (h.ft_source.find('\0') == std::string::npos) {
      field_line(kFtSource, h.ft_source);
      range_line(kFtRange, h.ft_kmin_per_angstrom, h.ft_kmax_per_angstrom, kPerAngstrom);
      if (h.ft_de0_ev != 0.0f) {
        line([&](BoxLine& l) {
          l.Put(kFtShift);
          l.Put(DECTAB(3, h.ft_de0_ev));
          l.Put("eV");
        });
      }
      field_line(kIftSource, h.ft_file);
      range_line(kIftRange, h.ift_rmin_angstrom, h.ift_rmax_angstrom, kAngstrom);
    }
    line([&](BoxLine& l) {
      l.Put(kDataRange);
      l.Put(Plain(h.k_first_per_angstrom));
      l.Put(kPerAngstrom);
      l.Put(kFromStep);
      l.Put(DECTAB(3, h.k_step_per_angstrom));
      l.Put(kPerAngstrom);
    });
  }
  line([&](BoxLine& l) { l.Put(kCount); l.Put(Plain(h.n_points)); });
  lines.push_back(std::string(kBottomLeft) + Repeat(kHorizontal, 38) + kBottomRight);
  return lines;
}

void PRNRECC(const CHIHDR& h) {
  for (const std::string& line : RECCLINES(h)) rt::Print(line);
}

}  // namespace lib
