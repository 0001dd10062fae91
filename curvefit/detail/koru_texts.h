// The texts of KORU's main loop and fitting job and of the printed fit
// report (Shift-JIS, pc98/sjistext.h; "｡" is the half-width full stop A1h).
// Internal.
#pragma once

#include "pc98/sjistext.h"

namespace curvefit::detail::koru_text {

using pc98::literals::operator""_sj;

inline constexpr auto& kKoruTitle = "ＥＸＡＦＳカーブフィッティング  KORU  Ver. "_sj;
inline constexpr auto& kShellCount = "散乱シェル数 (1-6)"_sj;
inline constexpr auto& kVaried = "変化パラメータの"_sj;
inline constexpr auto& kTooFew = "数が少なすぎます｡"_sj;
inline constexpr auto& kTooMany = "数が多すぎるか、"_sj;
inline constexpr auto& kRangeIs = "計算範囲が"_sj;
inline constexpr auto& kTooNarrow = "狭すぎます｡"_sj;
inline constexpr auto& kTooWide = "広すぎます｡"_sj;
inline constexpr auto& kFitting = "最小2乗法計算中です。 [ESC] で中止します。"_sj;
inline constexpr auto& kAbnormal = "異常終了しました。"_sj;
inline constexpr auto& kNotConverged = "未収束です。"_sj;

// The printed fit report
inline constexpr auto& kSample = "試料 "_sj;
inline constexpr auto& kAbsorber = "吸収原子 "_sj;
inline constexpr auto& kEdge = " 吸収端"_sj;
inline constexpr auto& kAbsPhase = "  位相補正 "_sj;
inline constexpr auto& kRange = "計算範囲 "_sj;
inline constexpr auto& kScatHeading = "  散乱原子    位相補正             後方散乱能補正"_sj;
inline constexpr auto& kShell = "ｼｪﾙ"_sj;
inline constexpr auto& kResidual = "残差 "_sj;
inline constexpr auto& kParHeading = "ｼｪﾙ パラメータ  条 件    初期値"_sj;
inline constexpr auto& kResult = "計算結果"_sj;
inline constexpr auto& kLabelR = " 距離/"_sj;
inline constexpr auto& kLabelB = "   Ｂ"_sj;
inline constexpr auto& kLabelSigma = "  σ/"_sj;
inline constexpr auto& kLabelDE0 = " ΔE"_sj;
inline constexpr auto& kFree = " 自由変化"_sj;
inline constexpr auto& kBound = " 束縛変化"_sj;
inline constexpr auto& kConstant = "  一 定"_sj;
inline constexpr auto& kTied = "一定"_sj;
inline constexpr auto& kSideBySide = "図を横に並べますか ?"_sj;
inline constexpr auto& kCopying = "コピー中"_sj;

}  // namespace curvefit::detail::koru_text
