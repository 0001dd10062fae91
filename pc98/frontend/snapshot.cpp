#include "pc98/frontend/snapshot.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pc98 {

namespace {

void Replace(const std::filesystem::path& tmp, const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    throw std::runtime_error("pc98: cannot write " + file.string() + ": " + ec.message());
  }
}

}  // namespace

namespace {

// The screen holds a few colours (at most 16), so the picture is written with
// a palette: a third of the bytes of RGB for zlib to pack.  A picture with
// more than 256 colours (never made by the machine) falls back to RGB.
struct Indexed {
  std::vector<png_color> palette;
  std::vector<png_byte> pixels;  // one index per dot, top row first
};

bool ToIndexed(const std::uint32_t* rgba, Indexed& out) {
  std::vector<std::uint32_t> seen;
  out.pixels.resize(Machine::kFramePixels);
  std::uint32_t last = 0;
  png_byte last_index = 0;
  bool have_last = false;
  for (std::size_t i = 0; i < Machine::kFramePixels; ++i) {
    const std::uint32_t p = rgba[i] & 0xFFFFFFu;
    if (!have_last || p != last) {
      std::size_t k = 0;
      while (k < seen.size() && seen[k] != p) ++k;
      if (k == seen.size()) {
        if (seen.size() == 256) return false;
        seen.push_back(p);
        out.palette.push_back(png_color{static_cast<png_byte>(p & 0xFF), static_cast<png_byte>(p >> 8 & 0xFF),
                                        static_cast<png_byte>(p >> 16 & 0xFF)});
      }
      last = p;
      last_index = static_cast<png_byte>(k);
      have_last = true;
    }
    out.pixels[i] = last_index;
  }
  return true;
}

// libpng reports errors by longjmp: nothing here changes after setjmp.
bool EncodePng(std::FILE* f, const std::uint32_t* rgba, const Indexed* indexed, png_byte* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, f);
  // Large flat areas: the fastest zlib level packs them well enough and
  // keeps a replay with a picture per stage quick.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  const int type = indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB;
  png_set_IHDR(png, info, Machine::kFrameWidth, Machine::kFrameHeight, 8, type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed)
    png_set_PLTE(png, info, indexed->palette.data(), static_cast<int>(indexed->palette.size()));
  png_write_info(png, info);
  for (int y = 0; y < Machine::kFrameHeight; ++y) {
    if (indexed) {
      png_write_row(png, indexed->pixels.data() + static_cast<std::size_t>(y) * Machine::kFrameWidth);
      continue;
    }
    for (int x = 0; x < Machine::kFrameWidth; ++x) {
      const std::uint32_t p = rgba[y * Machine::kFrameWidth + x];
      row[x * 3] = static_cast<png_byte>(p & 0xFF);
      row[x * 3 + 1] = static_cast<png_byte>(p >> 8 & 0xFF);
      row[x * 3 + 2] = static_cast<png_byte>(p >> 16 & 0xFF);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void WritePng(const std::filesystem::path& file, std::span<const std::uint32_t, Machine::kFramePixels> rgba) {
  const std::filesystem::path tmp = file.string() + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) throw std::runtime_error("pc98: cannot write " + tmp.string());
  std::vector<png_byte> row(static_cast<std::size_t>(Machine::kFrameWidth) * 3);
  Indexed indexed;
  const bool use_palette = ToIndexed(rgba.data(), indexed);
  bool ok = EncodePng(f, rgba.data(), use_palette ? &indexed : nullptr, row.data());
  if (std::fclose(f) != 0) ok = false;
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    throw std::runtime_error("pc98: cannot write " + file.string());
  }
  Replace(tmp, file);
}

void WriteSnapshot(const Machine& m, const std::filesystem::path& dir, std::string_view name) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw std::runtime_error("pc98: cannot create the snapshot folder " + dir.string() + ": " + ec.message());

  const std::filesystem::path txt = dir / (std::string(name) + ".txt");
  const std::filesystem::path tmp = txt.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << m.text().Utf8Lines();
    out.close();
    if (!out) {
      std::filesystem::remove(tmp, ec);
      throw std::runtime_error("pc98: cannot write " + txt.string());
    }
  }
  Replace(tmp, txt);

  std::vector<std::uint32_t> frame(Machine::kFramePixels);
  m.Compose(std::span<std::uint32_t, Machine::kFramePixels>(frame.data(), Machine::kFramePixels), true);
  WritePng(dir / (std::string(name) + ".png"),
           std::span<const std::uint32_t, Machine::kFramePixels>(frame.data(), Machine::kFramePixels));
}

}  // namespace pc98
