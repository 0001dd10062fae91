// The run-time error number a call raises, 0 when it returns normally.
#pragma once

#include "runtime/error.h"

namespace runtime_test {

template <class F>
int ErrorOf(F&& f) {
  try {
    f();
  } catch (const rt::RuntimeError& e) {
    return e.code();
  }
  return 0;
}

}  // namespace runtime_test
