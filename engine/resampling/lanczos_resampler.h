#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/resampling/lanczos_sums.h"

// Mono Lanczos (a = 12) resampler: push frames at the input rate, pop frames
// at the output rate. Each output is a 24-tap sum read from shared kernel
// tables, interpolated between rows 1/8192 of a frame apart.
class LanczosResampler {
 public:
  static constexpr int kA = 12;
  static constexpr int kTaps = 2 * kA;
  static constexpr int kRows = 8192;
  static constexpr int kRingSize = 1 << 17;  // frames kept by the largest ring
  static constexpr double kMinLead = 13.0;   // lead a pop needs
  // The largest lead that still reads only frames the largest ring holds.
  static constexpr int kMaxSafeLead = kRingSize - 13;

  // The ring is the smallest power of two that keeps a lead of `maxLead`
  // frames (at most kRingSize, the default).
  LanczosResampler(double inputRate, double outputRate, int maxLead = kMaxSafeLead);
  LanczosResampler(const LanczosResampler&) = delete;
  LanczosResampler& operator=(const LanczosResampler&) = delete;

  void PushSamples(double** inputs, std::uint64_t count);
  std::uint64_t PopSamples(double** outputs, std::uint64_t count);
  std::uint64_t SamplesNeededFor(std::uint64_t k) const;
  void RebasePhases();
  void ClearRing();

  double InputPhase() const { return mInputPhase; }
  double OutputPhase() const { return mOutputPhase; }
  double OutputStep() const { return mOutputStep; }
  double Lead() const { return mInputPhase - mOutputPhase; }
  int WritePosition() const { return mWritePosition; }
  int RingSize() const { return mRingSize; }
  // The largest lead that still reads only frames this ring holds.
  int MaxSafeLead() const { return mRingSize - 13; }

  // Whether the tap sums run four lanes wide with FMA (chosen at
  // construction: where the engine's vector path is AVX2 or AVX-512).
  bool WideSums() const { return mSums == lanczos_sums::Avx2FmaSums(); }

  // The kernel L(x) = sinc(x) * sinc(x / 12) as the tables hold it.
  static double Kernel(double x);
  // Shared tables, [row][tap]; built by the first construction.
  static double KernelAt(int row, int tap);
  static double DeltaAt(int row, int tap);

 private:
  std::int32_t mRingSize;
  std::int32_t mRingMask;
  std::unique_ptr<double[]> mRing;  // two copies of the ring, back to back
  std::int32_t mWritePosition = 0;
  double mInputPhase = 0.0;
  double mOutputPhase = 0.0;
  double mOutputStep;
  lanczos_sums::SumFunction mSums;
};
