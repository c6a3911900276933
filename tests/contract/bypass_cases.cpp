// The bypass contract, through the host-visible parameter 0x10000.
#include "tests/host/support/loaded_plugin.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

// Copies and silences, switched by values above one half.
namespace {

// Channel counts of the two buses and the sample size constant of the run.
struct BypassCase {
  int in, out, sampleSize;
};

class Bypass : public ::testing::TestWithParam<BypassCase> {};

// Covers switching on, staying on without further changes, and switching off, all on one instance,
// because the point is that the state carries over from block to block.
TEST_P(Bypass, CopiesEachInputChannelToTheSameOutputAndSilencesTheRest) {
  const auto c = GetParam();
  ProcessConfig config;
  config.inputChannels = c.in;
  config.outputChannels = c.out;
  config.sampleSize = c.sampleSize;
  auto instance = newProcessingInstance(config);
  ASSERT_NE(instance, nullptr);
  vst3_host::AudioRunner runner(*instance->processor(), c.sampleSize, c.in, c.out, 512);
  Signal input;
  for (int ch = 0; ch < c.in; ++ch) {
    // Each channel has its own seed, so swapped or duplicated channels would show up as a
    // mismatch.
    auto x = vst3_host::noise(512, 0.8, 11u + static_cast<unsigned>(ch));
    // Rounding to float first lets the 32-bit runs return exactly the same values; otherwise the
    // equality checks below would fail on precision alone.
    for (auto& v : x) v = static_cast<float>(v);
    input.push_back(x);
  }
  Signal out = vst3_host::makeSignal(c.out, 512);
  vst3_host::ParameterChanges changes;
  changes.add(kParamBypass, 0, 1.0);
  ASSERT_EQ(runner.process(512, input, 0, out, &changes), kResultOk);
  for (int ch = 0; ch < c.out; ++ch) {
    SCOPED_TRACE(ch);
    if (ch < c.in)
      EXPECT_EQ(out[static_cast<size_t>(ch)], input[static_cast<size_t>(ch)]);
    else
      EXPECT_EQ(out[static_cast<size_t>(ch)], std::vector<double>(512, 0.0));
  }
  // A later block without changes stays bypassed; 0.5 is not above 0.5 and turns it off.
  ASSERT_EQ(runner.process(512, input, 0, out, nullptr), kResultOk);
  EXPECT_EQ(out[0], input[0]);
  // The switch must also reach the saved state, not just the audio.
  EXPECT_EQ(decodeState(instance->saveState()).bypass, 1);
  changes.clear();
  changes.add(kParamBypass, 0, 0.5);
  ASSERT_EQ(runner.process(512, input, 0, out, &changes), kResultOk);
  EXPECT_NE(out[0], input[0]);
  EXPECT_EQ(decodeState(instance->saveState()).bypass, 0);
}

// One input with two outputs is the layout that reaches the silence branch, since its second
// output has no matching input. It runs at both sample sizes.
INSTANTIATE_TEST_SUITE_P(Contract, Bypass,
                         ::testing::Values(BypassCase{1, 1, kSample32}, BypassCase{1, 2, kSample32},
                                           BypassCase{2, 2, kSample32}, BypassCase{1, 2, kSample64},
                                           BypassCase{2, 2, kSample64}),
                         [](const auto& info) {
                           return std::to_string(info.param.in) + "to" + std::to_string(info.param.out) +
                                  (info.param.sampleSize == kSample64 ? "x64" : "x32");
                         });

TEST(BypassSwitch, ValuesAboveOneHalfTurnItOn) {
  // The pair 0.5 and 0.5000001 pins the threshold as strictly above one half.
  const struct {
    double value;
    bool bypassed;
  } cases[] = {{0.0, false}, {0.5, false}, {0.5000001, true}, {1.0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ProcessConfig config;
    config.sampleSize = kSample64;
    // A new instance for each value, so a bypass switched on by one case cannot carry over into
    // the next.
    auto instance = newProcessingInstance(config);
    ASSERT_NE(instance, nullptr);
    vst3_host::AudioRunner runner(*instance->processor(), kSample64, 2, 2, 128);
    const Signal input{vst3_host::noise(128, 0.5, 3u), vst3_host::noise(128, 0.5, 4u)};
    Signal out = vst3_host::makeSignal(2, 128);
    vst3_host::ParameterChanges changes;
    changes.add(kParamBypass, 0, c.value);
    ASSERT_EQ(runner.process(128, input, 0, out, &changes), kResultOk);
    // Compares whole signals: bypass must return both channels bit for bit, while the processed
    // path must change at least one sample. With 64-bit samples the noise needs no rounding first.
    EXPECT_EQ(out == input, c.bypassed);
  }
}

}  // namespace
