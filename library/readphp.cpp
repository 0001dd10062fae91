// READPHP: one element of a theory table: the k grid and the element's
// values, read from the table file on channel 4.
#include <cmath>
#include <string>

#include "library/numeric.h"
#include "library/theory.h"
#include "runtime/channels.h"
#include "runtime/error.h"
#include "runtime/items.h"
#include "runtime/run.h"
#include "runtime/strings.h"

namespace lib {

namespace {

constexpr std::int16_t kChannel = 4;
constexpr int kInputPastEnd = 62;

// Runs one read of the table; a file that ends inside it is not a table.
template <class F>
auto Read(const std::string& name, F&& read) {
  try {
    return read();
  } catch (const rt::RuntimeError& e) {
    if (e.code() != kInputPastEnd) throw;
  }
  PARBAD(name);
}

// A number item, refused when it is no number or none of single precision
// (1E39 would be an infinity).
float Number(const std::string& name, const rt::NumberItem& item) {
  if (!item.well_formed) PARBAD(name);
  const auto v = static_cast<float>(item.value);
  if (!std::isfinite(v)) PARBAD(name);
  return v;
}

}  // namespace

void READPHP(const std::string& name, const std::string& id, std::string& sym, rt::Array<float>& grid,
             rt::Array<float>& val, std::int16_t& n, std::int16_t capacity) {
  rt::Place here("READPHP");
  PAROPEN(name, kChannel, id);

  std::string first = Read(name, [] { return rt::InputText(kChannel); });
  const rt::NumberItem count = Read(name, [] { return rt::InputNumberItem(kChannel); });
  if (!count.well_formed || !(count.value >= 0.5 && count.value < capacity + 0.5)) PARBAD(name);
  const auto points = static_cast<std::int16_t>(rt::CInt(count.value));
  if (points < 1 || points > capacity) PARBAD(name);
  // The k grid ascends: the tables are interpolated between its knots.
  for (int i = 1; i <= points; ++i) {
    grid(i) = Number(name, Read(name, [] { return rt::InputNumberItem(kChannel); }));
    if (i > 1 && !(grid(i) > grid(i - 1))) PARBAD(name);
  }

  const std::int16_t z = ATOMICNO(sym);
  const std::int16_t z1 = ATOMICNO(first);
  for (int skip = 0; skip < z - z1; ++skip) Read(name, [] { return rt::LineInput(kChannel); });

  // The element's line, read whole: its symbol and exactly its own values
  // (a short line never takes the next element's).
  rt::ItemReader line(Read(name, [] { return rt::LineInput(kChannel); }));
  std::string symbol = Read(name, [&] { return line.ReadText(); });
  if (z == 0 || ATOMICNO(symbol) != z) PARBAD(name);
  for (int i = 1; i <= points; ++i) val(i) = Number(name, Read(name, [&] { return line.ReadNumberItem(); }));
  n = points;
  rt::Close(kChannel);
}

}  // namespace lib
