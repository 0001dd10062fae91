// The texts of the graph screens, the analysis stages and the
// correction-table menus (Shift-JIS, pc98/sjistext.h: Å and Å⁻¹ are the
// user characters EB9Fh and EBA0h; a CR joins the lines of a help text).
// Internal.
#pragma once

#include "pc98/sjistext.h"

namespace spectrum::detail::text {

using pc98::literals::operator""_sj;

// Graph read-outs and cursor screens
inline constexpr char kReadE[] = " E=";
inline constexpr char kReadEV[] = "eV";
inline constexpr auto& kReadMu = "μ="_sj;
inline constexpr char kReadK[] = " k=";
inline constexpr auto& kReadChi = "χ="_sj;
inline constexpr auto& kInvAngstrom = "Å⁻¹"_sj;
inline constexpr auto& kAngstrom = "Å"_sj;
inline constexpr auto& kFtHelp =
    "[P] → 次の｜FT｜の極大に移動           [D] → 次の｜FT｜の極小に移動\r"
    "[↑] → 次のIm(FT)の極大に移動"_sj;
inline constexpr auto& kDistanceLabel = "距離/Å"_sj;
inline constexpr auto& kFtLabel = "｜FT｜"_sj;
inline constexpr char kImLabel[] = "Im(FT)";
inline constexpr auto& kRegnHelp1 = "[S] → バックグラウンド開始点設定"_sj;
inline constexpr auto& kRegnHelp2 = "[E] → バックグラウンド終了点設定"_sj;
inline constexpr auto& kRegnHelp3 = "[<] → モニター領域開始点設定"_sj;
inline constexpr auto& kRegnHelp4 = "[>] → モニター領域終了点設定"_sj;
inline constexpr auto& kRegnHelp5 = "[D] → 吸収端任意位置設定、 取り消しは 0 を入力する"_sj;
inline constexpr auto& kRegnHelp6 = "[X] → χ計算開始点任意設定、 取り消しはデータの終わりを指定する"_sj;
inline constexpr auto& kEdgePrompt = "吸収端エネルギー/eV"_sj;
inline constexpr auto& kChiStartHelp = "[S] → χ計算開始点任意設定、 取り消しは表示データの終わりを指定する"_sj;
inline constexpr auto& kKRangeHelp =
    "[S] → 変換k最小値設定                  [E] → 変換k最大値設定\r"
    "[CTRL]+[H] → 表示開始点設定            [CTRL]+[Z] → 表示終了点設定\r"
    "[ROLL UP] / [ROLL DOWN] → 全データ範囲 / 表示開始-終了点間を表示する\r"
    "[P] → 次の極大に移動                   [D] → 次の極小に移動"_sj;
inline constexpr auto& kRangeTitle = "変換範囲/Å⁻¹"_sj;
inline constexpr auto& kKMinTitle = "変換 k最小値/Å⁻¹"_sj;
inline constexpr auto& kKMaxTitle = "変換 k最大値/Å⁻¹"_sj;
inline constexpr auto& kShownRange = "表示範囲"_sj;
inline constexpr auto& kWindowQuestion = "窓関数の割合は (0-100%)"_sj;
inline constexpr auto& kKRangeLabel = "k範囲"_sj;
inline constexpr auto& kHamming = "ハミング窓"_sj;

// Background, edge and normalisation
inline constexpr auto& kVictoreenTitle = "バックグラウンド吸収 Victoreen式計算"_sj;
inline constexpr auto& kCubicTerm = "３乗項"_sj;
inline constexpr auto& kQuarticTerm = "４乗項"_sj;
inline constexpr auto& kConstTerm = "定数項"_sj;
inline constexpr auto& kFirstSolve = " １回目"_sj;
inline constexpr auto& kRefinement = "反復改良"_sj;
inline constexpr auto& kTotal = "  合計"_sj;
inline constexpr auto& kAskChiStart = "EXAFS 開始点を指定しますか ?"_sj;

// EXAFS extraction
inline constexpr auto& kFileLine = "ファイル @ "_sj;
inline constexpr auto& kPolyTitle = "次式μo計算"_sj;
inline constexpr auto& kWeightA = "  重み kの"_sj;
inline constexpr auto& kWeightB = "乗"_sj;
inline constexpr auto& kRegrid = "波数等間隔化"_sj;
inline constexpr auto& kGridStart = " 開始値 "_sj;
inline constexpr auto& kGridStep = "   間隔 "_sj;
inline constexpr auto& kGridPoints = "   点数"_sj;
inline constexpr auto& kFKey1 = "[f･1]  :  スムージング続行 "_sj;
inline constexpr auto& kFKey2 = "[f･2]  :  スムージング終了 "_sj;
inline constexpr auto& kFKey3 = "[f･3]  : マニュアル終了判定"_sj;
inline constexpr auto& kFKeyTitle = "ファンクションキー機能一覧"_sj;
inline constexpr auto& kFKey10 = " [f･10] : グラフィックコピー"_sj;
inline constexpr auto& kFKeyStop = " [CTRL]+[C] : 実行中止"_sj;
inline constexpr auto& kGridRange = "波数範囲"_sj;
inline constexpr auto& kSmoothPoints = "点スムージング"_sj;
inline constexpr auto& kPassLimitA = "最大"_sj;
inline constexpr auto& kPassLimitB = "回"_sj;
inline constexpr auto& kPassCount = "スムージング回数"_sj;
inline constexpr auto& kGapTitle = "極値間隔 (k≧1Å⁻¹)"_sj;
inline constexpr auto& kGapMax = " 最大"_sj;
inline constexpr auto& kGapMaxB = "点(k<"_sj;
inline constexpr auto& kGapMin = " 最小"_sj;
inline constexpr auto& kPoints = "点"_sj;
inline constexpr auto& kAskSmoothEnd = "スムージング終了しますか ?"_sj;
inline constexpr auto& kSmoothEnd = "スムージング終了します"_sj;

// Fourier transform
inline constexpr auto& kDe0Prompt = "吸収端補正/eV  "_sj;
inline constexpr auto& kAutoRange = "自動設定"_sj;
inline constexpr auto& kPrintingReport = "解析結果を印刷中です。"_sj;
inline constexpr auto& kAbsorberAtom = "吸収原子 "_sj;
inline constexpr auto& kScattererAtom = "  散乱原子 "_sj;
inline constexpr auto& kRRange = "距離範囲"_sj;
inline constexpr auto& kRStep = " 間隔"_sj;
inline constexpr auto& kComputing = "距離    点目計算中"_sj;
inline constexpr auto& kComputed = "計算終了            "_sj;

// Correction-table menus
inline constexpr auto& kAbsPhTitle = "吸収原子位相シフト補正データ"_sj;
inline constexpr auto& kSctPhTitle = "散乱原子位相シフト補正データ"_sj;
inline constexpr auto& kAmpTitle = "後方散乱能補正データ"_sj;
inline constexpr auto& kNoCorrection = "N:補正しない"_sj;
inline constexpr auto& kSetDefault = " D:既定値に設定"_sj;
inline constexpr auto& kKPowerLine = " K:kの1～4乗をかける"_sj;
inline constexpr auto& kKPowerPrompt = "kの何乗をかけますか (0-4)"_sj;

}  // namespace spectrum::detail::text
