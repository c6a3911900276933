// Processing off the set-up thread, and controller traffic while processing.
#include "tests/host/support/loaded_plugin.h"
#include "tests/host/support/module_driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

namespace {

// Runs the plug-in's processor on threads the tests start, next to controller edits, state
// restores or nothing at all, and checks the audio that comes out. Each processing test takes
// fresh instances set up with config(). The audio thread hands its result over through a captured
// Signal, which the test reads only after join(). In the tests with a second busy thread, an
// atomic flag tells that thread when the audio has ended.
ProcessConfig config() {
  ProcessConfig c;
  c.sampleRate = 44100.0;
  c.sampleSize = kSample32;
  c.maxBlock = 512;
  return c;
}

TEST(Threading, ProcessingOnAnotherThreadGivesTheSameAudio) {
  const Signal input = guitarInput(2, 44100, 44100.0);
  auto here = newProcessingInstance(config());
  auto there = newProcessingInstance(config());
  ASSERT_NE(here, nullptr);
  ASSERT_NE(there, nullptr);
  vst3_host::AudioRunner hereRunner(*here->processor(), kSample32, 2, 2, 512);
  const Signal expected = hereRunner.run(input, 512);
  Signal fromThread;
  std::thread audio([&] {
    vst3_host::AudioRunner runner(*there->processor(), kSample32, 2, 2, 512);
    fromThread = runner.run(input, 512);
  });
  audio.join();
  // The comparison is exact, sample for sample. It can hold because both instances are new, get
  // the same input and run in the same block size, so no earlier state separates them.
  EXPECT_EQ(fromThread, expected);
}

TEST(Threading, ControllerChangesFromAnotherThreadWhileProcessing) {
  auto instance = newProcessingInstance(config());
  ASSERT_NE(instance, nullptr);
  std::atomic<bool> done{false};
  Signal out;
  std::thread audio([&] {
    vst3_host::AudioRunner runner(*instance->processor(), kSample32, 2, 2, 512);
    std::mt19937 rng(3);
    out = runner.run(
        vst3_host::makeSignal(2, 44100 * 2), [](int) { return 256; },
        [&](int, int, int, vst3_host::ParameterChanges& changes) {
          // The ids run from 0 to 5. The division by 999.0 makes both ends reachable: a remainder
          // of 0 gives 0.0 and 999 gives 1.0.
          changes.add(static_cast<ParamID>(rng() % 6), 0, (rng() % 1000) / 999.0);
        });
    done = true;
  });
  std::thread ui([&] {
    std::mt19937 rng(4);
    auto* controller = instance->controller();
    int rounds = 0;
    // At least 100 rounds are made even if the audio thread finishes before this one gets going.
    while (!done || rounds < 100) {
      const ParamID id = static_cast<ParamID>(rng() % 6);
      controller->setParamNormalized(id, (rng() % 1000) / 999.0);
      (void)controller->getParamNormalized(id);
      (void)instance->valueText(id, 0.5);
      (void)instance->saveState();
      ++rounds;
    }
  });
  audio.join();
  ui.join();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(vst3_host::firstNonNormal(out, true), "");
}

TEST(Threading, StateRestoresFromAnotherThreadWhileProcessing) {
  auto instance = newProcessingInstance(config());
  ASSERT_NE(instance, nullptr);
  std::atomic<bool> done{false};
  Signal out;
  std::thread audio([&] {
    vst3_host::AudioRunner runner(*instance->processor(), kSample32, 2, 2, 512);
    out = runner.run(guitarInput(2, 44100, 44100.0), 128);
    done = true;
  });
  std::mt19937 rng(8);
  while (!done) {
    State state;
    for (ParamID id = 0; id < 6; ++id)
      state.values[id] = kRanges[id].minimum + (rng() % 11) / 10.0 * (kRanges[id].maximum - kRanges[id].minimum);
    ASSERT_EQ(instance->loadState(encodeState(state)), kResultOk);
  }
  audio.join();
  EXPECT_EQ(vst3_host::firstNonNormal(out, true), "");
}

TEST(Threading, InstancesCreatedFromManyThreadsAtOnce) {
  auto* m = module();
  ASSERT_NE(m, nullptr);
  // Sized before the threads start, so the vector never reallocates while they run and each thread
  // writes only its own element. Initialising is left to this thread, after the joins.
  std::vector<std::unique_ptr<PluginInstance>> made(6);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < made.size(); ++i)
    threads.emplace_back([&, i] {
      std::string error;
      made[i] = PluginInstance::create(*m, error);
    });
  for (auto& t : threads) t.join();
  for (auto& instance : made) {
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->initialize(), kResultOk);
    EXPECT_EQ(instance->controller()->getParameterCount(), 7);
  }
}

}  // namespace
