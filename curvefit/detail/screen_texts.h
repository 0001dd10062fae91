// The texts of the fitting graphs, the k-range screen and the shell-table
// screens (Shift-JIS, pc98/sjistext.h: Å is the user character EB9Fh and
// Å⁻¹ EBA0h; "ｼｪﾙ" and the like are half-width katakana, one byte each).
// Internal.
#pragma once

#include "pc98/sjistext.h"

namespace curvefit::detail::screen_text {

using pc98::literals::operator""_sj;

// The graphs and the k-range screen
inline constexpr char kReadK[] = " k=";
inline constexpr auto& kReadChi = "χ="_sj;
inline constexpr auto& kInvAngstrom = "Å⁻¹"_sj;
inline constexpr auto& kKrHelp1 = "[S] → 計算k最小値設定                  [E] → 計算k最大値設定"_sj;
inline constexpr auto& kKrHelp2 = "[CTRL]+[H] → 表示開始点設定            [CTRL]+[Z] → 表示終了点設定"_sj;
inline constexpr auto& kKrHelp3 = "[ROLL UP] / [ROLL DOWN] → 使用データ全体 / 表示開始-終了点間 を表示する"_sj;
inline constexpr auto& kKrHelp4 = "[P] → 次の極大に移動                   [D] → 次の極小に移動"_sj;
inline constexpr auto& kShownRange = "表示範囲"_sj;
inline constexpr auto& kSimResidual = "残差"_sj;
inline constexpr auto& kSimPercent = "％"_sj;
// The initial-values screen and the table rows
inline constexpr auto& kInitFormat = "初期値  吸収原子 &&  k                            ﾌｧｲﾙ &      &   #######KB Free"_sj;
inline constexpr auto& kKoruHeading = "No Atm   距離/Å       Ｂ       η/Å⁻¹^2       σ/Å       ΔEo/eV      10000c3"_sj;
// The cell editor
inline constexpr auto& kCondTitle = "条件"_sj;
inline constexpr auto& kCondF = " F: 自由変化"_sj;
inline constexpr auto& kCondB = " B: 束縛変化"_sj;
inline constexpr auto& kCondC = " C: 一定"_sj;
inline constexpr auto& kCondS = " S: 他のｼｪﾙとの和一定"_sj;
inline constexpr auto& kCondR = " R: 他のｼｪﾙとの比一定"_sj;
inline constexpr auto& kCondD = " D: 他のｼｪﾙとの差一定"_sj;
inline constexpr auto& kPartnerPrompt = "相手のシェルは  "_sj;
inline constexpr auto& kValue1 = "値を入力してください。"_sj;
inline constexpr auto& kValue2 = " [f･9] で現在値を、"_sj;
inline constexpr auto& kValue3 = " [f･10] で前回計算値を"_sj;
inline constexpr auto& kValue4 = " カーソル位置に"_sj;
inline constexpr auto& kValue5 = " よびだします。"_sj;
inline constexpr auto& kCopyCalc = "計算χもコピーしますか ?"_sj;
// The binding errors
inline constexpr auto& kBindR = "距離/Å"_sj;
inline constexpr auto& kBindB = "Ｂ"_sj;
inline constexpr auto& kBindEta = "η/Å⁻¹^2"_sj;
inline constexpr auto& kBindSigma = "(σ/Å)^2"_sj;
inline constexpr auto& kBindDE0 = "ΔEo/eV"_sj;
inline constexpr auto& kBindC3 = "10000c3/radÅ^3"_sj;
inline constexpr auto& kBindShell = "シェル"_sj;
inline constexpr auto& kBindParam = "のパラメータ "_sj;
inline constexpr auto& kBindError = " の束縛条件の誤差は"_sj;
inline constexpr auto& kBindPrompt = "0より大きい値を入力してください  "_sj;
// The result table
inline constexpr auto& kResultTitle = "計算結果      残差 "_sj;
inline constexpr auto& kKoruResultHeading = "ｼｪﾙ番号  距離/Å       Ｂ       η/Å⁻¹^2       σ/Å       ΔEo/eV      10000c3"_sj;
// The editor's help panel
inline constexpr auto& kInitHelp1 = "ｶｰｿﾙｷｰでパラメータを"_sj;
inline constexpr auto& kInitHelp2 = "選んで[ﾘﾀｰﾝ]、または"_sj;
inline constexpr auto& kInitHelp3 = "ﾌｧﾝｸｼｮﾝｷｰで機能を選び"_sj;
inline constexpr auto& kInitHelp4 = "初期条件を設定します。"_sj;
inline constexpr auto& kKeyList = "ﾌｧﾝｸｼｮﾝｷｰ 機能一覧"_sj;
inline constexpr auto& kInitKey1 = " 1: 計算 k範囲変更"_sj;
inline constexpr auto& kInitKey2 = " 2: シェルを増やす"_sj;
inline constexpr auto& kInitKey3 = " 3: シェルを減らす"_sj;
inline constexpr auto& kInitKey4a = " 4: 最小2乗出力先,"_sj;
inline constexpr auto& kInitKey4b = "    散乱原子種,"_sj;
inline constexpr auto& kInitKey4c = "    補正データ変更"_sj;
inline constexpr auto& kInitKey5 = " 5: ｼﾐｭﾚｰｼｮﾝ計算"_sj;
inline constexpr auto& kInitKey6 = " 6: 最小2乗計算実行"_sj;
inline constexpr auto& kKeyCopy = " 8: 画面コピー"_sj;
// The after-fit help panel
inline constexpr auto& kResKey1 = " 1: 計算デｰタﾌｧｲﾙ出力"_sj;
inline constexpr auto& kResKey2 = " 2: 残差デｰタﾌｧｲﾙ出力"_sj;
inline constexpr auto& kResKey3 = " 3: 計算結果プﾘﾝﾀ出力"_sj;
inline constexpr auto& kResKey7 = " 7: 計算終了"_sj;
inline constexpr auto& kResKey10 = "10: 計算条件変更"_sj;
// The report labels
inline constexpr auto& kLabelEta = " η/"_sj;

}  // namespace curvefit::detail::screen_text
