// The Shift-JIS texts of KOV, each with its UTF-8 reading in the comment
// above it (Å is the user character EB9Fh).  Internal.
#pragma once

namespace kov::detail::text {

// ＥＸＡＦＳカーブフィッティング  KOV  Ver. 
inline constexpr char kKovTitle[] = "\x82" "d\x82w\x82`\x82" "e\x82r\x83J\x81[\x83u\x83t\x83" "B\x83" "b\x83" "e\x83" "B\x83\x93\x83O  KOV  Ver. ";
// No Atm   距離/Å       Ｂ        λ/Å        σ/Å       ΔEo/eV     φo/rad
inline constexpr char kKovHeading[] = "No Atm   \x8B\x97\x97\xA3/\xEB\x9F       \x82" "a        \x83\xC9/\xEB\x9F        \x83\xD0/\xEB\x9F       \x83\xA2" "Eo/eV     \x83\xD3o/rad";
// ｼｪﾙ番号  距離/Å       Ｂ        λ/Å        σ/Å       ΔEo/eV     φo/rad
inline constexpr char kKovResultHeading[] = "\xBC\xAA\xD9\x94\xD4\x8D\x86  \x8B\x97\x97\xA3/\xEB\x9F       \x82" "a        \x83\xC9/\xEB\x9F        \x83\xD0/\xEB\x9F       \x83\xA2" "Eo/eV     \x83\xD3o/rad";
// 1/(λ/Å)
inline constexpr char kBindLambda[] = "1/(\x83\xC9/\xEB\x9F)";
// φo/rad
inline constexpr char kBindPhi0[] = "\x83\xD3o/rad";
// 不正なλがあります。
inline constexpr char kBadLambda[] = "\x95s\x90\xB3\x82\xC8\x83\xC9\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81" "B";
// 1/λが0以下になりました。 シェル
inline constexpr char kLambdaNotPositive[] = "1/\x83\xC9\x82\xAA" "0\x88\xC8\x89\xBA\x82\xC9\x82\xC8\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81" "B \x83V\x83" "F\x83\x8B";
//   λ/
inline constexpr char kLabelLambda[] = "  \x83\xC9/";
//  φ
inline constexpr char kLabelPhi[] = " \x83\xD3";

}  // namespace kov::detail::text
