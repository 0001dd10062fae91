// ATOMICNO and ELEMSYM: element symbols and atomic numbers.
#include <string_view>

#include "library/numeric.h"
#include "runtime/strings.h"

namespace lib {

namespace {

// A blank, then the symbols of elements 1..103 in two characters each; the
// symbol of element Z stands at characters 2Z and 2Z + 1 (counted from 1).
constexpr std::string_view kElements =
    " H HeLiBeB C N O F NeNaMgAlSiP S ClArK CaScTiV CrMnFeCoNiCuZnGaGeAsSeBrKrRbSrY "
    "ZrNbMoTcRuRhPdAgCdInSnSbTeI XeCsBaLaCePrNdPmSmEuGdTbDyHoErTmYbLuHfTaW ReOsIrPtAuHgTlPbBiPoAt"
    "RnFrRaAcThPaU NpPuAmCmBkCfEsFmMdNoLr";
static_assert(kElements.size() == 207);

}  // namespace

std::int16_t ATOMICNO(std::string& symbol) {
  symbol = rt::UCase(rt::Trim(symbol));
  if (symbol.size() == 1) {
    symbol += ' ';
  } else if (symbol.size() == 2) {
    if (symbol[1] >= 'A' && symbol[1] <= 'Z') symbol[1] = static_cast<char>(symbol[1] - 'A' + 'a');
  } else {
    return 0;
  }
  const std::size_t pos = kElements.find(symbol);  // 0-based; the 1-based position is pos + 1
  if (pos == std::string_view::npos) return 0;
  return static_cast<std::int16_t>((pos + 1) / 2);
}

std::string ELEMSYM(std::int16_t z) {
  if (z <= 0 || z >= 104) return {};
  return std::string(kElements.substr(static_cast<std::size_t>(2 * z - 1), 2));
}

}  // namespace lib
