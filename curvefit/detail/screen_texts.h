// The Shift-JIS texts of the fitting graphs, the k-range screen and the
// shell-table screens, each with its UTF-8 reading in the comment above it
// (Å is the user character EB9Fh and Å⁻¹ EBA0h; "ｼｪﾙ" and the like are
// half-width katakana, one byte each).  Internal.
#pragma once

namespace curvefit::detail::screen_text {

// The graphs and the k-range screen
//  k=
inline constexpr char kReadK[] = " k=";
// χ=
inline constexpr char kReadChi[] = "\x83\xD4=";
// Å⁻¹
inline constexpr char kInvAngstrom[] = "\xEB\xA0";
// [S] → 計算k最小値設定                  [E] → 計算k最大値設定
inline constexpr char kKrHelp1[] = "[S] \x81\xA8 \x8Cv\x8EZk\x8D\xC5\x8F\xAC\x92l\x90\xDD\x92\xE8                  [E] \x81\xA8 \x8Cv\x8EZk\x8D\xC5\x91\xE5\x92l\x90\xDD\x92\xE8";
// [CTRL]+[H] → 表示開始点設定            [CTRL]+[Z] → 表示終了点設定
inline constexpr char kKrHelp2[] = "[CTRL]+[H] \x81\xA8 \x95\\\x8E\xA6\x8AJ\x8En\x93_\x90\xDD\x92\xE8            [CTRL]+[Z] \x81\xA8 \x95\\\x8E\xA6\x8FI\x97\xB9\x93_\x90\xDD\x92\xE8";
// [ROLL UP] / [ROLL DOWN] → 使用データ全体 / 表示開始-終了点間 を表示する
inline constexpr char kKrHelp3[] = "[ROLL UP] / [ROLL DOWN] \x81\xA8 \x8Eg\x97p\x83" "f\x81[\x83^\x91S\x91\xCC / \x95\\\x8E\xA6\x8AJ\x8En-\x8FI\x97\xB9\x93_\x8A\xD4 \x82\xF0\x95\\\x8E\xA6\x82\xB7\x82\xE9";
// [P] → 次の極大に移動                   [D] → 次の極小に移動
inline constexpr char kKrHelp4[] = "[P] \x81\xA8 \x8E\x9F\x82\xCC\x8B\xC9\x91\xE5\x82\xC9\x88\xDA\x93\xAE                   [D] \x81\xA8 \x8E\x9F\x82\xCC\x8B\xC9\x8F\xAC\x82\xC9\x88\xDA\x93\xAE";
// 表示範囲
inline constexpr char kShownRange[] = "\x95\\\x8E\xA6\x94\xCD\x88\xCD";
// 残差
inline constexpr char kSimResidual[] = "\x8E" "c\x8D\xB7";
// ％
inline constexpr char kSimPercent[] = "\x81\x93";
// The initial-values screen and the table rows
// 初期値  吸収原子 &&  k                            ﾌｧｲﾙ &      &   #######KB Free
inline constexpr char kInitFormat[] = "\x8F\x89\x8A\xFA\x92l  \x8Bz\x8E\xFB\x8C\xB4\x8Eq &&  k                            \xCC\xA7\xB2\xD9 &      &   #######KB Free";
// No Atm   距離/Å       Ｂ       η/Å⁻¹^2       σ/Å       ΔEo/eV      10000c3
inline constexpr char kKoruHeading[] = "No Atm   \x8B\x97\x97\xA3/\xEB\x9F       \x82" "a       \x83\xC5/\xEB\xA0^2       \x83\xD0/\xEB\x9F       \x83\xA2" "Eo/eV      10000c3";
// The cell editor
// 条件
inline constexpr char kCondTitle[] = "\x8F\xF0\x8C\x8F";
//  F: 自由変化
inline constexpr char kCondF[] = " F: \x8E\xA9\x97R\x95\xCF\x89\xBB";
//  B: 束縛変化
inline constexpr char kCondB[] = " B: \x91\xA9\x94\x9B\x95\xCF\x89\xBB";
//  C: 一定
inline constexpr char kCondC[] = " C: \x88\xEA\x92\xE8";
//  S: 他のｼｪﾙとの和一定
inline constexpr char kCondS[] = " S: \x91\xBC\x82\xCC\xBC\xAA\xD9\x82\xC6\x82\xCC\x98" "a\x88\xEA\x92\xE8";
//  R: 他のｼｪﾙとの比一定
inline constexpr char kCondR[] = " R: \x91\xBC\x82\xCC\xBC\xAA\xD9\x82\xC6\x82\xCC\x94\xE4\x88\xEA\x92\xE8";
//  D: 他のｼｪﾙとの差一定
inline constexpr char kCondD[] = " D: \x91\xBC\x82\xCC\xBC\xAA\xD9\x82\xC6\x82\xCC\x8D\xB7\x88\xEA\x92\xE8";
// 相手のシェルは  
inline constexpr char kPartnerPrompt[] = "\x91\x8A\x8E\xE8\x82\xCC\x83V\x83" "F\x83\x8B\x82\xCD  ";
// 値を入力してください。
inline constexpr char kValue1[] = "\x92l\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B";
//  [f･9] で現在値を、
inline constexpr char kValue2[] = " [f\xA5" "9] \x82\xC5\x8C\xBB\x8D\xDD\x92l\x82\xF0\x81" "A";
//  [f･10] で前回計算値を
inline constexpr char kValue3[] = " [f\xA5" "10] \x82\xC5\x91O\x89\xF1\x8Cv\x8EZ\x92l\x82\xF0";
//  カーソル位置に
inline constexpr char kValue4[] = " \x83J\x81[\x83\\\x83\x8B\x88\xCA\x92u\x82\xC9";
//  よびだします。
inline constexpr char kValue5[] = " \x82\xE6\x82\xD1\x82\xBE\x82\xB5\x82\xDC\x82\xB7\x81" "B";
// 計算χもコピーしますか ?
inline constexpr char kCopyCalc[] = "\x8Cv\x8EZ\x83\xD4\x82\xE0\x83R\x83s\x81[\x82\xB5\x82\xDC\x82\xB7\x82\xA9 ?";
// The binding errors
// 距離/Å
inline constexpr char kBindR[] = "\x8B\x97\x97\xA3/\xEB\x9F";
// Ｂ
inline constexpr char kBindB[] = "\x82" "a";
// η/Å⁻¹^2
inline constexpr char kBindEta[] = "\x83\xC5/\xEB\xA0^2";
// (σ/Å)^2
inline constexpr char kBindSigma[] = "(\x83\xD0/\xEB\x9F)^2";
// ΔEo/eV
inline constexpr char kBindDE0[] = "\x83\xA2" "Eo/eV";
// 10000c3/radÅ^3
inline constexpr char kBindC3[] = "10000c3/rad\xEB\x9F^3";
// シェル
inline constexpr char kBindShell[] = "\x83V\x83" "F\x83\x8B";
// のパラメータ 
inline constexpr char kBindParam[] = "\x82\xCC\x83p\x83\x89\x83\x81\x81[\x83^ ";
//  の束縛条件の誤差は
inline constexpr char kBindError[] = " \x82\xCC\x91\xA9\x94\x9B\x8F\xF0\x8C\x8F\x82\xCC\x8C\xEB\x8D\xB7\x82\xCD";
// 0より大きい値を入力してください  
inline constexpr char kBindPrompt[] = "0\x82\xE6\x82\xE8\x91\xE5\x82\xAB\x82\xA2\x92l\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2  ";
// The result table
// 計算結果      残差 
inline constexpr char kResultTitle[] = "\x8Cv\x8EZ\x8C\x8B\x89\xCA      \x8E" "c\x8D\xB7 ";
// ｼｪﾙ番号  距離/Å       Ｂ       η/Å⁻¹^2       σ/Å       ΔEo/eV      10000c3
inline constexpr char kKoruResultHeading[] = "\xBC\xAA\xD9\x94\xD4\x8D\x86  \x8B\x97\x97\xA3/\xEB\x9F       \x82" "a       \x83\xC5/\xEB\xA0^2       \x83\xD0/\xEB\x9F       \x83\xA2" "Eo/eV      10000c3";
// The editor's help panel
// ｶｰｿﾙｷｰでパラメータを
inline constexpr char kInitHelp1[] = "\xB6\xB0\xBF\xD9\xB7\xB0\x82\xC5\x83p\x83\x89\x83\x81\x81[\x83^\x82\xF0";
// 選んで[ﾘﾀｰﾝ]、または
inline constexpr char kInitHelp2[] = "\x91I\x82\xF1\x82\xC5[\xD8\xC0\xB0\xDD]\x81" "A\x82\xDC\x82\xBD\x82\xCD";
// ﾌｧﾝｸｼｮﾝｷｰで機能を選び
inline constexpr char kInitHelp3[] = "\xCC\xA7\xDD\xB8\xBC\xAE\xDD\xB7\xB0\x82\xC5\x8B@\x94\\\x82\xF0\x91I\x82\xD1";
// 初期条件を設定します。
inline constexpr char kInitHelp4[] = "\x8F\x89\x8A\xFA\x8F\xF0\x8C\x8F\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81" "B";
// ﾌｧﾝｸｼｮﾝｷｰ 機能一覧
inline constexpr char kKeyList[] = "\xCC\xA7\xDD\xB8\xBC\xAE\xDD\xB7\xB0 \x8B@\x94\\\x88\xEA\x97\x97";
//  1: 計算 k範囲変更
inline constexpr char kInitKey1[] = " 1: \x8Cv\x8EZ k\x94\xCD\x88\xCD\x95\xCF\x8DX";
//  2: シェルを増やす
inline constexpr char kInitKey2[] = " 2: \x83V\x83" "F\x83\x8B\x82\xF0\x91\x9D\x82\xE2\x82\xB7";
//  3: シェルを減らす
inline constexpr char kInitKey3[] = " 3: \x83V\x83" "F\x83\x8B\x82\xF0\x8C\xB8\x82\xE7\x82\xB7";
//  4: 最小2乗出力先,
inline constexpr char kInitKey4a[] = " 4: \x8D\xC5\x8F\xAC" "2\x8F\xE6\x8Fo\x97\xCD\x90\xE6,";
//     散乱原子種,
inline constexpr char kInitKey4b[] = "    \x8EU\x97\x90\x8C\xB4\x8Eq\x8E\xED,";
//     補正データ変更
inline constexpr char kInitKey4c[] = "    \x95\xE2\x90\xB3\x83" "f\x81[\x83^\x95\xCF\x8DX";
//  5: ｼﾐｭﾚｰｼｮﾝ計算
inline constexpr char kInitKey5[] = " 5: \xBC\xD0\xAD\xDA\xB0\xBC\xAE\xDD\x8Cv\x8EZ";
//  6: 最小2乗計算実行
inline constexpr char kInitKey6[] = " 6: \x8D\xC5\x8F\xAC" "2\x8F\xE6\x8Cv\x8EZ\x8E\xC0\x8Ds";
//  8: 画面コピー
inline constexpr char kKeyCopy[] = " 8: \x89\xE6\x96\xCA\x83R\x83s\x81[";
// The after-fit help panel
//  1: 計算デｰタﾌｧｲﾙ出力
inline constexpr char kResKey1[] = " 1: \x8Cv\x8EZ\x83" "f\xB0\x83^\xCC\xA7\xB2\xD9\x8Fo\x97\xCD";
//  2: 残差デｰタﾌｧｲﾙ出力
inline constexpr char kResKey2[] = " 2: \x8E" "c\x8D\xB7\x83" "f\xB0\x83^\xCC\xA7\xB2\xD9\x8Fo\x97\xCD";
//  3: 計算結果プﾘﾝﾀ出力
inline constexpr char kResKey3[] = " 3: \x8Cv\x8EZ\x8C\x8B\x89\xCA\x83v\xD8\xDD\xC0\x8Fo\x97\xCD";
//  7: 計算終了
inline constexpr char kResKey7[] = " 7: \x8Cv\x8EZ\x8FI\x97\xB9";
// 10: 計算条件変更
inline constexpr char kResKey10[] = "10: \x8Cv\x8EZ\x8F\xF0\x8C\x8F\x95\xCF\x8DX";
// The report labels
//  η/
inline constexpr char kLabelEta[] = " \x83\xC5/";

}  // namespace curvefit::detail::screen_text
