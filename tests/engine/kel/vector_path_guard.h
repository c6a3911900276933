#pragma once

#include "engine/kel/lstm_kernels.h"

namespace test_support {

// Puts the LSTM vector path back as it was when the test ends.
class VectorPathGuard {
 public:
  VectorPathGuard() : mOld(kel::lstm_kernels::ActivePath()) {}
  ~VectorPathGuard() { kel::lstm_kernels::ForcePath(mOld); }
  VectorPathGuard(const VectorPathGuard&) = delete;
  VectorPathGuard& operator=(const VectorPathGuard&) = delete;

 private:
  kel::lstm_kernels::Path mOld;
};

}  // namespace test_support
