// Reference data for tests: ../shared/data beside the checkout.  Tests that
// need it call REQUIRE_SHARED_DATA() first and are skipped with a clear
// message when the folder is absent.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

inline std::filesystem::path SharedData() { return std::filesystem::path(SUITE_SHARED_DATA); }

inline bool HaveSharedData() { return std::filesystem::is_directory(SharedData()); }

inline std::filesystem::path SourceDir() { return std::filesystem::path(SUITE_SOURCE_DIR); }
inline std::filesystem::path BinaryDir() { return std::filesystem::path(SUITE_BINARY_DIR); }

}  // namespace testsupport

#define REQUIRE_SHARED_DATA()                                                              \
  do {                                                                                     \
    if (!testsupport::HaveSharedData())                                                    \
      GTEST_SKIP() << "reference data not found at " << testsupport::SharedData().string() \
                   << " (check out ../shared beside the project to run this test)";         \
  } while (0)
