// mkxas on the text of a file a user brings: its rows, header and labels,
// then the whole road to the points and the element (a refusal is a
// std::invalid_argument with its message; anything else is a finding), and
// the file image of what it accepts.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "tools/mkxas/mkxas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const mkxas::Columns c = mkxas::ParseColumns(text);
  for (std::size_t i = 1; i <= c.columns(); ++i) (void)mkxas::Recognise(c.label(i));
  (void)mkxas::OptionsFromMeta(c, {});
  try {
    mkxas::Conversion v = mkxas::Convert(c, {}, "fuzz.dat");
    (void)mkxas::XasImage(v.plan.opt, v.energy_ev, v.absorption);
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
