/*
 * Runs the audio path. ProcessBlock sizes the work buffers, mixes the inputs into one gained
 * channel, sends it through the resampled network and a high-pass, then scales the result onto
 * each connected output. The input meter reads the mixed channel after its gain, the output meter
 * the finished outputs. OnReset reserves capacity for the host's block size beforehand, so that
 * blocks within it reuse the same storage.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "plugin/floating_point_hold.h"
#include "plugin/velkor.h"

namespace {

// 2 x pi x 5 Hz.
constexpr double kHighPassOmega = 31.41592653589793;

// Largest magnitude the input stage hands on; far above any real signal and
// small enough that the network's single-precision arithmetic stays finite.
constexpr double kMaxWorkSample = 1.0e6;

// Must run before samples are mixed: NaN compares false with everything, so the later clamp would
// let it through, and it would then stay in the filter's feedback.
inline double FiniteOrZero(double x) { return std::isfinite(x) ? x : 0.0; }

}  // namespace

void Velkor::ProcessBlock(iplug::sample** inputs, iplug::sample** outputs, int nFrames) {
  const int nIn = NChannelsConnected(iplug::kInput);
  const int nOut = NChannelsConnected(iplug::kOutput);
  const double sr = GetSampleRate();

  FloatingPointHold hold;
  PrepareBuffers(1, nFrames);
  ProcessInput(inputs, nFrames, nIn);
  mResamplingModel.process(mInputPointers[0], mOutputPointers[0], nFrames);

  // Follows the current rate; at 48000 Hz g is about 0.99935. The two input coefficients sum to
  // zero, so a constant offset cancels out.
  const double g = 1.0 / (kHighPassOmega / sr + 1.0);
  auto b = mHighPass.InputCoefficients();
  b[0] = g;
  b[1] = -g;
  auto a = mHighPass.OutputCoefficients();
  a[0] = 0.0;
  a[1] = g;
  double** filtered = mHighPass.Process(mOutputPointers, 1, static_cast<std::size_t>(nFrames));
  hold.Release();

  ProcessOutput(filtered, outputs, nFrames, nOut);
  mInputSender.ProcessBlock(mInputPointers, nFrames, velkor::kCtrlTagInputMeter);
  mOutputSender.ProcessBlock(outputs, nFrames, velkor::kCtrlTagOutputMeter);
}

// Matching sizes leave the samples as they are. A new length zero-fills both buffers within their
// capacity where it suffices; only a new channel count replaces the pointer arrays.
void Velkor::PrepareBuffers(int numChannels, int numFrames) {
  const std::size_t channels = static_cast<std::size_t>(std::max(numChannels, 0));
  const std::size_t frames = static_cast<std::size_t>(std::max(numFrames, 0));
  const bool sameChannels = mInputBuffers.size() == channels;
  const bool sameLength = sameChannels && (channels == 0 || mInputBuffers[0].size() == frames);
  if (!(sameChannels && sameLength)) {
    if (!sameChannels) {
      delete[] mInputPointers;
      mInputPointers = nullptr;
      delete[] mOutputPointers;
      mOutputPointers = nullptr;
      if (mInputPointers) throw std::runtime_error("Tried to re-allocate mInputPointers without freeing");
      mInputPointers = new double*[channels];
      if (mOutputPointers) throw std::runtime_error("Tried to re-allocate mOutputPointers without freeing");
      mOutputPointers = new double*[channels];
      mInputBuffers.resize(channels);
      mOutputBuffers.resize(channels);
    }
    for (auto& channel : mInputBuffers) channel.assign(frames, 0.0);
    for (auto& channel : mOutputBuffers) channel.assign(frames, 0.0);
  }
  // Refreshed on each call, because assign or reserve may have moved the storage.
  for (std::size_t c = 0; c < channels; ++c) {
    mInputPointers[c] = mInputBuffers[c].data();
    mOutputPointers[c] = mOutputBuffers[c].data();
  }
}

void Velkor::ProcessInput(iplug::sample** inputs, int numFrames, int nIn) {
  if (nIn <= 0) return;  // the work channel keeps what it holds
  // Dividing by nIn turns the sum into an average: at +20 dB with two inputs each is multiplied by
  // 5, so two equal channels come out as loud as one multiplied by 10.
  const double gain = std::pow(10.0, GetParam(velkor::kParamInput)->Value() / 20.0) / nIn;
  double* work = mInputBuffers[0].data();
  for (int s = 0; s < numFrames; ++s) work[s] = gain * FiniteOrZero(inputs[0][s]);
  for (int c = 1; c < nIn; ++c) {
    for (int s = 0; s < numFrames; ++s) work[s] = gain * FiniteOrZero(inputs[c][s]) + work[s];
  }
  for (int s = 0; s < numFrames; ++s) work[s] = std::clamp(work[s], -kMaxWorkSample, kMaxWorkSample);
}

void Velkor::ProcessOutput(iplug::sample** filtered, iplug::sample** outputs, int numFrames, int nOut) {
  const double v = GetParam(velkor::kParamOutput)->Value();
  // Each unit is worth 3 dB: 10 gives +20 dB, 5 gives +5 dB and 1 gives -7 dB. At 1 and below the
  // gain is also multiplied by v, which joins without a jump at 1 and reaches true silence at 0.
  const double level = (v - 10.0) * 30.0 / 10.0 + 20.0;
  double gain = std::pow(10.0, level / 20.0);
  if (v <= 1.0) gain *= v;
  for (int c = 0; c < nOut; ++c) {
    for (int s = 0; s < numFrames; ++s) outputs[c][s] = gain * filtered[0][s];
  }
}

void Velkor::ReserveBuffers(int maxFrames) {
  const std::size_t frames = static_cast<std::size_t>(std::max(maxFrames, 1));
  // The channel must exist before the loops below can reserve space in it.
  if (mInputBuffers.size() != 1) PrepareBuffers(1, 0);
  for (auto& channel : mInputBuffers) channel.reserve(frames);
  for (auto& channel : mOutputBuffers) channel.reserve(frames);
  PrepareBuffers(1, static_cast<int>(mInputBuffers[0].size()));  // re-point after a move
  mHighPass.PrepareBuffers(1, frames);
}

void Velkor::OnReset() {
  const double sr = GetSampleRate();
  // Two seconds in samples: 44100 / 5 = 8820, times 10 is 88200.
  SetTailSize(static_cast<int>(sr / 5.0) * 10);
  mInputSender.Reset(sr);
  mOutputSender.Reset(sr);
  mNoticeCheckPending.exchange(true);
  mResamplingModel.Reset(sr, GetBlockSize());
  ReserveBuffers(GetBlockSize());
}
