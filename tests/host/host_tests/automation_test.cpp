// Parameter changes through the host's queues: the last point of each queue applies.
#include "loaded_plugin.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

namespace {

// Every instance here runs one channel each way in 64-bit samples. `maxBlock` must cover the
// largest block the tests pass to their runners, which is 512.
ProcessConfig monoConfig() {
  ProcessConfig c;
  c.sampleRate = 48000.0;
  c.sampleSize = kSample64;
  c.inputChannels = 1;
  c.outputChannels = 1;
  c.maxBlock = 512;
  return c;
}

TEST(Automation, TheLastPointOfAQueueAppliesToTheWholeBlock) {
  auto instance = newProcessingInstance(monoConfig());
  ASSERT_NE(instance, nullptr);
  vst3_host::AudioRunner runner(*instance->processor(), kSample64, 1, 1, 512);
  const Signal input = guitarInput(1, 512, 48000.0);
  Signal out = vst3_host::makeSignal(1, 512);
  // Output ends at 0: the whole block is silent, including frames before the point.
  vst3_host::ParameterChanges changes;
  // Normalised 0.5 is Output at 5. If points applied from their own frame on, the first 300 frames
  // would still be audible.
  changes.add(kParamOutput, 0, 0.5);
  changes.add(kParamOutput, 300, 0.0);
  ASSERT_EQ(runner.process(512, input, 0, out, &changes), kResultOk);
  // Exact comparison is right here: a gain of zero must leave zero, with no smoothing remainder
  // from the earlier value.
  for (double v : out[0]) ASSERT_EQ(v, 0.0);
  // Output ends at 5: no frame is silent-by-gain after the change at 300.
  changes.clear();
  // The same two values in reverse order, so that the later point now opens the gain.
  changes.add(kParamOutput, 0, 0.0);
  changes.add(kParamOutput, 300, 0.5);
  ASSERT_EQ(runner.process(512, input, 0, out, &changes), kResultOk);
  EXPECT_GT(vst3_host::rms(out[0], 0), 0.0);
  // Frame 10 lies before the point at 300, where the first point asks for silence. A non-zero
  // sample there shows that the last value reaches back to the start of the block.
  EXPECT_NE(out[0][10], 0.0);
}

TEST(Automation, QueueValuesReachTheSavedState) {
  auto instance = newProcessingInstance(monoConfig());
  ASSERT_NE(instance, nullptr);
  vst3_host::AudioRunner runner(*instance->processor(), kSample64, 1, 1, 256);
  const Signal input = vst3_host::makeSignal(1, 256);
  Signal out = vst3_host::makeSignal(1, 256);
  vst3_host::ParameterChanges changes;
  changes.add(kParamInput, 0, 0.9);
  // Second point in the same queue: the saved state must show this one and not the 0.9 before it.
  // The value is written in plain units and converted, so the test does not repeat the parameter's
  // range.
  changes.add(kParamInput, 10, toNormalized(kParamInput, -6.0));
  changes.add(kParamTone, 5, 0.3);
  changes.add(kParamDrive, 100, 0.75);
  changes.add(kParamTight, 7, 1.0);
  changes.add(kParamClipping, 0, 1.0);
  changes.add(kParamClipping, 200, 0.0);
  // Frame 255 is the last of this block, so a point there must still be applied before the call
  // returns.
  changes.add(kParamOutput, 255, 0.8);
  ASSERT_EQ(runner.process(256, input, 0, out, &changes), kResultOk);
  const State state = decodeState(instance->saveState());
  // The state stores plain values, not normalised ones: Tone 0.3 comes back as 3.0 and Drive 0.75
  // as 7.5. The switches are compared exactly because they hold nothing but 0 or 1.
  EXPECT_NEAR(state.values[kParamInput], -6.0, 1e-9);
  EXPECT_NEAR(state.values[kParamTone], 3.0, 1e-9);
  EXPECT_NEAR(state.values[kParamDrive], 7.5, 1e-9);
  EXPECT_EQ(state.values[kParamTight], 1.0);
  EXPECT_EQ(state.values[kParamClipping], 0.0);
  EXPECT_NEAR(state.values[kParamOutput], 8.0, 1e-9);
  EXPECT_EQ(state.bypass, 0);
}

TEST(Automation, ConditioningChangesAlterTheSound) {
  // Each conditioning input, moved from its default, changes the output.
  const Signal input = guitarInput(1, 24000, 48000.0);
  const Signal reference = render(monoConfig(), input, 512);
  // The published defaults are 0.5 for Tone, 0.1 for Drive and 0 for both switches, so 1.0 is a
  // real move for each of them.
  const std::pair<ParamID, double> moves[] = {{kParamTone, 1.0}, {kParamDrive, 1.0}, {kParamTight, 1.0}, {kParamClipping, 1.0}};
  for (const auto& move : moves) {
    SCOPED_TRACE(move.first);
    const Signal changed = render(monoConfig(), input, 512, {move});
    EXPECT_NE(changed[0], reference[0]);
  }
}

TEST(Automation, InputGainChangesTheSignalReachingTheNetwork) {
  const Signal input = guitarInput(1, 24000, 48000.0);
  const Signal quiet = render(monoConfig(), input, 512, {{kParamInput, 0.0}});
  const Signal loud = render(monoConfig(), input, 512, {{kParamInput, 1.0}});
  // Measures the second half of the render, from a quarter second on, so the start does not weigh
  // on the comparison.
  EXPECT_GT(vst3_host::rms(loud[0], 12000), vst3_host::rms(quiet[0], 12000));
}

TEST(Automation, UnknownParameterIdsAreIgnored) {
  auto instance = newProcessingInstance(monoConfig());
  ASSERT_NE(instance, nullptr);
  // Taken before the block, as the reference for the byte-for-byte comparison at the end.
  const auto before = instance->saveState();
  vst3_host::AudioRunner runner(*instance->processor(), kSample64, 1, 1, 64);
  const Signal input = vst3_host::makeSignal(1, 64);
  Signal out = vst3_host::makeSignal(1, 64);
  vst3_host::ParameterChanges changes;
  // 6 is the index of Bypass in the parameter list but not its id; the effect parameters end at id
  // 5. 0x10001 would turn into the valid id 1 if it were cut to 16 bits.
  changes.add(6, 0, 1.0);
  changes.add(0x7FFF, 0, 0.3);
  changes.add(0x10001, 0, 1.0);
  ASSERT_EQ(runner.process(64, input, 0, out, &changes), kResultOk);
  EXPECT_EQ(instance->saveState(), before);
  EXPECT_TRUE(vst3_host::allFinite(out));
}

} // namespace
