// Variable block sizes up to the announced maximum, and twice beyond it.
#include "loaded_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

namespace {

// Renders the same guitar input through different block partitions and requires the outputs to
// agree within a tolerance once the fade-in is over. The fixture builds a fresh instance for each
// render, so the partition is the only thing that differs between two signals under comparison.
// The parameterised tests run once for each pair of sample rate and sample format. The last test
// stands apart from the fixture and looks at one very large announced maximum.
struct SizesCase {
  double rate;
  int sampleSize;
};

class VariableBlocks : public ::testing::TestWithParam<SizesCase> {
protected:
  ProcessConfig config(int maxBlock) const {
    ProcessConfig c;
    c.sampleRate = GetParam().rate;
    c.sampleSize = GetParam().sampleSize;
    c.maxBlock = maxBlock;
    return c;
  }
  // Gives an empty signal when no instance could be made. Callers must check the channel count
  // before they index into the result. The same maximum goes to the plug-in and to the runner,
  // while the sizes callback is free to exceed it.
  Signal render(int maxBlock, const Signal& input, const vst3_host::AudioRunner::BlockSizes& sizes) const {
    auto instance = newProcessingInstance(config(maxBlock));
    if (!instance) return {};
    vst3_host::AudioRunner runner(*instance->processor(), GetParam().sampleSize, 2, 2, maxBlock);
    return runner.run(input, sizes);
  }
};

TEST_P(VariableBlocks, SizesZeroTo8191InRandomOrderStartingAtZero) {
  // A shuffled sweep of sizes (0, then a random order of 1..8191 sampled
  // every 37 frames, plus the extremes).
  std::vector<int> sizes;
  // Gives 1, 38, 75 and so on up to 8178. The step jumps over 8191, so that size is added by hand.
  for (int s = 1; s < 8192; s += 37) sizes.push_back(s);
  sizes.push_back(8191);
  std::shuffle(sizes.begin(), sizes.end(), std::mt19937(99));
  sizes.insert(sizes.begin(), 0);
  // Puts empty blocks between the full ones, at positions 5, 14, 23 and so on. The size is read
  // again on each pass because the vector grows with every insertion.
  for (size_t i = 5; i < sizes.size(); i += 9) sizes.insert(sizes.begin() + static_cast<long>(i), 0);
  // The input is exactly as long as the sum of the sizes, 916060 frames, so one pass through the
  // list uses each size once.
  const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
  const Signal input = guitarInput(2, total, GetParam().rate);
  const Signal varied = render(8192, input, [&](int i) { return sizes[static_cast<size_t>(i) % sizes.size()]; });
  ASSERT_EQ(varied.size(), 2u);
  ASSERT_EQ(varied[0].size(), static_cast<size_t>(total));
  EXPECT_EQ(vst3_host::firstNonNormal(varied, GetParam().sampleSize == kSample32), "");
  const Signal fixed = render(8192, input, [](int) { return 1024; });
  EXPECT_LE(vst3_host::maxDifference(varied, fixed, static_cast<size_t>(fadeInFrames(GetParam().rate))),
            partitionTolerance(GetParam().rate));
}

TEST_P(VariableBlocks, BlocksOfTwiceTheAnnouncedMaximum) {
  const Signal input = guitarInput(2, static_cast<int>(GetParam().rate * 1.2), GetParam().rate);
  // The plug-in is told 300 frames but gets 600 in each call. The reference further down keeps to
  // 300.
  const Signal doubled = render(300, input, [](int) { return 600; });
  ASSERT_EQ(doubled.size(), 2u);
  for (const auto& channel : doubled)
    for (double v : channel) ASSERT_NE(v, 1234.5);
  EXPECT_EQ(vst3_host::firstNonNormal(doubled, GetParam().sampleSize == kSample32), "");
  const Signal fixed = render(300, input, [](int) { return 300; });
  EXPECT_LE(vst3_host::maxDifference(doubled, fixed, static_cast<size_t>(fadeInFrames(GetParam().rate))),
            partitionTolerance(GetParam().rate));
}

INSTANTIATE_TEST_SUITE_P(Host, VariableBlocks,
                         ::testing::Values(SizesCase{44100.0, kSample32}, SizesCase{48000.0, kSample64},
                                           SizesCase{88200.0, kSample32}),
                         [](const auto& info) {
                           // The cast drops the decimals: to_string on the double would give
                           // 44100.000000, and a test name may not contain a dot. The result is a
                           // name such as 44100Hz32.
                           return std::to_string(static_cast<int>(info.param.rate)) +
                                  (info.param.sampleSize == kSample64 ? "Hz64" : "Hz32");
                         });

TEST(VariableBlocks, AnnouncedMaximumBeyondTheResamplerRingsStillProcesses) {
  ProcessConfig c;
  c.sampleRate = 44100.0;
  c.maxBlock = 65536;
  auto instance = newProcessingInstance(c);
  ASSERT_NE(instance, nullptr);
  vst3_host::AudioRunner runner(*instance->processor(), kSample32, 2, 2, 65536);
  const Signal input = guitarInput(2, 65536 * 2, 44100.0);
  const Signal out = runner.run(input, 65536);
  EXPECT_EQ(vst3_host::firstNonNormal(out, true), "");
  // Measures from the second block on, so a plug-in that falls silent after its first full-size
  // block fails.
  EXPECT_GT(vst3_host::rms(out[0], 65536), 1e-3);
}

} // namespace
