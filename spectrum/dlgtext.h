// Texts of QEVOMIR's dialogues, header boxes, correction menus, conditions
// screen and program loop (Shift-JIS, pc98/sjistext.h: Å and Å⁻¹ are the
// user characters EB9Fh and EBA0h, the box-drawing characters the line
// glyphs 86A2h..).
#pragma once

#include "pc98/sjistext.h"

namespace spectrum::dlgtext {

using pc98::literals::operator""_sj;

// Program title and output messages
inline constexpr auto& kProgramTitle = "Ｘ線吸収スペクトル解析"_sj;
inline constexpr auto& kWritingXan = "規格化Ｘ線吸収スペクトル "_sj;
inline constexpr auto& kWritingChi = "EXAFSχ "_sj;
inline constexpr auto& kWritingFt = "EXAFSフーリエ変換 "_sj;
inline constexpr auto& kWriting = " 出力中"_sj;
inline constexpr auto& kNotFiniteOut = "計算結果に有限でない値があるため、ファイル @ は出力しません。"_sj;

// Output base name and free space
inline constexpr auto& kBasePrompt = " 出力ファイル名 (拡張子は付けない)"_sj;
inline constexpr auto& kSameChiExists = "注意 : 同名のファイルが既に存在します。"_sj;
inline constexpr auto& kBadBaseName = "ファイル名が不適切です。"_sj;
inline constexpr auto& kDiskNotReady = "注意 : ディスクが準備されていません。"_sj;
inline constexpr auto& kDiskFault = "注意 : ディスクに異常があります。"_sj;
inline constexpr auto& kNoSpace = "ディスクの残り容量が不足しています。"_sj;
inline constexpr auto& kNeedBytes = "バイト以上必要です。"_sj;

// Spectrum header box
inline constexpr auto& kXasTop = " Ｘ線吸収スペクトル "_sj;
inline constexpr auto& kXanTop = " 規格化Ｘ線吸収スペクトル "_sj;
inline constexpr auto& kSample = "試料 : "_sj;
inline constexpr auto& kDataFile = "測定データファイル : "_sj;
inline constexpr auto& kInstrument = "測定装置 : "_sj;
inline constexpr auto& kDateTime = "測定日時 : "_sj;
inline constexpr auto& kCrystal = "分光結晶 : "_sj;
inline constexpr auto& kRingEnergy = "リングエネルギー :"_sj;
inline constexpr auto& kRingCurrent = "GeV        電流 :"_sj;
inline constexpr auto& kBlock = " ブロック"_sj;
inline constexpr auto& kDegree = "度"_sj;
inline constexpr auto& kStep = "間隔"_sj;
inline constexpr auto& kPoints = "点"_sj;
inline constexpr auto& kCountTime = "秒積算"_sj;
inline constexpr auto& kSourcePower = "Ｘ線源出力 :"_sj;
inline constexpr auto& kIntegration = "積算時間     Io :"_sj;
inline constexpr auto& kIntegrationI = "秒     I :"_sj;
inline constexpr auto& kSecond = "秒"_sj;
inline constexpr auto& kEdge = "吸収端 : "_sj;
inline constexpr auto& kEnergy = "      エネルギー :"_sj;
inline constexpr auto& kJump = "跳躍量 :"_sj;
inline constexpr auto& kTotalPoints = "全データ数 :"_sj;

// FT header box
inline constexpr auto& kFtTop = " EXAFS フーリエ変換 "_sj;
inline constexpr auto& kSmoothWidth = "スムージング幅 "_sj;
inline constexpr auto& kPasses = "回"_sj;
inline constexpr auto& kFtSource = "フーリエ変換ソースファイル : "_sj;
inline constexpr auto& kAbsPhase = "吸収原子位相補正  "_sj;
inline constexpr auto& kSctPhase = "散乱原子位相補正  "_sj;
inline constexpr auto& kAmplitude = "  後方散乱能補正  "_sj;
inline constexpr auto& kScatterer = "散乱原子 : "_sj;
inline constexpr auto& kFtRange = "フーリエ変換 k範囲 :"_sj;
inline constexpr auto& kHamming = "ハミングウィンドウ "_sj;
inline constexpr auto& kPercentUsed = "% 使用"_sj;
inline constexpr auto& kFtShift = "フーリエ変換時吸収端補正量 :"_sj;
inline constexpr auto& kDataRange = "データ範囲 "_sj;
inline constexpr auto& kFrom = "から"_sj;
inline constexpr auto& kRStep = "距離間隔"_sj;

// Settings file and conditions screen
inline constexpr auto& kSysRead = "QEVOMIR.SYS を読み込みました。"_sj;
inline constexpr auto& kMethod0 = "修正松林法"_sj;
inline constexpr auto& kMethod1 = "松林法    "_sj;
inline constexpr auto& kMethod2 = "1～6 次式 "_sj;
inline constexpr auto& kRangeAuto = "自動判定  "_sj;
inline constexpr auto& kRangeManual = "マニュアル"_sj;
inline constexpr auto& kScatAsk = " 散乱原子と後方散乱能補正方法を指定してください。"_sj;
inline constexpr auto& kScatPrompt = "  元素記号 または kの重み(0-4)"_sj;
inline constexpr auto& kLine2a = "仮のμo計算式 "_sj;
inline constexpr auto& kLine2b = "次   重み "_sj;
inline constexpr auto& kLine3 = "μo計算方法 "_sj;
inline constexpr auto& kLine4a = "スムージング "_sj;
inline constexpr auto& kLine4b = "点   k間隔 "_sj;
inline constexpr auto& kLine5 = "スムージング最大回数 "_sj;
inline constexpr auto& kLine6 = "フーリエ変換 k範囲設定方法 "_sj;
inline constexpr auto& kLine10 = "フーリエ変換距離範囲 "_sj;
inline constexpr auto& kLine11 = "            距離間隔 "_sj;
inline constexpr auto& kLine12 = "グラフィック画面コピー "_sj;
inline constexpr auto& kLine13 = " 変更終了 "_sj;
inline constexpr auto& kCondTop = " 解析条件一覧 "_sj;
inline constexpr auto& kCondHelp = "カーソルキー[↑],[↓]で変更する項目を選んで [ﾘﾀｰﾝ],  変更なし → [ESC]"_sj;
inline constexpr auto& kOrderPrompt = "仮のμoの次数 (1-6)"_sj;
inline constexpr auto& kWeightPrompt = " 計算時の kの重み (0-5)"_sj;
inline constexpr auto& kMethodHead = "μo計算方法"_sj;
inline constexpr auto& kStmaxPrompt = "スムージング最大回数"_sj;
inline constexpr auto& kRminPrompt = "フーリエ変換距離最小値/Å"_sj;
inline constexpr auto& kRmaxPrompt = "                最大値/Å"_sj;
inline constexpr auto& kBadRange = "範囲が不適当です"_sj;
inline constexpr auto& kDrPrompt = "フーリエ変換距離間隔/Å"_sj;
inline constexpr auto& kKstepPrompt = "スムージング計算時の k間隔/Å⁻¹ (0.01-0.2)"_sj;
inline constexpr auto& kSpointInfo = "スムージング計算点数 (5-51)。 4以下にすると基準距離を入力しそれから換算する。"_sj;
inline constexpr auto& kOddPrompt = "奇数を入力してください"_sj;
inline constexpr auto& kRrefPrompt = "スムージング点数計算基準距離/Å"_sj;

// The machine's line glyphs of the boxes and the user-defined Angstrom signs.
inline constexpr auto& kTopLeft = "┌"_sj;
inline constexpr auto& kTopRight = "┐"_sj;
inline constexpr auto& kBottomLeft = "└"_sj;
inline constexpr auto& kBottomRight = "┘"_sj;
inline constexpr auto& kHorizontal = "─"_sj;
inline constexpr auto& kVertical = "│"_sj;
inline constexpr auto& kAngstrom = "Å"_sj;
inline constexpr auto& kPerAngstrom = "Å⁻¹"_sj;

}  // namespace spectrum::dlgtext
