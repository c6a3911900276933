#pragma once

#include "pluginterfaces/base/ipluginbase.h"

#include <cstdint>
#include <functional>
#include <string>

namespace reliability {

struct SoakOptions {
  double audioSeconds = 600.0;
  int sampleRate = 44100;
  int maxBlock = 512;
  bool randomBlocks = true;  // sizes 0..maxBlock, else always maxBlock
  int sampleSize = 0;        // Steinberg::Vst::kSample32 (0) or kSample64 (1)
  std::uint32_t seed = 1;
  double level = 0.25;  // input sine peak
  // Drive, Tone, Output as plain values; switches on/off.
  double drive = 6.0;
  double tone = 5.0;
  double output = 5.0;
  bool tight = true;
  bool clipping = false;
  // For checking the checks: from this frame on the input runs one frame
  // ahead, as if a frame had been lost on the way in.
  std::int64_t dropInputFrameAt = -1;
};

// What a soak run saw. Frames and counts cover the whole run; drift and
// memory compare the end with the state after the warm-up.
struct SoakReport {
  std::string error;  // set when the run could not start
  std::int64_t frames = 0;
  std::int64_t blocks = 0;
  std::int64_t failedBlocks = 0;     // process() answered other than kResultOk
  std::int64_t nonFinite = 0;        // NaN or infinite output samples
  std::int64_t subnormal = 0;        // subnormal output samples
  std::int64_t channelMismatch = 0;  // stereo outputs that differ
  std::int64_t windows = 0;          // analysis windows after the warm-up
  std::int64_t silentWindows = 0;
  double minWindowRms = 0.0;
  double maxWindowRms = 0.0;
  // Largest |y[n] - y[n - period]| after the warm-up: the output of a
  // periodic input repeats exactly, so a dropped, repeated or shifted frame
  // shows here. `period` is the chain's repetition period in frames.
  std::int64_t period = 0;
  double maxRepeatError = 0.0;
  double outputPeak = 0.0;
  // Delay of the output's fundamental behind the input's (modulo one input
  // period of 100 frames), at the first and last window, and the largest
  // departure from the first over the run, in frames.
  double firstDelayFrames = 0.0;
  double lastDelayFrames = 0.0;
  double maxDelayDrift = 0.0;
  std::int64_t latencySamplesFirst = 0;
  std::int64_t latencySamplesLast = 0;
  std::uint64_t allocations = 0;  // during process() calls, from the first
  std::uint64_t locks = 0;        // during process(); only when countable
  bool locksCounted = false;
  std::int64_t heapInUseGrowth = 0;  // mallinfo2 bytes in use, end minus warm-up
  std::int64_t residentGrowthKiB = 0;
  double wallSeconds = 0.0;  // informational only
};

using SoakProgress = std::function<void(const SoakReport&, double audioSecondsDone)>;

// Streams a sine of sampleRate/100 Hz (stereo in, stereo out) through one
// effect instance in blocks of random size for the given audio length.
// `progress` runs about once per audio minute, outside the counted calls.
SoakReport runSoak(Steinberg::IPluginFactory* factory, const SoakOptions& options, const SoakProgress& progress = {});

// Frames after which a sine of sampleRate/100 Hz, resampled to 48 kHz and
// back, repeats exactly.
std::int64_t repetitionPeriod(int sampleRate);

}  // namespace reliability
