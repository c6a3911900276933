// Short versions of the soak run (velkor_soak runs the long one).
#include "tests/soak/effect_session.h"
#include "tests/soak/soak_check.h"
#include "tests/soak/soak_run.h"

#include <gtest/gtest.h>

#include <ostream>

namespace reliability {
namespace {

struct SoakCase {
  // Becomes part of the generated test name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  int sampleRate;
  double audioSeconds;
  int maxBlock;
  bool randomBlocks;
  int sampleSize;
};

// googletest finds this by argument-dependent lookup and shows the name instead of a dump of the
// struct's bytes.
void PrintTo(const SoakCase& c, std::ostream* out) { *out << c.name; }

class ShortSoak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(ShortSoak, KeepsTimeMemoryAndSignal) {
  const SoakCase& c = GetParam();
  SoakOptions options;
  options.sampleRate = c.sampleRate;
  options.audioSeconds = c.audioSeconds;
  options.maxBlock = c.maxBlock;
  options.randomBlocks = c.randomBlocks;
  options.sampleSize = c.sampleSize;
  const SoakReport r = runSoak(linkedFactory(), options);
  // Non-fatal failures, so one run lists every bound it missed and still prints its figures.
  for (const auto& failure : soakFailures(r, options)) ADD_FAILURE() << failure;
  RecordProperty("blocks", static_cast<int>(r.blocks));
  std::printf("%s: %lld blocks, peak %.3f, rms %.4f..%.4f, repeat error %.2e, drift %.4f frames, delay %.3f\n", c.name,
              static_cast<long long>(r.blocks), r.outputPeak, r.minWindowRms, r.maxWindowRms, r.maxRepeatError,
              r.maxDelayDrift, r.firstDelayFrames);
}

// The first five seconds are warm-up, so a 60-second case yields 55 analysis windows and the
// ten-minute case 595.
INSTANTIATE_TEST_SUITE_P(Rates, ShortSoak,
                         ::testing::Values(SoakCase{"tenMinutesAt44k1", 44100, 600.0, 512, true, 0},
                                           SoakCase{"fixedBlocksAt44k1Double", 44100, 60.0, 256, false, 1},
                                           SoakCase{"at88k2", 88200, 60.0, 1024, true, 0},
                                           SoakCase{"at48k", 48000, 60.0, 512, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The repetition and drift checks catch a single lost frame in the real chain.
TEST(SoakChecks, CatchALostInputFrame) {
  SoakOptions options;
  options.audioSeconds = 20.0;
  // Frame 529977 lies 777 frames into the eighth window. Seven windows come before it, so the
  // reference delay is already set, and seven full windows follow it.
  options.dropInputFrameAt = 12 * 44100 + 777;
  const SoakReport r = runSoak(linkedFactory(), options);
  // Ten times the tolerance soakFailures() allows, so the fault stands well clear of the pass
  // limit.
  EXPECT_GT(r.maxRepeatError, 0.01);
  // The input runs ahead, so the measured delay falls by one frame; the report keeps the absolute
  // value. The window containing the jump mixes both phases, and the later ones show the full
  // frame.
  EXPECT_NEAR(r.maxDelayDrift, 1.0, 0.05);
  EXPECT_EQ(r.nonFinite, 0);
}

TEST(RepetitionPeriod, MatchesTheRateRatio) {
  // 441 Hz at 44.1 kHz meets the 48 kHz grid again after 147 cycles.
  EXPECT_EQ(repetitionPeriod(44100), 14700);
  // Doubling the rate doubles the divisor to 600, so the result is again 147 cycles.
  EXPECT_EQ(repetitionPeriod(88200), 14700);
  // 48000 divides 100 * 48000, so a single cycle already repeats.
  EXPECT_EQ(repetitionPeriod(48000), 100);
  EXPECT_EQ(repetitionPeriod(96000), 100);
  EXPECT_EQ(repetitionPeriod(22050), 14700);
}

// The checks themselves: a clean report passes, each fault is named.
TEST(SoakCheck, FlagsEachFault) {
  SoakOptions o;
  o.audioSeconds = 10.0;
  o.sampleRate = 1000;
  SoakReport clean;
  // Must equal audioSeconds * sampleRate, 10 * 1000. The window count is set as well because a
  // default report, with 0 windows, would fail.
  clean.frames = 10000;
  clean.windows = 5;
  EXPECT_TRUE(soakFailures(clean, o).empty());

  struct Fault {
    const char* what;
    void (*spoil)(SoakReport&);
  };
  const Fault faults[] = {
      {"short", [](SoakReport& r) { r.frames -= 1; }},
      {"failed", [](SoakReport& r) { r.failedBlocks = 1; }},
      {"nan", [](SoakReport& r) { r.nonFinite = 1; }},
      {"subnormal", [](SoakReport& r) { r.subnormal = 1; }},
      {"silent", [](SoakReport& r) { r.silentWindows = 1; }},
      {"repeat", [](SoakReport& r) { r.maxRepeatError = 0.5; }},
      {"drift", [](SoakReport& r) { r.maxDelayDrift = 1.0; }},
      {"latency", [](SoakReport& r) { r.latencySamplesLast = 3; }},
      {"alloc", [](SoakReport& r) { r.allocations = 1; }},
      {"locks",
       [](SoakReport& r) {
         // Both fields are needed: soakFailures() ignores the lock count unless locksCounted is
         // set.
         r.locksCounted = true;
         r.locks = 1;
       }},
      {"heap", [](SoakReport& r) { r.heapInUseGrowth = 16; }},
      {"rss", [](SoakReport& r) { r.residentGrowthKiB = 4096; }},
  };
  for (const auto& f : faults) {
    // A fresh copy for each fault keeps them from adding up, so exactly one message proves that
    // the matching bound fired and no other did.
    SoakReport r = clean;
    f.spoil(r);
    EXPECT_EQ(soakFailures(r, o).size(), 1u) << f.what;
  }
}

}  // namespace
}  // namespace reliability
