// Output silence flags: a bit for each output channel whose block is exactly
// zero, none for a channel that carries signal, whatever the host left in
// the field; a bypassed block passes the input's flags on.
#include "tests/host/support/loaded_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

namespace {

constexpr int kBlock = 256;
constexpr uint64 kBothChannels = 0x3;

// Drives the processor block by block through the runner's buffers, with
// the output flags set to a stale value before every call.
class FlagsProbe {
 public:
  FlagsProbe(PluginInstance& instance, int sampleSize)
      : mProcessor(*instance.processor()), mRunner(mProcessor, sampleSize, 2, 2, kBlock) {
    // One empty call sets the runner's process data up.
    EXPECT_EQ(mRunner.processRaw(0, nullptr), kResultOk);
  }

  // Processes one block of `input` from `offset` (zeros past its end) and
  // answers the output flags; `stale` is what the host left in them.
  uint64 process(const Signal& input, int offset, uint64 inputFlags, uint64 stale,
                 IParameterChanges* changes = nullptr) {
    for (int c = 0; c < 2; ++c) {
      for (int s = 0; s < kBlock; ++s) {
        const size_t at = static_cast<size_t>(offset + s);
        const double v = at < input[static_cast<size_t>(c)].size() ? input[static_cast<size_t>(c)][at] : 0.0;
        if (mRunner.sampleSize() == kSample64)
          mRunner.input64(c)[s] = v;
        else
          mRunner.input32(c)[s] = static_cast<float>(v);
      }
    }
    ProcessData& data = mRunner.data();
    data.numSamples = kBlock;
    data.inputParameterChanges = changes;
    mRunner.inputBus().silenceFlags = inputFlags;
    mRunner.outputBus().silenceFlags = stale;
    EXPECT_EQ(mProcessor.process(data), kResultOk);
    return mRunner.outputBus().silenceFlags;
  }

  // One bit per output channel whose last block is exactly zero.
  uint64 zeroChannels() {
    uint64 flags = 0;
    for (int c = 0; c < 2; ++c) {
      bool zero = true;
      for (int s = 0; s < kBlock; ++s) {
        const double v = mRunner.sampleSize() == kSample64 ? mRunner.output64(c)[s] : mRunner.output32(c)[s];
        zero = zero && v == 0.0;
      }
      if (zero) flags |= uint64(1) << c;
    }
    return flags;
  }

 private:
  IAudioProcessor& mProcessor;
  vst3_host::AudioRunner mRunner;
};

ProcessConfig stereo(int sampleSize) {
  ProcessConfig c;
  c.sampleSize = sampleSize;
  c.maxBlock = kBlock;
  return c;
}

const char* sizeName(int sampleSize) { return sampleSize == kSample64 ? "64-bit" : "32-bit"; }

// Zeros, a second of guitar, zeros again; the host leaves stale flags of
// either kind. (The effect's output for zeros is tiny but not zero.)
TEST(SilenceFlags, FollowTheOutputBlockByBlock) {
  for (int sampleSize : {kSample32, kSample64}) {
    SCOPED_TRACE(sizeName(sampleSize));
    auto instance = newProcessingInstance(stereo(sampleSize));
    ASSERT_NE(instance, nullptr);
    FlagsProbe probe(*instance, sampleSize);
    const int quietBlocks = 20;
    const int signalBlocks = 48000 / kBlock;
    const int totalBlocks = quietBlocks + signalBlocks + 20;
    Signal input = vst3_host::makeSignal(2, totalBlocks * kBlock);
    const Signal guitar = guitarInput(2, signalBlocks * kBlock, 48000.0);
    for (int c = 0; c < 2; ++c)
      std::copy(guitar[static_cast<size_t>(c)].begin(), guitar[static_cast<size_t>(c)].end(),
                input[static_cast<size_t>(c)].begin() + quietBlocks * kBlock);
    int loudBlocks = 0;
    for (int block = 0; block < totalBlocks; ++block) {
      const bool silentInput = block < quietBlocks || block >= quietBlocks + signalBlocks;
      const uint64 stale = (block % 2) ? ~uint64(0) : 0;
      const uint64 flags = probe.process(input, block * kBlock, silentInput ? kBothChannels : 0, stale);
      ASSERT_EQ(flags, probe.zeroChannels()) << "block " << block;
      if (!silentInput && flags == 0) ++loudBlocks;
    }
    EXPECT_EQ(loudBlocks, signalBlocks);
  }
}

// Output at 0 makes every block exactly zero, zeros in or signal in: all
// flagged; back up, signal clears them again.
TEST(SilenceFlags, SetForExactlyZeroBlocksOfZerosAndOfSignal) {
  for (int sampleSize : {kSample32, kSample64}) {
    SCOPED_TRACE(sizeName(sampleSize));
    auto instance = newProcessingInstance(stereo(sampleSize));
    ASSERT_NE(instance, nullptr);
    FlagsProbe probe(*instance, sampleSize);
    vst3_host::ParameterChanges mute, unmute;
    mute.add(kParamOutput, 0, 0.0);
    unmute.add(kParamOutput, 0, 0.5);
    const Signal guitar = guitarInput(2, kBlock * 8, 48000.0);
    const Signal zeros = vst3_host::makeSignal(2, kBlock);
    EXPECT_EQ(probe.process(zeros, 0, kBothChannels, 0, &mute), kBothChannels);
    EXPECT_EQ(probe.zeroChannels(), kBothChannels);
    EXPECT_EQ(probe.process(guitar, kBlock, 0, 0), kBothChannels);
    EXPECT_EQ(probe.zeroChannels(), kBothChannels);
    EXPECT_EQ(probe.process(guitar, 2 * kBlock, 0, kBothChannels, &unmute), 0u);
    EXPECT_EQ(probe.process(guitar, 3 * kBlock, 0, kBothChannels), 0u);
    EXPECT_EQ(probe.zeroChannels(), 0u);
  }
}

TEST(SilenceFlags, BypassPassesTheInputFlagsOn) {
  for (int sampleSize : {kSample32, kSample64}) {
    SCOPED_TRACE(sizeName(sampleSize));
    auto instance = newProcessingInstance(stereo(sampleSize));
    ASSERT_NE(instance, nullptr);
    FlagsProbe probe(*instance, sampleSize);
    vst3_host::ParameterChanges bypass;
    bypass.add(kParamBypass, 0, 1.0);
    const Signal guitar = guitarInput(2, kBlock * 4, 48000.0);
    const Signal zeros = vst3_host::makeSignal(2, kBlock);
    EXPECT_EQ(probe.process(guitar, 0, 0, ~uint64(0), &bypass), 0u);
    EXPECT_EQ(probe.process(zeros, 0, kBothChannels, 0), kBothChannels);
    EXPECT_EQ(probe.process(guitar, kBlock, 0, kBothChannels), 0u);
    // Only the left input flagged silent: only the left output is.
    EXPECT_EQ(probe.process(zeros, 0, 0x1, kBothChannels), 0x1u);
  }
}

}  // namespace
