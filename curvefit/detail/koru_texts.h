// The Shift-JIS texts of KORU's main loop and fitting job and of the printed
// fit report, each with its UTF-8 reading in the comment above it ("｡" is
// the half-width full stop A1h).  Internal.
#pragma once

namespace curvefit::detail::koru_text {

// ＥＸＡＦＳカーブフィッティング  KORU  Ver. 
inline constexpr char kKoruTitle[] = "\x82" "d\x82w\x82`\x82" "e\x82r\x83J\x81[\x83u\x83t\x83" "B\x83" "b\x83" "e\x83" "B\x83\x93\x83O  KORU  Ver. ";
// 散乱シェル数 (1-6)
inline constexpr char kShellCount[] = "\x8EU\x97\x90\x83V\x83" "F\x83\x8B\x90\x94 (1-6)";
// 変化パラメータの
inline constexpr char kVaried[] = "\x95\xCF\x89\xBB\x83p\x83\x89\x83\x81\x81[\x83^\x82\xCC";
// 数が少なすぎます｡
inline constexpr char kTooFew[] = "\x90\x94\x82\xAA\x8F\xAD\x82\xC8\x82\xB7\x82\xAC\x82\xDC\x82\xB7\xA1";
// 数が多すぎるか、
inline constexpr char kTooMany[] = "\x90\x94\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xE9\x82\xA9\x81" "A";
// 計算範囲が
inline constexpr char kRangeIs[] = "\x8Cv\x8EZ\x94\xCD\x88\xCD\x82\xAA";
// 狭すぎます｡
inline constexpr char kTooNarrow[] = "\x8B\xB7\x82\xB7\x82\xAC\x82\xDC\x82\xB7\xA1";
// 広すぎます｡
inline constexpr char kTooWide[] = "\x8DL\x82\xB7\x82\xAC\x82\xDC\x82\xB7\xA1";
// 最小2乗法計算中です。 [ESC] で中止します。
inline constexpr char kFitting[] = "\x8D\xC5\x8F\xAC" "2\x8F\xE6\x96@\x8Cv\x8EZ\x92\x86\x82\xC5\x82\xB7\x81" "B [ESC] \x82\xC5\x92\x86\x8E~\x82\xB5\x82\xDC\x82\xB7\x81" "B";
// 異常終了しました。
inline constexpr char kAbnormal[] = "\x88\xD9\x8F\xED\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B";
// 未収束です。
inline constexpr char kNotConverged[] = "\x96\xA2\x8E\xFB\x91\xA9\x82\xC5\x82\xB7\x81" "B";

// The printed fit report
// 試料 
inline constexpr char kSample[] = "\x8E\x8E\x97\xBF ";
// 吸収原子 
inline constexpr char kAbsorber[] = "\x8Bz\x8E\xFB\x8C\xB4\x8Eq ";
//  吸収端
inline constexpr char kEdge[] = " \x8Bz\x8E\xFB\x92[";
//   位相補正 
inline constexpr char kAbsPhase[] = "  \x88\xCA\x91\x8A\x95\xE2\x90\xB3 ";
// 計算範囲 
inline constexpr char kRange[] = "\x8Cv\x8EZ\x94\xCD\x88\xCD ";
//   散乱原子    位相補正             後方散乱能補正
inline constexpr char kScatHeading[] = "  \x8EU\x97\x90\x8C\xB4\x8Eq    \x88\xCA\x91\x8A\x95\xE2\x90\xB3             \x8C\xE3\x95\xFB\x8EU\x97\x90\x94\\\x95\xE2\x90\xB3";
// ｼｪﾙ
inline constexpr char kShell[] = "\xBC\xAA\xD9";
// 残差 
inline constexpr char kResidual[] = "\x8E" "c\x8D\xB7 ";
// ｼｪﾙ パラメータ  条 件    初期値
inline constexpr char kParHeading[] = "\xBC\xAA\xD9 \x83p\x83\x89\x83\x81\x81[\x83^  \x8F\xF0 \x8C\x8F    \x8F\x89\x8A\xFA\x92l";
// 計算結果
inline constexpr char kResult[] = "\x8Cv\x8EZ\x8C\x8B\x89\xCA";
//  距離/
inline constexpr char kLabelR[] = " \x8B\x97\x97\xA3/";
//    Ｂ
inline constexpr char kLabelB[] = "   \x82" "a";
//   σ/
inline constexpr char kLabelSigma[] = "  \x83\xD0/";
//  ΔE
inline constexpr char kLabelDE0[] = " \x83\xA2" "E";
//  自由変化
inline constexpr char kFree[] = " \x8E\xA9\x97R\x95\xCF\x89\xBB";
//  束縛変化
inline constexpr char kBound[] = " \x91\xA9\x94\x9B\x95\xCF\x89\xBB";
//   一 定
inline constexpr char kConstant[] = "  \x88\xEA \x92\xE8";
// 一定
inline constexpr char kTied[] = "\x88\xEA\x92\xE8";
// 図を横に並べますか ?
inline constexpr char kSideBySide[] = "\x90}\x82\xF0\x89\xA1\x82\xC9\x95\xC0\x82\xD7\x82\xDC\x82\xB7\x82\xA9 ?";
// コピー中
inline constexpr char kCopying[] = "\x83R\x83s\x81[\x92\x86";

}  // namespace curvefit::detail::koru_text
