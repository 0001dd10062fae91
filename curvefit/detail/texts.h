// The texts of the curve-fitting core: the FEFF path-file dialogue and box,
// the theory-table menu and the listing destination, and the messages of
// the shell-table conversions (Shift-JIS, pc98/sjistext.h: Å is the user
// character EB9Fh; the box lines are the machine's line glyphs 86xxh).
// Internal.
#pragma once

#include "pc98/sjistext.h"

namespace curvefit::detail::text {

using pc98::literals::operator""_sj;

// FEFF path files
inline constexpr auto& kFeffPrompt = " Feffファイル名  "_sj;
inline constexpr auto& kNotFeff = "FeffNNNN.datファイルではありません。"_sj;
inline constexpr auto& kFeffBoxTitle = " FeffNNNN.DATファイル "_sj;
inline constexpr auto& kFeffTitle = "タイトル : "_sj;
inline constexpr auto& kFeffAbsorber = "吸収原子 : "_sj;
inline constexpr auto& kFeffEdge = "    吸収端 : "_sj;
inline constexpr auto& kFeffPotential = " 散乱原子ポテンシャル"_sj;
inline constexpr auto& kFeffElement = "元素 "_sj;
inline constexpr auto& kFeffLegs = "全経路数"_sj;
inline constexpr auto& kFeffDegeneracy = "   縮重数"_sj;
inline constexpr auto& kFeffReff = "有効距離 "_sj;
inline constexpr auto& kFeffPath = "Å  (経路"_sj;
inline constexpr auto& kFeffAtom = " 散乱原子"_sj;
inline constexpr auto& kFeffAtomPot = ")  ポテンシャル"_sj;
inline constexpr auto& kFeffDataCount = "全波数データ数 :"_sj;

// Theory-table menu and listing destination
inline constexpr auto& kDestLabel = "最小2乗法詳細出力先  "_sj;
inline constexpr auto& kDestScreen = "画面"_sj;
inline constexpr auto& kDestPrinter = "プリンタ"_sj;
inline constexpr auto& kAbsRowLabel = "吸収原子位相補正  "_sj;
inline constexpr auto& kShellHeading = "    散乱原子   位相シフト補正             後方散乱能補正"_sj;
inline constexpr auto& kShellWord = "ｼｪﾙ"_sj;
inline constexpr auto& kEndRow = " 変更終了 "_sj;
inline constexpr auto& kMenuBoxTitle = " カーブフィット補正パラメータ一覧 "_sj;
inline constexpr auto& kMenuHelp = "カーソルキー[↑],[↓]で変更する項目を選んで [ﾘﾀｰﾝ],  変更なし → [ESC]"_sj;
inline constexpr auto& kScatPrompt = "散乱原子"_sj;
inline constexpr auto& kDestTitle = "最小2乗法詳細出力先"_sj;
inline constexpr auto& kDestS = " S: 画面"_sj;
inline constexpr auto& kDestP = " P: プリンタ"_sj;
inline constexpr auto& kDestF = " F: ファイル"_sj;
inline constexpr auto& kFilePrompt = "ファイル名  "_sj;
inline constexpr auto& kBadFileName = "ファイル名が不適切です。"_sj;
inline constexpr auto& kFileExists = "注意 : 同名のファイルが既に存在します。"_sj;
inline constexpr auto& kDiskNotReady = "注意 : ディスクが準備されていません。"_sj;
inline constexpr auto& kDiskFault = "注意 : ディスクに異常があります。"_sj;
inline constexpr auto& kWidthPrompt = "１行の出力の長さは (80以上)"_sj;
inline constexpr auto& kAbsMenuTitle = "吸収原子位相シフト補正データ"_sj;
inline constexpr auto& kPhaseMenuTitle = "散乱原子位相シフト補正データ"_sj;
inline constexpr auto& kAmpMenuTitle = "後方散乱能補正データ"_sj;
inline constexpr auto& kNoTableEnd = "補正データがありません。実行を中止します。"_sj;
inline constexpr auto& kNoTable = "補正データがありません。"_sj;

// Shell tables
inline constexpr auto& kBadCondition1 = "不正なパラメータ条件が"_sj;
inline constexpr auto& kBadCondition2 = "あります。"_sj;
inline constexpr auto& kBadEta = "不正なηがあります。"_sj;
inline constexpr auto& kEtaNotPositive = "ηが0以下になりました。 シェル"_sj;
inline constexpr auto& kSigmaNotPositive = "σ2乗が0以下になりました。 シェル"_sj;

inline constexpr auto& kNoPrinter = "プリンタが接続されていません。"_sj;
inline constexpr auto& kPrinterFailed = "プリンタに出力できません。画面に出力します。"_sj;

inline constexpr auto& kListingFailed = "最小2乗法詳細出力先に書き込めません。詳細出力を中止します。"_sj;

}  // namespace curvefit::detail::text
