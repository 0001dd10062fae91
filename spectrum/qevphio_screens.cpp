// QEVPHIO: SHOWRANGE, the menus ABSPHMENU, SCTPHMENU, AMPMENU, and the
// correction tables in memory with their loader PHPLOAD.
//
// State: the tables in memory (PHTABLES), kept for the run.
#include "spectrum/qevphio_screens.h"

#include <initializer_list>
#include <string>

#include "library/dectab.h"
#include "library/prompts.h"
#include "library/theory.h"
#include "runtime/console.h"
#include "spectrum/detail/screen_texts.h"

namespace spectrum {

namespace {

namespace t = detail::text;

PhAmpTables tables;

// One line of a menu: " K:" and the description of the first choice, the
// second choice from column 42.
void ChoiceLine(const std::string& first, const std::string& second = "") {
  if (second.empty()) {
    rt::Print(first);
  } else {
    rt::Print({first, rt::Tab{42}, second});
  }
}

std::string Choice(char key, std::string_view table) { return std::string(1, key) + ":" + TABDESC(table); }

// The menu's last lines and its key.
std::string AskKey(const std::string& keys) {
  rt::Print();
  rt::Print(t::kSetDefault);
  rt::Print();
  return lib::SELMENU(keys, "D");
}

struct TableKey {
  char key;
  const char* table;
};

// What a key does: a table key chooses its table, "N" no correction, "D"
// (any other key of the menu) the default: flag 0.
void Take(const std::string& key, std::initializer_list<TableKey> tables, std::string& name,
          std::int16_t& flag) {
  for (const TableKey& tk : tables) {
    if (key.size() == 1 && key[0] == tk.key) {
      name = tk.table;
      return;
    }
  }
  if (key == "N") {
    name.clear();
  } else {
    flag = 0;
  }
}

}  // namespace

void SHOWRANGE(float lo, float hi) {
  rt::ViewPrint(3, 4);
  rt::Locate(3, 2);
  rt::Print({lib::DECTAB(2, lo), " -", hi}, rt::kNoEnd);
  const int c = rt::Pos();
  if (c <= 28) rt::Print(std::string(static_cast<std::size_t>(29 - c), ' '), rt::kNoEnd);
  rt::Print();
}

std::string ABSPHMENU(std::string& name, std::int16_t z, std::int16_t isKL1, std::string& scat,
                      std::int16_t& flag) {
  rt::Print(t::kAbsPhTitle);
  std::string keys;
  const char* first = nullptr;
  const char* second = nullptr;
  if (isKL1 != 0) {
    keys = "HCND";
    first = table::kAbsHS1;
    second = table::kAbsCR1;
  } else {
    keys = "20ND";
    first = table::kAbsHS2;
    second = table::kAbsHS0;
  }
  ChoiceLine(" " + Choice(keys[0], first), Choice(keys[1], second));
  ChoiceLine(std::string(" ") + t::kNoCorrection);
  flag = 1;
  Take(AskKey(keys), {{keys[0], first}, {keys[1], second}}, name, flag);
  return ABSPHDEF(name, z, isKL1, scat, flag);
}

std::string SCTPHMENU(std::string& name, std::string& scat, std::int16_t isKL1, std::int16_t& flag) {
  rt::Print(t::kSctPhTitle);
  const char* r25 = isKL1 != 0 ? table::kSwK25Sph : table::kSwL25Sph;
  const char* r40 = isKL1 != 0 ? table::kSwK40Sph : table::kSwL40Sph;
  ChoiceLine(" " + Choice('2', r25), Choice('4', r40));
  ChoiceLine(" " + Choice('H', table::kSctHS), Choice('C', table::kSctCR));
  ChoiceLine(std::string(" ") + t::kNoCorrection);
  flag = 1;
  Take(AskKey("24HCND"), {{'2', r25}, {'4', r40}, {'H', table::kSctHS}, {'C', table::kSctCR}}, name, flag);
  return SCTPHDEF(name, scat, isKL1, flag);
}

std::string AMPMENU(std::string& name, std::string& scat, std::int16_t isKL1, std::int16_t& flag) {
  rt::Print(t::kAmpTitle);
  const char* r25 = isKL1 != 0 ? table::kSwK25Amp : table::kSwL25Amp;
  const char* r40 = isKL1 != 0 ? table::kSwK40Amp : table::kSwL40Amp;
  ChoiceLine(" " + Choice('2', r25), Choice('4', r40));
  ChoiceLine(" " + Choice('H', table::kAmpHS), Choice('C', table::kAmpCR));
  ChoiceLine(t::kKPowerLine, t::kNoCorrection);
  flag = 1;
  const std::string key = AskKey("24HCKND");
  if (key == "K") {
    rt::Print();
    std::int16_t lo = 0, hi = 4;
    const std::int16_t n = lib::DFININT(t::kKPowerPrompt, 3, lo, hi);
    return "*k" + std::string(1, static_cast<char>('0' + n));
  }
  Take(key, {{'2', r25}, {'4', r40}, {'H', table::kAmpHS}, {'C', table::kAmpCR}}, name, flag);
  return AMPDEF(name, scat, isKL1, flag);
}

PhAmpTables& PHTABLES() { return tables; }

namespace detail {
void ResetPhTables() { tables = PhAmpTables{}; }
}  // namespace detail

std::int16_t PHPLOAD(const std::string& table, const std::string& id, std::string& symbol,
                     rt::Array<float>& grid, rt::Array<float>& val) {
  std::int16_t n = 0;
  lib::READPHP(lib::PARDIR() + table, id, symbol, grid, val, n, kTableReadPoints);
  return n;
}

}  // namespace spectrum
