// Reference data for tests: ../shared/data beside the checkout.  Tests that
// need it call REQUIRE_SHARED_DATA() first and are skipped with a clear
// message when the folder is absent.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

inline std::filesystem::path SharedData() { return std::filesystem::path(SUITE_SHARED_DATA); }

inline bool HaveSharedData() { return std::filesystem::is_directory(SharedData()); }

inline std::filesystem::path SourceDir() { return std::filesystem::path(SUITE_SOURCE_DIR); }
inline std::filesystem::path BinaryDir() { return std::filesystem::path(SUITE_BINARY_DIR); }

// The K edge of an element, eV, from the edge table of the reference data
// (edge_energies_elam.csv); 0 when it is not there.
inline double KEdgeEv(const std::string& sym) {
  std::ifstream f(SharedData() / "xray" / "edge_energies_elam.csv");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(sym + ",", 0) == 0 && line.find(",K,") != std::string::npos)
      return std::stod(line.substr(line.find(",K,") + 3));
  return 0;
}

}  // namespace testsupport

#define REQUIRE_SHARED_DATA()                                                              \
  do {                                                                                     \
    if (!testsupport::HaveSharedData())                                                    \
      GTEST_SKIP() << "reference data not found at " << testsupport::SharedData().string() \
                   << " (check out ../shared beside the project to run this test)";         \
  } while (0)
