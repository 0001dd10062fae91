// File channels: OPEN ... AS #n onto the DOS's files and devices, and the
// statements on them.
//
//   rt::Open("A:\\LSQ.LST", dos::OpenMode::kAppend, 5);
//   rt::Print(5, {"Rss", rt::kZone, rss});      // CR LF line end
//   rt::Close(5);
//   int n = rt::FreeFile(); rt::Open("SCRN:", dos::OpenMode::kOutput, n);
//
// Channels are numbered 1 to kMaxChannel.  Modes (dos/drive.h):
//   kInput   sequential text input: INPUT #, LINE INPUT #, EOF (the file must
//            exist; 1Ah ends the text)
//   kOutput  sequential text output, the file created or emptied: PRINT #
//   kAppend  sequential text output at the end, created when missing
//   kBinary  raw bytes, read and write: GET/PUT at a position (from 1)
//   kRandom  records of record_len bytes: GetRecord/PutRecord (record 1 first)
// Names are DOS names (Shift-JIS); "SCRN:" writes to the screen, "PRN" and
// the printer driver's device to the printer (dos/dos.h).
//
// PRINT # follows the console's rules (console.h) with CR LF line ends and
// print zones counted from the channel's own column; a channel has no line
// width, so zones never end a line.  Output is written at once (nothing is
// held back in the runtime): a failing write raises its error at the PRINT.
//
// Errors.  Every failure of the DOS becomes rt::RuntimeError with the DOS's
// file error number (dos/error.h): 53 missing file, 64 bad name, 70/75 write
// refused, 61 disk full, ...  The runtime's own: 52 channel number outside
// 1..kMaxChannel or not open, 55 OPEN on a channel already open, 54 a
// statement the channel's mode does not allow (PRINT # on input, INPUT # on
// output, GET on a text channel), 62 input past the end, 63 a record number
// or position below 1, 67 FreeFile with every channel in use.  The error's
// place is the innermost rt::Place (run.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "dos/drive.h"
#include "runtime/console.h"
#include "runtime/items.h"
#include "runtime/using.h"

namespace rt {

inline constexpr int kMaxChannel = 15;

// OPEN name FOR mode AS #n [LEN = record_len].
void Open(std::string_view name, dos::OpenMode mode, int n, int record_len = 128);
// An output opened for raw bytes (as mode kBinary) on a new file that takes
// the place of name only at Commit (dos::Dos::OpenStaged): closing the
// channel any other way, or the program's end, removes it and leaves an old
// file of that name as it was.
void OpenStaged(std::string_view name, int n);
// Closes channel n and puts its file in place (an output of OpenStaged; any
// other channel is just closed).  A failure is the run-time error of the
// DOS, with the new file removed and the old one kept.
void Commit(int n);
// CLOSE #n (closing a channel that is not open does nothing), CLOSE.
void Close(int n);
void CloseAll();
bool IsOpen(int n);
// FREEFILE: the lowest channel number not in use.
int FreeFile();

// PRINT #n and PRINT #n USING.
void Print(int n, std::initializer_list<PrintItem> items, LineEnd end = kEnd);
void Print(int n, std::span<const PrintItem> items, LineEnd end = kEnd);
void Print(int n, std::string_view text, LineEnd end = kEnd);
void PrintUsing(int n, std::string_view format, std::initializer_list<UsingArg> args, LineEnd end = kEnd);
void PrintUsing(int n, std::string_view format, std::span<const UsingArg> args, LineEnd end = kEnd);

// INPUT #n (items.h, ItemReader), LINE INPUT #n.
std::string InputText(int n);
double InputNumber(int n);
NumberItem InputNumberItem(int n);
std::string LineInput(int n);

// EOF(n): input channels: no byte of the text left; binary and record
// channels: the position is at or past the end.  54 on output channels.
bool Eof(int n);
// LOF(n): the length of the file in bytes; a device writes out what it still
// holds and gives 0 (the printer flush).
std::uint64_t Lof(int n);
// SEEK #n, pos (from 1) and the SEEK function (the position of the next
// byte, from 1).  On an input channel the next read starts there.
void Seek(int n, std::uint64_t pos);
std::uint64_t SeekPos(int n);

// GET/PUT of raw bytes on a binary channel, at position pos (from 1) or at
// the current position.  Get fills buf from the file and gives the number of
// bytes read; what lies past the end of the file is set to 0.
std::size_t Get(int n, std::uint64_t pos, std::span<std::uint8_t> buf);
std::size_t Get(int n, std::span<std::uint8_t> buf);
void Put(int n, std::uint64_t pos, std::span<const std::uint8_t> bytes);
void Put(int n, std::span<const std::uint8_t> bytes);
// Records on a kRandom channel: record rec (from 1), record_len bytes (a
// shorter buf is padded with 0 on PUT; GET fills at most record_len bytes).
std::size_t GetRecord(int n, std::uint64_t rec, std::span<std::uint8_t> buf);
void PutRecord(int n, std::uint64_t rec, std::span<const std::uint8_t> bytes);

// The DOS's force duplicate handle: channel target (open) is closed at the
// DOS level and from now on reaches the file or device of channel source;
// closing source leaves target working.  The printer layer puts its
// placeholder's channel onto the printer device this way.
void ForceDup(int target, int source);

// The DOS error as a run-time error (its number), at the current place.
[[noreturn]] void RaiseDosError(dos::Error e);

}  // namespace rt
