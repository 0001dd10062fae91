// The files of the end-to-end tests: a scratch folder per test, a host file
// read whole, and the numbers of the data files by their layout
// (little-endian IEEE single and int16), read here independently of the
// programs' own record code.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace e2e {

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline float F32(const std::string& b, std::size_t off) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<std::uint8_t>(b.at(off + static_cast<std::size_t>(i)));
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

inline int I16(const std::string& b, std::size_t off) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(b.at(off)) |
                                   (static_cast<std::uint8_t>(b.at(off + 1)) << 8));
}

// A fixture with a fresh scratch folder `work` (temp/<prefix>-XXXXXX),
// removed after a test that passed and kept, named on standard error, after
// one that failed.
class ScratchTest : public ::testing::Test {
 protected:
  explicit ScratchTest(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot make the scratch folder " + tmpl);
    work = tmpl;
  }
  void TearDown() override {
    if (!HasFailure()) {
      std::error_code ec;
      std::filesystem::remove_all(work, ec);
    } else {
      std::cerr << "scratch kept: " << work << "\n";
    }
  }

  std::filesystem::path work;
};

// The symbol of element z (1..98) as the periodic table writes it.
inline std::string Symbol(int z) {
  static const char* const s[] = {
      "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
      "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
      "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
      "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
      "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
      "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
      "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf"};
  return z >= 1 && z <= 98 ? s[z] : "";
}

}  // namespace e2e
