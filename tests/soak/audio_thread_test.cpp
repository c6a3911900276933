// After set-up, processing allocates nothing and takes no lock, whatever the
// block sizes, parameter changes and bypass the host sends.
#include "tests/support/alloc_counter.h"
#include "tests/soak/effect_session.h"
#include "tests/soak/lock_counter.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <mutex>
#include <random>
#include <vector>

using namespace Steinberg;

namespace reliability {
namespace {

// One configuration to run. GoogleTest builds the test's name from `name`, so it must be unique
// and contain only letters, digits and underscores.
struct ThreadCase {
  const char* name;
  double sampleRate;
  int maxBlock;
  int sampleSize;
  int inputs;
  int outputs;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of ThreadCase.
// Failures then show the case's name instead of its raw bytes.
void PrintTo(const ThreadCase& c, std::ostream* out) { *out << c.name; }

class AudioThread : public ::testing::TestWithParam<ThreadCase> {};

// Totals over all blocks of a test, checked once at the end, so that a broken effect gives a few
// failures instead of thousands.
struct Counts {
  std::size_t allocations = 0;
  std::size_t locks = 0;
  std::size_t nonFinite = 0;
  std::size_t failed = 0;
};

// Many blocks of random size (0 first, some beyond the announced maximum),
// each with a few parameter points at random offsets, bypass now and then.
void runBlocks(EffectSession& session, std::mt19937& random, int blocks, Counts& counts) {
  const int maxBlock = session.config().maxBlock;
  std::uniform_int_distribution<int> size(0, maxBlock);
  // Twice the maximum is the upper limit because start() gives the session's buffers at least that
  // many frames per channel.
  std::uniform_int_distribution<int> oversize(maxBlock + 1, 2 * maxBlock);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // 0 to 5 are the effect's parameters; 6 stands for bypass and is mapped to its id below.
  std::uniform_int_distribution<int> param(0, 6);
  vst3_host::ParameterChanges changes;
  for (int b = 0; b < blocks; ++b) {
    // With 300 blocks, numbers 17, 34 and so on up to 289 are oversized. For a maximum of 512 they
    // have 513 to 1024 frames.
    const int n = b == 0 ? 0 : (b % 17 == 0 ? oversize(random) : size(random));
    for (int c = 0; c < session.config().inputChannels; ++c)
      for (int s = 0; s < n; ++s) session.setInput(c, s, 0.5 * (unit(random) * 2.0 - 1.0));
    changes.clear();
    // `unit` stays below 1, so truncation gives 0 to 3 points.
    const int points = static_cast<int>(unit(random) * 4);
    for (int p = 0; p < points; ++p) {
      const int which = param(random);
      const Vst::ParamID id = which == 6 ? 0x10000 : static_cast<Vst::ParamID>(which);
      // Bypass goes on rarely and off again soon after.
      const double value = which == 6 ? (unit(random) < 0.3 ? 1.0 : 0.0) : unit(random);
      // Offsets stay inside the block: with n = 5 the product is below 4, giving 0 to 3. An empty
      // block has no valid frame, so its points use offset 0.
      changes.add(id, n > 0 ? static_cast<int32>(unit(random) * (n - 1)) : 0, value);
    }
    tresult result;
    {
      // The scopes enclose only the process call and the reading of the counters. Filling inputs,
      // adding points and checking outputs stay outside, so the harness's own work is not counted.
      test_support::AllocationScope allocations;
      LockScope locks;
      result = session.process(n, &changes);
      counts.allocations += allocations.allocations();
      counts.locks += locks.locks();
    }
    // Empty and oversized blocks must succeed as well.
    if (result != kResultOk) ++counts.failed;
    for (int c = 0; c < session.config().outputChannels; ++c)
      for (int s = 0; s < n; ++s)
        if (!std::isfinite(session.output(c, s))) ++counts.nonFinite;
  }
}

TEST_P(AudioThread, NoAllocationNoLockAfterSetUp) {
  const ThreadCase& c = GetParam();
  std::string error;
  auto session = EffectSession::create(linkedFactory(), error);
  ASSERT_TRUE(session) << error;
  SessionConfig config;
  config.sampleRate = c.sampleRate;
  config.maxBlock = c.maxBlock;
  config.sampleSize = c.sampleSize;
  config.inputChannels = c.inputs;
  config.outputChannels = c.outputs;
  ASSERT_EQ(session->start(config), kResultOk);

  // The seed depends only on the configuration, for example 44100 + 512 = 44612, so a failing case
  // can be run again with the same kind of sequence.
  std::mt19937 random(static_cast<unsigned>(c.sampleRate) + static_cast<unsigned>(c.maxBlock));
  Counts counts;
  runBlocks(*session, random, 300, counts);
  // A new set-up (another rate) may allocate; the blocks after it may not.
  config.sampleRate = c.sampleRate == 48000.0 ? 44100.0 : 48000.0;
  // The rate always differs from the first one: 48000 becomes 44100, and every other rate becomes
  // 48000. start() stops the session first and keeps the same effect instance.
  ASSERT_EQ(session->start(config), kResultOk);
  runBlocks(*session, random, 300, counts);

  EXPECT_EQ(counts.allocations, 0u);
  // Where locks cannot be counted, a zero would prove nothing, so the check is skipped.
  if (LockScope::available()) {
    EXPECT_EQ(counts.locks, 0u);
  }
  EXPECT_EQ(counts.failed, 0u);
  EXPECT_EQ(counts.nonFinite, 0u);
}

INSTANTIATE_TEST_SUITE_P(Configurations, AudioThread,
                         ::testing::Values(ThreadCase{"stereo44k1Float", 44100.0, 512, Vst::kSample32, 2, 2},
                                           ThreadCase{"stereo48kDouble", 48000.0, 1024, Vst::kSample64, 2, 2},
                                           ThreadCase{"mono96kFloat", 96000.0, 256, Vst::kSample32, 1, 1},
                                           ThreadCase{"monoToStereo22k05", 22050.0, 128, Vst::kSample64, 1, 2},
                                           ThreadCase{"stereo192kBigBlocks", 192000.0, 8192, Vst::kSample32, 2, 2},
                                           ThreadCase{"stereo8kTinyBlocks", 8000.0, 16, Vst::kSample32, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The counters see what they claim to see.
TEST(Counters, SeeAllocationsAndLocks) {
  // Made before the scopes open, so that only what follows is counted.
  std::mutex mutex;
  test_support::AllocationScope allocations;
  LockScope locks;
  auto* vector = new std::vector<int>(64);
  { std::lock_guard<std::mutex> guard(mutex); }
  // One allocation is for the vector object and one for its 64 ints. The bound is a minimum, which
  // leaves room for extra allocations by the library.
  EXPECT_GE(allocations.allocations(), 2u);
  if (LockScope::available()) {
    EXPECT_EQ(locks.locks(), 1u);
  }
  delete vector;
}

}  // namespace
}  // namespace reliability
