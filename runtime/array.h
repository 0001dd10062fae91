// Arrays with explicit bounds, as the program modules declare them: indices
// run from a lower bound (1 unless stated) to an upper bound, and an index
// outside them is run-time error 9 (subscript out of range), never a read
// outside the storage.  data() gives the raw storage (element lbound() first)
// to kernels that have checked their ranges.
#pragma once

#include <cstddef>
#include <vector>

#include "runtime/error.h"

namespace rt {

template <class T>
class Array {
 public:
  Array() = default;
  explicit Array(int hi) { redim(1, hi); }
  Array(int lo, int hi) { redim(lo, hi); }

  // REDIM: new bounds, contents reset to T{}.
  void redim(int lo, int hi) {
    lo_ = lo;
    hi_ = hi;
    v_.assign(hi >= lo ? static_cast<std::size_t>(hi - lo + 1) : 0, T{});
  }
  void redim(int hi) { redim(1, hi); }

  int lbound() const { return lo_; }
  int ubound() const { return hi_; }
  std::size_t size() const { return v_.size(); }
  bool contains(int i) const { return i >= lo_ && i <= hi_; }

  T& operator()(int i) { return v_[check(i)]; }
  const T& operator()(int i) const { return v_[check(i)]; }

  T* data() { return v_.data(); }
  const T* data() const { return v_.data(); }
  std::vector<T>& storage() { return v_; }
  const std::vector<T>& storage() const { return v_; }

 private:
  std::size_t check(int i) const {
    if (i < lo_ || i > hi_) throw RuntimeError(9);
    return static_cast<std::size_t>(i - lo_);
  }

  int lo_ = 1;
  int hi_ = 0;
  std::vector<T> v_;
};

}  // namespace rt
