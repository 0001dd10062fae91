// The printer stream of an end-to-end run rendered by the printer emulator
// (80 columns), and its problems (unknown codes, overprints) as text.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tools/prnview/prnview.h"

namespace e2e {

inline prnview::Render Rendered(const std::string& bytes, prnview::Family family) {
  static const auto fonts = prnview::LoadFonts();
  prnview::Options o;
  o.family = family;
  o.columns = 80;
  return prnview::RenderStream(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), o,
                               *fonts);
}

// "" when the emulator met no code it does not know and nothing was printed
// over anything else.
inline std::string Problems(const prnview::Render& r) {
  std::string s;
  for (std::size_t i = 0; i < r.problems.size() && i < 20; ++i)
    s += std::to_string(r.problems[i].offset) + ": " + r.problems[i].bytes + ": " + r.problems[i].message + "\n";
  for (std::size_t i = 0; i < r.overprints.size() && i < 20; ++i)
    s += "overprint on page " + std::to_string(r.overprints[i].page + 1) + "\n";
  if (r.problems.size() + r.overprints.size() > 40) s += "...\n";
  return s;
}

}  // namespace e2e
