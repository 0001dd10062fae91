// The prnview program, the PNG pages and the font files.
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/prnview/stream_builder.h"

namespace prnview_test {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            ("prnview-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

struct Gray {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // 8-bit grey, 0 black
};

Gray ReadPng(const fs::path& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Gray g;
  if (!png_image_begin_read_from_file(&image, p.string().c_str())) return g;
  image.format = PNG_FORMAT_GRAY;
  g.width = static_cast<int>(image.width);
  g.height = static_cast<int>(image.height);
  g.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, g.pixels.data(), 0, nullptr)) g = Gray{};
  return g;
}

int RunProgram(const std::string& args, const fs::path& dir) {
  const std::string cmd = std::string("\"") + PRNVIEW_PROGRAM + "\" " + args + " > \"" +
                          (dir / "out.txt").string() + "\" 2> \"" + (dir / "err.txt").string() + "\"";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PrnviewPng, APageIsWrittenDotForDot) {
  TempDir tmp;
  const Family f = Family::kEscP;
  const prnview::Render r = Print(SetUpCodes(f) + S("H") + kFormFeed, f);
  ASSERT_EQ(r.pages.size(), 1u);
  const fs::path file = tmp.path() / "page.png";
  prnview::WritePng(r.pages[0], r.dpi_x, r.dpi_y, file.string());
  const Gray g = ReadPng(file);
  ASSERT_EQ(g.width, 1440);
  ASSERT_EQ(g.height, 1980);
  int black = 0;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const bool ink = g.pixels[static_cast<std::size_t>(y * g.width + x)] == 0;
      black += ink;
      if (y < 24 && x < 18) {
        EXPECT_EQ(ink, r.pages[0].Inked(x, y)) << x << "," << y;
      }
    }
  EXPECT_EQ(black, r.CountInk(0, {0, 0, 1440, 1980}));
  EXPECT_FALSE(fs::exists(tmp.path() / "page.png.part"));
  // A place that cannot be written is an error, not a silent loss.
  EXPECT_THROW(prnview::WritePng(r.pages[0], 180, 180, (tmp.path() / "no" / "such.png").string()),
               std::runtime_error);
}

TEST(PrnviewFonts, AMissingFontFileNamesTheDebianPackage) {
  try {
    prnview::LoadFonts("/nonexistent/unifont-dir");
    FAIL() << "no error for a missing font directory";
  } catch (const prnview::FontError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("/nonexistent/unifont-dir/unifont.hex"), std::string::npos) << what;
    EXPECT_NE(what.find("Debian package unifont"), std::string::npos) << what;
  }
}

TEST(PrnviewProgram, WritesEveryPageAndListsUnknownCodesWithAFailingStatus) {
  TempDir tmp;
  const Family f = Family::kEscP;
  // Set-up (14 bytes), "AB", the unknown ESC z at offset 16, a second page.
  const Bytes stream = SetUpCodes(f) + S("AB") + B({0x1B, 0x7A}) + S("C") + kFormFeed + S("D") + kFormFeed;
  WriteAll(tmp.path() / "stream.prn", stream);
  const int status = RunProgram("--out-dir \"" + (tmp.path() / "pages").string() + "\" \"" +
                                    (tmp.path() / "stream.prn").string() + "\"",
                                tmp.path());
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(fs::exists(tmp.path() / "pages" / "page-001.png"));
  EXPECT_TRUE(fs::exists(tmp.path() / "pages" / "page-002.png"));
  EXPECT_FALSE(fs::exists(tmp.path() / "pages" / "page-003.png"));
  const std::string err = ReadAll(tmp.path() / "err.txt");
  EXPECT_NE(err.find("offset 16 (0x10): 1B 7A"), std::string::npos) << err;
  const std::string out = ReadAll(tmp.path() / "out.txt");
  EXPECT_NE(out.find("ESC/P"), std::string::npos) << out;
  EXPECT_NE(out.find("1 unknown code"), std::string::npos) << out;
}

TEST(PrnviewProgram, ACleanStreamSucceedsAndOptionsAreChecked) {
  TempDir tmp;
  const Family f = Family::kPcPr;
  WriteAll(tmp.path() / "s.prn", SetUpCodes(f) + S("clean") + kFormFeed);
  const std::string out_dir = "--out-dir \"" + tmp.path().string() + "\" ";
  const std::string file = "\"" + (tmp.path() / "s.prn").string() + "\"";
  EXPECT_EQ(RunProgram("--width=136 " + out_dir + file, tmp.path()), 0)
      << ReadAll(tmp.path() / "err.txt");
  const Gray g = ReadPng(tmp.path() / "page-001.png");
  EXPECT_EQ(g.width, 2176);   // 13.6 inch at 160 dpi
  EXPECT_EQ(g.height, 1760);  // 11 inch
  EXPECT_EQ(RunProgram("--width=100 " + out_dir + file, tmp.path()), 2);
  EXPECT_EQ(RunProgram("--family=ibm " + out_dir + file, tmp.path()), 2);
  EXPECT_EQ(RunProgram(out_dir + "\"" + (tmp.path() / "missing.prn").string() + "\"", tmp.path()), 2);
  // The family given on the command line wins over what the stream suggests.
  EXPECT_EQ(RunProgram("--family=escp " + out_dir + file, tmp.path()), 1);
}

}  // namespace
}  // namespace prnview_test
