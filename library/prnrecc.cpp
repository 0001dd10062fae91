// PRNRECC: the chi-file header shown as an 80-column box.  RECCLINES builds
// the lines; PRNRECC prints them on the console.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/chihdr.h"
#include "library/dectab.h"
#include "runtime/console.h"
#include "runtime/numtext.h"
#include "runtime/strings.h"

namespace lib {

namespace {

// The machine's line glyphs and the user-defined Angstrom signs.
constexpr char kTopLeft[] = "\x86\xAE";
constexpr char kHorizontal[] = "\x86\xA2";
constexpr char kTopRight[] = "\x86\xB2";
constexpr char kVertical[] = "\x86\xA4";
constexpr char kBottomLeft[] = "\x86\xB6";
constexpr char kBottomRight[] = "\x86\xBA";
constexpr char kAngstrom[] = "\xEB\x9F";
constexpr char kPerAngstrom[] = "\xEB\xA0";

//  EXAFS χ 
constexpr char kHead[] = " EXAFS \x83\xD4 ";
// 試料 : 
constexpr char kSample[] = "\x8E\x8E\x97\xBF : ";
// 測定データファイル : 
constexpr char kDataFile[] = "\x91\xAA\x92\xE8\x83" "f\x81[\x83^\x83t\x83@\x83" "C\x83\x8B : ";
// 測定装置 : 
constexpr char kInstrument[] = "\x91\xAA\x92\xE8\x91\x95\x92u : ";
// 測定日 : 
constexpr char kDate[] = "\x91\xAA\x92\xE8\x93\xFA : ";
// 分光結晶 : 
constexpr char kCrystal[] = "\x95\xAA\x8C\xF5\x8C\x8B\x8F\xBB : ";
// 吸収端 : 
constexpr char kEdge[] = "\x8Bz\x8E\xFB\x92[ : ";
//       エネルギー :
constexpr char kEnergy[] = "      \x83G\x83l\x83\x8B\x83M\x81[ :";
// 跳躍量 :
constexpr char kJump[] = "\x92\xB5\x96\xF4\x97\xCA :";
// スムージング幅 
constexpr char kSmoothing[] = "\x83X\x83\x80\x81[\x83W\x83\x93\x83O\x95\x9D ";
// 回
constexpr char kTimes[] = "\x89\xF1";
// フーリエ変換ソースファイル : 
constexpr char kFtSource[] =
    "\x83t\x81[\x83\x8A\x83G\x95\xCF\x8A\xB7\x83\x5C\x81[\x83X\x83t\x83@\x83" "C\x83\x8B : ";
// フーリエ変換 k範囲 : 
constexpr char kFtRange[] = "\x83t\x81[\x83\x8A\x83G\x95\xCF\x8A\xB7 k\x94\xCD\x88\xCD : ";
// フーリエ変換時吸収端補正量 :
constexpr char kFtShift[] =
    "\x83t\x81[\x83\x8A\x83G\x95\xCF\x8A\xB7\x8E\x9E\x8Bz\x8E\xFB\x92[\x95\xE2\x90\xB3\x97\xCA :";
// 逆フーリエ変換ソースファイル : 
constexpr char kIftSource[] =
    "\x8Bt\x83t\x81[\x83\x8A\x83G\x95\xCF\x8A\xB7\x83\x5C\x81[\x83X\x83t\x83@\x83" "C\x83\x8B : ";
// 逆フーリエ変換距離範囲 : 
constexpr char kIftRange[] =
    "\x8Bt\x83t\x81[\x83\x8A\x83G\x95\xCF\x8A\xB7\x8B\x97\x97\xA3\x94\xCD\x88\xCD : ";
// データ範囲 
constexpr char kDataRange[] = "\x83" "f\x81[\x83^\x94\xCD\x88\xCD ";
// から  間隔
constexpr char kFromStep[] = "\x82\xA9\x82\xE7  \x8A\xD4\x8Au";
// 全データ数 :
constexpr char kCount[] = "\x91S\x83" "f\x81[\x83^\x90\x94 :";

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
