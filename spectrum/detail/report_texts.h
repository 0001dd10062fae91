// Texts of the report selection, the screen saves and the printed analysis
// report (Shift-JIS, pc98/sjistext.h; a full-width character takes two
// bytes and two columns).
#pragma once

#include "pc98/sjistext.h"

namespace spectrum::rpttext {

using pc98::literals::operator""_sj;

inline constexpr auto& kSelHead = "                   データ                         コピー"_sj;
inline constexpr auto& kItem1 = "１:元のＸ線吸収スペクトル＆バックグラウンド吸収線"_sj;
inline constexpr auto& kItem2 = "２:バックグラウンド吸収差引後のＸ線吸収スペクトル"_sj;
inline constexpr auto& kItem3 = "３:規格化ＸＡＮＥＳスペクトル"_sj;
inline constexpr auto& kItem4 = "４:ＥＸＡＦＳ χ×k3乗 と μo"_sj;
inline constexpr auto& kItem5 = "５:後方散乱能補正後のＥＸＡＦＳ χ"_sj;
inline constexpr auto& kItem6 = "６:ＥＸＡＦＳフーリエ変換"_sj;
inline constexpr auto& kItem7 = "   数値データを含む全レポートのプリント出力      "_sj;
inline constexpr auto& kOff = "しない"_sj;
inline constexpr auto& kOn = " する "_sj;
inline constexpr auto& kSelHelp = "カーソルキー[↑],[↓]で変更する項目を選んで [ﾘﾀｰﾝ],  変更終了 → [ESC]"_sj;
inline constexpr auto& kNoReport = "レポートなし"_sj;
inline constexpr auto& kSaving = "グラフィック画面保存中"_sj;
inline constexpr auto& kSaved = "保存終了"_sj;
inline constexpr auto& kCopyNotSaved = "画面のコピーを一時ファイル @ に保存できませんでした。"_sj;
inline constexpr auto& kCopying = "コピー中"_sj;
inline constexpr auto& kRptTitle = "ＥＸＡＦＳ解析"_sj;
inline constexpr auto& kRptTitle2 = "  解析レポート"_sj;
inline constexpr auto& kSample = "試料"_sj;
inline constexpr auto& kDataFile = "測定データファイル "_sj;
inline constexpr auto& kBeamline = "ビームライン "_sj;
inline constexpr auto& kLaboratory = "ミラヌス "_sj;
inline constexpr auto& kMeasured = "   測定日時 "_sj;
inline constexpr auto& kRingCurrent = "蓄積リング電流値 "_sj;
inline constexpr auto& kSource = "Ｘ線源出力 "_sj;
inline constexpr auto& kCrystal = "分光結晶 "_sj;
inline constexpr auto& kSpacing = "   格子面間隔 "_sj;
inline constexpr auto& kDarkIo = "暗電流   Io "_sj;
inline constexpr auto& kIntIo = "積算時間  Io "_sj;
inline constexpr auto& kSeconds = "秒"_sj;
inline constexpr auto& kSecondsI = "秒   I "_sj;
inline constexpr auto& kBlock = " ブロック"_sj;
inline constexpr auto& kDegree = "度"_sj;
inline constexpr auto& kStep = "間隔"_sj;
inline constexpr auto& kPoints = "点"_sj;
inline constexpr auto& kCountTime = "秒積算"_sj;
inline constexpr auto& kAbsorber = "吸収原子 "_sj;
inline constexpr auto& kEdge = " 吸収端"_sj;
inline constexpr auto& kPreEdge = "プレエッジ範囲 "_sj;
inline constexpr auto& kMonitor = "モニター範囲　 "_sj;
inline constexpr auto& kMu = " μ"_sj;
inline constexpr auto& kLambda = "λ"_sj;
inline constexpr auto& kNorm = "規格化計算範囲 "_sj;
inline constexpr auto& kE0 = "吸収端エネルギー "_sj;
inline constexpr auto& kJump = "跳躍量"_sj;
inline constexpr auto& kE0Est = " 仮の吸収端エネルギー   1:"_sj;
inline constexpr auto& kProvisional = "仮"_sj;
inline constexpr auto& kMu0 = "μ"_sj;
inline constexpr auto& kKOrder = "  kの"_sj;
inline constexpr auto& kOrderWeight = "次式    重み k"_sj;
inline constexpr auto& kSmoothRange = "スムージング範囲 "_sj;
inline constexpr auto& kSmoothStep = "   間隔 "_sj;
inline constexpr auto& kSmoothPoints = "点スムージング "_sj;
inline constexpr auto& kTimes = "回"_sj;
inline constexpr auto& kAbsPhase = "吸収原子位相補正  "_sj;
inline constexpr auto& kSctPhase = "散乱原子位相補正  "_sj;
inline constexpr auto& kAmplitude = "後方散乱能補正　  "_sj;
inline constexpr auto& kScatterer = "    散乱原子 "_sj;
inline constexpr auto& kFtDe0 = "フーリエ変換時吸収端補正  "_sj;
inline constexpr auto& kFtRange = "フーリエ変換範囲 "_sj;
inline constexpr auto& kHamming = "ハミング窓関数 "_sj;
inline constexpr auto& kNoWindow = "窓関数不使用"_sj;
inline constexpr auto& kPeakHead = "フーリエ変換ピーク位置"_sj;
inline constexpr auto& kPeakDist = "  距離/"_sj;
inline constexpr auto& kPeakFt = "｜FT｜"_sj;

}  // namespace spectrum::rpttext
