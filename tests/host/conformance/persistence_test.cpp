// Bypass across save and restore, and states that re-serialise byte for byte.
#include "loaded_plugin.h"

#include <gtest/gtest.h>

#include <random>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

namespace {

// Moves saved states between instances and compares bytes or sound. Bypass takes a path of its
// own: loading a state sets only the parameter the host sees, and processing follows once the host
// sends that value back as a parameter change. The six other values take effect on loading. The
// tests therefore tell the flag in the controller apart from the one that saveState writes.
TEST(Persistence, BypassSurvivesSaveAndRestoreThroughTheHostParameter) {
  ProcessConfig config;
  config.sampleSize = kSample32;
  auto original = newProcessingInstance(config);
  ASSERT_NE(original, nullptr);
  vst3_host::AudioRunner runner(*original->processor(), kSample32, 2, 2, 256);
  Signal input = guitarInput(2, 256, 48000.0);
  // Rounds the input to float first. Bypassed 32-bit processing can then return exactly these
  // numbers, and the comparison with the input can be exact.
  for (auto& ch : input)
    for (auto& v : ch) v = static_cast<float>(v);
  Signal out = vst3_host::makeSignal(2, 256);
  vst3_host::ParameterChanges changes;
  changes.add(kParamBypass, 0, 1.0);
  changes.add(kParamDrive, 0, 0.9);
  ASSERT_EQ(runner.process(256, input, 0, out, &changes), kResultOk);
  const auto saved = original->saveState();
  ASSERT_EQ(decodeState(saved).bypass, 1);

  auto restored = newInstance();
  ASSERT_NE(restored, nullptr);
  // Loaded before prepare, so set-up and activation must not reset the values.
  ASSERT_EQ(restored->loadState(saved), kResultOk);
  // The host sees bypass on; it hands it back with the audio, as hosts do.
  EXPECT_EQ(restored->normalized(kParamBypass), 1.0);
  ASSERT_EQ(restored->prepare(config), kResultOk);
  vst3_host::AudioRunner again(*restored->processor(), kSample32, 2, 2, 256);
  // Drops the drive change as well. Drive can now come only from the loaded state, and the byte
  // comparison at the end would show its loss.
  changes.clear();
  changes.add(kParamBypass, 0, restored->normalized(kParamBypass));
  ASSERT_EQ(again.process(256, input, 0, out, &changes), kResultOk);
  EXPECT_EQ(out, input);
  EXPECT_EQ(restored->saveState(), saved);
}

TEST(Persistence, RestoringALiveStateDoesNotBypassProcessingByItself) {
  ProcessConfig config;
  config.sampleSize = kSample64;
  auto instance = newProcessingInstance(config);
  ASSERT_NE(instance, nullptr);
  State bypassed;
  bypassed.values = kDefaults;
  bypassed.bypass = 1;
  // The instance is already active here, unlike in the test above, where the state is loaded
  // before the set-up.
  ASSERT_EQ(instance->loadState(encodeState(bypassed)), kResultOk);
  vst3_host::AudioRunner runner(*instance->processor(), kSample64, 2, 2, 256);
  const Signal input = guitarInput(2, 256, 48000.0);
  Signal out = vst3_host::makeSignal(2, 256);
  // No parameter changes are passed, so nothing tells the processing side to bypass and the output
  // must differ from the input.
  ASSERT_EQ(runner.process(256, input, 0, out, nullptr), kResultOk);
  EXPECT_NE(out, input);
  EXPECT_EQ(decodeState(instance->saveState()).bypass, 0);
}

TEST(Persistence, RandomValidStatesReserialiseByteForByte) {
  std::mt19937 rng(2024);
  auto instance = newInstance();
  auto other = newInstance();
  ASSERT_NE(instance, nullptr);
  ASSERT_NE(other, nullptr);
  for (int round = 0; round < 200; ++round) {
    State state;
    for (ParamID id = 0; id < 6; ++id) {
      if (id == kParamTight || id == kParamClipping) {
        // The switches get exactly 0 or 1 and the others a value inside their range, so loading
        // has no cause to round or clamp, either of which would break the byte comparison.
        state.values[id] = static_cast<double>(rng() % 2);
      } else {
        std::uniform_real_distribution<double> value(kRanges[id].minimum, kRanges[id].maximum);
        state.values[id] = value(rng);
      }
    }
    const auto bytes = encodeState(state);
    ASSERT_EQ(instance->loadState(bytes), kResultOk);
    // The comparison below covers 48 bytes, the six values at eight bytes each, and leaves out the
    // bypass flag that follows them.
    const auto once = instance->saveState();
    // The flag goes only to the host parameter; values come back bit for bit.
    ASSERT_EQ(std::vector<std::uint8_t>(once.begin(), once.begin() + 48),
              std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 48))
        << round;
    // The second hop compares the whole state, flag included, since these bytes were already
    // written by a plug-in. Both instances are reused in every round, so a value left over from
    // the round before would show.
    ASSERT_EQ(other->loadState(once), kResultOk);
    ASSERT_EQ(other->saveState(), once) << round;
  }
}

TEST(Persistence, StateSavedWhileProcessingRestoresTheSameSound) {
  ProcessConfig config;
  config.sampleSize = kSample64;
  config.inputChannels = 1;
  config.outputChannels = 1;
  auto instance = newProcessingInstance(config);
  ASSERT_NE(instance, nullptr);
  vst3_host::AudioRunner runner(*instance->processor(), kSample64, 1, 1, 512);
  const Signal input = guitarInput(1, 24000, 48000.0);
  runner.run(input, [](int) { return 512; },
             [](int block, int, int, vst3_host::ParameterChanges& changes) {
               // Block 3 begins at frame 1536, so the changes arrive in the middle of the sound
               // and at different offsets, with more than 40 blocks to follow before the state is
               // saved.
               if (block == 3) {
                 changes.add(kParamDrive, 17, 0.8);
                 changes.add(kParamTone, 100, 0.35);
                 changes.add(kParamClipping, 0, 1.0);
               }
             });
  const auto saved = instance->saveState();
  auto a = newInstance();
  auto b = newInstance();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(a->loadState(saved), kResultOk);
  ASSERT_EQ(b->loadState(saved), kResultOk);
  ASSERT_EQ(a->prepare(config), kResultOk);
  ASSERT_EQ(b->prepare(config), kResultOk);
  vst3_host::AudioRunner ra(*a->processor(), kSample64, 1, 1, 512), rb(*b->processor(), kSample64, 1, 1, 512);
  // Compares two restored instances with each other, not with the first one, whose signal history
  // is not that of a fresh instance.
  EXPECT_EQ(ra.run(input, 512), rb.run(input, 512));
  // Shows that the saved state holds the change sent in block 3, which the comparison of two equal
  // restorations could not.
  EXPECT_EQ(decodeState(saved).values[kParamClipping], 1.0);
}

} // namespace
