// Silence, silence flags and parameter flushes (0-frame process calls).
#include "loaded_plugin.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

namespace {

// Checks the plug-in on silent input and on process calls of zero frames, which carry only
// parameter changes. The silence tests go through the runner and compare two instances or bound
// the level. The flush tests fill in ProcessData by hand, so that buffers can be left out, and
// then read the effect from the saved state. The runners in the silence tests use the 512 frames
// announced here.
ProcessConfig stereo(int sampleSize) {
  ProcessConfig c;
  c.sampleSize = sampleSize;
  c.maxBlock = 512;
  return c;
}

TEST(Silence, SilenceFlagsDoNotChangeTheResult) {
  for (int sampleSize : {kSample32, kSample64}) {
    SCOPED_TRACE(sampleSize);
    auto flagged = newProcessingInstance(stereo(sampleSize));
    auto plain = newProcessingInstance(stereo(sampleSize));
    ASSERT_NE(flagged, nullptr);
    ASSERT_NE(plain, nullptr);
    vst3_host::AudioRunner a(*flagged->processor(), sampleSize, 2, 2, 512);
    vst3_host::AudioRunner b(*plain->processor(), sampleSize, 2, 2, 512);
    a.setInputSilenceFlags(0x3);
    // Guitar, then silence: the flags are raised only on the silent blocks.
    Signal input = guitarInput(2, 512 * 100, 48000.0);
    // Guitar fills the first 20 blocks and exact zeros the other 80, which matches the block
    // number at which the flags go up.
    for (auto& channel : input) std::fill(channel.begin() + 512 * 20, channel.end(), 0.0);
    Signal outA = vst3_host::makeSignal(2, 512 * 100), outB = outA;
    for (int block = 0; block < 100; ++block) {
      // One bit per channel: 0x3 marks both channels of the bus as silent. Only the first instance
      // gets the flags; the second receives the same samples unmarked.
      a.setInputSilenceFlags(block >= 20 ? 0x3 : 0x0);
      ASSERT_EQ(a.process(512, input, block * 512, outA, nullptr), kResultOk);
      ASSERT_EQ(b.process(512, input, block * 512, outB, nullptr), kResultOk);
    }
    // Must match bit for bit, including what still rings on after the guitar stops, so the flags
    // can't be used to cut the sound short.
    EXPECT_EQ(outA, outB);
    EXPECT_EQ(vst3_host::firstNonNormal(outA, sampleSize == kSample32), "");
  }
}

TEST(Silence, LongSilenceStaysQuietAndFinite) {
  for (int sampleSize : {kSample32, kSample64}) {
    SCOPED_TRACE(sampleSize);
    auto instance = newProcessingInstance(stereo(sampleSize));
    ASSERT_NE(instance, nullptr);
    vst3_host::AudioRunner runner(*instance->processor(), sampleSize, 2, 2, 512);
    const Signal out = runner.run(vst3_host::makeSignal(2, 48000 * 5), 512);
    EXPECT_EQ(vst3_host::firstNonNormal(out, sampleSize == kSample32), "");
    // Leaves out the first second, which only has to pass the check above. After that the output
    // has to stay below 0.05.
    EXPECT_LT(vst3_host::peak(out[0], 48000), 0.05);
  }
}

TEST(ParameterFlush, ZeroFrameCallWithoutBuffersAppliesTheChanges) {
  auto instance = newProcessingInstance(stereo(kSample32));
  ASSERT_NE(instance, nullptr);
  vst3_host::ParameterChanges changes;
  changes.add(kParamTone, 0, 0.2);
  changes.add(kParamOutput, 0, 0.9);
  changes.add(kParamTight, 0, 1.0);
  // The bus counts and buffer pointers keep their defaults of zero and null, so process must not
  // touch any audio bus here.
  ProcessData data;
  data.processMode = kRealtime;
  data.symbolicSampleSize = kSample32;
  data.numSamples = 0;
  data.inputParameterChanges = &changes;
  ASSERT_EQ(instance->processor()->process(data), kResultOk);
  // Read straight after the flush, with no audio block in between that could have applied the
  // changes late.
  const State state = decodeState(instance->saveState());
  // The state holds plain values: 0.2 becomes 2.0 here, and 0.9 becomes 9.0 for the output below.
  EXPECT_NEAR(state.values[kParamTone], 2.0, 1e-9);
  EXPECT_NEAR(state.values[kParamOutput], 9.0, 1e-9);
  EXPECT_EQ(state.values[kParamTight], 1.0);
}

TEST(ParameterFlush, ZeroFrameCallWithEmptyBusesAppliesTheChanges) {
  for (int sampleSize : {kSample32, kSample64}) {
    SCOPED_TRACE(sampleSize);
    auto instance = newProcessingInstance(stereo(sampleSize));
    ASSERT_NE(instance, nullptr);
    vst3_host::ParameterChanges changes;
    changes.add(kParamDrive, 0, 0.6);
    changes.add(kParamBypass, 0, 1.0);
    AudioBusBuffers in, out;  // zero channels, null buffers
    ProcessData data;
    data.processMode = kRealtime;
    data.symbolicSampleSize = sampleSize;
    data.numSamples = 0;
    // Unlike the test above, one bus is announced on each side, but it has no channels. A bus
    // count above zero is thus no promise of buffers.
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = &changes;
    ASSERT_EQ(instance->processor()->process(data), kResultOk);
    const State state = decodeState(instance->saveState());
    EXPECT_NEAR(state.values[kParamDrive], 6.0, 1e-9);
    EXPECT_EQ(state.bypass, 1);
    // Processing afterwards follows the flushed bypass.
    vst3_host::AudioRunner runner(*instance->processor(), sampleSize, 2, 2, 256);
    Signal input = guitarInput(2, 256, 48000.0);
    for (auto& ch : input)
      for (auto& v : ch) v = static_cast<float>(v);
    Signal result = vst3_host::makeSignal(2, 256);
    // Passes no changes, so the bypass can come only from the flush. The exact match below also
    // means that it holds from the first frame, without a fade.
    ASSERT_EQ(runner.process(256, input, 0, result, nullptr), kResultOk);
    EXPECT_EQ(result, input);
  }
}

} // namespace
