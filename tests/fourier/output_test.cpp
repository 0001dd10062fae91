// BELUGO's FT output dialogue OPENFT2: the header box, the ready answers
// on the function keys, the file opened for 248 + 8 nR bytes and written
// by PUTFT, "*SKIP" and a file name that exists.
#include <gtest/gtest.h>

#include <string>

#include "fourier/belugo.h"
#include "runtime/console.h"
#include "spectrum/qevphio_ft.h"
#include "tests/fourier/belugo_fixture.h"

namespace {

using namespace belugo_test;

class Output : public BelugoTest {
 protected:
  std::int16_t Open(const std::string& keys) {
    Start(keys);
    const Chi c = EnergyChi(0.52, 0.05, 300, [](double k) { return std::sin(k); });
    ft = FirstHeader(c, "B:SYN.CHI");
    ft.nr = 501;
    std::int16_t got = 9;
    run->Run([&] {
      got = fourier::OPENFT2(ft_name, ft, "B:SYN.CHI");
      labels = {rt::KeyText(1), rt::KeyText(2), rt::KeyText(7), rt::KeyText(8), rt::KeyText(9), rt::KeyText(10)};
      if (got == -1) spectrum::PUTFT(ft, re, im, ft_name);
    });
    return got;
  }
  spectrum::FTHDR ft;
  rt::Array<float> re{2001}, im{2001};
  std::string ft_name;
  std::vector<std::string> labels;
};

TEST_F(Output, TheFileIsOpenedForItsSizeAndWritten) {
  ft_name = "B:OLD.FT";
  ASSERT_EQ(Open("{SNAP prompt}OUT{RET}"), -1);
  EXPECT_EQ(ft_name, "B:OUT.FT");
  EXPECT_EQ(labels, (std::vector<std::string>{"*END", "*SKIP", "*.*", "*.FT", "B:SYN", "OLD"}));
  const auto rows = SnapRows("prompt");
  EXPECT_EQ(rows[1].substr(0, std::string("┌ EXAFS フーリエ変換 ").size()), "┌ EXAFS フーリエ変換 ");
  EXPECT_NE(Snap("prompt").find("全データ数 : 501"), std::string::npos);
  const std::string file = ReadHost(drive_b.path() / "OUT.FT");
  ASSERT_EQ(file.size(), 4256u);  // 248 + 8 x 501
  EXPECT_EQ(file.substr(0, 23), "EXAFS Fourier Transform");
  EXPECT_EQ(file.substr(40, 2), "\r\n");
  EXPECT_EQ(file.substr(107, 3), "\r\n\x1A");
  EXPECT_EQ(file.substr(170, 12), "SYN.CHI     ");
}

TEST_F(Output, SkipWritesNothingAndEmptiesTheName) {
  ft_name = "B:OLD.FT";
  EXPECT_EQ(Open("*SKIP{RET}"), 0);
  EXPECT_EQ(ft_name, "");
  EXPECT_EQ(ft.crlf_eof, "\r\n\x1A");  // the separators are set all the same
  EXPECT_TRUE(fs::is_empty(drive_b.path()));
}

TEST_F(Output, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysSo) {
  runtime_test::WriteHost(drive_b.path() / "OUT.FT", "old");
  ASSERT_EQ(Open("OUT{RET}{SNAP exists}O"), -1);
  EXPECT_NE(Snap("exists").find("同名ファイル B:OUT.FT が既に存在します。"), std::string::npos);
  EXPECT_EQ(ReadHost(drive_b.path() / "OUT.FT").size(), 4256u);
}

}  // namespace
