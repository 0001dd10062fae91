// Builds printer byte streams for the emulator tests from the control
// sequences the suite's printer layer sends, written out here byte by byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tools/prnview/prnview.h"

namespace prnview_test {

using Bytes = std::vector<std::uint8_t>;
using prnview::Family;

inline Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(static_cast<std::uint8_t>(x));
  return b;
}

inline Bytes S(std::string_view s) { return Bytes(s.begin(), s.end()); }

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes& operator+=(Bytes& a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline const Bytes kCrLf = B({0x0D, 0x0A});
inline const Bytes kFormFeed = B({0x0C});

// The PC-PR 24 x 24 Angstrom pattern sent with the set-up: 24 columns of
// three bytes, the least significant bit of each column's first byte its top pin.
inline Bytes AngstromPattern() {
  Bytes p(5, 0);
  p += B({0x40, 0x00, 0x00, 0x40, 0x00, 0x00, 0x70, 0x00, 0x00, 0x7C, 0x00, 0x00, 0x4F, 0x00, 0xC0,
          0x43, 0x00, 0xF0, 0x02, 0x00, 0x3C, 0x02, 0x0E, 0x0F, 0x02, 0xB1, 0x03, 0x02, 0xF1, 0x00,
          0x02});
  p += B({0xB1, 0x03, 0x02, 0x0E, 0x0F, 0x02, 0x00, 0x3C, 0x02, 0x00, 0xF0, 0x02, 0x00, 0xC0, 0x43,
          0x00, 0x00, 0x4F, 0x00, 0x00, 0x7C, 0x00, 0x00, 0x70, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40});
  p += Bytes(6, 0);
  return p;
}

inline Bytes SetUpCodes(Family f) {
  if (f == Family::kEscP)
    return B({0x1C, 0x2E, 0x1B, 0x32, 0x1B, 0x21, 0x00, 0x1B, 0x20, 0x00, 0x1C, 0x53, 0x00, 0x03});
  return B({0x1B, 0x48, 0x1B, 0x41, 0x1B, 0x00, 0x1B, 0x66, 0x1B, 0x2B, 0x76, 0x21}) +
         AngstromPattern() + B({0x04});
}

inline Bytes ResetCodes(Family f) {
  return f == Family::kEscP ? B({0x1B, 0x40}) : B({0x1B, 0x63, 0x31});
}

inline std::string Digits(int value, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", n, value);
  return std::string(buf).substr(std::string(buf).size() - static_cast<std::size_t>(n));
}

// Line spacing of n head dots.
inline Bytes Lf(Family f, int n) {
  if (f == Family::kEscP) return B({0x1B, 0x33, n});
  return B({0x1B, 0x54}) + S(Digits(n * 3 / 4, 2));
}

// Absolute horizontal position n/60 inch.
inline Bytes HPos(Family f, int n) {
  if (n == 0) return {};
  if (f == Family::kEscP) return B({0x1B, 0x24, n & 0xFF, n >> 8});
  return B({0x1B, 0x46}) + S(Digits(n * 8 / 3, 4));
}

inline Bytes KanjiOn(Family f) { return f == Family::kEscP ? B({0x1C, 0x26}) : B({0x1B, 0x4B}); }
inline Bytes KanjiOff(Family f) { return f == Family::kEscP ? B({0x1C, 0x2E}) : B({0x1B, 0x48}); }
inline Bytes Kanji(Family f, const Bytes& jis) { return KanjiOn(f) + jis + KanjiOff(f); }
inline Bytes WideOn(Family f) { return f == Family::kEscP ? B({0x1C, 0x0E}) : B({0x0E}); }
inline Bytes WideOff(Family f) { return f == Family::kEscP ? B({0x1C, 0x14}) : B({0x0F}); }
inline Bytes Bold(Family f, bool on) {
  if (f == Family::kEscP) return on ? B({0x1B, 0x45}) : B({0x1B, 0x46});
  return on ? B({0x1B, 0x21}) : B({0x1B, 0x22});
}
inline Bytes Angstrom(Family f) {
  return f == Family::kEscP ? B({0x1C, 0x26, 0x22, 0x72, 0x1C, 0x2E})
                            : B({0x1B, 0x4B, 0x76, 0x21, 0x1B, 0x48});
}
inline Bytes SupSub(Family f, int n) {
  if (f == Family::kEscP) {
    if (n > 0) return B({0x1B, 0x70, 0x01, 0x1B, 0x53, 0x00, 0x1C, 0x72, 0x00});
    if (n < 0) return B({0x1B, 0x70, 0x01, 0x1B, 0x53, 0x01, 0x1C, 0x27, 0x01});
    return B({0x1B, 0x54, 0x1C, 0x12, 0x1B, 0x70, 0x00});
  }
  if (n > 0) return B({0x1B, 0x50, 0x1B, 0x73, 0x31});
  if (n < 0) return B({0x1B, 0x50, 0x1B, 0x73, 0x32});
  return B({0x1B, 0x73, 0x30, 0x1B, 0x48});
}

// Band header of c printer columns.
inline Bytes BandHeader(Family f, int c) {
  if (f == Family::kEscP) return B({0x1B, 0x2A, 0x27, c & 0xFF, c >> 8});
  return B({0x1B, 0x4A}) + S(Digits(c, 4));
}

inline int Dpi(Family f) { return f == Family::kEscP ? 180 : 160; }

inline const char* Name(Family f) { return f == Family::kEscP ? "EscP" : "PcPr"; }

inline const prnview::Fonts& TestFonts() {
  static const std::shared_ptr<const prnview::Fonts> fonts = prnview::LoadFonts();
  return *fonts;
}

inline prnview::Render Print(const Bytes& stream, Family f, int columns = 80) {
  prnview::Options opt;
  opt.family = f;
  opt.columns = columns;
  return prnview::RenderStream(stream, opt, TestFonts());
}

inline std::string ProblemList(const prnview::Render& r) {
  std::string s;
  for (const auto& p : r.problems)
    s += std::to_string(p.offset) + ": " + p.bytes + ": " + p.message + "\n";
  return s;
}

// The text items of a render, in order.
inline std::vector<const prnview::Item*> Texts(const prnview::Render& r) {
  std::vector<const prnview::Item*> v;
  for (const auto& it : r.items)
    if (it.kind == prnview::InkKind::kText) v.push_back(&it);
  return v;
}

inline std::vector<const prnview::Item*> Images(const prnview::Render& r) {
  std::vector<const prnview::Item*> v;
  for (const auto& it : r.items)
    if (it.kind == prnview::InkKind::kImage) v.push_back(&it);
  return v;
}

}  // namespace prnview_test

namespace prnview {

// A family as a test parameter shows in the test's name.
inline void PrintTo(Family f, std::ostream* os) { *os << FamilyName(f); }

}  // namespace prnview
