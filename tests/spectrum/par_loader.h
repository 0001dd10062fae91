// The theory tables of data/PARMETER read for the spectrum tests: a table
// loader for PHAMPCORR that knows only the file layout (identification
// line, first element and point count, the k grid, then one line per
// element from the first one on), as the programs' reader sees it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "library/numeric.h"
#include "runtime/array.h"
#include "runtime/items.h"
#include "tests/support/shared_data.h"

namespace spectrum_test {

inline std::filesystem::path ParDir() { return testsupport::SourceDir() / "data" / "PARMETER"; }

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// One element of a table into grid(1..n), val(1..n); n.  Throws when the
// identification text or the element is not there.
inline std::int16_t ReadParTable(const std::string& name, const std::string& id, std::string& sym,
                                 rt::Array<float>& grid, rt::Array<float>& val) {
  static std::map<std::string, std::string> texts;  // each file read once per test run
  auto it = texts.find(name);
  if (it == texts.end()) it = texts.emplace(name, Slurp(ParDir() / name)).first;
  rt::ItemReader in(it->second);
  const std::string first_line = in.ReadLine();
  if (first_line.find(id) == std::string::npos) throw std::runtime_error(name + ": identification");
  std::string s1 = in.ReadText();
  const int n = static_cast<int>(in.ReadNumber());
  for (int i = 1; i <= n; ++i) grid(i) = static_cast<float>(in.ReadNumber());
  const int z = lib::ATOMICNO(sym), z1 = lib::ATOMICNO(s1);
  for (int i = 0; i < z - z1; ++i) in.ReadLine();
  std::string here = in.ReadText();
  if (lib::ATOMICNO(here) != z) throw std::runtime_error(name + ": element " + sym);
  for (int i = 1; i <= n; ++i) val(i) = static_cast<float>(in.ReadNumber());
  return static_cast<std::int16_t>(n);
}

}  // namespace spectrum_test
