#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/dsp/dsp.h"

namespace recursive_linear_filter {

// Direct-form recursive filter with per-channel circular histories:
//   y[n] = sum_l b[l] x[n-l] + sum_{l>=1} a[l] y[n-l]
// A NaN result is replaced by 0. The coefficient counts are fixed at
// construction; the owner rewrites only their values, between calls.
class Base : public dsp::DSP {
 public:
  Base(std::size_t inputDegree, std::size_t outputDegree);
  ~Base() override;

  double** Process(double** inputs, std::size_t numChannels, std::size_t numFrames) override;
  void PrepareBuffers(std::size_t numChannels, std::size_t numFrames) override;

  // b: applied to the current and earlier input frames.
  std::span<double> InputCoefficients() { return mInputCoefficients; }
  // a: applied to earlier output frames; a[0] is not used.
  std::span<double> OutputCoefficients() { return mOutputCoefficients; }

  long InputRingStart() const { return mInputStart; }
  long OutputRingStart() const { return mOutputStart; }

 protected:
  std::vector<double> mInputCoefficients;
  std::vector<double> mOutputCoefficients;
  std::vector<std::vector<double>> mInputHistory;
  std::vector<std::vector<double>> mOutputHistory;
  long mInputStart;
  long mOutputStart;

 private:
  // Process for two input and two output coefficients (the high-pass).
  double** ProcessFirstOrder(double** inputs, std::size_t numChannels, std::size_t numFrames);
};

// The first-order high-pass form: input coefficients {g, -g}, output {0, g}.
class HighPass : public Base {
 public:
  HighPass() : Base(2, 2) {}
};

}  // namespace recursive_linear_filter
