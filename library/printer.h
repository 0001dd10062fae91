// The printer's control codes: the state of the printer (width, control-code
// family, code table) and the sequences the reports and hard copies write to
// the printer channel (channel 3).  Two families: EPSON ESC/P (kind "E") and
// NEC PC-PR (kind "P").
//
//   PRNSETUP();                     // at start: PRNLEN and PRNCTRL
//   out += PRNINIT(0);              // before a printout (asks what is unknown)
//   out += PRNLF(36) + "\r\n";      // a line 36 head dots below
//   out += PRNHPOS(38) + PRNKANJI(text);
//
// The printer channel: every program opens channel 3 at start (PRNOPEN)
// and closes it at its normal end (PRNCLOSE); the reports write to it and
// push a finished printout out with PRNFLUSH.
//
// The state lasts for the whole run.  Apart from PRNOPEN, PRNCLOSE and
// PRNINIT's questions none of these touches a file or the console: the
// callers write the sequences to channel 3 themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lib {

// The sequences of one family; all empty while the kind is unknown.
struct PrinterCodes {
  std::string angstrom;     // the Å sign (6 bytes)
  std::string kanji_on, kanji_off;
  std::string wide_on, wide_off;
  std::string bold_on, bold_off;
  std::string superscript, subscript, normal;  // normal ends either
};

struct PrinterState {
  std::int16_t width = 0;  // 0 (unknown), 80 or 136 columns
  std::int16_t kind = 0;   // 'E', 'P' or anything else (unknown); 0 when never set
  PrinterCodes codes;
};

// The printer channel, channel 3, opened at the start of every program.
// TEMPCHK of the placeholder TEMPDIR() + "QEVTEMP$.$$$" (a leftover one is
// reported and deleted; an unusable temporary drive ends the program).
// A configured printer file that cannot be opened (dos::Dos::CheckPrinter)
// is said with a beep, its host path and what is wrong ("プリンタ @
// のフォルダがありません。", "... はフォルダです。", "... は書き込み禁止で
// す。", else "... を開けません。 (ERR=n)"), and the run goes on without the
// printer driver (dos::Dos::DisablePrinter), as below.
// When TEMPDIR() + "PRNPORT" does not exist (the printer driver QEVPRN.SYS
// is not installed): a beep, "QEVPRN.SYS が組み込まれていません。 プリンタ
// に出力できません。" and YESNO "続行しますか ?"; No ends the program
// (ABORTRUN), Yes collects the printout in the file PRNPORT of the
// temporary directory.  Then the placeholder is opened for output as
// channel 3 and forced onto PRNPORT, opened for appending on the next free
// channel (so a printout collected by an earlier run is kept and the new
// one added after it), whose own channel is closed again; the placeholder
// itself stays empty.  Last PRNSETUP.  First of all it makes the STOP-key
// handler of the waits (the stop question) what closing the window does
// wherever the program waits (rt::SetCloseHandler).
void PRNOPEN();
// The normal end of the printer channel: closes channel 3 and deletes the
// placeholder (TEMPDEL, with its message when the placeholder has gone).
void PRNCLOSE();
// Pushes what channel 3 holds to the printer (LOF of the channel); called
// when a printout is complete.
void PRNFLUSH();
// Runs one printout (a report, a hard copy).  A file error on the way (the
// printer command failing, the collected printer file filling its disk, a
// saved copy that cannot be read) ends the printout there with a beep and
// "プリンタに出力できませんでした。 (ERR=n)  印刷を中止します。" and a key
// wait (ANYKEY), and the program goes on: false.  True when the printout went through.
bool PRNGUARD(const std::function<void()>& printout);

// Width and kind from the environment values, then PRNCODES:
//   PRNLEN  read as a number ("" reads 0) and rounded: below 80 leaves the
//           width unknown (0), 80 to 135 gives 80, 136 and more 136;
//   PRNCTRL upper-cased; when it contains "ESC/P" or "PC-PR" the kind is the
//           code of its first character (so "esc/p" gives 'E', "PC-PR201"
//           'P'); otherwise 0 (unknown, asked at the first printout).
void PRNSETUP(std::string_view prnlen, std::string_view prnctrl);
// The same with PRNLEN and PRNCTRL from the DOS environment of the run.
void PRNSETUP();
// Fills the code table for kind 'E' or 'P'; any other kind leaves it as it is.
void PRNCODES();

// The sequence for the start of a printout, after making sure width and kind
// are known; the answers stay for the run.  While the width is unknown: a
// beep and "プリンタの印字桁数は (136 or 80)  " for one integer, until it
// is 80 or 136.  While the kind is unknown: "プリンタの種類は  [P]: PC-PR系,
// [E]: ESC/P系  " and one key, E or P (a-z upper-cased; any other key,
// a special key or a double-byte character beeps), confirmed on the same
// line with "EPSON ESC/P コントロールコード" or "NEC PC-PR互換コントロール
// コード".  Returns for reset <> 0 the printer reset, else the set-up
// (PC-PR's includes the download of the 24 x 24 Å as character 7621h).
std::string PRNINIT(std::int16_t reset);

std::int16_t PRNCOLS();   // the width: 0, 80 or 136
std::string PRNTYPE();    // the kind as one character ("E", "P", "\0" never set)

std::string PRNWIDE(std::int16_t on);   // wide print on (on <> 0) or off
std::string PRNBOLD(std::int16_t on);   // emphasised on (on <> 0) or off
std::string PRNSUPSUB(std::int16_t n);  // superscript (n > 0), subscript (n < 0), normal (0)
std::string ANGPRN();                   // the Å sign

// Line spacing of n head dots (ESC/P 1/180 inch: ESC 3 n; otherwise PC-PR's
// ESC T and two digits of n * 3 \ 4 in 1/120 inch); 24 feeds one bit-image
// band.  The caller's line end then feeds that distance.  A distance beyond
// one command (ESC/P n > 255, PC-PR n * 3 \ 4 > 99) comes in parts: the
// sequence sets each earlier part and feeds it with a line feed (0Ah), and
// leaves the last part as the spacing, so the caller's line end completes
// the whole distance.  n < 0 is run-time error 5.
std::string PRNLF(std::int16_t n);
// To the absolute horizontal position n in 1/60 inch (ESC/P: ESC $ and n as
// 16 bits, little-endian; otherwise PC-PR's ESC F and the last four digits
// of n * 8 \ 3 in 1/160 inch); "" for n = 0.  n < 0 is run-time error 5.
std::string PRNHPOS(std::int16_t n);
// The printer form of a text: each run of double-byte characters as JIS
// codes between kanji mode on and off; a text without one is unchanged.
std::string PRNKANJI(std::string_view text);

namespace detail {

// The printer state of the run (tests reset it with Printer() = {}).
PrinterState& Printer();

}  // namespace detail

}  // namespace lib
