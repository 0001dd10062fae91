// The fixture of koru's end-to-end runs: scratch drives (A: the system disk,
// B: the data), the room-temperature Cu foil's chi file made by the real
// mkxas and qevomir, koru run headless with a key script of keys/, and the
// files and screens it leaves read back here.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_files.h"
#include "tests/support/shared_data.h"

namespace e2e {

// A chi file read back by its layout: the 224-byte header, then (x, chi)
// pairs (energy kind) or chi alone (wave-number kind).
struct ChiFile {
  std::string b;
  std::vector<double> x, chi;
  explicit ChiFile(const std::filesystem::path& p) : b(ReadFile(p)) {
    if (b.size() < 224) return;
    const int n = I16(b, 222);
    const bool energy = energy_kind();
    const std::size_t per = energy ? 8 : 4;
    for (int i = 0; i < n && 224 + per * static_cast<std::size_t>(i + 1) <= b.size(); ++i) {
      const std::size_t at = 224 + per * static_cast<std::size_t>(i);
      if (energy) {
        x.push_back(F32(b, at));
        chi.push_back(F32(b, at + 4));
      } else {
        chi.push_back(F32(b, at));
      }
    }
  }
  bool energy_kind() const { return title().find("PhotoElectron Energy/eV") != std::string::npos; }
  std::string title() const { return b.substr(0, 40); }
  std::string instrument() const { return b.substr(130, 12); }
  int n() const { return I16(b, 222); }
};

class KoruTest : public ScratchTest {
 protected:
  KoruTest() : ScratchTest("koru-e2e") {}
  void SetUp() override {
    std::filesystem::create_directories(A());
    std::filesystem::create_directories(B());
  }
  std::filesystem::path A() const { return work / "A"; }
  std::filesystem::path B() const { return work / "B"; }
  std::filesystem::path Printer() const { return work / "printer.out"; }
  std::string Snap(const std::string& name) const { return ReadFile(work / "snaps" / (name + ".txt")); }
  std::string Err() const { return ReadFile(work / "stderr.txt"); }

  // A program of build/bin with keys/<script>, nothing of the caller's
  // environment but the scratch drives and the printer file (or none when
  // printer is false), at most two minutes; its exit status.
  int Run(const std::string& exe, const std::string& script, const std::vector<std::string>& tail = {},
          const std::string& env = "", bool printer = true) {
    std::string cmd = "cd '" + work.string() + "' && timeout 120 env -i PATH=/usr/bin:/bin HOME='" + work.string() +
                      "' QEV_CONFIG=/dev/null QEV_DRIVE_A='" + A().string() + "' QEV_DRIVE_B='" + B().string() +
                      "' " + (printer ? "QEV_PRINTER='" + Printer().string() + "' " : std::string()) +
                      "QEV_PRNLEN=80 QEV_PRNCTRL=ESC/P " + env + " '" + exe + "' --display=headless --keys='" +
                      E2E_KEYS_DIR + "/" + script + "' --snap-dir='" + (work / "snaps").string() + "' --";
    for (const auto& t : tail) cmd += " " + t;
    cmd += " > '" + (work / "stderr.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int RunKoru(const std::string& script, const std::string& env = "", bool printer = true) {
    return Run(KORU_EXE, script, {}, env, printer);
  }

  // B:CURT.CHI: the room-temperature Cu foil through qevomir's automatic
  // road with the scatterer Cu.
  void MakeCuChi() {
    const std::string mkxas = std::string(MKXAS_EXE) + " '" +
                              (testsupport::SharedData() / "spectra" / "cu_metal_rt.xdi").string() + "' '" +
                              (B() / "CURT.XAS").string() + "' --mu 4 > /dev/null 2>&1";
    ASSERT_EQ(std::system(mkxas.c_str()), 0);
    ASSERT_EQ(Run(QEVOMIR_EXE, "auto_cu.keys", {"CURT"}), 0) << Err();
    ASSERT_TRUE(std::filesystem::exists(B() / "CURT.CHI"));
    std::filesystem::remove_all(work / "snaps");
    std::filesystem::remove(Printer());  // qevomir's report
  }

  // A:\PARMETER\ with the shipped tables and the given files of
  // ../shared/data/feff (under 8.3 names).
  void TablesWithFeff(const std::vector<std::pair<std::string, std::string>>& feff) {
    namespace fs = std::filesystem;
    fs::create_directories(A() / "PARMETER");
    for (const auto& e : fs::directory_iterator(E2E_PARMETER_DIR))
      if (e.path().extension() == ".PAR")
        fs::copy_file(e.path(), A() / "PARMETER" / e.path().filename(), fs::copy_options::overwrite_existing);
    for (const auto& [from, to] : feff)
      fs::copy_file(testsupport::SharedData() / "feff" / from, A() / "PARMETER" / to,
                    fs::copy_options::overwrite_existing);
  }

  void ExpectNormalEnd() const { EXPECT_FALSE(std::filesystem::exists(A() / "QEVTEMP$.$$$")); }
};

// The numbers of a screen row after the text that starts it: "  1  2.53 ..."
// -> {1, 2.53, ...}.
inline std::vector<double> Numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream s(line);
  for (double d; s >> d;) v.push_back(d);
  return v;
}

// The screen line that begins with prefix ("" when none).
inline std::string LineStarting(const std::string& screen, const std::string& prefix) {
  std::istringstream s(screen);
  for (std::string line; std::getline(s, line);)
    if (line.rfind(prefix, 0) == 0) return line;
  return "";
}

}  // namespace e2e
