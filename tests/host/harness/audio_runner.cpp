/*
 * Passes double-precision host audio through a plug-in's process call and collects what comes
 * back. Data goes from the caller's channels into fixed buffers of the selected sample width,
 * through the plug-in, and back out as doubles. The block loop plans its sizes first, grows the
 * buffers once if needed, then makes one process call per block. The bus structures refer to
 * pointer tables into those buffers, so buffers and tables must be rebuilt together.
 */
#include "tests/host/harness/audio_runner.h"

#include <algorithm>

namespace vst3_host {

using namespace Steinberg;
using namespace Steinberg::Vst;

Signal makeSignal(int channels, int frames, double value) {
  return Signal(static_cast<size_t>(channels), std::vector<double>(static_cast<size_t>(frames), value));
}

AudioRunner::AudioRunner(IAudioProcessor& processor, int sampleSize, int inputChannels, int outputChannels,
                         int capacity)
    : mProcessor(processor), mSampleSize(sampleSize), mInputs(inputChannels), mOutputs(outputChannels) {
  allocate(capacity);
}

// Replaces the buffers of both widths and discards their contents. The pointer tables hold
// addresses inside the channel vectors, so they are refilled after the assigns; pointers obtained
// earlier through input32() and its siblings are stale afterwards.
void AudioRunner::allocate(int capacity) {
  // A capacity of at least one keeps each channel's data() a real address even when 0 is asked
  // for.
  mCapacity = std::max(capacity, 1);
  const auto n = static_cast<size_t>(mCapacity);
  mIn32.assign(static_cast<size_t>(mInputs), std::vector<float>(n, 0.0f));
  mOut32.assign(static_cast<size_t>(mOutputs), std::vector<float>(n, 0.0f));
  mIn64.assign(static_cast<size_t>(mInputs), std::vector<double>(n, 0.0));
  mOut64.assign(static_cast<size_t>(mOutputs), std::vector<double>(n, 0.0));
  mInPtr32.clear();
  mOutPtr32.clear();
  mInPtr64.clear();
  mOutPtr64.clear();
  for (auto& c : mIn32) mInPtr32.push_back(c.data());
  for (auto& c : mOut32) mOutPtr32.push_back(c.data());
  for (auto& c : mIn64) mInPtr64.push_back(c.data());
  for (auto& c : mOut64) mOutPtr64.push_back(c.data());
}

// Rebuilds the bus and process structures on each call, so flags the plug-in wrote last time do
// not carry over, and neither do edits made through data(). `frames` is not checked here: the
// caller keeps it within mCapacity.
tresult AudioRunner::processRaw(int frames, IParameterChanges* changes) {
  mInputBus = AudioBusBuffers();
  mOutputBus = AudioBusBuffers();
  mInputBus.numChannels = mInputs;
  mOutputBus.numChannels = mOutputs;
  mInputBus.silenceFlags = mInputSilence;
  // The 32-bit and 64-bit pointers share a union in the VST3 struct, so just the one matching
  // symbolicSampleSize is set.
  if (mSampleSize == kSample64) {
    mInputBus.channelBuffers64 = mInPtr64.data();
    mOutputBus.channelBuffers64 = mOutPtr64.data();
  } else {
    mInputBus.channelBuffers32 = mInPtr32.data();
    mOutputBus.channelBuffers32 = mOutPtr32.data();
  }
  mData = ProcessData();
  mData.processMode = kRealtime;
  mData.symbolicSampleSize = mSampleSize;
  mData.numSamples = frames;
  mData.numInputs = 1;
  mData.numOutputs = 1;
  mData.inputs = &mInputBus;
  mData.outputs = &mOutputBus;
  mData.inputParameterChanges = changes;
  return mProcessor.process(mData);
}

// Needs `frames` within mCapacity, and `offset + frames` within each channel used of `in` and
// `out`. An input bus channel that has no counterpart in `in` keeps what its buffer already held.
tresult AudioRunner::process(int frames, const Signal& in, int offset, Signal& out, IParameterChanges* changes) {
  const auto n = static_cast<size_t>(frames);
  const auto start = static_cast<size_t>(offset);
  for (int c = 0; c < mInputs && c < static_cast<int>(in.size()); ++c) {
    const double* src = in[static_cast<size_t>(c)].data() + start;
    if (mSampleSize == kSample64)
      std::copy(src, src + n, mIn64[static_cast<size_t>(c)].begin());
    else
      for (size_t s = 0; s < n; ++s) mIn32[static_cast<size_t>(c)][s] = static_cast<float>(src[s]);
  }
  // Outputs start filled with a marker so that unwritten samples show up.
  for (int c = 0; c < mOutputs; ++c) {
    // 1234.5 is exact in float too, so the marker reads back as the same value in either width.
    std::fill_n(mOut64[static_cast<size_t>(c)].begin(), n, 1234.5);
    std::fill_n(mOut32[static_cast<size_t>(c)].begin(), n, 1234.5f);
  }
  const tresult result = processRaw(frames, changes);
  for (int c = 0; c < mOutputs && c < static_cast<int>(out.size()); ++c) {
    double* dst = out[static_cast<size_t>(c)].data() + start;
    if (mSampleSize == kSample64)
      std::copy_n(mOut64[static_cast<size_t>(c)].begin(), n, dst);
    else
      for (size_t s = 0; s < n; ++s) dst[s] = mOut32[static_cast<size_t>(c)][s];
  }
  return result;
}

// The length comes from the first channel, so the others used must be at least as long. With 10
// frames and a constant block size of 4, the sizes become 4, 4 and 2, starting at 0, 4 and 8.
// Empty input makes no process call.
Signal AudioRunner::run(const Signal& in, const BlockSizes& nextBlock, const BlockChanges& beforeBlock) {
  const int total = in.empty() ? 0 : static_cast<int>(in[0].size());
  std::vector<int> sizes;
  // Zero-sized blocks are allowed and make no progress, so the index limit ends the loop if they
  // keep coming: 10 frames allow at most 1045 requests.
  for (int done = 0, i = 0; done < total && i <= 2 * total + 1024; ++i) {
    // Negative sizes become 0, and the last block is cut to the frames that remain.
    const int size = std::min(std::max(nextBlock(i), 0), total - done);
    sizes.push_back(size);
    done += size;
  }
  const int largest = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
  if (largest > mCapacity) allocate(largest);
  Signal out = makeSignal(mOutputs, total);
  int start = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    // Points of the previous block must not be replayed in this one.
    mChanges.clear();
    if (beforeBlock) beforeBlock(static_cast<int>(i), start, sizes[i], mChanges);
    // The plug-in gets an empty change list, not null, when no callback adds points.
    process(sizes[i], in, start, out, &mChanges);
    start += sizes[i];
  }
  return out;
}

}  // namespace vst3_host
