// Texts written in UTF-8 and converted to Shift-JIS at compile time.
#include "pc98/sjistext.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "pc98/sjis.h"

namespace {

using pc98::literals::operator""_sj;

std::string Hex(std::string_view s) {
  std::string r;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (!r.empty()) r += ' ';
    r += kDigits[b >> 4];
    r += kDigits[b & 0xF];
  }
  return r;
}

// The literal is a char array of the bytes with a NUL after them, as a
// string literal of those bytes would be.
static_assert(sizeof "跳躍量 :"_sj == 9);
static_assert(std::string_view("跳躍量 :"_sj) == "\x92\xB5\x96\xF4\x97\xCA :");
static_assert("ASCII, \r and all"_sj[sizeof "ASCII, \r and all" - 1] == '\0');

TEST(SjisText, WritesEachKindOfCharacterAsTheMachineHoldsIt) {
  struct Case {
    std::string_view sjis;
    std::string_view expect;
    const char* what;
  };
  const Case cases[] = {
      {"Yes or No ~\\"_sj, "Yes or No ~\\", "ASCII as it is"},
      {"a\rb\x1A"_sj, "a\x0D" "b\x1A", "control characters as they are"},
      {"漢字かなカナ"_sj, "\x8A\xBF\x8E\x9A\x82\xA9\x82\xC8\x83J\x83i", "JIS X 0208"},
      {"Ｘ線 χ μ → ↑ ≧ 〃 ｜FT｜"_sj,
       "\x82w\x90\xFC \x83\xD4 \x83\xCA \x81\xA8 \x81\xAA \x81\x86 \x81V \x81" "bFT\x81" "b", "symbols and full-width forms"},
      {"[ﾘﾀｰﾝ] K･L1"_sj, "[\xD8\xC0\xB0\xDD] K\xA5L1", "half-width katakana, one byte each"},
      {"距離/Å"_sj, "\x8B\x97\x97\xA3/\xEB\x9F", "Å: the user character EB9Fh"},
      {"k/Å⁻¹ (k≧1Å⁻¹)"_sj, "k/\xEB\xA0 (k\x81\x86" "1\xEB\xA0)", "Å⁻¹: the user character EBA0h"},
      {"Å.Å"_sj, "\xEB\x9F.\xEB\x9F", "Å alone"},
      {"─│┌┐└┘"_sj, "\x86\xA2\x86\xA4\x86\xAE\x86\xB2\x86\xB6\x86\xBA", "line glyphs of row 2Ch, not CP932's"},
      {"╋"_sj, "\x86\xED", "the last line glyph"},
      {"￨FT￨:"_sj, "\x96" "FT\x96:", "the printer's vertical line 96h, one byte"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(c.sjis), Hex(c.expect)) << c.what;
}

// What the source says is what the screen shows: the machine's reading of
// the bytes (the text snapshots) gives the source text back.
TEST(SjisText, ReadsBackAsTheSourceText) {
  struct Case {
    std::string_view sjis;
    std::string_view utf8;
  };
  const Case cases[] = {
      {"カーソルキー[↑],[↓]で変更する項目を選んで [ﾘﾀｰﾝ]"_sj, "カーソルキー[↑],[↓]で変更する項目を選んで [ﾘﾀｰﾝ]"},
      {"フーリエ変換距離間隔/Å"_sj, "フーリエ変換距離間隔/Å"},
      {"変換 k最小値/Å⁻¹"_sj, "変換 k最小値/Å⁻¹"},
      {"  左へ─┘   └─右へ"_sj, "  左へ─┘   └─右へ"},
      {"１:元のＸ線吸収スペクトル＆バックグラウンド吸収線"_sj, "１:元のＸ線吸収スペクトル＆バックグラウンド吸収線"},
      {"ＥＸＡＦＳ χ×k3乗 と μo"_sj, "ＥＸＡＦＳ χ×k3乗 と μo"},
  };
  for (const auto& c : cases) EXPECT_EQ(pc98::SjisToUtf8(c.sjis), c.utf8);
}

// The compile-time table is the run-time converter's CP932.
TEST(SjisText, AgreesWithTheRunTimeConversion) {
  const std::string_view texts[] = {
      "準備ができたら"_sj,
      "ファイル @ が既にOPENされている、またはファイル番号が重複しています。"_sj,
      "一時ファイル作成用のディスクの容量が不足しています。"_sj,
      "実行時エラーが発生しました。"_sj,
  };
  const std::string_view utf8[] = {
      "準備ができたら",
      "ファイル @ が既にOPENされている、またはファイル番号が重複しています。",
      "一時ファイル作成用のディスクの容量が不足しています。",
      "実行時エラーが発生しました。",
  };
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    const auto runtime = pc98::Utf8ToSjis(utf8[i]);
    ASSERT_TRUE(runtime.has_value()) << utf8[i];
    EXPECT_EQ(Hex(texts[i]), Hex(*runtime)) << utf8[i];
  }
}

}  // namespace
