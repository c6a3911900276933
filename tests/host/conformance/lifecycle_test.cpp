// Initialisation and the processing state machine, in every legal order.
#include "tests/host/support/loaded_plugin.h"
#include "tests/host/support/module_driver.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

namespace {

// Takes instances through initialisation, set-up, activation, processing and termination in many
// orders, and judges the result mainly by the sound that comes out. The helpers share a block size
// of 512: this one announces it and play sends it, so the two must change together. Most tests let
// prepare do the set-up, but StateTransitions makes every call itself, since the order of the
// calls is what it examines. An instance keeps its signal history from one play to the next, so
// exact comparisons are made only between instances that have not played before.
ProcessConfig configFor(double rate, int sampleSize) {
  ProcessConfig c;
  c.sampleRate = rate;
  c.sampleSize = sampleSize;
  c.maxBlock = 512;
  return c;
}

// Runs guitar through the instance; answers the output.
Signal play(PluginInstance& instance, int sampleSize, double rate, double seconds = 0.3) {
  // The runner is new for each call, but the plug-in behind it is not: a second play carries on
  // from the state the first one left.
  vst3_host::AudioRunner runner(*instance.processor(), sampleSize, 2, 2, 512);
  // The default 0.3 seconds at 48 kHz make 14400 frames, which is 28 blocks of 512 and 64 frames
  // over, so the length is not a whole number of blocks.
  return runner.run(guitarInput(2, static_cast<int>(rate * seconds), rate), 512);
}

// A failed ASSERT in here leaves only this function; the calling test goes on. The level is
// measured from the middle of the first channel, so sound in the opening alone is not enough.
void expectSound(const Signal& out, int sampleSize) {
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(vst3_host::firstNonNormal(out, sampleSize == kSample32), "");
  EXPECT_GT(vst3_host::rms(out[0], out[0].size() / 2), 1e-3);
}

TEST(Lifecycle, InitializeTwiceInARowIsHarmless) {
  auto* m = module();
  ASSERT_NE(m, nullptr);
  std::string error;
  auto instance = PluginInstance::create(*m, error);
  ASSERT_NE(instance, nullptr) << error;
  ASSERT_EQ(instance->initialize(), kResultOk);
  // Ardour initialises the component and then the controller: the same object.
  vst3_host::HostApplication host;
  // The result is left unchecked, because a plug-in may answer a second initialisation as it
  // likes. What counts is that nothing is set up twice: registering the parameters again would
  // give 14 instead of 7.
  instance->controller()->initialize(&host);
  EXPECT_EQ(instance->controller()->getParameterCount(), 7);
  ASSERT_EQ(instance->prepare(configFor(48000.0, kSample32)), kResultOk);
  const Signal twice = play(*instance, kSample32, 48000.0);
  expectSound(twice, kSample32);
  auto fresh = newProcessingInstance(configFor(48000.0, kSample32));
  ASSERT_NE(fresh, nullptr);
  // Exact equality is possible because both instances play for the first time, with the same
  // set-up and the same input.
  EXPECT_EQ(twice, play(*fresh, kSample32, 48000.0));
  EXPECT_EQ(instance->terminate(), kResultOk);
}

TEST(Lifecycle, InitializeAndTerminateRepeatedly) {
  auto* m = module();
  ASSERT_NE(m, nullptr);
  std::string error;
  auto instance = PluginInstance::create(*m, error);
  ASSERT_NE(instance, nullptr) << error;
  // The same object goes through three whole rounds, so terminate must leave it fit for another
  // initialize and prepare.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(instance->initialize(), kResultOk);
    ASSERT_EQ(instance->prepare(configFor(44100.0, kSample64)), kResultOk);
    expectSound(play(*instance, kSample64, 44100.0), kSample64);
    EXPECT_EQ(instance->terminate(), kResultOk);
  }
}

TEST(Lifecycle, ManyInstancesLiveSideBySide) {
  std::vector<std::unique_ptr<PluginInstance>> instances;
  for (int i = 0; i < 4; ++i) {
    instances.push_back(newProcessingInstance(configFor(48000.0, kSample32)));
    ASSERT_NE(instances.back(), nullptr);
  }
  const Signal first = play(*instances[0], kSample32, 48000.0);
  // All four instances exist before the first one plays. Any signal state shared between them
  // would make a later output differ from the first.
  for (size_t i = 1; i < instances.size(); ++i) EXPECT_EQ(play(*instances[i], kSample32, 48000.0), first);
}

// Each step stands for one host call in the switch below, except Process, which plays audio and
// then checks the tail.
enum Step { Setup44, Setup96, Activate, Deactivate, Start, Stop, Process };

struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

// The parameter pairs a sequence with a sample format, so the seven sequences make 14 tests.
class StateTransitions : public ::testing::TestWithParam<std::tuple<Sequence, int>> {};

TEST_P(StateTransitions, EveryLegalOrderProcesses) {
  const auto& [sequence, sampleSize] = GetParam();
  // Starts from an instance that has not been prepared, as the sequence has to supply set-up and
  // activation itself.
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  auto* processor = instance->processor();
  auto* component = instance->component();
  SpeakerArrangement stereo = SpeakerArr::kStereo;
  ASSERT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
  double rate = 44100.0;
  for (Step step : sequence.steps) {
    switch (step) {
      case Setup44:
      case Setup96: {
        // Remembered for later steps: Process needs the rate of the latest set-up for its input
        // and for the expected tail.
        rate = step == Setup44 ? 44100.0 : 96000.0;
        ProcessSetup setup{kRealtime, sampleSize, 512, rate};
        ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
        break;
      }
      case Activate:
        ASSERT_EQ(component->setActive(true), kResultOk);
        break;
      case Deactivate:
        ASSERT_EQ(component->setActive(false), kResultOk);
        break;
      case Start: {
        const tresult r = processor->setProcessing(true);
        // The SDK's base class answers kNotImplemented when an effect does not override
        // setProcessing, so a host has to accept that and go on.
        ASSERT_TRUE(r == kResultOk || r == kNotImplemented);
        break;
      }
      case Stop: {
        const tresult r = processor->setProcessing(false);
        ASSERT_TRUE(r == kResultOk || r == kNotImplemented);
        break;
      }
      case Process: {
        expectSound(play(*instance, sampleSize, rate), sampleSize);
        // The division is cut to a whole number before it is multiplied, so the order matters for
        // rates that 5 does not divide. 44100 gives 8820 and then 88200; 96000 gives 19200 and
        // then 192000, two seconds in both cases.
        EXPECT_EQ(processor->getTailSamples(), static_cast<uint32>(static_cast<int>(rate / 5.0) * 10));
        break;
      }
    }
  }
}

// Keep to legal orders when adding one: set-up comes only while inactive, and Process only while
// active. The names become part of the test names, so they may hold only letters and digits. Two
// sequences end while still active, which leaves the rest to the destruction of the instance.
const Sequence kSequences[] = {
    {"Plain", {Setup44, Activate, Start, Process, Stop, Deactivate}},
    {"SetupTwice", {Setup96, Setup44, Activate, Start, Process, Stop, Deactivate}},
    {"RestartProcessing", {Setup44, Activate, Start, Process, Stop, Start, Process, Stop, Deactivate}},
    {"Reactivate", {Setup44, Activate, Start, Process, Stop, Deactivate, Activate, Start, Process, Stop, Deactivate}},
    {"NewRateWhileInactive", {Setup44, Activate, Start, Process, Stop, Deactivate, Setup96, Activate, Start, Process}},
    {"ActivateWithoutProcessing", {Setup96, Activate, Deactivate, Activate, Start, Process, Stop}},
    {"ProcessWithoutSetProcessing", {Setup96, Activate, Process, Deactivate}},
};

INSTANTIATE_TEST_SUITE_P(Host, StateTransitions,
                         ::testing::Combine(::testing::ValuesIn(kSequences), ::testing::Values(kSample32, kSample64)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == kSample64 ? "64" : "32");
                         });

TEST(Lifecycle, SuspendAndResumeKeepProcessing) {
  auto instance = newProcessingInstance(configFor(48000.0, kSample32));
  ASSERT_NE(instance, nullptr);
  expectSound(play(*instance, kSample32, 48000.0), kSample32);
  for (int round = 0; round < 3; ++round) {
    // Processing stops before deactivation and starts after activation. No new set-up is sent in
    // between, so the earlier one has to survive the pause.
    EXPECT_EQ(instance->processor()->setProcessing(false), kResultOk);
    EXPECT_EQ(instance->component()->setActive(false), kResultOk);
    EXPECT_EQ(instance->component()->setActive(true), kResultOk);
    EXPECT_EQ(instance->processor()->setProcessing(true), kResultOk);
    expectSound(play(*instance, kSample32, 48000.0), kSample32);
  }
}

TEST(Lifecycle, SetupWithoutAValidRateOrBlockSizeIsRefused) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  // Each row has one bad field and is otherwise valid, so a refusal can only come from that field:
  // the rate in the first four, then the block size, then the sample format.
  const ProcessSetup bad[] = {{kRealtime, kSample32, 512, 0.0},
                              {kRealtime, kSample32, 512, -44100.0},
                              {kRealtime, kSample32, 512, std::numeric_limits<double>::quiet_NaN()},
                              {kRealtime, kSample32, 512, std::numeric_limits<double>::infinity()},
                              {kRealtime, kSample32, 0, 48000.0},
                              {kRealtime, 5, 512, 48000.0}};
  for (auto setup : bad) EXPECT_EQ(instance->processor()->setupProcessing(setup), kResultFalse);
  // A good set-up still works afterwards.
  ASSERT_EQ(instance->prepare(configFor(48000.0, kSample32)), kResultOk);
  expectSound(play(*instance, kSample32, 48000.0), kSample32);
  // A refused set-up between runs changes nothing: same tail, same rate.
  instance->stop();
  for (auto setup : bad) EXPECT_EQ(instance->processor()->setupProcessing(setup), kResultFalse);
  // The tail follows the rate still in force: 48000 / 5 * 10 is 96000. A rate taken from a refused
  // set-up would change it.
  EXPECT_EQ(instance->processor()->getTailSamples(), 96000u);
  // Activates by hand because prepare would send the good rate again and hide a change made by the
  // refused calls.
  ASSERT_EQ(instance->component()->setActive(true), kResultOk);
  ASSERT_EQ(instance->processor()->setProcessing(true), kResultOk);
  // A full second is needed here: the comparison starts at frame 24000, beyond the 14400 frames of
  // a default run.
  const Signal after = play(*instance, kSample32, 48000.0, 1.0);
  auto fresh = newProcessingInstance(configFor(48000.0, kSample32));
  ASSERT_NE(fresh, nullptr);
  const Signal reference = play(*fresh, kSample32, 48000.0, 1.0);
  // Still at 48 kHz: once the high-pass has forgotten the earlier run, the
  // same sound as a fresh instance's.
  EXPECT_LE(vst3_host::maxDifference(after, reference, 24000), 1e-6);
  instance->processor()->setProcessing(false);
  instance->component()->setActive(false);
}

}  // namespace
