// Texts of the spectrum analysis that the kernels hand to their callers
// (Shift-JIS, pc98/sjistext.h).
#pragma once

#include "pc98/sjistext.h"

namespace spectrum::text {

using pc98::literals::operator""_sj;

inline constexpr auto& kDescHS0 = "H.-S.波動関数, l=0"_sj;
inline constexpr auto& kDescHS1 = "H.-S.波動関数, l=1"_sj;
inline constexpr auto& kDescHS2 = "H.-S.波動関数, l=2"_sj;
inline constexpr auto& kDescCR1 = "C.-R.波動関数, l=1"_sj;
inline constexpr auto& kDescSWK25 = "球面波, K･L1端, r=2.5"_sj;
inline constexpr auto& kDescSWK40 = "球面波, K･L1端, r=4.0"_sj;
inline constexpr auto& kDescSWL25 = "球面波, L2･3端, r=2.5"_sj;
inline constexpr auto& kDescSWL40 = "球面波, L2･3端, r=4.0"_sj;
inline constexpr auto& kDescPlaneHS = "平面波, H.-S.波動関数"_sj;
inline constexpr auto& kDescPlaneCR = "平面波, C.-R.波動関数"_sj;
inline constexpr auto& kDescKPowA = "kの"_sj;
inline constexpr auto& kDescKPowB = "乗"_sj;
inline constexpr auto& kDescNone = "補正なし"_sj;
inline constexpr auto& kWrongKind = "データファイルの種類が違います。"_sj;
inline constexpr auto& kBadContent = "データファイルの内容が異常です。"_sj;
inline constexpr auto& kBadBlocks = "スキャンブロック数が 1～10 の範囲にありません。"_sj;
inline constexpr auto& kBadPoints = "データ点数が解析できる範囲 (20～2001) にありません。"_sj;
inline constexpr auto& kShortFile = "ファイルがヘッダーの示す長さより短くなっています。"_sj;
inline constexpr auto& kBadSpacing = "格子面間隔 d が正ではありません。"_sj;
inline constexpr auto& kBadAngle = "ブラッグ角から正のエネルギーが得られない点があります。"_sj;
inline constexpr auto& kBadEnergy = "エネルギーが正でない点があります。"_sj;
inline constexpr auto& kNotAscending = "エネルギーが昇順に並んでいません。"_sj;
inline constexpr auto& kBadValues = "測定ではありえない値の点があります。"_sj;
inline constexpr auto& kBadHeaderNumbers = "ヘッダーの数値が測定ではありえない値です。"_sj;
inline constexpr auto& kCannotAnalyse = "このバージョンでは解析できません。ごめんなさい。"_sj;
inline constexpr auto& kBadRegions = "プレエッジ領域やモニター領域が不適当です。"_sj;
inline constexpr auto& kRecurrence = "漸化式係数 "_sj;
inline constexpr auto& kBackToRegions = "領域設定に戻ります。"_sj;
inline constexpr auto& kBadJump = "跳躍量が正の有限値になりません。"_sj;
inline constexpr auto& kFewExtrema = "極大･極小が少ないので"_sj;
inline constexpr auto& kManyExtrema = "極大･極小が多すぎるので"_sj;
inline constexpr auto& kBadNodes = "極大･極小の並びが不適当なので"_sj;
inline constexpr auto& kFewSmoothPoints = "スムージング点数に対してデータ点が少ないので"_sj;
inline constexpr auto& kBadSpoint = "スムージング点数が 5～51 の範囲にないので"_sj;
inline constexpr auto& kPolyMu0A = "次多項式によるμoを"_sj;
inline constexpr auto& kPolyMu0B = "そのまま使用します。"_sj;
inline constexpr auto& kFewChiPoints = "χを計算するにはデータ点が少なすぎます。"_sj;
inline constexpr auto& kBadPolyFit = "μoの多項式が求まりません。"_sj;
inline constexpr auto& kFewFtPoints = "フーリエ変換範囲のデータ点が少なすぎます。"_sj;
inline constexpr auto& kBadRPoints = "計算点数が不適当になります"_sj;
inline constexpr auto& kAmpNotPositive = "後方散乱能 @ に正でない値があります。"_sj;
inline constexpr auto& kBadTable = "パラメータファイル @ が異常です。"_sj;

}  // namespace spectrum::text
