#pragma once

#include "engine/kel/lstm_kernels.h"

namespace kel::lstm_kernels {

// The stack kernel in the AVX-512 path's 16-lane layout, run with AVX2
// instructions (weights packed for Path::kAvx512). Call only where
// Supported(Path::kAvx2Fma).
StackFunction SixteenLaneStackOnAvx2();

}  // namespace kel::lstm_kernels
