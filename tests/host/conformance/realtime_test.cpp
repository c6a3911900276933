// The audio thread after set-up: no heap traffic, the host's FP state kept.
#include "alloc_counter.h"
#include "loaded_plugin.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <random>
#include <xmmintrin.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

namespace {

// Calls process many times after set-up and checks what it leaves behind besides the audio: heap
// allocations in the first test, the processor's floating-point control bits in the second. The
// buffers, the runner and the change list are made beforehand, so that the measured stretch holds
// only what a host repeats for each block.
TEST(Realtime, ProcessAllocatesNothingOverManyBlocksOfVariedSize) {
  for (double rate : {44100.0, 48000.0, 96000.0}) {
    for (int sampleSize : {kSample32, kSample64}) {
      SCOPED_TRACE(std::to_string(rate) + (sampleSize == kSample64 ? " 64" : " 32"));
      ProcessConfig config;
      config.sampleRate = rate;
      config.sampleSize = sampleSize;
      config.maxBlock = 1024;
      auto instance = newProcessingInstance(config);
      ASSERT_NE(instance, nullptr);
      vst3_host::AudioRunner runner(*instance->processor(), sampleSize, 2, 2, 2048);
      const Signal input = guitarInput(2, 2048, rate);
      Signal out = vst3_host::makeSignal(2, 2048);
      vst3_host::ParameterChanges changes;
      std::mt19937 rng(1);
      // Must come after everything that allocates during set-up. From here on the runner and the
      // change list have to do without the heap too.
      test_support::AllocationScope scope;
      for (int block = 0; block < 400; ++block) {
        // Blocks 0, 50, 100 and so on are empty for certain. The runner is built for 2048 frames
        // although the plug-in was told 1024.
        const int frames = block % 50 == 0 ? 0 : static_cast<int>(rng() % 2049);  // up to twice the maximum
        changes.clear();
        if (block % 3 == 0) changes.add(static_cast<ParamID>(rng() % 6), 0, (rng() % 100) / 99.0);
        // Switches bypass on at block 0, off at 40, on at 80, so both paths and the changes
        // between them are measured.
        if (block % 40 == 0) changes.add(kParamBypass, 0, block % 80 == 0 ? 1.0 : 0.0);
        runner.process(frames, input, 0, out, &changes);
      }
      EXPECT_EQ(scope.allocations(), 0u);
    }
  }
}

TEST(Realtime, TheHostsFloatingPointStateIsKept) {
  ProcessConfig config;
  auto instance = newProcessingInstance(config);
  ASSERT_NE(instance, nullptr);
  vst3_host::AudioRunner runner(*instance->processor(), kSample32, 2, 2, 512);
  const Signal input = guitarInput(2, 512, 48000.0);
  Signal out = vst3_host::makeSignal(2, 512);
  // The low six bits record exceptions such as inexact results, which ordinary arithmetic may
  // raise at any time, so they are masked out.
  const unsigned before = _mm_getcsr() & ~0x3Fu;  // control bits, not the sticky flags
  for (int i = 0; i < 20; ++i) runner.process(512, input, 0, out, nullptr);
  EXPECT_EQ(_mm_getcsr() & ~0x3Fu, before);
  // Already covered by the line above; it singles out flush-to-zero and denormals-are-zero, the
  // modes audio code is most likely to switch.
  EXPECT_EQ(_mm_getcsr() & (_MM_FLUSH_ZERO_ON | 0x40u), before & (_MM_FLUSH_ZERO_ON | 0x40u));
}

} // namespace
