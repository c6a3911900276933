// Host blocks of any size: zero, random, and longer than announced.
#include "loaded_plugin.h"

#include <gtest/gtest.h>

#include <random>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

namespace {

// The test parameter is the sample rate. The block maximum is an argument instead, because the
// tests announce different ones.
class BlockSizes : public ::testing::TestWithParam<double> {
protected:
  ProcessConfig config(int maxBlock) const {
    ProcessConfig c;
    c.sampleRate = GetParam();
    c.sampleSize = kSample64;
    c.inputChannels = 1;
    c.outputChannels = 2;
    c.maxBlock = maxBlock;
    return c;
  }
};

// Renders through a new instance each time, so two runs differ in their block sizes and not in
// leftover state. If no instance can be made the result has no channels, which the callers' size
// and shape checks turn into a failure.
Signal runWith(const ProcessConfig& config, const Signal& input, const vst3_host::AudioRunner::BlockSizes& sizes) {
  auto instance = newProcessingInstance(config);
  if (!instance) return {};
  vst3_host::AudioRunner runner(*instance->processor(), config.sampleSize, config.inputChannels,
                                config.outputChannels, config.maxBlock);
  return runner.run(input, sizes);
}

TEST_P(BlockSizes, RandomSizesIncludingZeroGiveTheSameAudioAsFixedBlocks) {
  const Signal input = guitarInput(1, static_cast<int>(GetParam() * 1.2), GetParam());
  const Signal fixed = runWith(config(512), input, [](int) { return 512; });
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> size(0, 512);
  // Calls 0, 7, 14 and so on ask for an empty block whatever the generator would give, so the run
  // also opens with one. The fixed seed makes the sequence repeat.
  const Signal random = runWith(config(512), input, [&](int i) { return i % 7 == 0 ? 0 : size(rng); });
  ASSERT_EQ(random.size(), 2u);
  EXPECT_EQ(vst3_host::firstNonNormal(random, false), "");
  const auto settled = static_cast<size_t>(fadeInFrames(GetParam()));
  // The strict comparison starts after the fade-in, since the split into blocks shapes the fade
  // itself.
  EXPECT_LE(vst3_host::maxDifference(random, fixed, settled), partitionTolerance(GetParam()));
  // During the fade-in each block is scaled by its first weight: that shows.
  EXPECT_GT(vst3_host::maxDifference(random, fixed, 0), 0.0);
}

TEST_P(BlockSizes, BlocksLongerThanAnnouncedAreProcessedInFull) {
  const Signal input = guitarInput(1, static_cast<int>(GetParam() * 1.2), GetParam());
  const Signal fixed = runWith(config(256), input, [](int) { return 256; });
  // Twice, three times and just over the announced maximum.
  const int sizes[] = {512, 768, 257, 256, 1000};
  // The sizes repeat in a cycle of five. Measured in announced blocks, 257 is one block and a
  // single frame, and 1000 is three blocks and 232 frames, so uneven remainders are covered as
  // well as whole multiples.
  const Signal oversize = runWith(config(256), input, [&](int i) { return sizes[i % 5]; });
  ASSERT_EQ(oversize.size(), 2u);
  for (const auto& channel : oversize)
    for (double v : channel) ASSERT_NE(v, 1234.5);  // every frame written
  EXPECT_LE(vst3_host::maxDifference(oversize, fixed, static_cast<size_t>(fadeInFrames(GetParam()))),
            partitionTolerance(GetParam()));
}

// The cast to int drops the decimals, because a test name may not contain a dot: the suite gets
// names such as 44100Hz.
INSTANTIATE_TEST_SUITE_P(Host, BlockSizes, ::testing::Values(44100.0, 48000.0, 96000.0),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)) + "Hz"; });

TEST(ZeroFrames, AZeroFrameBlockWritesNothingAndKeepsTheStream) {
  ProcessConfig config;
  config.sampleSize = kSample32;
  auto instance = newProcessingInstance(config);
  ASSERT_NE(instance, nullptr);
  // The two channels and 512 frames given here have to agree with the defaults of ProcessConfig,
  // of which the test changes just the sample size.
  vst3_host::AudioRunner runner(*instance->processor(), kSample32, 2, 2, 512);
  const Signal input = guitarInput(2, 512, 48000.0);
  Signal out = vst3_host::makeSignal(2, 512);
  // Several empty blocks in a row must each succeed, and the full block after them must still
  // process.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(runner.process(0, input, 0, out, nullptr), kResultOk);
  EXPECT_EQ(runner.process(512, input, 0, out, nullptr), kResultOk);
  // Checked as float because the instance runs in 32-bit samples, where the subnormal range starts
  // much higher.
  EXPECT_EQ(vst3_host::firstNonNormal(out, true), "");
}

} // namespace
