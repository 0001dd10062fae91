// Little-endian field access for the fixed-layout records of the data files.
// Every record is serialised field by field at its offset through these
// helpers; nothing casts memory onto a record.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace rt {

inline void PutI16(std::span<std::uint8_t> buf, std::size_t off, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  buf[off] = static_cast<std::uint8_t>(u & 0xFFu);
  buf[off + 1] = static_cast<std::uint8_t>(u >> 8);
}

inline std::int16_t GetI16(std::span<const std::uint8_t> buf, std::size_t off) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(buf[off] | (buf[off + 1] << 8)));
}

inline void PutI32(std::span<std::uint8_t> buf, std::size_t off, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) buf[off + i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFFu);
}

inline std::int32_t GetI32(std::span<const std::uint8_t> buf, std::size_t off) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(buf[off + i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

// IEEE 754 single precision, little-endian.
inline void PutF32(std::span<std::uint8_t> buf, std::size_t off, float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  PutI32(buf, off, static_cast<std::int32_t>(u));
}

inline float GetF32(std::span<const std::uint8_t> buf, std::size_t off) {
  const auto u = static_cast<std::uint32_t>(GetI32(buf, off));
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}

// A text field of fixed width: the bytes of text (Shift-JIS), cut at width,
// padded with blanks.
inline void PutText(std::span<std::uint8_t> buf, std::size_t off, std::size_t width,
                    std::string_view text) {
  for (std::size_t i = 0; i < width; ++i)
    buf[off + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : std::uint8_t{' '};
}

// The raw bytes of a text field, as stored (no trimming).
inline std::string GetText(std::span<const std::uint8_t> buf, std::size_t off, std::size_t width) {
  return std::string(reinterpret_cast<const char*>(buf.data() + off), width);
}

}  // namespace rt
