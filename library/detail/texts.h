// The texts of the console questions, the guarded open, the listing, the
// temporary files and the file-name dialogues (Shift-JIS, pc98/sjistext.h).
// Internal.
#pragma once

#include "pc98/sjistext.h"

namespace lib::detail::text {

using pc98::literals::operator""_sj;

inline constexpr auto& kReadyText = "準備ができたら"_sj;
inline constexpr char kYesNoText[] = "  Yes or No  ";
inline constexpr auto& kAbortQuestion = "中止してよろしいですか ?  "_sj;
inline constexpr auto& kAbortText = "実行を中止します。"_sj;
inline constexpr char kPlaceholderName[] = "QEVTEMP$.$$$";
inline constexpr auto& kSelectText = "選択してください  "_sj;
inline constexpr auto& kBadCharText = "不適当な文字があります"_sj;
inline constexpr auto& kRangeText = "入力できる範囲を越えています"_sj;
inline constexpr auto& kHelpQuit = "[Q] → コマンド入力終了"_sj;
inline constexpr auto& kHelpHelp = "[HELP] → このヘルプメッセージ          [CTRL]+[C] → プログラム実行中止"_sj;
inline constexpr auto& kHelpRule = "─────────────  カーソル移動キー  ─────────────────"_sj;
inline constexpr auto& kHelp79 = "        [7],[9] → 50点分"_sj;
inline constexpr auto& kHelp46 = "        [4],[6] → 10点分               [H] → 画面の最初"_sj;
inline constexpr auto& kHelp13 = "        [1],[3] →  1点分               [Z] →   〃  最後"_sj;
inline constexpr auto& kHelpArrows = "  左へ─┘   └─右へ"_sj;
inline constexpr auto& kBadName = "ファイル名 @ が不適当です。"_sj;
inline constexpr auto& kBadNameOrProtected = "ファイル名 @ が不適当、または書き込み禁止です。"_sj;
inline constexpr auto& kNotFound = "ファイル @ が見つかりません。"_sj;
inline constexpr auto& kBadMode = "ファイルモードが不適当です。"_sj;
inline constexpr auto& kAlreadyOpen = "ファイル @ が既にOPENされている、またはファイル番号が重複しています。"_sj;
inline constexpr auto& kTooMany = "ファイルが多すぎます。"_sj;
inline constexpr auto& kNotReady = "ディスクが準備されていません。"_sj;
inline constexpr auto& kProtected = "ファイル @ またはディスクが書き込み禁止です。"_sj;
inline constexpr auto& kMediaError = "ディスクに異常があります。"_sj;
inline constexpr auto& kExists = "同名ファイル @ が既に存在します。"_sj;
inline constexpr auto& kOpenMenu1 = " [C] : ファイル名変更     [D] : ドライブ変更       [X] : ディスク交換"_sj;
inline constexpr auto& kOpenMenuO = " [O] : 重ね書き          "_sj;
inline constexpr auto& kOpenMenuF = " [F] : ディレクトリ表示"_sj;
inline constexpr auto& kMenuSIQ = " [S] : DOSコマンド実行    [I] : 無視               [Q] : 実行中止"_sj;
inline constexpr auto& kOpenDrive = "ドライブは  "_sj;
inline constexpr auto& kPathPrompt = "パスは "_sj;
inline constexpr auto& kCommandPrompt = "コマンドは "_sj;
inline constexpr auto& kExitHint = "EXIT でプログラムに戻ります。"_sj;
inline constexpr auto& kNoCommandHeadless = "画面のない実行では DOSコマンドを実行できません。"_sj;
inline constexpr auto& kNoCommand = "DOSコマンドを実行できません。"_sj;
inline constexpr auto& kCurrentDir = "カレントディレクトリは "_sj;
inline constexpr auto& kBadPath = "パス名 @ が不適当です。"_sj;
inline constexpr auto& kNoFiles = "ファイルが見つかりません。"_sj;
inline constexpr auto& kUnused = "バイトが未使用です"_sj;
inline constexpr auto& kDirMenu1 = " [C] : パス名変更         [D] : ドライブ変更       [X] : ディスク交換"_sj;
inline constexpr auto& kDirDrive = "ドライブは "_sj;
inline constexpr auto& kTempExists = "一時ファイル @ と同名のファイルが既に存在します。"_sj;
inline constexpr auto& kTempErase = "消去します。"_sj;
inline constexpr auto& kTempBadDrive = "一時ファイル作成用ドライブ指定が不適切です。 現在 "_sj;
inline constexpr auto& kTempSetTmp = "環境変数 TMP に正しく設定して下さい。"_sj;
inline constexpr auto& kTempNotReady = "ディスクが準備されていません。 ドライブ "_sj;
inline constexpr auto& kTempMedia = "一時ファイル作成用ドライブ @ のディスクに異常があります。"_sj;
inline constexpr auto& kTempMissing = "一時ファイル @ がありません。"_sj;
inline constexpr auto& kTempInsert = "正しいディスクをドライブ @ にセットして下さい。"_sj;
inline constexpr auto& kTempNoSpace = "一時ファイル作成用のディスクの容量が不足しています。 ドライブ "_sj;
inline constexpr auto& kTempFree = "空き容量"_sj;
inline constexpr auto& kTempNeed = " バイト以上必要です。"_sj;
inline constexpr auto& kTempGone1 = "一時ファイル "_sj;
inline constexpr auto& kTempGone2 = " がありません。"_sj;
inline constexpr auto& kTempChanged = "ディスクが交換された可能性があります。"_sj;
inline constexpr auto& kInputPrompt = " 入力ファイル名"_sj;
inline constexpr auto& kOutputPrompt = " 出力ファイル名"_sj;
inline constexpr auto& kNoSuchFile = "ファイル @ がありません。"_sj;
inline constexpr auto& kNoSpace = "ディスクの残り容量が不足しています。"_sj;
inline constexpr auto& kNeedBytes = "バイト以上必要です。"_sj;

inline constexpr auto& kWriteFailed = "ファイル @ に書き込めませんでした。"_sj;
inline constexpr auto& kOldKept = "元のファイルはそのまま残っています。"_sj;
inline constexpr auto& kNoneWritten = "ファイルは作成されていません。"_sj;
inline constexpr auto& kWriteMenu = " [C] : ファイル名変更     [I] : 無視               [Q] : 実行中止"_sj;

inline constexpr auto& kTempProtected = "システムディスク @ は書き込み禁止です。"_sj;
inline constexpr auto& kTempProtectedCopies = "一時ファイルに保存するグラフのコピー (1～5) は使えません。"_sj;
inline constexpr auto& kTempProtectedPrint = "印刷と、一時ファイルに保存するグラフのコピーは使えません。"_sj;

// A printer file that cannot be opened ("@": its host path).
inline constexpr auto& kPrinterNoFolder = "プリンタ @ のフォルダがありません。"_sj;
inline constexpr auto& kPrinterIsFolder = "プリンタ @ はフォルダです。"_sj;
inline constexpr auto& kPrinterProtected = "プリンタ @ は書き込み禁止です。"_sj;
inline constexpr auto& kPrinterUnusable = "プリンタ @ を開けません。"_sj;

}  // namespace lib::detail::text
