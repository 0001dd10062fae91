// QEVPHIO, the parts that reach the screen and the parameter directory:
// the range read-out of the k-range screens, the three correction-table
// menus of the conditions screens, and the correction tables kept in memory
// for the run, read through the library's table reader.  QEVOMIR and BELUGO
// link them unchanged.
#pragma once

#include <cstdint>
#include <string>

#include "spectrum/qevphio.h"

namespace spectrum {

// Text window rows 3-4; at row 3, column 2: DECTAB(2, lo), " -", hi as a
// number; blanks up to column 28, line ended.  The window stays at rows 3-4.
void SHOWRANGE(float lo, float hi);

// The menus: each prints its title and its choices with their descriptions
// (the second choice of a line at column 42), sets flag to 1 and reads a key
// (SELMENU, default "D").  A table key sets name to that table, "N" to ""
// (no correction), "D" sets flag to 0; the result is the rule's choice
// (ABSPHDEF, SCTPHDEF, AMPDEF) for name and the flag.  AMPMENU's "K" asks
// the power (0-4, default 3) and returns "*k" and the digit with flag 1.
// z is the absorber's atomic number; isKL1 nonzero for the edges K and L1;
// scat is the scatterer field (normalised in place when it holds an element).
std::string ABSPHMENU(std::string& name, std::int16_t z, std::int16_t isKL1, std::string& scat,
                      std::int16_t& flag);
std::string SCTPHMENU(std::string& name, std::string& scat, std::int16_t isKL1, std::int16_t& flag);
std::string AMPMENU(std::string& name, std::string& scat, std::int16_t isKL1, std::int16_t& flag);

// The correction tables in memory, kept for the run (PHAMPCORR's caches).
PhAmpTables& PHTABLES();
// The table loader PHAMPCORR is given in the programs: READPHP of the table
// file in the parameter directory (PARDIR), its identification text checked,
// on channel 4.  A missing file is asked for (disk request); a wrong file or
// element ends the program with "パラメータファイル @ が異常です。".
std::int16_t PHPLOAD(const std::string& table, const std::string& id, std::string& symbol,
                     rt::Array<float>& grid, rt::Array<float>& val);

namespace detail {
// The tables in memory forgotten (tests: a new run).
void ResetPhTables();
}  // namespace detail

}  // namespace spectrum
