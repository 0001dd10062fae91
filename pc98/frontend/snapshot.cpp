#include "pc98/frontend/snapshot.h"

#include <png.h>
#include <zlib.h>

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

// libpng reports errors by longjmp: nothing here changes after setjmp.  The
// picture is composed a text row at a time into band, written four bits a
// dot through row.
bool EncodePng(std::FILE* f, const Machine& m, std::uint8_t* band, png_byte* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, f);
  // Large flat areas: zlib's run-length packing at its fastest level packs
  // them well enough and keeps a replay with a picture per stage quick.
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, Machine::kFrameWidth, Machine::kFrameHeight, 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t p = Machine::PaletteColour(c);
    palette[c] = png_color{static_cast<png_byte>(p & 0xFF), static_cast<png_byte>(p >> 8 & 0xFF),
                           static_cast<png_byte>(p >> 16 & 0xFF)};
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int text_row = 1; text_row <= TextScreen::kRows; ++text_row) {
    m.ComposeIndexed(text_row, std::span<std::uint8_t, Machine::kBandPixels>(band, Machine::kBandPixels), true);
    for (std::size_t y = 0; y < Machine::kBandPixels / Machine::kFrameWidth; ++y) {
      const std::uint8_t* e = band + y * Machine::kFrameWidth;
      for (int x = 0; x < Machine::kFrameWidth / 2; ++x)
        row[x] = static_cast<png_byte>(e[2 * x] << 4 | e[2 * x + 1]);
      png_write_row(png, row);
    }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The machine's picture as a PNG file with its palette, written under a
// temporary name and renamed.
void WritePng(const std::filesystem::path& file, const Machine& m) {
  const std::filesystem::path tmp = file.string() + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) throw std::runtime_error("pc98: cannot write " + tmp.string());
  std::vector<std::uint8_t> band(Machine::kBandPixels);
  png_byte row[Machine::kFrameWidth / 2];
  bool ok = EncodePng(f, m, band.data(), row);
  if (std::fclose(f) != 0) ok = false;
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    throw std::runtime_error("pc98: cannot write " + file.string());
  }
  Replace(tmp, file);
}

}  // namespace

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

  WritePng(dir / (std::string(name) + ".png"), m);
}

}  // namespace pc98
