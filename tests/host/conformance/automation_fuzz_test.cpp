// Automation at random sample offsets, and random values with their texts.
#include "loaded_plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

namespace {

// Drives the plug-in with random numbers and checks that what it gives back agrees with what was
// sent. The first test sends parameter points along with the audio and reads the outcome from the
// saved state, which must hold the last point sent for each parameter. The other two stay on the
// controller: one turns values into text and back, the other sets values outside 0 to 1 and reads
// them again. Each generator has a fixed seed, so a failing draw comes back on the next run.
TEST(AutomationFuzz, ChangesAtRandomOffsetsEndAtTheLastPoints) {
  for (int sampleSize : {kSample32, kSample64}) {
    SCOPED_TRACE(sampleSize);
    ProcessConfig config;
    config.sampleRate = 44100.0;
    config.sampleSize = sampleSize;
    config.maxBlock = 1024;
    auto instance = newProcessingInstance(config);
    ASSERT_NE(instance, nullptr);
    vst3_host::AudioRunner runner(*instance->processor(), sampleSize, 2, 2, 1024);
    std::mt19937 rng(7 + static_cast<unsigned>(sampleSize));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::array<double, 6> last{};
    // A parameter may draw no point at all, so its expected value starts at the default that the
    // fresh instance should still hold.
    for (ParamID id = 0; id < 6; ++id) last[id] = toNormalized(id, kDefaults[id]);
    const Signal input{vst3_host::noise(44100, 0.5, 1u), vst3_host::noise(44100, 0.5, 2u)};
    // Block sizes run from 1 to 1024 and are never 0, which keeps both the modulo by frames and
    // the frames - 1 limit below valid.
    const Signal out = runner.run(
        input, [&](int) { return 1 + static_cast<int>(rng() % 1024); },
        [&](int, int, int frames, vst3_host::ParameterChanges& changes) {
          for (ParamID id = 0; id < 6; ++id) {
            if (rng() % 2) continue;
            int offset = 0;
            const int points = 1 + static_cast<int>(rng() % 4);
            for (int p = 0; p < points; ++p) {
              // Each offset builds on the one before and stops at the last frame, so points never
              // go back in time. With 100 frames, offset 80 plus a draw of 50 becomes 99. Several
              // points can share an offset; the one added last is the one expected to count.
              offset = std::min(frames - 1, offset + static_cast<int>(rng() % static_cast<unsigned>(frames)));
              last[id] = unit(rng);
              changes.add(id, offset, last[id]);
            }
          }
        });
    EXPECT_EQ(vst3_host::firstNonNormal(out, sampleSize == kSample32), "");
    const State state = decodeState(instance->saveState());
    for (ParamID id = 0; id < 6; ++id) {
      SCOPED_TRACE(id);
      // The two switches are saved as whole numbers, so 0.3 is expected as 0 and 0.7 as 1. The
      // others are scaled linearly into their range.
      if (id == kParamTight || id == kParamClipping)
        EXPECT_EQ(state.values[id], std::round(last[id]));
      else
        EXPECT_NEAR(state.values[id], kRanges[id].minimum + last[id] * (kRanges[id].maximum - kRanges[id].minimum),
                    1e-9);
    }
  }
}

TEST(AutomationFuzz, RandomNormalisedValuesRoundTripThroughTheirTexts) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  auto* controller = instance->controller();
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (ParamID id : {kParamInput, kParamTone, kParamDrive, kParamTight, kParamClipping, kParamOutput, kParamBypass}) {
    SCOPED_TRACE(id);
    for (int round = 0; round < 300; ++round) {
      // The first two rounds pin both ends of the range, which random draws would hardly ever hit
      // exactly.
      const double value = round == 0 ? 0.0 : round == 1 ? 1.0 : unit(rng);
      const std::string text = instance->valueText(id, value);
      ASSERT_NE(text, "<error>");
      String128 wide{};
      vst3_host::toString128(text, wide);
      // Starts outside the valid range, so a call that reports success without writing the value
      // fails the check for at least 0.
      ParamValue parsed = -1.0;
      ASSERT_EQ(controller->getParamValueByString(id, wide, parsed), kResultOk) << text;
      ASSERT_GE(parsed, 0.0);
      ASSERT_LE(parsed, 1.0);
      // The text of the parsed value is the same text, and the value is within
      // half a display step of the original.
      ASSERT_EQ(instance->valueText(id, parsed), text) << value;
      // The tolerance is in plain units: 0.05 for the four continuous parameters, 0.5 for the two
      // switches and bypass.
      const double plainStep = id == kParamInput ? 0.05 : (id == kParamTone || id == kParamDrive || id == kParamOutput) ? 0.05 : 0.5;
      ASSERT_NEAR(controller->normalizedParamToPlain(id, parsed), controller->normalizedParamToPlain(id, value),
                  plainStep + 1e-9)
          << text;
    }
  }
}

TEST(AutomationFuzz, ControllerAcceptsAnyNormalisedValueAndClampsItsView) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  auto* controller = instance->controller();
  std::mt19937 rng(5);
  // Reaches half a unit past both ends, so about half the draws need clamping. The result code of
  // the setter is not looked at, only the value read back.
  std::uniform_real_distribution<double> wide(-0.5, 1.5);
  for (int round = 0; round < 200; ++round) {
    const ParamID id = static_cast<ParamID>(rng() % 6);
    const double value = wide(rng);
    controller->setParamNormalized(id, value);
    const double shown = controller->getParamNormalized(id);
    ASSERT_GE(shown, 0.0);
    ASSERT_LE(shown, 1.0);
    EXPECT_NE(instance->valueText(id, shown), "<error>");
  }
}

} // namespace
