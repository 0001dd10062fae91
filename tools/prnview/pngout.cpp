// Page to PNG through libpng: 1-bit greyscale, white paper, black ink, the
// dot resolution in the pHYs chunk.  Written to a temporary name and renamed
// when complete, so a failed write leaves no partial page behind.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tools/prnview/prnview.h"

namespace prnview {

namespace {

struct PngFile {
  std::FILE* f = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngFile() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (f) std::fclose(f);
  }
};

// Returns false on failure (libpng reports through longjmp); kept apart so
// that no object with a destructor lives in the frame that setjmp guards.
bool Encode(PngFile& out, const Page& page, int dpi_x, int dpi_y, std::vector<png_byte>& row) {
  if (setjmp(png_jmpbuf(out.png))) return false;
  png_init_io(out.png, out.f);
  png_set_IHDR(out.png, out.info, static_cast<png_uint_32>(page.width),
               static_cast<png_uint_32>(page.height), 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Dots per metre: dpi / 0.0254.
  png_set_pHYs(out.png, out.info, static_cast<png_uint_32>(dpi_x / 0.0254 + 0.5),
               static_cast<png_uint_32>(dpi_y / 0.0254 + 0.5), PNG_RESOLUTION_METER);
  png_write_info(out.png, out.info);
  for (int y = 0; y < page.height; ++y) {
    std::fill(row.begin(), row.end(), png_byte{0xFF});
    if (!page.owner.empty()) {
      for (int x = 0; x < page.width; ++x)
        if (page.Inked(x, y)) row[static_cast<std::size_t>(x / 8)] &= static_cast<png_byte>(~(0x80u >> (x % 8)));
    }
    png_write_row(out.png, row.data());
  }
  png_write_end(out.png, out.info);
  return true;
}

}  // namespace

void WritePng(const Page& page, int dpi_x, int dpi_y, const std::string& path) {
  if (page.width <= 0 || page.height <= 0) throw std::runtime_error("prnview: empty page");
  const std::string tmp = path + ".part";
  std::vector<png_byte> row(static_cast<std::size_t>((page.width + 7) / 8));
  bool ok = false;
  {
    PngFile out;
    out.f = std::fopen(tmp.c_str(), "wb");
    if (!out.f)
      throw std::runtime_error("prnview: cannot create " + tmp + ": " + std::strerror(errno));
    out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (out.png) out.info = png_create_info_struct(out.png);
    ok = out.png && out.info && Encode(out, page, dpi_x, dpi_y, row) && std::fflush(out.f) == 0 &&
         !std::ferror(out.f);
    if (ok) {
      ok = std::fclose(out.f) == 0;
      out.f = nullptr;
    }
  }
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    throw std::runtime_error("prnview: cannot write " + path);
  }
}

}  // namespace prnview
