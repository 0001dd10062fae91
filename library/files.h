// The guarded open with its file-error recovery menu, the directory listing,
// the existence test, the disk queries and the temporary files.
//
// Modules: OPNFILE (OPNFILE, OPNDIR, OPNRECOVER), DIR (DIRLIST, DIRRECOVER),
// FILEXIST (FILEXIST, FEXERR), DSKSPAC (DSKSPAC, CURDRIVE) and TEMPIO
// (TEMPDIR, TEMPCHK, TEMPDEL).  These are the only procedures that catch file
// errors; every other file error ends the program with the error report.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace lib {

// Opens name on channel in the kind of mode ("BO", "BN", "I", "A", ...).
// On return mode is "" (open), "C" (another name wanted), "I" (ignored) or
// "F" (a listing was shown instead).
void OPNFILE(std::string& name, std::string& mode, std::int16_t channel);
// The same for an output file about to receive need bytes ("BN"): when an
// existing file is to be overwritten with [O], the free space of its drive
// must exceed need (the old file stays until the new one is complete);
// otherwise "ディスクの残り容量が不足しています。" need "バイト以上必要です。"
// is shown, the old file stays as it was and "C" comes back.  The output
// dialogue OPNWRIT opens this way; the free-space check after the open stays
// the caller's.
//
// An output data file ("BN") is opened staged (rt::OpenStaged): it is
// written beside its name and takes the place of a file of that name only
// when PUTOUT has written it whole; closing the channel instead leaves
// nothing behind and an old file as it was.
void OPNFILE(std::string& name, std::string& mode, std::int16_t channel, std::int32_t need);
// Writes image as the whole of the output data file opened on channel
// ("BN") and puts it in place of name.  -1: written.  Otherwise nothing of
// the new file is left, an old file of the name is as it was, and the user
// has been told so ("ファイル @ に書き込めませんでした。 (ERR=n)", then
// "元のファイルはそのまま残っています。" or "ファイルは作成されていません。")
// and chose from " [C] : ファイル名変更  [I] : 無視  [Q] : 実行中止": 1 for
// another name, 0 for leaving the output out ([Q] asks the stop question).
std::int16_t PUTOUT(std::int16_t channel, const std::string& name, std::span<const std::uint8_t> image);
// Lists the working name; "F" listed (spec receives it), "C" given up.
std::string OPNDIR(std::string& spec);
// 0 listed, else the error number when the user gave up with [I].
std::int16_t DIRLIST(std::string& spec);
// -1 exists, 0 not found, else the file error number.
std::int16_t FILEXIST(const std::string& name);
// Free bytes of the path's drive, -1 for a bad drive.  Computed in 64 bits
// and saturated at the largest long (2147483647).
std::int32_t DSKSPAC(const std::string& path);
// The current drive as "A:".
std::string CURDRIVE();
// The temporary directory, ending in "\".
std::string TEMPDIR();
// need >= 0: the file is about to be created, need bytes must be free;
// need < 0: the file must exist.  Returns only when ready.
void TEMPCHK(const std::string& name, std::int32_t need);
void TEMPDEL(const std::string& name, std::int16_t channel);
// Whether the temporary directory was found write-protected (a read-only
// system disk) when the printer channel was opened: the program then goes
// on without the temporary files (no saved graph copies, the printer
// reached directly or not at all).
bool TempProtected();
void SetTempProtected(bool on);

}  // namespace lib
