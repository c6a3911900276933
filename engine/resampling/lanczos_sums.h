#pragma once

// The 24-tap sums of the Lanczos resampler, one per output frame:
//   y = sum over t of (kernel[t] + fraction * delta[t]) * window[t].
// The order of the sum is each path's own (lanes of taps, FMA where the CPU
// has it); every path stays within the rounding bound of the exact sum (see
// the resampler's tests).
namespace lanczos_sums {

struct Tap {
  const double* kernel;  // table row, 24 entries, 64-byte aligned
  const double* delta;   // table row, 24 entries, 64-byte aligned
  const double* window;  // 24 ring frames
  double fraction;       // 0 <= fraction < 1
};

using SumFunction = void (*)(const Tap* taps, int count, double* out);

// Two lanes (SSE2 on x86-64, plain C++ elsewhere); runs everywhere.
SumFunction PortableSums();
// Four lanes with FMA (AVX2 + FMA); null where the build leaves it out.
SumFunction Avx2FmaSums();

}  // namespace lanczos_sums
