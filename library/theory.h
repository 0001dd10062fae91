// The theory tables (.PAR): the sixteen table files of the suite with their
// identification texts, the parameter directory, the guarded opening of a
// table and the reader of one element.
//
//   rt::Array<float> k(100), phase(100);
//   std::string sym = "FE";
//   std::int16_t n = 0;
//   const std::string file = "TLAPHHS1.PAR";
//   READPHP(PARDIR() + file, TheoryId(file), sym, k, phase, n, 100);   // sym is "Fe" now
//
// A table file (CR LF lines):
//   line 1         free text holding the table's identification text
//   then           the symbol of the first element S1 and the point count n
//   then           k(1) .. k(n) in 1/Angstrom, separated by commas, blanks or
//                  line ends; nothing but blanks after the last on its line
//   then           one line per element for consecutive atomic numbers from
//                  S1 on: the symbol, a comma, and the n values at k(1)..k(n)
// (phase shifts in radians, amplitudes as they are; all read as singles).
//
// Modules: PARFILE (PARDIR, PAROPEN, PARBAD and the table of the sixteen
// files) and READPHP.  Only PARDIR keeps state: its result, for the run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/array.h"

namespace lib {

// One table file of the suite.  name is the 12-character text the programs
// hold (the four names of 11 characters with a trailing blank, which is no
// part of the file name on disk); id is the identification text its first
// line must contain, case included; z_min..z_max are the atomic numbers in
// which the choice rules allow the table (every one of them is a line of
// the file; the first element may lie below).
struct TheoryTable {
  const char* name;
  const char* id;
  std::int16_t z_min;
  std::int16_t z_max;
};

// The sixteen tables: absorber phases TLAPHHS0/1/2 and TLAPHCR1, scatterer
// phases TLSPHHS and TLSPHCR, amplitudes TLAMPHS and TLAMPCR (plane wave),
// and the curved-wave phases SWK25SPH ... SWL40SPH and amplitudes SWK25AMP
// ... SWL40AMP.
extern const std::array<TheoryTable, 16> kTheoryTables;

// The table of a name (12-character form or the name on disk, any letter
// case); nullptr for a name that is no table of the suite (a FEFF file).
const TheoryTable* TheoryTableOf(std::string_view name);
// Its identification text; "" for a name that is no table.
std::string TheoryId(std::string_view name);

// The parameter directory, ending in "\" and always with a drive: PARADIR
// (blanks trimmed; "D" and "D:" give D:\PARMETER\, a value without a drive
// gets the current one, "\" is the root of the current drive), unset giving
// \PARMETER\ of the current drive.  Read once; kept for the run.
std::string PARDIR();

// Opens the text file name for input as channel fileno once it exists and
// checks that its first line contains id; returns with the channel at the
// second line.  Trailing blanks of name (the 12-character form of an
// 11-character table name) are no part of the file's name.  While the file cannot be found: a beep, "パラメータファイル
// @ がありません。", "パラメータファイルの入ったディスクをドライブ && に
// セットして下さい。" (&& the first two characters of name) and a key wait
// (WAITREADY), then it looks again.  A first line without id: PARBAD.
void PAROPEN(const std::string& name, std::int16_t fileno, const std::string& id);

// "パラメータファイル @ が異常です。" and the end of the program (ABORTRUN).
[[noreturn]] void PARBAD(const std::string& name);

// Reads element sym of the table file name (PARDIR() + the table's name)
// whose identification text is id, on channel 4 (closed again): the k grid
// into grid(1..n) and the element's values into val(1..n).  sym is
// normalised in place (ATOMICNO: "FE" -> "Fe", "o" -> "O ").  capacity is
// the number of points the caller's arrays hold.  The table is refused with
// PARBAD, before anything is stored past the caller's arrays or read past
// the end of the file, when its point count is not 1..capacity, when a
// number item is no number or beyond single precision (1E39), when the k
// grid does not ascend (each k above the one before), when the element line
// reached holds another element (also one below the first element of the
// table) or fewer than n values, and when the file ends before the element
// (an element beyond the last line) or inside its data.
void READPHP(const std::string& name, const std::string& id, std::string& sym, rt::Array<float>& grid,
             rt::Array<float>& val, std::int16_t& n, std::int16_t capacity);

namespace detail {
// PARDIR's kept value cleared (tests: a new run).
void ResetParfile();
}  // namespace detail

}  // namespace lib
