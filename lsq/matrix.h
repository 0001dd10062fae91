// A single-precision matrix with indices from 1, as the engine and its model
// procedure declare them: element (i, j) is row i, column j.  Stored column by
// column, so that a column is contiguous (the decomposition and the Jacobian
// work on columns).  An index outside the bounds is run-time error 9; col(j)
// hands the raw column to kernels that have checked their ranges.
#pragma once

#include <cstddef>
#include <vector>

#include "runtime/error.h"

namespace lsq {

class Matrix {
 public:
  Matrix() = default;
  Matrix(int rows, int cols) { redim(rows, cols); }

  // REDIM (1 To rows, 1 To cols): contents reset to 0.
  void redim(int rows, int cols) {
    rows_ = rows > 0 ? rows : 0;
    cols_ = cols > 0 ? cols : 0;
    v_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_), 0.0f);
  }

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  std::size_t size() const { return v_.size(); }

  float& operator()(int i, int j) { return v_[check(i, j)]; }
  float operator()(int i, int j) const { return v_[check(i, j)]; }

  // Column j, element (1, j) first; j must lie in 1..cols().
  float* col(int j) { return v_.data() + static_cast<std::size_t>(j - 1) * rows_; }
  const float* col(int j) const { return v_.data() + static_cast<std::size_t>(j - 1) * rows_; }

 private:
  std::size_t check(int i, int j) const {
    if (i < 1 || i > rows_ || j < 1 || j > cols_) throw rt::RuntimeError(9);
    return static_cast<std::size_t>(j - 1) * rows_ + static_cast<std::size_t>(i - 1);
  }

  int rows_ = 0;
  int cols_ = 0;
  std::vector<float> v_;
};

}  // namespace lsq
