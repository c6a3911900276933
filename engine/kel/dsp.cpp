/*
 * Default model behaviour: audio passes through unchanged, finalize_ does nothing, and prewarm
 * feeds silence one frame at a time through whichever overrides the subclass supplies.
 */
#include "engine/kel/dsp.h"

#include <stdexcept>

namespace kel {

DSP::DSP(double expected_sample_rate) : mExpectedSampleRate(expected_sample_rate) {}

DSP::~DSP() = default;

void DSP::prewarm() {
  if (mPrewarmSamples == 0) return;
  double sample = 0.0;
  for (int i = 0; i < mPrewarmSamples; ++i) {
    process(&sample, &sample, 1);
    finalize_(1);
    // process wrote its output over this same variable, so the next frame needs its zero input
    // restored.
    sample = 0.0;
  }
}

void DSP::process(double* input, double* output, int num_frames) {
  for (int i = 0; i < num_frames; ++i) output[i] = input[i];
}

void DSP::finalize_(int) {}

double DSP::get_expected_sample_rate() const {
  // A NaN fails the comparison and is returned as stored.
  return mExpectedSampleRate <= 0.0 ? 48000.0 : mExpectedSampleRate;
}

double DSP::get_loudness() const {
  // 0.0 is also a possible loudness, so the flag decides, not the value.
  if (!mHasLoudness) throw std::runtime_error("Asked for loudness of a model that doesn't know how loud it is!");
  return mLoudness;
}

void DSP::set_loudness(double loudness) {
  mLoudness = loudness;
  mHasLoudness = true;
}

}  // namespace kel
