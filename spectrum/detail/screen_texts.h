// The Shift-JIS texts of the graph screens, the analysis stages and the
// correction-table menus, each with its UTF-8 form in the comment above it
// (Å and Å⁻¹ are the user characters EB9Fh and EBA0h; " / " in a comment
// stands for the CR that joins the lines of a help text).  Internal.
#pragma once

namespace spectrum::detail::text {

// Graph read-outs and cursor screens
//  E=
inline constexpr char kReadE[] = " E=";
// eV
inline constexpr char kReadEV[] = "eV";
// μ=
inline constexpr char kReadMu[] = "\x83\xCA=";
//  k=
inline constexpr char kReadK[] = " k=";
// χ=
inline constexpr char kReadChi[] = "\x83\xD4=";
// Å⁻¹
inline constexpr char kInvAngstrom[] = "\xEB\xA0";
// Å
inline constexpr char kAngstrom[] = "\xEB\x9F";
// [P] → 次の｜FT｜の極大に移動           [D] → 次の｜FT｜の極小に移動 / [↑] → 次のIm(FT)の極大に移動
inline constexpr char kFtHelp[] = "[P] \x81\xA8 \x8E\x9F\x82\xCC\x81" "bFT\x81" "b\x82\xCC\x8B\xC9\x91\xE5\x82\xC9\x88\xDA\x93\xAE           [D] \x81\xA8 \x8E\x9F\x82\xCC\x81" "bFT\x81" "b\x82\xCC\x8B\xC9\x8F\xAC\x82\xC9\x88\xDA\x93\xAE\x0D[\x81\xAA] \x81\xA8 \x8E\x9F\x82\xCCIm(FT)\x82\xCC\x8B\xC9\x91\xE5\x82\xC9\x88\xDA\x93\xAE";
// 距離/Å
inline constexpr char kDistanceLabel[] = "\x8B\x97\x97\xA3/\xEB\x9F";
// ｜FT｜
inline constexpr char kFtLabel[] = "\x81" "bFT\x81" "b";
// Im(FT)
inline constexpr char kImLabel[] = "Im(FT)";
// [S] → バックグラウンド開始点設定
inline constexpr char kRegnHelp1[] = "[S] \x81\xA8 \x83o\x83" "b\x83N\x83O\x83\x89\x83" "E\x83\x93\x83h\x8AJ\x8En\x93_\x90\xDD\x92\xE8";
// [E] → バックグラウンド終了点設定
inline constexpr char kRegnHelp2[] = "[E] \x81\xA8 \x83o\x83" "b\x83N\x83O\x83\x89\x83" "E\x83\x93\x83h\x8FI\x97\xB9\x93_\x90\xDD\x92\xE8";
// [<] → モニター領域開始点設定
inline constexpr char kRegnHelp3[] = "[<] \x81\xA8 \x83\x82\x83j\x83^\x81[\x97\xCC\x88\xE6\x8AJ\x8En\x93_\x90\xDD\x92\xE8";
// [>] → モニター領域終了点設定
inline constexpr char kRegnHelp4[] = "[>] \x81\xA8 \x83\x82\x83j\x83^\x81[\x97\xCC\x88\xE6\x8FI\x97\xB9\x93_\x90\xDD\x92\xE8";
// [D] → 吸収端任意位置設定、 取り消しは 0 を入力する
inline constexpr char kRegnHelp5[] = "[D] \x81\xA8 \x8Bz\x8E\xFB\x92[\x94" "C\x88\xD3\x88\xCA\x92u\x90\xDD\x92\xE8\x81" "A \x8E\xE6\x82\xE8\x8F\xC1\x82\xB5\x82\xCD 0 \x82\xF0\x93\xFC\x97\xCD\x82\xB7\x82\xE9";
// [X] → χ計算開始点任意設定、 取り消しはデータの終わりを指定する
inline constexpr char kRegnHelp6[] = "[X] \x81\xA8 \x83\xD4\x8Cv\x8EZ\x8AJ\x8En\x93_\x94" "C\x88\xD3\x90\xDD\x92\xE8\x81" "A \x8E\xE6\x82\xE8\x8F\xC1\x82\xB5\x82\xCD\x83" "f\x81[\x83^\x82\xCC\x8FI\x82\xED\x82\xE8\x82\xF0\x8Ew\x92\xE8\x82\xB7\x82\xE9";
// 吸収端エネルギー/eV
inline constexpr char kEdgePrompt[] = "\x8Bz\x8E\xFB\x92[\x83G\x83l\x83\x8B\x83M\x81[/eV";
// [S] → χ計算開始点任意設定、 取り消しは表示データの終わりを指定する
inline constexpr char kChiStartHelp[] = "[S] \x81\xA8 \x83\xD4\x8Cv\x8EZ\x8AJ\x8En\x93_\x94" "C\x88\xD3\x90\xDD\x92\xE8\x81" "A \x8E\xE6\x82\xE8\x8F\xC1\x82\xB5\x82\xCD\x95\\\x8E\xA6\x83" "f\x81[\x83^\x82\xCC\x8FI\x82\xED\x82\xE8\x82\xF0\x8Ew\x92\xE8\x82\xB7\x82\xE9";
// [S] → 変換k最小値設定                  [E] → 変換k最大値設定 / [CTRL]+[H] → 表示開始点設定            [CTRL]+[Z] → 表示終了点設定 / [ROLL UP] / [ROLL DOWN] → 全データ範囲 / 表示開始-終了点間を表示する / [P] → 次の極大に移動                   [D] → 次の極小に移動
inline constexpr char kKRangeHelp[] = "[S] \x81\xA8 \x95\xCF\x8A\xB7k\x8D\xC5\x8F\xAC\x92l\x90\xDD\x92\xE8                  [E] \x81\xA8 \x95\xCF\x8A\xB7k\x8D\xC5\x91\xE5\x92l\x90\xDD\x92\xE8\x0D[CTRL]+[H] \x81\xA8 \x95\\\x8E\xA6\x8AJ\x8En\x93_\x90\xDD\x92\xE8            [CTRL]+[Z] \x81\xA8 \x95\\\x8E\xA6\x8FI\x97\xB9\x93_\x90\xDD\x92\xE8\x0D[ROLL UP] / [ROLL DOWN] \x81\xA8 \x91S\x83" "f\x81[\x83^\x94\xCD\x88\xCD / \x95\\\x8E\xA6\x8AJ\x8En-\x8FI\x97\xB9\x93_\x8A\xD4\x82\xF0\x95\\\x8E\xA6\x82\xB7\x82\xE9\x0D[P] \x81\xA8 \x8E\x9F\x82\xCC\x8B\xC9\x91\xE5\x82\xC9\x88\xDA\x93\xAE                   [D] \x81\xA8 \x8E\x9F\x82\xCC\x8B\xC9\x8F\xAC\x82\xC9\x88\xDA\x93\xAE";
// 変換範囲/Å⁻¹
inline constexpr char kRangeTitle[] = "\x95\xCF\x8A\xB7\x94\xCD\x88\xCD/\xEB\xA0";
// 変換 k最小値/Å⁻¹
inline constexpr char kKMinTitle[] = "\x95\xCF\x8A\xB7 k\x8D\xC5\x8F\xAC\x92l/\xEB\xA0";
// 変換 k最大値/Å⁻¹
inline constexpr char kKMaxTitle[] = "\x95\xCF\x8A\xB7 k\x8D\xC5\x91\xE5\x92l/\xEB\xA0";
// 表示範囲
inline constexpr char kShownRange[] = "\x95\\\x8E\xA6\x94\xCD\x88\xCD";
// 窓関数の割合は (0-100%)
inline constexpr char kWindowQuestion[] = "\x91\x8B\x8A\xD6\x90\x94\x82\xCC\x8A\x84\x8D\x87\x82\xCD (0-100%)";
// k範囲
inline constexpr char kKRangeLabel[] = "k\x94\xCD\x88\xCD";
// ハミング窓
inline constexpr char kHamming[] = "\x83n\x83~\x83\x93\x83O\x91\x8B";

// Background, edge and normalisation
// バックグラウンド吸収 Victoreen式計算
inline constexpr char kVictoreenTitle[] = "\x83o\x83" "b\x83N\x83O\x83\x89\x83" "E\x83\x93\x83h\x8Bz\x8E\xFB Victoreen\x8E\xAE\x8Cv\x8EZ";
// ３乗項
inline constexpr char kCubicTerm[] = "\x82R\x8F\xE6\x8D\x80";
// ４乗項
inline constexpr char kQuarticTerm[] = "\x82S\x8F\xE6\x8D\x80";
// 定数項
inline constexpr char kConstTerm[] = "\x92\xE8\x90\x94\x8D\x80";
//  １回目
inline constexpr char kFirstSolve[] = " \x82P\x89\xF1\x96\xDA";
// 反復改良
inline constexpr char kRefinement[] = "\x94\xBD\x95\x9C\x89\xFC\x97\xC7";
//   合計
inline constexpr char kTotal[] = "  \x8D\x87\x8Cv";
// EXAFS 開始点を指定しますか ?
inline constexpr char kAskChiStart[] = "EXAFS \x8AJ\x8En\x93_\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x82\xA9 ?";

// EXAFS extraction
// ファイル @ 
inline constexpr char kFileLine[] = "\x83t\x83@\x83" "C\x83\x8B @ ";
// 次式μo計算
inline constexpr char kPolyTitle[] = "\x8E\x9F\x8E\xAE\x83\xCAo\x8Cv\x8EZ";
//   重み kの
inline constexpr char kWeightA[] = "  \x8F" "d\x82\xDD k\x82\xCC";
// 乗
inline constexpr char kWeightB[] = "\x8F\xE6";
// 波数等間隔化
inline constexpr char kRegrid[] = "\x94g\x90\x94\x93\x99\x8A\xD4\x8Au\x89\xBB";
//  開始値 
inline constexpr char kGridStart[] = " \x8AJ\x8En\x92l ";
//    間隔 
inline constexpr char kGridStep[] = "   \x8A\xD4\x8Au ";
//    点数
inline constexpr char kGridPoints[] = "   \x93_\x90\x94";
// [f･1]  :  スムージング続行 
inline constexpr char kFKey1[] = "[f\xA5" "1]  :  \x83X\x83\x80\x81[\x83W\x83\x93\x83O\x91\xB1\x8Ds ";
// [f･2]  :  スムージング終了 
inline constexpr char kFKey2[] = "[f\xA5" "2]  :  \x83X\x83\x80\x81[\x83W\x83\x93\x83O\x8FI\x97\xB9 ";
// [f･3]  : マニュアル終了判定
inline constexpr char kFKey3[] = "[f\xA5" "3]  : \x83}\x83j\x83\x85\x83" "A\x83\x8B\x8FI\x97\xB9\x94\xBB\x92\xE8";
// ファンクションキー機能一覧
inline constexpr char kFKeyTitle[] = "\x83t\x83@\x83\x93\x83N\x83V\x83\x87\x83\x93\x83L\x81[\x8B@\x94\\\x88\xEA\x97\x97";
//  [f･10] : グラフィックコピー
inline constexpr char kFKey10[] = " [f\xA5" "10] : \x83O\x83\x89\x83t\x83" "B\x83" "b\x83N\x83R\x83s\x81[";
//  [CTRL]+[C] : 実行中止
inline constexpr char kFKeyStop[] = " [CTRL]+[C] : \x8E\xC0\x8Ds\x92\x86\x8E~";
// 波数範囲
inline constexpr char kGridRange[] = "\x94g\x90\x94\x94\xCD\x88\xCD";
// 点スムージング
inline constexpr char kSmoothPoints[] = "\x93_\x83X\x83\x80\x81[\x83W\x83\x93\x83O";
// 最大
inline constexpr char kPassLimitA[] = "\x8D\xC5\x91\xE5";
// 回
inline constexpr char kPassLimitB[] = "\x89\xF1";
// スムージング回数
inline constexpr char kPassCount[] = "\x83X\x83\x80\x81[\x83W\x83\x93\x83O\x89\xF1\x90\x94";
// 極値間隔 (k≧1Å⁻¹)
inline constexpr char kGapTitle[] = "\x8B\xC9\x92l\x8A\xD4\x8Au (k\x81\x86" "1\xEB\xA0)";
//  最大
inline constexpr char kGapMax[] = " \x8D\xC5\x91\xE5";
// 点(k<
inline constexpr char kGapMaxB[] = "\x93_(k<";
//  最小
inline constexpr char kGapMin[] = " \x8D\xC5\x8F\xAC";
// 点
inline constexpr char kPoints[] = "\x93_";
// スムージング終了しますか ?
inline constexpr char kAskSmoothEnd[] = "\x83X\x83\x80\x81[\x83W\x83\x93\x83O\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x82\xA9 ?";
// スムージング終了します
inline constexpr char kSmoothEnd[] = "\x83X\x83\x80\x81[\x83W\x83\x93\x83O\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB7";

// Fourier transform
// 吸収端補正/eV  
inline constexpr char kDe0Prompt[] = "\x8Bz\x8E\xFB\x92[\x95\xE2\x90\xB3/eV  ";
// 自動設定
inline constexpr char kAutoRange[] = "\x8E\xA9\x93\xAE\x90\xDD\x92\xE8";
// 解析結果を印刷中です。
inline constexpr char kPrintingReport[] = "\x89\xF0\x90\xCD\x8C\x8B\x89\xCA\x82\xF0\x88\xF3\x8D\xFC\x92\x86\x82\xC5\x82\xB7\x81" "B";
// 吸収原子 
inline constexpr char kAbsorberAtom[] = "\x8Bz\x8E\xFB\x8C\xB4\x8Eq ";
//   散乱原子 
inline constexpr char kScattererAtom[] = "  \x8EU\x97\x90\x8C\xB4\x8Eq ";
// 距離範囲
inline constexpr char kRRange[] = "\x8B\x97\x97\xA3\x94\xCD\x88\xCD";
//  間隔
inline constexpr char kRStep[] = " \x8A\xD4\x8Au";
// 距離    点目計算中
inline constexpr char kComputing[] = "\x8B\x97\x97\xA3    \x93_\x96\xDA\x8Cv\x8EZ\x92\x86";
// 計算終了            
inline constexpr char kComputed[] = "\x8Cv\x8EZ\x8FI\x97\xB9            ";

// Correction-table menus
// 吸収原子位相シフト補正データ
inline constexpr char kAbsPhTitle[] = "\x8Bz\x8E\xFB\x8C\xB4\x8Eq\x88\xCA\x91\x8A\x83V\x83t\x83g\x95\xE2\x90\xB3\x83" "f\x81[\x83^";
// 散乱原子位相シフト補正データ
inline constexpr char kSctPhTitle[] = "\x8EU\x97\x90\x8C\xB4\x8Eq\x88\xCA\x91\x8A\x83V\x83t\x83g\x95\xE2\x90\xB3\x83" "f\x81[\x83^";
// 後方散乱能補正データ
inline constexpr char kAmpTitle[] = "\x8C\xE3\x95\xFB\x8EU\x97\x90\x94\\\x95\xE2\x90\xB3\x83" "f\x81[\x83^";
// N:補正しない
inline constexpr char kNoCorrection[] = "N:\x95\xE2\x90\xB3\x82\xB5\x82\xC8\x82\xA2";
//  D:既定値に設定
inline constexpr char kSetDefault[] = " D:\x8A\xF9\x92\xE8\x92l\x82\xC9\x90\xDD\x92\xE8";
//  K:kの1～4乗をかける
inline constexpr char kKPowerLine[] = " K:k\x82\xCC" "1\x81`4\x8F\xE6\x82\xF0\x82\xA9\x82\xAF\x82\xE9";
// kの何乗をかけますか (0-4)
inline constexpr char kKPowerPrompt[] = "k\x82\xCC\x89\xBD\x8F\xE6\x82\xF0\x82\xA9\x82\xAF\x82\xDC\x82\xB7\x82\xA9 (0-4)";

}  // namespace spectrum::detail::text
