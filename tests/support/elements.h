// The element symbols of Z = 1..98 as the periodic table writes them, for
// the tests (independent of the programs' own table).
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Index z holds the symbol of element z; index 0 is empty.
inline const std::vector<std::string>& ElementSymbols() {
  static const std::vector<std::string> s = {
      "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
      "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
      "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
      "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
      "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
      "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
      "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf"};
  return s;
}

// The symbol of element z, "" outside 1..98.
inline std::string ElementSymbol(int z) {
  const auto& s = ElementSymbols();
  return z >= 1 && z < static_cast<int>(s.size()) ? s[static_cast<std::size_t>(z)] : "";
}

}  // namespace testsupport
