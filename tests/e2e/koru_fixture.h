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
#include "tests/support/scratch.h"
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

class KoruTest : public DrivesTest {
 protected:
  KoruTest() : DrivesTest("koru-e2e") {}

  // A program of build/bin with keys/<script> (drives, printer and env as
  // RunKeys has them).
  int Run(const std::string& exe, const std::string& script, const std::vector<std::string>& tail = {},
          const std::string& env = "", bool printer = true) {
    return RunKeys(exe, std::string(E2E_KEYS_DIR) + "/" + script, tail, env, printer);
  }
  int RunKoru(const std::string& script, const std::string& env = "", bool printer = true) {
    return Run(KORU_EXE, script, {}, env, printer);
  }

  // B:CURT.CHI: the room-temperature Cu foil through qevomir's automatic
  // road with the scatterer Cu.
  void MakeCuChi() {
    const std::string mkxas = "'" + std::string(MKXAS_EXE) + "' '" +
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
        testsupport::CopyWritable(e.path(), A() / "PARMETER" / e.path().filename());
    for (const auto& [from, to] : feff)
      testsupport::CopyWritable(testsupport::SharedData() / "feff" / from, A() / "PARMETER" / to);
  }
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
