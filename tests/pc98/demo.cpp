#include "demo.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "pc98/sjis.h"

namespace demo {

namespace {

// The Angstrom glyphs the programs define at start.
constexpr std::array<std::uint16_t, 16> kAngstrom = {0x0C00, 0x1200, 0x1200, 0x0C00, 0x0000, 0x0C00,
                                                     0x1200, 0x1200, 0x2100, 0x2100, 0x2100, 0x7F80,
                                                     0x4080, 0x4080, 0x4080, 0x0000};
constexpr std::array<std::uint16_t, 16> kPerAngstrom = {0x0C02, 0x1206, 0x1202, 0x0C02, 0x007A, 0x0C02,
                                                        0x1202, 0x1202, 0x2100, 0x2100, 0x2100, 0x7F80,
                                                        0x4080, 0x4080, 0x4080, 0x0000};

void Define(pc98::Machine& m, std::uint16_t jis, const std::array<std::uint16_t, 16>& rows) {
  std::array<std::uint8_t, 32> p{};
  for (std::size_t r = 0; r < 16; ++r) {
    p[2 * r] = static_cast<std::uint8_t>(rows[r] >> 8);
    p[2 * r + 1] = static_cast<std::uint8_t>(rows[r] & 0xFF);
  }
  m.chars().DefineUser(jis, p);
}

std::string Pair(std::uint16_t sjis) {
  return std::string{static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
}

// Text into the graphics screen, as the graph labels are drawn.
void Label(pc98::Machine& m, int x, int y, const std::string& sjis, int colour, bool small) {
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(sjis[i]);
    if (pc98::IsLeadByte(b) && i + 1 < sjis.size()) {
      const auto jis = pc98::SjisToJis(b, static_cast<std::uint8_t>(sjis[++i]));
      m.graphics().DrawGlyph(x, y, m.chars().Kanji(jis), colour);
      x += 16;
    } else {
      m.graphics().DrawGlyph(x, y, small ? m.chars().Small(b) : m.chars().Ank(b), colour);
      x += (b == '1' || b == '.') ? 7 : 8;
    }
  }
}

}  // namespace

std::string Sjis(const char* utf8) {
  auto s = pc98::Utf8ToSjis(utf8);
  if (!s) throw std::runtime_error(std::string("demo: not Shift-JIS: ") + utf8);
  return *s;
}

void Run(pc98::Machine& m) {
  Define(m, 0x7621, kAngstrom);
  Define(m, 0x7622, kPerAngstrom);
  pc98::TextScreen& t = m.text();
  pc98::Graphics& g = m.graphics();

  t.SetColour(6);
  m.Print(Sjis("漢字の試験  距離/") + Pair(0xEB9F) + Sjis("  k/") + Pair(0xEBA0) + "\r\n\r\n");

  // A box 80 columns wide, each line ended right after column 80.
  const std::string h = Pair(0x86A2), v = Pair(0x86A4);
  std::string top = Pair(0x86AE), bottom = Pair(0x86B6);
  for (int i = 0; i < 38; ++i) {
    top += h;
    bottom += h;
  }
  top += Pair(0x86B2);
  bottom += Pair(0x86BA);
  m.Print(top + "\r\n");
  m.Print(v + Sjis(" 試料 : Cu foil"));
  t.Locate(t.cursor().row, 79);
  m.Print(v + "\r\n");
  m.Print(bottom + "\r\n");
  t.SetColour(14);
  m.Print("Ready");
  t.SetColour(6);
  m.Print("\r\n");

  t.SetKeyText(1, "*END");
  t.SetKeyText(2, "*.*");
  t.SetKeyText(10, Sjis("試料"));
  t.ShowKeyRow(true);

  // A graph frame: outline, ticks, a dashed zero line, a curve of points.
  g.ClearScreen();
  g.ResetViewport();
  g.Box(kFrameX1, kFrameY1, kFrameX2, kFrameY2, 3);
  g.SetViewport(kFrameX1 + 1, kFrameY1 + 1, kFrameX2 - 1, kFrameY2 - 1);
  g.SetWorld(0.0f, -1.0f, 10.0f, 1.0f);
  for (int k = 0; k <= 10; ++k) g.Line(static_cast<float>(k), -1.0f, static_cast<float>(k), -0.95f, 3);
  g.Line(0.0f, 0.0f, 10.0f, 0.0f, 1, 0x6666);
  for (int i = 0; i <= 200; ++i) {
    const float x = static_cast<float>(i) * 0.05f;
    g.Pset(x, 0.8f * std::sin(x), 7);
  }
  Label(m, kLabelX, kLabelY, Sjis("距離"), 2, false);
  Label(m, kSmallX, kSmallY, "1.5", 7, true);

  m.WaitKey();
  g.XorLine(kFrameX1 + 1, kCrossY, kFrameX2 - 1, kCrossY);
  g.XorLine(kCrossX, kFrameY1 + 1, kCrossX, kFrameY2 - 1);
  m.WaitKey();
  g.XorLine(kFrameX1 + 1, kCrossY, kFrameX2 - 1, kCrossY);
  g.XorLine(kCrossX, kFrameY1 + 1, kCrossX, kFrameY2 - 1);
  m.WaitKey();
  t.ShowKeyRow(false);
}

}  // namespace demo
