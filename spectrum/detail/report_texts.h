// Texts of the report selection, the screen saves and the printed analysis
// report, as Shift-JIS bytes (the UTF-8 reading and the byte count stand in
// the comment above each).
#pragma once

namespace spectrum::rpttext {

//                    データ                         コピー  (56 bytes)
inline constexpr char kSelHead[] = "                   \x83" "f\x81[\x83^                         \x83R\x83s\x81[";
// １:元のＸ線吸収スペクトル＆バックグラウンド吸収線  (49 bytes)
inline constexpr char kItem1[] = "\x82P:\x8C\xB3\x82\xCC\x82w\x90\xFC\x8Bz\x8E\xFB\x83X\x83y\x83N\x83g\x83\x8B\x81\x95\x83o\x83" "b\x83N\x83O\x83\x89\x83" "E\x83\x93\x83h\x8Bz\x8E\xFB\x90\xFC";
// ２:バックグラウンド吸収差引後のＸ線吸収スペクトル  (49 bytes)
inline constexpr char kItem2[] = "\x82Q:\x83o\x83" "b\x83N\x83O\x83\x89\x83" "E\x83\x93\x83h\x8Bz\x8E\xFB\x8D\xB7\x88\xF8\x8C\xE3\x82\xCC\x82w\x90\xFC\x8Bz\x8E\xFB\x83X\x83y\x83N\x83g\x83\x8B";
// ３:規格化ＸＡＮＥＳスペクトル  (29 bytes)
inline constexpr char kItem3[] = "\x82R:\x8BK\x8Ai\x89\xBB\x82w\x82`\x82m\x82" "d\x82r\x83X\x83y\x83N\x83g\x83\x8B";
// ４:ＥＸＡＦＳ χ×k3乗 と μo  (29 bytes)
inline constexpr char kItem4[] = "\x82S:\x82" "d\x82w\x82`\x82" "e\x82r \x83\xD4\x81~k3\x8F\xE6 \x82\xC6 \x83\xCAo";
// ５:後方散乱能補正後のＥＸＡＦＳ χ  (34 bytes)
inline constexpr char kItem5[] = "\x82T:\x8C\xE3\x95\xFB\x8EU\x97\x90\x94\\\x95\xE2\x90\xB3\x8C\xE3\x82\xCC\x82" "d\x82w\x82`\x82" "e\x82r \x83\xD4";
// ６:ＥＸＡＦＳフーリエ変換  (25 bytes)
inline constexpr char kItem6[] = "\x82U:\x82" "d\x82w\x82`\x82" "e\x82r\x83t\x81[\x83\x8A\x83G\x95\xCF\x8A\xB7";
//    数値データを含む全レポートのプリント出力        (49 bytes)
inline constexpr char kItem7[] = "   \x90\x94\x92l\x83" "f\x81[\x83^\x82\xF0\x8A\xDC\x82\xDE\x91S\x83\x8C\x83|\x81[\x83g\x82\xCC\x83v\x83\x8A\x83\x93\x83g\x8Fo\x97\xCD      ";
// しない  (6 bytes)
inline constexpr char kOff[] = "\x82\xB5\x82\xC8\x82\xA2";
//  する   (6 bytes)
inline constexpr char kOn[] = " \x82\xB7\x82\xE9 ";
// カーソルキー[↑],[↓]で変更する項目を選んで [ﾘﾀｰﾝ],  変更終了 → [ESC]  (70 bytes)
inline constexpr char kSelHelp[] = "\x83J\x81[\x83\\\x83\x8B\x83L\x81[[\x81\xAA],[\x81\xAB]\x82\xC5\x95\xCF\x8DX\x82\xB7\x82\xE9\x8D\x80\x96\xDA\x82\xF0\x91I\x82\xF1\x82\xC5 [\xD8\xC0\xB0\xDD],  \x95\xCF\x8DX\x8FI\x97\xB9 \x81\xA8 [ESC]";
// レポートなし  (12 bytes)
inline constexpr char kNoReport[] = "\x83\x8C\x83|\x81[\x83g\x82\xC8\x82\xB5";
// グラフィック画面保存中  (22 bytes)
inline constexpr char kSaving[] = "\x83O\x83\x89\x83t\x83" "B\x83" "b\x83N\x89\xE6\x96\xCA\x95\xDB\x91\xB6\x92\x86";
// 保存終了  (8 bytes)
inline constexpr char kSaved[] = "\x95\xDB\x91\xB6\x8FI\x97\xB9";
// 画面のコピーを一時ファイル @ に保存できませんでした。
inline constexpr char kCopyNotSaved[] = "\x89\xE6\x96\xCA\x82\xCC\x83R\x83s\x81[\x82\xF0\x88\xEA\x8E\x9E\x83t\x83@\x83" "C\x83\x8B @ \x82\xC9\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B";
// コピー中  (8 bytes)
inline constexpr char kCopying[] = "\x83R\x83s\x81[\x92\x86";
// ＥＸＡＦＳ解析  (14 bytes)
inline constexpr char kRptTitle[] = "\x82" "d\x82w\x82`\x82" "e\x82r\x89\xF0\x90\xCD";
//   解析レポート  (14 bytes)
inline constexpr char kRptTitle2[] = "  \x89\xF0\x90\xCD\x83\x8C\x83|\x81[\x83g";
// 試料  (4 bytes)
inline constexpr char kSample[] = "\x8E\x8E\x97\xBF";
// 測定データファイル   (19 bytes)
inline constexpr char kDataFile[] = "\x91\xAA\x92\xE8\x83" "f\x81[\x83^\x83t\x83@\x83" "C\x83\x8B ";
// ビームライン   (13 bytes)
inline constexpr char kBeamline[] = "\x83r\x81[\x83\x80\x83\x89\x83" "C\x83\x93 ";
// ミラヌス   (9 bytes)
inline constexpr char kLaboratory[] = "\x83~\x83\x89\x83k\x83X ";
//    測定日時   (12 bytes)
inline constexpr char kMeasured[] = "   \x91\xAA\x92\xE8\x93\xFA\x8E\x9E ";
// 蓄積リング電流値   (17 bytes)
inline constexpr char kRingCurrent[] = "\x92~\x90\xCF\x83\x8A\x83\x93\x83O\x93" "d\x97\xAC\x92l ";
// Ｘ線源出力   (11 bytes)
inline constexpr char kSource[] = "\x82w\x90\xFC\x8C\xB9\x8Fo\x97\xCD ";
// 分光結晶   (9 bytes)
inline constexpr char kCrystal[] = "\x95\xAA\x8C\xF5\x8C\x8B\x8F\xBB ";
//    格子面間隔   (14 bytes)
inline constexpr char kSpacing[] = "   \x8Ai\x8Eq\x96\xCA\x8A\xD4\x8Au ";
// 暗電流   Io   (12 bytes)
inline constexpr char kDarkIo[] = "\x88\xC3\x93" "d\x97\xAC   Io ";
// 積算時間  Io   (13 bytes)
inline constexpr char kIntIo[] = "\x90\xCF\x8EZ\x8E\x9E\x8A\xD4  Io ";
// 秒  (2 bytes)
inline constexpr char kSeconds[] = "\x95" "b";
// 秒   I   (7 bytes)
inline constexpr char kSecondsI[] = "\x95" "b   I ";
//  ブロック  (9 bytes)
inline constexpr char kBlock[] = " \x83u\x83\x8D\x83" "b\x83N";
// 度  (2 bytes)
inline constexpr char kDegree[] = "\x93x";
// 間隔  (4 bytes)
inline constexpr char kStep[] = "\x8A\xD4\x8Au";
// 点  (2 bytes)
inline constexpr char kPoints[] = "\x93_";
// 秒積算  (6 bytes)
inline constexpr char kCountTime[] = "\x95" "b\x90\xCF\x8EZ";
// 吸収原子   (9 bytes)
inline constexpr char kAbsorber[] = "\x8Bz\x8E\xFB\x8C\xB4\x8Eq ";
//  吸収端  (7 bytes)
inline constexpr char kEdge[] = " \x8Bz\x8E\xFB\x92[";
// プレエッジ範囲   (15 bytes)
inline constexpr char kPreEdge[] = "\x83v\x83\x8C\x83G\x83" "b\x83W\x94\xCD\x88\xCD ";
// モニター範囲　   (15 bytes)
inline constexpr char kMonitor[] = "\x83\x82\x83j\x83^\x81[\x94\xCD\x88\xCD\x81@ ";
//  μ  (3 bytes)
inline constexpr char kMu[] = " \x83\xCA";
// λ  (2 bytes)
inline constexpr char kLambda[] = "\x83\xC9";
// 規格化計算範囲   (15 bytes)
inline constexpr char kNorm[] = "\x8BK\x8Ai\x89\xBB\x8Cv\x8EZ\x94\xCD\x88\xCD ";
// 吸収端エネルギー   (17 bytes)
inline constexpr char kE0[] = "\x8Bz\x8E\xFB\x92[\x83G\x83l\x83\x8B\x83M\x81[ ";
// 跳躍量  (6 bytes)
inline constexpr char kJump[] = "\x92\xB5\x96\xF4\x97\xCA";
//  仮の吸収端エネルギー   1:  (26 bytes)
inline constexpr char kE0Est[] = " \x89\xBC\x82\xCC\x8Bz\x8E\xFB\x92[\x83G\x83l\x83\x8B\x83M\x81[   1:";
// 仮  (2 bytes)
inline constexpr char kProvisional[] = "\x89\xBC";
// μ  (2 bytes)
inline constexpr char kMu0[] = "\x83\xCA";
//   kの  (5 bytes)
inline constexpr char kKOrder[] = "  k\x82\xCC";
// 次式    重み k  (14 bytes)
inline constexpr char kOrderWeight[] = "\x8E\x9F\x8E\xAE    \x8F" "d\x82\xDD k";
// スムージング範囲   (17 bytes)
inline constexpr char kSmoothRange[] = "\x83X\x83\x80\x81[\x83W\x83\x93\x83O\x94\xCD\x88\xCD ";
//    間隔   (8 bytes)
inline constexpr char kSmoothStep[] = "   \x8A\xD4\x8Au ";
// 点スムージング   (15 bytes)
inline constexpr char kSmoothPoints[] = "\x93_\x83X\x83\x80\x81[\x83W\x83\x93\x83O ";
// 回  (2 bytes)
inline constexpr char kTimes[] = "\x89\xF1";
// 吸収原子位相補正    (18 bytes)
inline constexpr char kAbsPhase[] = "\x8Bz\x8E\xFB\x8C\xB4\x8Eq\x88\xCA\x91\x8A\x95\xE2\x90\xB3  ";
// 散乱原子位相補正    (18 bytes)
inline constexpr char kSctPhase[] = "\x8EU\x97\x90\x8C\xB4\x8Eq\x88\xCA\x91\x8A\x95\xE2\x90\xB3  ";
// 後方散乱能補正　    (18 bytes)
inline constexpr char kAmplitude[] = "\x8C\xE3\x95\xFB\x8EU\x97\x90\x94\\\x95\xE2\x90\xB3\x81@  ";
//     散乱原子   (13 bytes)
inline constexpr char kScatterer[] = "    \x8EU\x97\x90\x8C\xB4\x8Eq ";
// フーリエ変換時吸収端補正    (26 bytes)
inline constexpr char kFtDe0[] = "\x83t\x81[\x83\x8A\x83G\x95\xCF\x8A\xB7\x8E\x9E\x8Bz\x8E\xFB\x92[\x95\xE2\x90\xB3  ";
// フーリエ変換範囲   (17 bytes)
inline constexpr char kFtRange[] = "\x83t\x81[\x83\x8A\x83G\x95\xCF\x8A\xB7\x94\xCD\x88\xCD ";
// ハミング窓関数   (15 bytes)
inline constexpr char kHamming[] = "\x83n\x83~\x83\x93\x83O\x91\x8B\x8A\xD6\x90\x94 ";
// 窓関数不使用  (12 bytes)
inline constexpr char kNoWindow[] = "\x91\x8B\x8A\xD6\x90\x94\x95s\x8Eg\x97p";
// フーリエ変換ピーク位置  (22 bytes)
inline constexpr char kPeakHead[] = "\x83t\x81[\x83\x8A\x83G\x95\xCF\x8A\xB7\x83s\x81[\x83N\x88\xCA\x92u";
//   距離/  (7 bytes)
inline constexpr char kPeakDist[] = "  \x8B\x97\x97\xA3/";
// ｜FT｜  (6 bytes)
inline constexpr char kPeakFt[] = "\x81" "bFT\x81" "b";

}  // namespace spectrum::rpttext
