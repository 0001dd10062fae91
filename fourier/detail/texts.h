// The Shift-JIS texts of BELUGO's screens, transform and hard copies, each
// with its UTF-8 reading in the comment above it (Å and Å⁻¹ are the user
// characters EB9Fh and EBA0h; "|" in the peak list's label is the printer's
// vertical line graphic 96h).  Internal.
#pragma once

namespace fourier::detail::text {

// Program
// ＥＸＡＦＳフーリエ変換  BELUGO  Ver. 
inline constexpr char kTitle[] = "\x82" "d\x82w\x82`\x82" "e\x82r\x83t\x81[\x83\x8A\x83G\x95\xCF\x8A\xB7  BELUGO  Ver. ";
// ファイル 
inline constexpr char kFileLine[] = "\x83t\x83@\x83" "C\x83\x8B ";

// Conditions screen
//  フーリエ変換条件一覧 
inline constexpr char kCondTop[] = " \x83t\x81[\x83\x8A\x83G\x95\xCF\x8A\xB7\x8F\xF0\x8C\x8F\x88\xEA\x97\x97 ";
// 吸収原子位相補正  
inline constexpr char kLineAbsPhase[] = "\x8Bz\x8E\xFB\x8C\xB4\x8Eq\x88\xCA\x91\x8A\x95\xE2\x90\xB3  ";
// 散乱原子位相補正  
inline constexpr char kLineSctPhase[] = "\x8EU\x97\x90\x8C\xB4\x8Eq\x88\xCA\x91\x8A\x95\xE2\x90\xB3  ";
//   後方散乱能補正  
inline constexpr char kLineAmplitude[] = "  \x8C\xE3\x95\xFB\x8EU\x97\x90\x94\\\x95\xE2\x90\xB3  ";
// 散乱原子   
inline constexpr char kLineScatterer[] = "\x8EU\x97\x90\x8C\xB4\x8Eq   ";
// 吸収端補正 
inline constexpr char kLineShift[] = "\x8Bz\x8E\xFB\x92[\x95\xE2\x90\xB3 ";
//  eV             
inline constexpr char kLineShiftUnit[] = " eV             ";
// ハミング窓関数割合 
inline constexpr char kLineWindow[] = "\x83n\x83~\x83\x93\x83O\x91\x8B\x8A\xD6\x90\x94\x8A\x84\x8D\x87 ";
// フーリエ変換距離範囲 
inline constexpr char kLineRRange[] = "\x83t\x81[\x83\x8A\x83G\x95\xCF\x8A\xB7\x8B\x97\x97\xA3\x94\xCD\x88\xCD ";
//             距離間隔 
inline constexpr char kLineRStep[] = "            \x8B\x97\x97\xA3\x8A\xD4\x8Au ";
//  変更終了 
inline constexpr char kLineDone[] = " \x95\xCF\x8DX\x8FI\x97\xB9 ";
// カーソルキー[↑],[↓]で変更する項目を選んで [ﾘﾀｰﾝ],  変更なし → [ESC]
inline constexpr char kCondHelp[] = "\x83J\x81[\x83\\\x83\x8B\x83L\x81[[\x81\xAA],[\x81\xAB]\x82\xC5\x95\xCF\x8DX\x82\xB7\x82\xE9\x8D\x80\x96\xDA\x82\xF0\x91I\x82\xF1\x82\xC5 [\xD8\xC0\xB0\xDD],  \x95\xCF\x8DX\x82\xC8\x82\xB5 \x81\xA8 [ESC]";
//  散乱原子と後方散乱能補正方法を指定してください。
inline constexpr char kScatAsk[] = " \x8EU\x97\x90\x8C\xB4\x8Eq\x82\xC6\x8C\xE3\x95\xFB\x8EU\x97\x90\x94\\\x95\xE2\x90\xB3\x95\xFB\x96@\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B";
//   元素記号 またはkの重み(0-4)
inline constexpr char kScatPrompt[] = "  \x8C\xB3\x91" "f\x8BL\x8D\x86 \x82\xDC\x82\xBD\x82\xCDk\x82\xCC\x8F" "d\x82\xDD(0-4)";
// 吸収端補正/eV  
inline constexpr char kShiftPrompt[] = "\x8Bz\x8E\xFB\x92[\x95\xE2\x90\xB3/eV  ";
// 窓関数の割合は(0-100%)
inline constexpr char kWindowAsk[] = "\x91\x8B\x8A\xD6\x90\x94\x82\xCC\x8A\x84\x8D\x87\x82\xCD(0-100%)";
// フーリエ変換距離最小値/Å
inline constexpr char kRminPrompt[] = "\x83t\x81[\x83\x8A\x83G\x95\xCF\x8A\xB7\x8B\x97\x97\xA3\x8D\xC5\x8F\xAC\x92l/\xEB\x9F";
//                 最大値/Å
inline constexpr char kRmaxPrompt[] = "                \x8D\xC5\x91\xE5\x92l/\xEB\x9F";
// 範囲が不適当です
inline constexpr char kBadRange[] = "\x94\xCD\x88\xCD\x82\xAA\x95s\x93K\x93\x96\x82\xC5\x82\xB7";
// フーリエ変換距離間隔/Å
inline constexpr char kDrPrompt[] = "\x83t\x81[\x83\x8A\x83G\x95\xCF\x8A\xB7\x8B\x97\x97\xA3\x8A\xD4\x8Au/\xEB\x9F";

// The transform
// 吸収原子 
inline constexpr char kAbsorberAtom[] = "\x8Bz\x8E\xFB\x8C\xB4\x8Eq ";
//   散乱原子 
inline constexpr char kScattererAtom[] = "  \x8EU\x97\x90\x8C\xB4\x8Eq ";
// k範囲
inline constexpr char kKRange[] = "k\x94\xCD\x88\xCD";
// 点
inline constexpr char kPoints[] = "\x93_";
// ハミング窓
inline constexpr char kHamming[] = "\x83n\x83~\x83\x93\x83O\x91\x8B";
// 距離範囲
inline constexpr char kRRange[] = "\x8B\x97\x97\xA3\x94\xCD\x88\xCD";
//  間隔
inline constexpr char kRStep[] = " \x8A\xD4\x8Au";
// 距離    点目計算中
inline constexpr char kComputing[] = "\x8B\x97\x97\xA3    \x93_\x96\xDA\x8Cv\x8EZ\x92\x86";
// 計算終了            
inline constexpr char kComputed[] = "\x8Cv\x8EZ\x8FI\x97\xB9            ";

// k-range screen
// 変換範囲/Å⁻¹
inline constexpr char kRangeTitle[] = "\x95\xCF\x8A\xB7\x94\xCD\x88\xCD/\xEB\xA0";
// 変換k最小値
inline constexpr char kKMinTitle[] = "\x95\xCF\x8A\xB7k\x8D\xC5\x8F\xAC\x92l";
// 変換k最大値
inline constexpr char kKMaxTitle[] = "\x95\xCF\x8A\xB7k\x8D\xC5\x91\xE5\x92l";
// 表示範囲
inline constexpr char kShownRange[] = "\x95\\\x8E\xA6\x94\xCD\x88\xCD";
// 自動設定
inline constexpr char kAutoRange[] = "\x8E\xA9\x93\xAE\x90\xDD\x92\xE8";
//  k=
inline constexpr char kReadK[] = " k=";
// χ=
inline constexpr char kReadChi[] = "\x83\xD4=";
// Å⁻¹
inline constexpr char kInvAngstrom[] = "\xEB\xA0";
// Å
inline constexpr char kAngstrom[] = "\xEB\x9F";
// [S] → 変換k最小値設定                  [E] → 変換k最大値設定
inline constexpr char kKHelp1[] = "[S] \x81\xA8 \x95\xCF\x8A\xB7k\x8D\xC5\x8F\xAC\x92l\x90\xDD\x92\xE8                  [E] \x81\xA8 \x95\xCF\x8A\xB7k\x8D\xC5\x91\xE5\x92l\x90\xDD\x92\xE8";
// [CTRL]+[H] → 表示開始点設定            [CTRL]+[Z] → 表示終了点設定
inline constexpr char kKHelp2[] = "[CTRL]+[H] \x81\xA8 \x95\\\x8E\xA6\x8AJ\x8En\x93_\x90\xDD\x92\xE8            [CTRL]+[Z] \x81\xA8 \x95\\\x8E\xA6\x8FI\x97\xB9\x93_\x90\xDD\x92\xE8";
// [ROLL UP] / [ROLL DOWN] → 使用データ全体 / 表示開始-終了点間 を表示する
inline constexpr char kKHelp3[] = "[ROLL UP] / [ROLL DOWN] \x81\xA8 \x8Eg\x97p\x83" "f\x81[\x83^\x91S\x91\xCC / \x95\\\x8E\xA6\x8AJ\x8En-\x8FI\x97\xB9\x93_\x8A\xD4 \x82\xF0\x95\\\x8E\xA6\x82\xB7\x82\xE9";
// [P] → 次の極大に移動                   [D] → 次の極小に移動
inline constexpr char kKHelp4[] = "[P] \x81\xA8 \x8E\x9F\x82\xCC\x8B\xC9\x91\xE5\x82\xC9\x88\xDA\x93\xAE                   [D] \x81\xA8 \x8E\x9F\x82\xCC\x8B\xC9\x8F\xAC\x82\xC9\x88\xDA\x93\xAE";
// [ESC] → 計算条件変更                   [A] → 変換範囲自動設定
inline constexpr char kKHelp5[] = "[ESC] \x81\xA8 \x8Cv\x8EZ\x8F\xF0\x8C\x8F\x95\xCF\x8DX                   [A] \x81\xA8 \x95\xCF\x8A\xB7\x94\xCD\x88\xCD\x8E\xA9\x93\xAE\x90\xDD\x92\xE8";
// [C] → グラフィック画面ハードコピー
inline constexpr char kKHelp6[] = "[C] \x81\xA8 \x83O\x83\x89\x83t\x83" "B\x83" "b\x83N\x89\xE6\x96\xCA\x83n\x81[\x83h\x83R\x83s\x81[";

// FT screen
// [P] → 次の｜FT｜の極大に移動
inline constexpr char kFtHelp1[] = "[P] \x81\xA8 \x8E\x9F\x82\xCC\x81" "bFT\x81" "b\x82\xCC\x8B\xC9\x91\xE5\x82\xC9\x88\xDA\x93\xAE";
// [D] → 次の｜FT｜の極小に移動
inline constexpr char kFtHelp2[] = "[D] \x81\xA8 \x8E\x9F\x82\xCC\x81" "bFT\x81" "b\x82\xCC\x8B\xC9\x8F\xAC\x82\xC9\x88\xDA\x93\xAE";
// [↑] → 次のIm(FT)の極大に移動
inline constexpr char kFtHelp3[] = "[\x81\xAA] \x81\xA8 \x8E\x9F\x82\xCCIm(FT)\x82\xCC\x8B\xC9\x91\xE5\x82\xC9\x88\xDA\x93\xAE";
// [C] → グラフィック画面ハードコピー
inline constexpr char kFtHelp4[] = "[C] \x81\xA8 \x83O\x83\x89\x83t\x83" "B\x83" "b\x83N\x89\xE6\x96\xCA\x83n\x81[\x83h\x83R\x83s\x81[";
// 距離/Å
inline constexpr char kDistanceLabel[] = "\x8B\x97\x97\xA3/\xEB\x9F";
// ｜FT｜
inline constexpr char kFtLabel[] = "\x81" "bFT\x81" "b";
// Im(FT)
inline constexpr char kImLabel[] = "Im(FT)";

// Hard copies
// コピー中
inline constexpr char kCopying[] = "\x83R\x83s\x81[\x92\x86";
// 図を横に並べますか ?
inline constexpr char kSideBySide[] = "\x90}\x82\xF0\x89\xA1\x82\xC9\x95\xC0\x82\xD7\x82\xDC\x82\xB7\x82\xA9 ?";
// 試料 
inline constexpr char kSample[] = "\x8E\x8E\x97\xBF ";
//   Date 
inline constexpr char kDate[] = "  Date ";
// 測定データファイル 
inline constexpr char kDataFile[] = "\x91\xAA\x92\xE8\x83" "f\x81[\x83^\x83t\x83@\x83" "C\x83\x8B ";
// スムージング幅
inline constexpr char kSmoothWidth[] = "\x83X\x83\x80\x81[\x83W\x83\x93\x83O\x95\x9D";
// 回
inline constexpr char kPasses[] = "\x89\xF1";
// 吸収原子 
inline constexpr char kAbsorber[] = "\x8Bz\x8E\xFB\x8C\xB4\x8Eq ";
//  吸収端
inline constexpr char kEdge[] = " \x8Bz\x8E\xFB\x92[";
//    散乱原子 
inline constexpr char kScatterer[] = "   \x8EU\x97\x90\x8C\xB4\x8Eq ";
// 吸収原子位相補正  
inline constexpr char kCorrAbsPhase[] = "\x8Bz\x8E\xFB\x8C\xB4\x8Eq\x88\xCA\x91\x8A\x95\xE2\x90\xB3  ";
// 散乱原子位相補正  
inline constexpr char kCorrSctPhase[] = "\x8EU\x97\x90\x8C\xB4\x8Eq\x88\xCA\x91\x8A\x95\xE2\x90\xB3  ";
// 後方散乱能補正　  
inline constexpr char kCorrAmplitude[] = "\x8C\xE3\x95\xFB\x8EU\x97\x90\x94\\\x95\xE2\x90\xB3\x81@  ";
// フーリエ変換時吸収端補正 
inline constexpr char kCopyShift[] = "\x83t\x81[\x83\x8A\x83G\x95\xCF\x8A\xB7\x8E\x9E\x8Bz\x8E\xFB\x92[\x95\xE2\x90\xB3 ";
// フーリエ変換範囲 
inline constexpr char kCopyRange[] = "\x83t\x81[\x83\x8A\x83G\x95\xCF\x8A\xB7\x94\xCD\x88\xCD ";
// ハミング窓関数 
inline constexpr char kCopyWindow[] = "\x83n\x83~\x83\x93\x83O\x91\x8B\x8A\xD6\x90\x94 ";
// コピータイトル (8文字まで)  
inline constexpr char kCopyTitle[] = "\x83R\x83s\x81[\x83^\x83" "C\x83g\x83\x8B (8\x95\xB6\x8E\x9A\x82\xDC\x82\xC5)  ";
// ピーク位置
inline constexpr char kPeakPos[] = "\x83s\x81[\x83N\x88\xCA\x92u";
// |FT|:
inline constexpr char kPeakHeight[] = "\x96" "FT\x96:";

}  // namespace fourier::detail::text
