// Small helpers of the spectrum tests: 1-based arrays from lists and
// functions.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "runtime/array.h"

namespace spectrum_test {

inline rt::Array<float> Arr(std::initializer_list<float> v, int lo = 1) {
  rt::Array<float> a(lo, lo + static_cast<int>(v.size()) - 1);
  int i = lo;
  for (float x : v) a(i++) = x;
  return a;
}

template <class F>
rt::Array<float> Fill(int n, F f) {
  rt::Array<float> a(n);
  for (int i = 1; i <= n; ++i) a(i) = static_cast<float>(f(i));
  return a;
}

}  // namespace spectrum_test
