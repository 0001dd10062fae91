// DECTAB: a number aligned on its decimal point.
#include "library/dectab.h"

#include "runtime/numtext.h"

namespace lib {

std::string DECTAB(std::int16_t col, float x) {
  std::string t = rt::STR(x);
  if (!t.empty() && t[0] == ' ') t.erase(0, 1);
  // The column of the point within t, counted from 1.
  long p;
  if (t.find('E') != std::string::npos) {
    p = x > 0.0f ? 2 : 3;
  } else {
    const std::size_t dot = t.find('.');
    p = dot == std::string::npos ? static_cast<long>(t.size()) + 1 : static_cast<long>(dot) + 1;
  }
  if (col >= p) t.insert(0, static_cast<std::size_t>(col - p), ' ');
  if (const std::size_t i = t.find(" ."); i != std::string::npos) {
    t.replace(i, 2, "0.");
  } else if (const std::size_t j = t.find(" -."); j != std::string::npos) {
    t.replace(j, 3, "-0.");
  }
  return t;
}

}  // namespace lib
