// The texts of KOV (Shift-JIS, pc98/sjistext.h; Å is the user character
// EB9Fh).  Internal.
#pragma once

#include "pc98/sjistext.h"

namespace kov::detail::text {

using pc98::literals::operator""_sj;

inline constexpr auto& kKovTitle = "ＥＸＡＦＳカーブフィッティング  KOV  Ver. "_sj;
inline constexpr auto& kKovHeading = "No Atm   距離/Å       Ｂ        λ/Å        σ/Å       ΔEo/eV     φo/rad"_sj;
inline constexpr auto& kKovResultHeading = "ｼｪﾙ番号  距離/Å       Ｂ        λ/Å        σ/Å       ΔEo/eV     φo/rad"_sj;
inline constexpr auto& kBindLambda = "1/(λ/Å)"_sj;
inline constexpr auto& kBindPhi0 = "φo/rad"_sj;
inline constexpr auto& kBadLambda = "不正なλがあります。"_sj;
inline constexpr auto& kLambdaNotPositive = "1/λが0以下になりました。 シェル"_sj;
inline constexpr auto& kLabelLambda = "  λ/"_sj;
inline constexpr auto& kLabelPhi = " φ"_sj;

}  // namespace kov::detail::text
