// Tests that cannot run in the sanitizer build (SUITE_SANITIZE, CMake) skip
// themselves there with the reason:
//
//   TEST(X, Y) { SKIP_UNDER_SANITIZER("the sanitizers' runtime needs more descriptors"); ... }
#pragma once

#include <gtest/gtest.h>

#if defined(SUITE_SANITIZED)
#define SKIP_UNDER_SANITIZER(reason) GTEST_SKIP() << "not run under the sanitizers: " << (reason)
#else
#define SKIP_UNDER_SANITIZER(reason) \
  do {                               \
  } while (0)
#endif
