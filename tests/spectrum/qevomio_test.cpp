// Spectrum files: the header layout, the reading checks, the angle axis and
// a byte-exact .XAN round trip; the reference spectra through mkxas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "runtime/bytes.h"
#include "spectrum/fthdr.h"
#include "spectrum/qevomio.h"
#include "spectrum/qevphio.h"
#include "spectrum/qevphio_ft.h"
#include "spectrum/qevtext.h"
#include "tests/support/scratch.h"
#include "tests/support/shared_data.h"
#include "tools/mkxas/mkxas.h"

namespace {

using namespace spectrum;

struct Arrays {
  rt::Array<SCANBLK> blocks{kMaxBlocks};
  rt::Array<float> angle{kMaxPoints}, wavelength{kMaxPoints}, energy{kMaxPoints},
      absorption{kMaxPoints};
  SPECHDR hdr;
  SpecRead read(const std::vector<std::uint8_t>& img) {
    return ParseSpec(img, hdr, blocks, angle, wavelength, energy, absorption);
  }
};

std::vector<double> Energies(int n) {
  std::vector<double> e(n);
  for (int i = 0; i < n; ++i) e[i] = 8800.0 + (i < 40 ? 5.0 * i : 200.0 + 2.0 * (i - 40));
  return e;
}

std::vector<std::uint8_t> Sample(int n = 60, bool bragg = false) {
  mkxas::Options o;
  o.sample = "Cu foil";
  o.absorber = "Cu";
  o.edge = "K ";
  o.bragg_axis = bragg;
  const auto e = Energies(n);
  std::vector<double> mu(n);
  for (int i = 0; i < n; ++i) mu[i] = 0.1 * i;
  return mkxas::XasImage(o, e, mu);
}

TEST(SpecFile, HeaderFieldsSitAtTheirOffsets) {
  SPECHDR h;
  SetField(h.title, "X-ray Abs. Spectr.(Photon Energy/eV)");
  h.d_spacing = 3.1355f;
  SetField(h.absorber, "Fe");
  h.e0_ev = 7112.0f;
  SetField(h.vc, "VC");
  h.vic_b = -2.5f;
  h.jump = 1.25f;
  h.nb = 3;
  h.blocks_end = 8000.0f;
  h.np = 777;
  h.reserved1 = "ABCD";
  std::vector<std::uint8_t> buf(SPECHDR::kSize, 0xEE);
  PutSpechdr(buf, h);
  EXPECT_EQ(rt::GetF32(buf, 160), 3.1355f);
  EXPECT_EQ(rt::GetText(buf, 164, 4), "ABCD");
  EXPECT_EQ(rt::GetText(buf, 184, 2), "Fe");
  EXPECT_EQ(rt::GetF32(buf, 188), 7112.0f);
  EXPECT_EQ(rt::GetText(buf, 192, 2), "VC");
  EXPECT_EQ(rt::GetF32(buf, 198), -2.5f);
  EXPECT_EQ(rt::GetF32(buf, 206), 1.25f);
  EXPECT_EQ(rt::GetI16(buf, 216), 3);
  EXPECT_EQ(rt::GetF32(buf, 218), 8000.0f);
  EXPECT_EQ(rt::GetI16(buf, 222), 777);
  EXPECT_EQ(buf[42], 0);  // a text never assigned stays zero bytes
  const SPECHDR back = GetSpechdr(buf);
  std::vector<std::uint8_t> again(SPECHDR::kSize);
  PutSpechdr(again, back);
  EXPECT_EQ(again, buf);
}

TEST(SpecFile, ReadsEnergiesWavelengthsAndBlocks) {
  Arrays a;
  const auto img = Sample();
  ASSERT_EQ(a.read(img).status, SpecStatus::kRead);
  EXPECT_EQ(a.hdr.np, 60);
  EXPECT_EQ(a.hdr.nb, 2);  // two runs of equal step
  EXPECT_EQ(a.blocks(1).points + a.blocks(2).points, 60);
  EXPECT_EQ(a.blocks(2).start, 9000.0f);
  for (int i = 1; i <= 60; ++i) {
    EXPECT_EQ(a.energy(i), static_cast<float>(Energies(60)[i - 1]));
    EXPECT_EQ(a.wavelength(i), 12398.43f / a.energy(i));
    EXPECT_FLOAT_EQ(a.absorption(i), 0.1f * (i - 1));
  }
  EXPECT_TRUE(IsMeasured(a.hdr));
}

TEST(SpecFile, BraggAnglesAreConvertedToEnergies) {
  Arrays a;
  ASSERT_EQ(a.read(Sample(60, true)).status, SpecStatus::kRead);
  EXPECT_TRUE(IsAngleAxis(a.hdr));
  const auto e = Energies(60);
  for (int i = 1; i <= 60; ++i) {
    // theta as stored; E = (6199.214 / d) / sin(theta), checked in double.
    const double want = (6199.214 / 3.13553) / std::sin(a.angle(i) * 0.01745329);
    EXPECT_NEAR(a.energy(i), want, 2e-3) << i;
    EXPECT_NEAR(a.energy(i), e[i - 1], 0.01) << i;
  }
}

TEST(SpecFile, FilesThatCannotBeAnalysedAreRefusedWithAMessage) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    SpecStatus status;
    const char* line;
  };
  auto f32 = [](std::vector<std::uint8_t>& b, std::size_t off, float v) { rt::PutF32(b, off, v); };
  const std::size_t pts = SPECHDR::kSize + 2 * SCANBLK::kSize;
  const Case cases[] = {
      {"separator", [](auto& b) { b[109] = 0x20; }, SpecStatus::kWrongKind, text::kWrongKind},
      {"title", [](auto& b) { std::memcpy(b.data(), "EXAFS Chi(", 10); }, SpecStatus::kWrongKind,
       text::kWrongKind},
      {"axis", [](auto& b) { std::memcpy(b.data() + 19, "Time/s)          ", 17); }, SpecStatus::kWrongKind,
       text::kWrongKind},
      {"no blocks", [](auto& b) { rt::PutI16(b, 216, 0); }, SpecStatus::kBadContent, text::kBadBlocks},
      {"11 blocks", [](auto& b) { rt::PutI16(b, 216, 11); }, SpecStatus::kBadContent, text::kBadBlocks},
      {"2002 points", [](auto& b) { rt::PutI16(b, 222, 2002); }, SpecStatus::kBadContent, text::kBadPoints},
      {"negative count", [](auto& b) { rt::PutI16(b, 222, -5); }, SpecStatus::kBadContent, text::kBadPoints},
      {"too few", [](auto& b) { rt::PutI16(b, 222, 19); }, SpecStatus::kBadContent, text::kBadPoints},
      {"short", [](auto& b) { b.resize(b.size() - 1); }, SpecStatus::kBadContent, text::kShortFile},
      {"zero energy", [&](auto& b) { f32(b, pts + 8 * 3, 0.0f); }, SpecStatus::kBadContent, text::kBadEnergy},
      {"NaN energy", [&](auto& b) { f32(b, pts + 8 * 3, NAN); }, SpecStatus::kBadContent, text::kBadEnergy},
      {"descending", [&](auto& b) { f32(b, pts + 8 * 10, 8801.0f); }, SpecStatus::kBadContent,
       text::kNotAscending},
      {"repeated", [&](auto& b) { f32(b, pts + 8 * 11, 8850.0f); }, SpecStatus::kBadContent,
       text::kNotAscending},
      // Numbers no measurement gives, on either side of each limit.
      {"NaN absorption", [&](auto& b) { f32(b, pts + 8 * 5 + 4, NAN); }, SpecStatus::kBadContent, text::kBadValues},
      {"infinite absorption", [&](auto& b) { f32(b, pts + 8 * 5 + 4, -INFINITY); }, SpecStatus::kBadContent,
       text::kBadValues},
      {"absorption 1e38", [&](auto& b) { f32(b, pts + 8 * 5 + 4, 1e38f); }, SpecStatus::kBadContent, text::kBadValues},
      {"absorption just over 1e6", [&](auto& b) { f32(b, pts + 8 * 5 + 4, 1.0000001e6f); }, SpecStatus::kBadContent,
       text::kBadValues},
      {"energy over 1 MeV", [&](auto& b) { f32(b, pts + 8 * 59, 1.0000001e6f); }, SpecStatus::kBadContent,
       text::kBadValues},
      {"flat absorption",
       [&](auto& b) {
         for (int i = 0; i < 60; ++i) f32(b, pts + 8 * static_cast<std::size_t>(i) + 4, 0.0f);
       },
       SpecStatus::kBadContent, text::kBadValues},
      {"E0 not a number", [&](auto& b) { f32(b, 188, NAN); }, SpecStatus::kBadContent, text::kBadHeaderNumbers},
      {"E0 negative", [&](auto& b) { f32(b, 188, -1.0f); }, SpecStatus::kBadContent, text::kBadHeaderNumbers},
      {"E0 over 1 MeV", [&](auto& b) { f32(b, 188, 2e6f); }, SpecStatus::kBadContent, text::kBadHeaderNumbers},
      {"jump infinite", [&](auto& b) { f32(b, 206, INFINITY); }, SpecStatus::kBadContent, text::kBadHeaderNumbers},
      {"block step NaN", [&](auto& b) { f32(b, SPECHDR::kSize + 4, NAN); }, SpecStatus::kBadContent,
       text::kBadHeaderNumbers},
  };
  for (const Case& c : cases) {
    auto img = Sample();
    c.spoil(img);
    Arrays a;
    a.energy(1) = -99.0f;
    const SpecRead r = a.read(img);
    EXPECT_EQ(r.status, c.status) << c.what;
    ASSERT_FALSE(r.message.empty()) << c.what;
    EXPECT_EQ(r.message.back(), c.line) << c.what;
    EXPECT_EQ(a.energy(1), -99.0f) << c.what << ": arrays changed by a refused file";
  }
  // Right at the limits a file is read.
  {
    auto img = Sample();
    rt::PutF32(img, pts + 8 * 5 + 4, 1.0e6f);
    rt::PutF32(img, pts + 8 * 6 + 4, -1.0e6f);
    rt::PutF32(img, 188, 0.0f);
    Arrays a;
    EXPECT_EQ(a.read(img).status, SpecStatus::kRead);
  }
  // Angle files: d and sin(theta) must be positive.
  auto img = Sample(60, true);
  rt::PutF32(img, 160, 0.0f);
  Arrays a;
  EXPECT_EQ(a.read(img).message.back(), text::kBadSpacing);
  img = Sample(60, true);
  rt::PutF32(img, SPECHDR::kSize + SCANBLK::kSize * static_cast<std::size_t>(rt::GetI16(img, 216)) + 16, -10.0f);
  EXPECT_EQ(a.read(img).message.back(), text::kBadAngle);
}

TEST(SpecFile, XanWrittenFromWhatWasReadIsByteExact) {
  for (bool bragg : {false, true}) {
    auto img = Sample(60, bragg);
    rt::PutText(img, 164, 4, "r1r1");  // reserved bytes travel with the header
    rt::PutText(img, 210, 6, "r2r2r2");
    Arrays a;
    ASSERT_EQ(a.read(img).status, SpecStatus::kRead);
    PrepareXanHeader(a.hdr);
    EXPECT_EQ(a.hdr.title.substr(0, 15), kTitleNormalised);
    EXPECT_EQ(a.hdr.title.find(bragg ? kAxisAngle : kAxisEnergy), 15u);
    const auto xan = XanImage(a.hdr, a.blocks, a.angle, a.energy, a.absorption);
    EXPECT_EQ(static_cast<long>(xan.size()), XanBytesNeeded(a.hdr));
    // The points are the stored axis values (angles for an angle file), bit for bit.
    EXPECT_TRUE(std::equal(img.begin() + SPECHDR::kSize, img.end(), xan.begin() + SPECHDR::kSize));
    // Read back and written again: the same bytes.
    Arrays b;
    ASSERT_EQ(b.read(xan).status, SpecStatus::kRead);
    EXPECT_FALSE(IsMeasured(b.hdr));
    EXPECT_EQ(XanImage(b.hdr, b.blocks, b.angle, b.energy, b.absorption), xan);
  }
}

TEST(SpecFile, ReferenceSpectraBecomeXasFiles) {
  REQUIRE_SHARED_DATA();
  struct Ref {
    const char* file;
    int mu_col;
    int points;
    const char* absorber;
  };
  const Ref refs[] = {{"cu_metal_rt.xdi", 4, 408, "Cu"},
                      {"fe_metal_rt.xdi", 2, 348, "Fe"},
                      {"cu_metal_10K.xdi", 2, 612, "Cu"},
                      {"cu_10k.xmu", 2, 612, "Cu"}};
  const testsupport::Scratch scratch("mkxas");
  const std::filesystem::path& dir = scratch.path();
  for (const Ref& r : refs) {
    const auto cols = mkxas::ReadColumns((testsupport::SharedData() / "spectra" / r.file).string());
    ASSERT_EQ(static_cast<int>(cols.rows.size()), r.points) << r.file;
    std::vector<double> e, mu;
    for (const auto& row : cols.rows) {
      e.push_back(row[0]);
      mu.push_back(row[r.mu_col - 1]);
    }
    for (bool bragg : {false, true}) {
      mkxas::Options o = mkxas::OptionsFromMeta(cols, {});
      o.bragg_axis = bragg;
      const auto path = dir / (std::string(r.file) + (bragg ? ".ang.XAS" : ".XAS"));
      mkxas::WriteXas(path.string(), o, e, mu);
      std::ifstream f(path, std::ios::binary);
      std::vector<std::uint8_t> img((std::istreambuf_iterator<char>(f)), {});
      Arrays a;
      ASSERT_EQ(a.read(img).status, SpecStatus::kRead) << r.file;
      EXPECT_EQ(a.hdr.np, r.points);
      EXPECT_EQ(a.hdr.absorber, r.absorber);
      EXPECT_EQ(a.hdr.edge, "K ");
      for (int i = 1; i <= r.points; ++i) {
        ASSERT_NEAR(a.energy(i), e[i - 1], bragg ? 0.05 : 1e-3) << r.file << " " << i;
        ASSERT_FLOAT_EQ(a.absorption(i), static_cast<float>(mu[i - 1]));
      }
    }
  }
}

}  // namespace

namespace {

using namespace spectrum;

TEST(ChiFile, HeaderCopyAndPointsRoundTripByteExact) {
  Arrays a;
  auto img = Sample();
  ASSERT_EQ(a.read(img).status, SpecStatus::kRead);
  SetField(a.hdr.time, "12:34:56");
  a.hdr.e0_ev = 8979.5f;
  a.hdr.jump = 1.75f;
  lib::CHIHDR hdr;
  HdrCopy(a.hdr, hdr);
  PrepareChiHeader(hdr, lib::kChiAxisEnergy);
  const int n = 37;
  SetChiExtraction(hdr, 0.55f, 40, n);
  const auto chi = hdr.Bytes();
  EXPECT_EQ(rt::GetText(chi, 0, 40), "EXAFS Chi(PhotoElectron Energy/eV)      ");
  EXPECT_EQ(rt::GetText(chi, 40, 2), "\r\n");
  EXPECT_EQ(rt::GetText(chi, 107, 3), "\r\n\x1A");
  EXPECT_EQ(rt::GetText(chi, 42, 65), a.hdr.sample);
  EXPECT_EQ(rt::GetText(chi, 110, 12), a.hdr.data_file);
  EXPECT_EQ(rt::GetText(chi, 122, 8), a.hdr.date);
  EXPECT_EQ(rt::GetText(chi, 130, 12), a.hdr.instrument);
  EXPECT_EQ(rt::GetText(chi, 142, 10), a.hdr.crystal);
  EXPECT_EQ(rt::GetText(chi, 152, 2), "Cu");
  EXPECT_EQ(rt::GetF32(chi, 156), 8979.5f);
  EXPECT_EQ(rt::GetF32(chi, 160), 1.75f);
  EXPECT_EQ(rt::GetF32(chi, 164), 0.55f);
  EXPECT_EQ(rt::GetI16(chi, 168), 40);
  EXPECT_EQ(rt::GetI16(chi, 222), n);
  for (int off = 170; off < 222; ++off) EXPECT_EQ(chi[off], 0) << off;  // transform fields stay zero
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(chi.data()) + 122, 8).find("12:34"), std::string::npos);
  rt::Array<float> x(2001), y(2001);
  for (int i = 1; i <= n; ++i) {
    x(i) = 3.8f * i;
    y(i) = std::sin(0.3f * i) / i;
  }
  const auto file = ChiImage(hdr, x, y);
  ASSERT_EQ(static_cast<long>(file.size()), ChiBytesNeeded(hdr));
  EXPECT_EQ(file.size(), 224u + 8u * n);
  EXPECT_TRUE(std::equal(chi.begin(), chi.end(), file.begin()));
  // Read back (header as stored, the pairs) and written again: the same bytes.
  rt::Array<float> x2(2001), y2(2001);
  for (int i = 1; i <= n; ++i) {
    x2(i) = rt::GetF32(file, 224 + 8 * (i - 1));
    y2(i) = rt::GetF32(file, 224 + 8 * (i - 1) + 4);
  }
  EXPECT_EQ(ChiImage(lib::CHIHDR::Read(file), x2, y2), file);
}

TEST(FtFile, LayoutSizeAndSourceName) {
  std::vector<std::uint8_t> chi(lib::CHIHDR::kSize, 0);
  rt::PutText(chi, 42, 65, "Cu foil");
  rt::PutText(chi, 152, 2, "Cu");
  rt::PutF32(chi, 164, 0.55f);
  rt::PutI16(chi, 168, 30);
  FTHDR h;
  CHI2FTHDR(lib::CHIHDR::Read(chi), h, "B:\\DATA\\CUFOIL.CHI");
  EXPECT_EQ(h.source, "CUFOIL.CHI  ");
  EXPECT_EQ(h.absorber, "Cu");
  EXPECT_EQ(h.smooth_passes, 30);
  CHI2FTHDR(lib::CHIHDR::Read(chi), h, "A:X.CHI");
  EXPECT_EQ(h.source, "X.CHI       ");
  PrepareFtHeader(h);
  h.nr = 501;
  SetField(h.window, "HM");
  h.kmin = 2.5f;
  rt::Array<float> re(501), im(501);
  for (int j = 1; j <= 501; ++j) re(j) = 0.5f * j, im(j) = -0.25f * j;
  const auto img = FtImage(h, re, im);
  EXPECT_EQ(img.size(), 4256u);
  EXPECT_EQ(FtBytesNeeded(h), 4256);
  EXPECT_EQ(rt::GetText(img, 0, 23), "EXAFS Fourier Transform");
  EXPECT_EQ(img[109], 0x1A);
  EXPECT_EQ(rt::GetText(img, 42, 7), "Cu foil");
  EXPECT_EQ(rt::GetF32(img, 220), 2.5f);
  EXPECT_EQ(rt::GetText(img, 232, 2), "HM");
  EXPECT_EQ(rt::GetI16(img, 246), 501);
  EXPECT_EQ(rt::GetF32(img, 248 + 8 * 500), 250.5f);
  EXPECT_EQ(rt::GetF32(img, 248 + 8 * 500 + 4), -125.25f);
  // Every field written at its offset and read back.
  const FTHDR back = GetFthdr(img);
  std::vector<std::uint8_t> again(FTHDR::kSize);
  PutFthdr(again, back);
  EXPECT_TRUE(std::equal(again.begin(), again.end(), img.begin()));
}

}  // namespace
