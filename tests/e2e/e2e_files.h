// What the end-to-end tests read back: a host file whole, and the numbers of
// the data files by their layout (little-endian IEEE single and int16), read
// here independently of the programs' own record code.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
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

}  // namespace e2e
