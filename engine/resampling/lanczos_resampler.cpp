#include "engine/resampling/lanczos_resampler.h"

#include <cmath>
#include <mutex>

namespace {

constexpr int kTableRows = LanczosResampler::kRows + 1;
constexpr int kTaps = LanczosResampler::kTaps;

alignas(64) double gKernel[kTableRows][kTaps];
alignas(64) double gDelta[kTableRows][kTaps];
std::once_flag gTablesBuilt;

void BuildTables() {
  for (int i = 0; i < kTableRows; ++i)
    for (int j = 0; j < kTaps; ++j) {
      const double x = j + i * (1.0 / LanczosResampler::kRows) - LanczosResampler::kA;
      gKernel[i][j] = LanczosResampler::Kernel(x);
    }
  for (int i = 0; i < LanczosResampler::kRows; ++i)
    for (int j = 0; j < kTaps; ++j) gDelta[i][j] = gKernel[i + 1][j] - gKernel[i][j];
  for (int j = 0; j < kTaps; ++j) gDelta[LanczosResampler::kRows][j] = gDelta[0][j];
}

}  // namespace

double LanczosResampler::Kernel(double x) {
  constexpr double kPi = 3.141592653589793;
  constexpr double kPi2 = 9.869604401089358;
  if (std::fabs(x) < 1e-7) return 1.0;
  return std::sin(kPi * x / kA) * (kA * std::sin(kPi * x)) / (x * kPi2 * x);
}

double LanczosResampler::KernelAt(int row, int tap) { return gKernel[row][tap]; }
double LanczosResampler::DeltaAt(int row, int tap) { return gDelta[row][tap]; }

namespace {

std::int32_t RingFor(int maxLead) {
  std::int32_t size = 64;
  while (size < LanczosResampler::kRingSize && size - 13 < maxLead) size *= 2;
  return size;
}

}  // namespace

LanczosResampler::LanczosResampler(double inputRate, double outputRate, int maxLead)
    : mRingSize(RingFor(maxLead)),
      mRingMask(mRingSize - 1),
      mRing(new double[2 * static_cast<std::size_t>(mRingSize)]()),
      mOutputStep(inputRate / outputRate) {
  std::call_once(gTablesBuilt, BuildTables);
}

void LanczosResampler::PushSamples(double** inputs, std::uint64_t count) {
  const double* in = inputs[0];
  double* ring = mRing.get();
  const std::int32_t ringSize = mRingSize;
  const std::int32_t ringMask = mRingMask;
  for (std::uint64_t i = 0; i < count; ++i) {
    const double v = in[i];
    ring[mWritePosition] = v;
    ring[mWritePosition + ringSize] = v;
    mWritePosition = (mWritePosition + 1) & ringMask;
    mInputPhase += 1.0;
  }
}

std::uint64_t LanczosResampler::PopSamples(double** outputs, std::uint64_t count) {
  // Outputs are set up one by one, then summed four at a time: each sum runs
  // over its taps in order, and the four independent sums overlap.
  constexpr int kGroup = 4;
  double* out = outputs[0];
  const double* ring = mRing.get();
  std::uint64_t i = 0;
  while (i < count) {
    const double* k[kGroup];
    const double* d[kGroup];
    const double* w[kGroup];
    double f[kGroup];
    int n = 0;
    for (; n < kGroup && i + n < count; ++n) {
      const double lead = mInputPhase - mOutputPhase;
      if (!(lead > kMinLead)) break;
      const double a = static_cast<double>(mWritePosition) - lead;
      const std::int32_t b = static_cast<std::int32_t>(std::floor(a));
      std::int32_t idx = b & mRingMask;
      if (idx <= kA) idx += mRingSize;
      const double u = (1.0 - (a - b)) * kRows;
      const int row = static_cast<int>(u);
      f[n] = u - row;
      k[n] = gKernel[row];
      d[n] = gDelta[row];
      w[n] = ring + (idx - kA);
      mOutputPhase += mOutputStep;
    }
    if (n == kGroup) {
      double y0 = 0.0, y1 = 0.0, y2 = 0.0, y3 = 0.0;
      for (int t = 0; t < kTaps; ++t) {
        y0 += (k[0][t] + f[0] * d[0][t]) * w[0][t];
        y1 += (k[1][t] + f[1] * d[1][t]) * w[1][t];
        y2 += (k[2][t] + f[2] * d[2][t]) * w[2][t];
        y3 += (k[3][t] + f[3] * d[3][t]) * w[3][t];
      }
      out[i] = y0;
      out[i + 1] = y1;
      out[i + 2] = y2;
      out[i + 3] = y3;
    } else {
      for (int j = 0; j < n; ++j) {
        double y = 0.0;
        for (int t = 0; t < kTaps; ++t) y += (k[j][t] + f[j] * d[j][t]) * w[j][t];
        out[i + j] = y;
      }
    }
    i += static_cast<std::uint64_t>(n);
    if (n < kGroup) break;
  }
  return i;
}

std::uint64_t LanczosResampler::SamplesNeededFor(std::uint64_t k) const {
  double needed = kMinLead - (mInputPhase - mOutputPhase - static_cast<double>(k) * mOutputStep) + 1.0;
  if (!(needed > 0.0)) needed = 0.0;  // also catches NaN
  return static_cast<std::uint64_t>(needed);
}

void LanczosResampler::RebasePhases() {
  mInputPhase -= mOutputPhase;
  mOutputPhase = 0.0;
}

void LanczosResampler::ClearRing() {
  double* ring = mRing.get();
  for (std::int32_t i = 0; i < 2 * mRingSize; ++i) ring[i] = 0.0;
}
