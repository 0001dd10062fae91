// The files of the end-to-end tests: a scratch folder per test, a host file
// read whole, and the numbers of the data files by their layout
// (little-endian IEEE single and int16), read here independently of the
// programs' own record code.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/elements.h"

namespace e2e {

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A host file written whole, its folders made on the way.
inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

inline float F32(const std::string& b, std::size_t off) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<std::uint8_t>(b.at(off + static_cast<std::size_t>(i)));
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// The single v written little-endian at off (the byte layout of the files).
inline void PutF32(std::string& b, std::size_t off, float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  for (int i = 0; i < 4; ++i) b.at(off + static_cast<std::size_t>(i)) = static_cast<char>((u >> (8 * i)) & 0xFF);
}

inline int I16(const std::string& b, std::size_t off) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(b.at(off)) |
                                   (static_cast<std::uint8_t>(b.at(off + 1)) << 8));
}

// ---------------------------------------------------------------------------
// Chi files, written field by field at their offsets (little-endian)

struct ChiWriter {
  std::string b;
  explicit ChiWriter(std::size_t n) : b(n, '\0') {}
  void Text(std::size_t off, std::size_t n, const std::string& s) {
    b.replace(off, n, (s + std::string(n, ' ')).substr(0, n));
  }
  void F(std::size_t off, float v) { PutF32(b, off, v); }
  void I(std::size_t off, int v) {
    b[off] = static_cast<char>(v & 0xFF);
    b[off + 1] = static_cast<char>((v >> 8) & 0xFF);
  }
};

struct ChiSpec {
  bool energy = true;
  int n = 0;
  std::function<double(double)> chi;  // of k
  double k0 = 0, dk = 0;              // points at k0 + (i - 1) dk
  float shift = 0;                    // wave-number kind: the edge shift in its grid (offset 190)
  std::string absorber = "Cu", edge = "K";
  float e0 = 8979.0f;
};

// Writes the file; returns the abscissae (E - E0 = k^2 / 0.2624682) and
// values as stored.
inline void WriteChi(const std::filesystem::path& p, const ChiSpec& s, std::vector<float>& x,
                     std::vector<float>& y) {
  ChiWriter w(224);
  w.Text(0, 40, s.energy ? "EXAFS Chi(PhotoElectron Energy/eV)" : "EXAFS Chi(PhotoElectron WaveNo.)");
  w.b.replace(40, 2, "\r\n");
  w.Text(42, 65, "synthetic");
  w.b.replace(107, 3, "\r\n\x1A");
  w.Text(110, 12, "SYN.XAS");
  w.Text(122, 8, "20240501");
  w.Text(152, 2, s.absorber);
  w.Text(154, 2, s.edge);
  w.F(156, s.e0);
  w.F(160, 1.25f);
  w.F(164, 0.35f);
  w.I(168, 40);
  if (!s.energy) {
    w.Text(170, 12, "SYN.CHI");
    w.F(190, s.shift);
    w.F(214, static_cast<float>(s.k0));
    w.F(218, static_cast<float>(s.dk));
  }
  w.I(222, s.n);
  x.clear();
  y.clear();
  for (int i = 1; i <= s.n; ++i) {
    const double k = s.k0 + (i - 1) * s.dk;
    x.push_back(static_cast<float>(k * k / 0.2624682));
    y.push_back(static_cast<float>(s.chi(k)));
    ChiWriter pt(s.energy ? 8 : 4);
    if (s.energy) {
      pt.F(0, x.back());
      pt.F(4, y.back());
    } else {
      pt.F(0, y.back());
    }
    w.b += pt.b;
  }
  WriteFile(p, w.b);
}

// A fixture with a fresh scratch folder `work` (temp/<prefix>-XXXXXX),
// removed after a test that passed and kept, named on standard error, after
// one that failed.
class ScratchTest : public ::testing::Test {
 protected:
  explicit ScratchTest(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot make the scratch folder " + tmpl);
    work = tmpl;
  }
  void TearDown() override {
    if (!HasFailure()) {
      std::error_code ec;
      std::filesystem::remove_all(work, ec);
    } else {
      std::cerr << "scratch kept: " << work << "\n";
    }
  }

  std::filesystem::path work;
};

// The symbol of element z (1..98) as the periodic table writes it.
inline std::string Symbol(int z) { return testsupport::ElementSymbol(z); }

// The environment of a headless run on the drives of `work`, nothing of the
// caller's: A: (the system disk) and B: (the data) its folders A and B, the
// printer the host file printer.out beside them, 80 columns of ESC/P.
inline std::vector<std::string> HeadlessEnv(const std::filesystem::path& work) {
  return {"PATH=/usr/bin:/bin",
          "HOME=" + work.string(),
          "QEV_CONFIG=/dev/null",
          "QEV_DRIVE_A=" + (work / "A").string(),
          "QEV_DRIVE_B=" + (work / "B").string(),
          "QEV_PRINTER=" + (work / "printer.out").string(),
          "QEV_PRNLEN=80",
          "QEV_PRNCTRL=ESC/P"};
}

// A scratch folder with the drives of a run: A: (the system disk) and B:
// (the data) as folders of `work`, the printer a host file beside them, and
// a program of build/bin run on them headless.
class DrivesTest : public ScratchTest {
 protected:
  explicit DrivesTest(const std::string& prefix) : ScratchTest(prefix) {}
  void SetUp() override {
    std::filesystem::create_directories(A());
    std::filesystem::create_directories(B());
  }
  std::filesystem::path A() const { return work / "A"; }
  std::filesystem::path B() const { return work / "B"; }
  std::filesystem::path Printer() const { return work / "printer.out"; }
  std::string Snap(const std::string& name) const { return ReadFile(work / "snaps" / (name + ".txt")); }
  std::string Err() const { return ReadFile(work / "stderr.txt"); }
  void ExpectNormalEnd() const { EXPECT_FALSE(std::filesystem::exists(A() / "QEVTEMP$.$$$")); }

  // exe with the key script keys (a path) and the command tail, nothing of
  // the caller's environment but the drives, the printer (none when printer
  // is false), an 80-column ESC/P printer's settings and env ("KEY=value
  // ..."), standard input empty, at most two minutes; its exit status (124
  // when it had to be stopped).
  int RunKeys(const std::string& exe, const std::string& keys, const std::vector<std::string>& tail = {},
              const std::string& env = "", bool printer = true) {
    std::string cmd = "cd '" + work.string() + "' && timeout 120 env -i PATH=/usr/bin:/bin HOME='" + work.string() +
                      "' QEV_CONFIG=/dev/null QEV_DRIVE_A='" + A().string() + "' QEV_DRIVE_B='" + B().string() +
                      "' " + (printer ? "QEV_PRINTER='" + Printer().string() + "' " : std::string()) +
                      "QEV_PRNLEN=80 QEV_PRNCTRL=ESC/P " + env + " '" + exe + "' --display=headless --keys='" + keys +
                      "' --snap-dir='" + (work / "snaps").string() + "' --";
    for (const auto& t : tail) cmd += " " + t;
    cmd += " > '" + (work / "stderr.txt").string() + "' 2>&1 < /dev/null";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

}  // namespace e2e
