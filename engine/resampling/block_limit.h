#pragma once

#include "engine/resampling/lanczos_resampler.h"

// The one answer to "how many frames may one call take at this host rate":
// the largest host block whose frames both resamplers' rings still hold at
// their largest (LanczosResampler::kMaxSafeLead, less a margin for the
// leads' slack between blocks), and never more than kMaxHostBlock. Longer
// host blocks are split into calls of this size.
namespace block_limit {

// Headroom kept below the rings' reach for the leads' between-block slack.
constexpr double kLeadMargin = 64.0;
// Frames per call at most, whatever the rate (the rings' reach allows it
// from 8 kHz up).
constexpr int kMaxHostBlock = 16384;

namespace detail {
constexpr double floor(double x) {
  const double t = static_cast<double>(static_cast<long long>(x));
  return t > x ? t - 1.0 : t;
}
constexpr double ceil(double x) { return -floor(-x); }
}  // namespace detail

// Frames the rings allow per call (at least 1), without the fixed cap.
constexpr int RingFramesPerCall(double hostRate, double innerRate) {
  const double ratio = hostRate / innerRate;
  if (!(ratio > 0.0) || !(ratio < 1e9)) return 1;  // also NaN
  const double reach = LanczosResampler::kMaxSafeLead - kLeadMargin;
  const double input_side = reach - detail::ceil(ratio);
  const double output_side = detail::floor((reach - 2.0 / ratio) * ratio);
  const double safe = input_side < output_side ? input_side : output_side;
  if (!(safe >= 1.0)) return 1;
  return safe > 1e9 ? 1000000000 : static_cast<int>(safe);
}

// Frames one call may take at this host rate, the network running at
// innerRate.
constexpr int MaxFramesPerCall(double hostRate, double innerRate) {
  const int rings = RingFramesPerCall(hostRate, innerRate);
  return rings < kMaxHostBlock ? rings : kMaxHostBlock;
}

}  // namespace block_limit
