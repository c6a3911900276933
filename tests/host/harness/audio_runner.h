#pragma once

#include "tests/host/harness/parameter_changes.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <functional>
#include <vector>

namespace vst3_host {

// Audio as the host keeps it: one vector of samples per channel.
using Signal = std::vector<std::vector<double>>;

Signal makeSignal(int channels, int frames, double value = 0.0);

// Drives IAudioProcessor::process with host-owned buffers of a fixed
// capacity, converting to and from 32-bit samples when set up for them.
// process() allocates nothing.
class AudioRunner {
 public:
  AudioRunner(Steinberg::Vst::IAudioProcessor& processor, int sampleSize, int inputChannels, int outputChannels,
              int capacity);

  // One process call of `frames` frames: reads in[c][offset...], writes
  // out[c][offset...]. Channels of `in`/`out` beyond the bus are ignored.
  Steinberg::tresult process(int frames, const Signal& in, int offset, Signal& out,
                             Steinberg::Vst::IParameterChanges* changes = nullptr);

  // Runs the whole input in consecutive blocks whose sizes come from
  // `nextBlock` (called until the input is used up; sizes may exceed the
  // capacity, which is then grown before processing starts). `beforeBlock`
  // may fill the parameter changes for the block starting at a frame.
  using BlockSizes = std::function<int(int blockIndex)>;
  using BlockChanges = std::function<void(int blockIndex, int startFrame, int frames, ParameterChanges&)>;
  Signal run(const Signal& in, const BlockSizes& nextBlock, const BlockChanges& beforeBlock = {});
  Signal run(const Signal& in, int blockSize) {
    return run(in, [blockSize](int) { return blockSize; });
  }

  // Everything of the last call, for tests that set flags themselves.
  Steinberg::Vst::ProcessData& data() { return mData; }
  Steinberg::Vst::AudioBusBuffers& inputBus() { return mInputBus; }
  Steinberg::Vst::AudioBusBuffers& outputBus() { return mOutputBus; }
  int sampleSize() const { return mSampleSize; }
  int capacity() const { return mCapacity; }
  ParameterChanges& changes() { return mChanges; }
  // Silence flags put on the input bus of every following call.
  void setInputSilenceFlags(Steinberg::uint64 flags) { mInputSilence = flags; }
  // Raw process on the prepared buffers (filled by the caller via
  // input32/input64 and read via output32/output64).
  Steinberg::tresult processRaw(int frames, Steinberg::Vst::IParameterChanges* changes);
  float* input32(int channel) { return mIn32[static_cast<size_t>(channel)].data(); }
  double* input64(int channel) { return mIn64[static_cast<size_t>(channel)].data(); }
  float* output32(int channel) { return mOut32[static_cast<size_t>(channel)].data(); }
  double* output64(int channel) { return mOut64[static_cast<size_t>(channel)].data(); }

 private:
  void allocate(int capacity);

  Steinberg::Vst::IAudioProcessor& mProcessor;
  int mSampleSize;
  int mInputs;
  int mOutputs;
  int mCapacity = 0;
  Steinberg::uint64 mInputSilence = 0;
  std::vector<std::vector<float>> mIn32, mOut32;
  std::vector<std::vector<double>> mIn64, mOut64;
  std::vector<float*> mInPtr32, mOutPtr32;
  std::vector<double*> mInPtr64, mOutPtr64;
  Steinberg::Vst::AudioBusBuffers mInputBus;
  Steinberg::Vst::AudioBusBuffers mOutputBus;
  Steinberg::Vst::ProcessData mData;
  ParameterChanges mChanges;
};

}  // namespace vst3_host
