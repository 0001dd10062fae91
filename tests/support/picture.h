// A PNG picture read back as RGB pixels for the tests (libpng's simplified
// reader), independently of the code that wrote it.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace testsupport {

struct Picture {
  int w = 0, h = 0;
  std::vector<std::array<std::uint8_t, 3>> px;
  const std::array<std::uint8_t, 3>& at(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }
  bool operator==(const Picture&) const = default;
};

inline Picture ReadPng(const std::filesystem::path& file) {
  Picture p;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file.c_str())) {
    ADD_FAILURE() << "cannot read " << file;
    return p;
  }
  img.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> buf(PNG_IMAGE_SIZE(img));
  png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr);
  p.w = static_cast<int>(img.width);
  p.h = static_cast<int>(img.height);
  for (std::size_t i = 0; i + 2 < buf.size(); i += 3) p.px.push_back({buf[i], buf[i + 1], buf[i + 2]});
  return p;
}

}  // namespace testsupport
