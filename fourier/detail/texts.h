// The texts of BELUGO's screens, transform and hard copies (Shift-JIS,
// pc98/sjistext.h: Å and Å⁻¹ are the user characters EB9Fh and EBA0h; "￨"
// in the peak list's label is the printer's vertical line graphic 96h).
// Internal.
#pragma once

#include "pc98/sjistext.h"

namespace fourier::detail::text {

using pc98::literals::operator""_sj;

// Program
inline constexpr auto& kTitle = "ＥＸＡＦＳフーリエ変換  BELUGO  Ver. "_sj;
inline constexpr auto& kFileLine = "ファイル "_sj;

// Conditions screen
inline constexpr auto& kCondTop = " フーリエ変換条件一覧 "_sj;
inline constexpr auto& kLineAbsPhase = "吸収原子位相補正  "_sj;
inline constexpr auto& kLineSctPhase = "散乱原子位相補正  "_sj;
inline constexpr auto& kLineAmplitude = "  後方散乱能補正  "_sj;
inline constexpr auto& kLineScatterer = "散乱原子   "_sj;
inline constexpr auto& kLineShift = "吸収端補正 "_sj;
inline constexpr char kLineShiftUnit[] = " eV             ";
inline constexpr auto& kLineWindow = "ハミング窓関数割合 "_sj;
inline constexpr auto& kLineRRange = "フーリエ変換距離範囲 "_sj;
inline constexpr auto& kLineRStep = "            距離間隔 "_sj;
inline constexpr auto& kLineDone = " 変更終了 "_sj;
inline constexpr auto& kCondHelp = "カーソルキー[↑],[↓]で変更する項目を選んで [ﾘﾀｰﾝ],  変更なし → [ESC]"_sj;
inline constexpr auto& kScatAsk = " 散乱原子と後方散乱能補正方法を指定してください。"_sj;
inline constexpr auto& kScatPrompt = "  元素記号 またはkの重み(0-4)"_sj;
inline constexpr auto& kShiftPrompt = "吸収端補正/eV  "_sj;
inline constexpr auto& kWindowAsk = "窓関数の割合は(0-100%)"_sj;
inline constexpr auto& kRminPrompt = "フーリエ変換距離最小値/Å"_sj;
inline constexpr auto& kRmaxPrompt = "                最大値/Å"_sj;
inline constexpr auto& kBadRange = "範囲が不適当です"_sj;
inline constexpr auto& kDrPrompt = "フーリエ変換距離間隔/Å"_sj;

// The transform
inline constexpr auto& kAbsorberAtom = "吸収原子 "_sj;
inline constexpr auto& kScattererAtom = "  散乱原子 "_sj;
inline constexpr auto& kKRange = "k範囲"_sj;
inline constexpr auto& kPoints = "点"_sj;
inline constexpr auto& kHamming = "ハミング窓"_sj;
inline constexpr auto& kRRange = "距離範囲"_sj;
inline constexpr auto& kRStep = " 間隔"_sj;
inline constexpr auto& kComputing = "距離    点目計算中"_sj;
inline constexpr auto& kComputed = "計算終了            "_sj;

// k-range screen
inline constexpr auto& kRangeTitle = "変換範囲/Å⁻¹"_sj;
inline constexpr auto& kKMinTitle = "変換k最小値"_sj;
inline constexpr auto& kKMaxTitle = "変換k最大値"_sj;
inline constexpr auto& kShownRange = "表示範囲"_sj;
inline constexpr auto& kAutoRange = "自動設定"_sj;
inline constexpr char kReadK[] = " k=";
inline constexpr auto& kReadChi = "χ="_sj;
inline constexpr auto& kInvAngstrom = "Å⁻¹"_sj;
inline constexpr auto& kAngstrom = "Å"_sj;
inline constexpr auto& kKHelp1 = "[S] → 変換k最小値設定                  [E] → 変換k最大値設定"_sj;
inline constexpr auto& kKHelp2 = "[CTRL]+[H] → 表示開始点設定            [CTRL]+[Z] → 表示終了点設定"_sj;
inline constexpr auto& kKHelp3 = "[ROLL UP] / [ROLL DOWN] → 使用データ全体 / 表示開始-終了点間 を表示する"_sj;
inline constexpr auto& kKHelp4 = "[P] → 次の極大に移動                   [D] → 次の極小に移動"_sj;
inline constexpr auto& kKHelp5 = "[ESC] → 計算条件変更                   [A] → 変換範囲自動設定"_sj;
inline constexpr auto& kKHelp6 = "[C] → グラフィック画面ハードコピー"_sj;

// FT screen
inline constexpr auto& kFtHelp1 = "[P] → 次の｜FT｜の極大に移動"_sj;
inline constexpr auto& kFtHelp2 = "[D] → 次の｜FT｜の極小に移動"_sj;
inline constexpr auto& kFtHelp3 = "[↑] → 次のIm(FT)の極大に移動"_sj;
inline constexpr auto& kFtHelp4 = "[C] → グラフィック画面ハードコピー"_sj;
inline constexpr auto& kDistanceLabel = "距離/Å"_sj;
inline constexpr auto& kFtLabel = "｜FT｜"_sj;
inline constexpr char kImLabel[] = "Im(FT)";

// Hard copies
inline constexpr auto& kCopying = "コピー中"_sj;
inline constexpr auto& kSideBySide = "図を横に並べますか ?"_sj;
inline constexpr auto& kSample = "試料 "_sj;
inline constexpr char kDate[] = "  Date ";
inline constexpr auto& kDataFile = "測定データファイル "_sj;
inline constexpr auto& kSmoothWidth = "スムージング幅"_sj;
inline constexpr auto& kPasses = "回"_sj;
inline constexpr auto& kAbsorber = "吸収原子 "_sj;
inline constexpr auto& kEdge = " 吸収端"_sj;
inline constexpr auto& kScatterer = "   散乱原子 "_sj;
inline constexpr auto& kCorrAbsPhase = "吸収原子位相補正  "_sj;
inline constexpr auto& kCorrSctPhase = "散乱原子位相補正  "_sj;
inline constexpr auto& kCorrAmplitude = "後方散乱能補正　  "_sj;
inline constexpr auto& kCopyShift = "フーリエ変換時吸収端補正 "_sj;
inline constexpr auto& kCopyRange = "フーリエ変換範囲 "_sj;
inline constexpr auto& kCopyWindow = "ハミング窓関数 "_sj;
inline constexpr auto& kCopyTitle = "コピータイトル (8文字まで)  "_sj;
inline constexpr auto& kPeakPos = "ピーク位置"_sj;
inline constexpr auto& kPeakHeight = "￨FT￨:"_sj;

}  // namespace fourier::detail::text
