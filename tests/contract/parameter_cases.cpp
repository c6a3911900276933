// The parameter contract: what the edit controller shows, and changes through
// the host's queues.
#include "tests/host/support/loaded_plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

// The parameters as the host's edit-controller side sees them.
namespace {

// What the controller should report for one parameter. A step count of 0 means continuous and 1
// means two states; the default is in normalised form.
struct ExpectedParameter {
  ParamID id;
  const char* title;
  const char* units;
  int32 stepCount;
  double defaultNormalized;
  bool isList;
};

const ExpectedParameter kExpected[] = {
    {kParamInput, "Input", "dB", 0, 0.5, false},    {kParamTone, "Tone", "", 0, 0.5, false},
    {kParamDrive, "Drive", "", 0, 0.1, false},      {kParamTight, "Tight", "", 1, 0.0, true},
    {kParamClipping, "Clipping", "", 1, 0.0, true}, {kParamOutput, "Output", "", 0, 0.5, false},
};

// Searches by id, so callers need not rely on the order of the list. If the id is absent it
// records a failure and returns an empty record, and the caller's own comparisons still run.
ParameterInfo infoFor(IEditController* controller, ParamID id) {
  for (int32 i = 0; i < controller->getParameterCount(); ++i) {
    ParameterInfo info{};
    if (controller->getParameterInfo(i, info) == kResultOk && info.id == id) return info;
  }
  ADD_FAILURE() << "no parameter with id " << id;
  return {};
}

// For the six effect parameters index and id agree. Bypass breaks that pattern: it sits at index 6
// but has its own id, so code must not use one for the other.
TEST(Parameters, SixEffectParametersWithIdsEqualToTheirIndexPlusBypass) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  auto* controller = instance->controller();
  ASSERT_EQ(controller->getParameterCount(), 7);
  for (int32 i = 0; i < 6; ++i) {
    ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
    EXPECT_EQ(info.id, static_cast<ParamID>(i));
  }
  ParameterInfo bypass{};
  ASSERT_EQ(controller->getParameterInfo(6, bypass), kResultOk);
  EXPECT_EQ(bypass.id, kParamBypass);
  EXPECT_EQ(vst3_host::toUtf8(bypass.title), "Bypass");
  // Each flag is tested by itself, so further flags on the parameter would not fail the test.
  EXPECT_TRUE(bypass.flags & ParameterInfo::kIsBypass);
  EXPECT_TRUE(bypass.flags & ParameterInfo::kCanAutomate);
  EXPECT_TRUE(bypass.flags & ParameterInfo::kIsList);
  EXPECT_EQ(bypass.stepCount, 1);
  ParameterInfo none{};
  // Index 7 is one past the end. Any result other than kResultOk is accepted.
  EXPECT_NE(controller->getParameterInfo(7, none), kResultOk);
}

TEST(Parameters, TitlesUnitsStepsAndDefaults) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  for (const auto& expected : kExpected) {
    SCOPED_TRACE(expected.title);
    const ParameterInfo info = infoFor(instance->controller(), expected.id);
    EXPECT_EQ(vst3_host::toUtf8(info.title), expected.title);
    EXPECT_EQ(vst3_host::toUtf8(info.units), expected.units);
    EXPECT_EQ(info.stepCount, expected.stepCount);
    EXPECT_NEAR(info.defaultNormalizedValue, expected.defaultNormalized, 1e-12);
    // The comparison with 0 turns the masked bit into a bool that can be matched with the table.
    EXPECT_EQ((info.flags & ParameterInfo::kIsList) != 0, expected.isList);
    EXPECT_FALSE(info.flags & ParameterInfo::kIsBypass);
    // The current value of a new instance must agree with the default declared in its info, not
    // just the info with the table.
    EXPECT_NEAR(instance->normalized(expected.id), expected.defaultNormalized, 1e-12);
  }
}

TEST(Parameters, PlainRangesMapLinearly) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  auto* controller = instance->controller();
  for (ParamID id : {kParamInput, kParamTone, kParamDrive, kParamOutput}) {
    SCOPED_TRACE(id);
    EXPECT_NEAR(controller->normalizedParamToPlain(id, 0.0), kRanges[id].minimum, 1e-12);
    EXPECT_NEAR(controller->normalizedParamToPlain(id, 1.0), kRanges[id].maximum, 1e-12);
    // The two ends alone would also fit a curve; the quarter point shows that the mapping is a
    // straight line.
    EXPECT_NEAR(controller->normalizedParamToPlain(id, 0.25),
                kRanges[id].minimum + 0.25 * (kRanges[id].maximum - kRanges[id].minimum), 1e-9);
    EXPECT_NEAR(controller->plainParamToNormalized(id, kDefaults[id]), toNormalized(id, kDefaults[id]), 1e-12);
  }
  // The switches are checked at their ends only; values in between are covered by the tests that
  // go through the state.
  for (ParamID id : {kParamTight, kParamClipping}) {
    EXPECT_NEAR(controller->normalizedParamToPlain(id, 0.0), 0.0, 1e-12);
    EXPECT_NEAR(controller->normalizedParamToPlain(id, 1.0), 1.0, 1e-12);
  }
}

// A plain value and the text that stands for it, used in both directions by the next two tests.
struct TextCase {
  ParamID id;
  double plain;
  const char* text;
};

TEST(Parameters, ValuesShowWithOneDecimalAndSwitchesAsOffOn) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  const TextCase cases[] = {
      {kParamInput, 0.0, "0.0"},    {kParamInput, -20.0, "-20.0"}, {kParamInput, 20.0, "20.0"},
      {kParamInput, 3.5, "3.5"},    {kParamTone, 5.0, "5.0"},      {kParamTone, 10.0, "10.0"},
      {kParamDrive, 1.0, "1.0"},    {kParamDrive, 7.3, "7.3"},     {kParamOutput, 0.0, "0.0"},
      {kParamOutput, 5.0, "5.0"},   {kParamTight, 0.0, "off"},     {kParamTight, 1.0, "on"},
      {kParamClipping, 0.0, "off"}, {kParamClipping, 1.0, "on"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The controller formats normalised values, so the plain one is converted first. The text must
    // survive that trip: 7.3 may not come back as 7.2 or 7.29.
    EXPECT_EQ(instance->valueText(c.id, toNormalized(c.id, c.plain)), c.text);
  }
}

TEST(Parameters, TextsParseBackToTheirValues) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  const TextCase cases[] = {
      {kParamInput, -6.5, "-6.5"}, {kParamInput, 12.0, "12.0"}, {kParamTone, 2.5, "2.5"},  {kParamDrive, 10.0, "10.0"},
      {kParamOutput, 7.1, "7.1"},  {kParamTight, 1.0, "on"},    {kParamTight, 0.0, "off"}, {kParamClipping, 1.0, "on"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    String128 text{};
    vst3_host::toString128(c.text, text);
    // Starts outside the normalised range, so the variable does not begin with a value that a
    // successful parse could give.
    ParamValue normalized = -1.0;
    ASSERT_EQ(instance->controller()->getParamValueByString(c.id, text, normalized), kResultOk);
    EXPECT_NEAR(instance->controller()->normalizedParamToPlain(c.id, normalized), c.plain, 1e-9);
  }
}

// One instance takes all the cases in turn, so each load must also replace what the previous one
// left. Values outside the range end at the nearer switch position: 3.0 becomes 1 and -2.0 becomes
// 0.
TEST(Parameters, SwitchesTakeOnlyTheirTwoValues) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  // Through the state, where values are constrained: 0.5 rounds up, 0.49 down.
  const struct {
    double stored, restored;
  } cases[] = {{0.5, 1.0}, {0.49, 0.0}, {0.51, 1.0}, {1.0, 1.0}, {0.0, 0.0}, {3.0, 1.0}, {-2.0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    State state;
    state.values = kDefaults;
    state.values[kParamTight] = c.stored;
    state.values[kParamClipping] = c.stored;
    ASSERT_EQ(instance->loadState(encodeState(state)), kResultOk);
    const State saved = decodeState(instance->saveState());
    EXPECT_EQ(saved.values[kParamTight], c.restored);
    EXPECT_EQ(saved.values[kParamClipping], c.restored);
    // Checks the controller's view as well, which has to follow a loaded state.
    EXPECT_NEAR(instance->normalized(kParamTight), c.restored, 1e-12);
  }
}

// The tail is set in OnReset from the sample rate, so each rate needs an instance of its own. The
// rates here divide by 5 without a remainder, which makes the tail exactly twice the rate.
TEST(Parameters, ReportsNoLatencyAndATwoSecondTail) {
  const struct {
    double rate;
    uint32 tail;
  } cases[] = {{44100.0, 88200}, {48000.0, 96000}, {96000.0, 192000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    ProcessConfig config;
    config.sampleRate = c.rate;
    auto instance = newProcessingInstance(config);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->processor()->getLatencySamples(), 0u);
    EXPECT_EQ(instance->processor()->getTailSamples(), c.tail);
  }
}

}  // namespace

// Parameter changes through the host's queues: the last point of each queue applies.
namespace {

// With one input the mix divides its gain by 1, and 64-bit samples avoid rounding to float, so the
// tests below see the effect of the parameters alone.
ProcessConfig monoConfig() {
  ProcessConfig c;
  c.sampleRate = 48000.0;
  c.sampleSize = kSample64;
  c.inputChannels = 1;
  c.outputChannels = 1;
  c.maxBlock = 512;
  return c;
}

TEST(Automation, TheLastPointOfAQueueAppliesToTheWholeBlock) {
  auto instance = newProcessingInstance(monoConfig());
  ASSERT_NE(instance, nullptr);
  vst3_host::AudioRunner runner(*instance->processor(), kSample64, 1, 1, 512);
  const Signal input = guitarInput(1, 512, 48000.0);
  Signal out = vst3_host::makeSignal(1, 512);
  // Output ends at 0: the whole block is silent, including frames before the point.
  vst3_host::ParameterChanges changes;
  changes.add(kParamOutput, 0, 0.5);
  changes.add(kParamOutput, 300, 0.0);
  ASSERT_EQ(runner.process(512, input, 0, out, &changes), kResultOk);
  // Exact zero can be demanded because ProcessOutput multiplies the gain by the Output value when
  // it is at most 1, and at 0 that makes the gain itself zero.
  for (double v : out[0]) ASSERT_EQ(v, 0.0);
  // Output ends at 5: no frame is silent-by-gain after the change at 300.
  changes.clear();
  changes.add(kParamOutput, 0, 0.0);
  changes.add(kParamOutput, 300, 0.5);
  ASSERT_EQ(runner.process(512, input, 0, out, &changes), kResultOk);
  EXPECT_GT(vst3_host::rms(out[0], 0), 0.0);
  // Frame 10 lies before the point at 300. Were points applied at their offsets, the earlier value
  // 0 would still hold there and the sample would be zero.
  EXPECT_NE(out[0][10], 0.0);
}

TEST(Automation, QueueValuesReachTheSavedState) {
  auto instance = newProcessingInstance(monoConfig());
  ASSERT_NE(instance, nullptr);
  vst3_host::AudioRunner runner(*instance->processor(), kSample64, 1, 1, 256);
  const Signal input = vst3_host::makeSignal(1, 256);
  Signal out = vst3_host::makeSignal(1, 256);
  vst3_host::ParameterChanges changes;
  // Input and Clipping each get two points with different values, so the saved state shows whether
  // the last one won: Input must end at -6 rather than at the value for 0.9.
  changes.add(kParamInput, 0, 0.9);
  changes.add(kParamInput, 10, toNormalized(kParamInput, -6.0));
  changes.add(kParamTone, 5, 0.3);
  changes.add(kParamDrive, 100, 0.75);
  changes.add(kParamTight, 7, 1.0);
  changes.add(kParamClipping, 0, 1.0);
  changes.add(kParamClipping, 200, 0.0);
  // Offset 255 is the last frame of the 256-frame block, so a point at the very end must still
  // count.
  changes.add(kParamOutput, 255, 0.8);
  ASSERT_EQ(runner.process(256, input, 0, out, &changes), kResultOk);
  const State state = decodeState(instance->saveState());
  EXPECT_NEAR(state.values[kParamInput], -6.0, 1e-9);
  EXPECT_NEAR(state.values[kParamTone], 3.0, 1e-9);
  EXPECT_NEAR(state.values[kParamDrive], 7.5, 1e-9);
  EXPECT_EQ(state.values[kParamTight], 1.0);
  EXPECT_EQ(state.values[kParamClipping], 0.0);
  EXPECT_NEAR(state.values[kParamOutput], 8.0, 1e-9);
  // None of the queues addresses bypass, so it must still be off.
  EXPECT_EQ(state.bypass, 0);
}

TEST(Automation, ConditioningChangesAlterTheSound) {
  // Each conditioning input, moved from its default, changes the output.
  const Signal input = guitarInput(1, 24000, 48000.0);
  const Signal reference = render(monoConfig(), input, 512);
  // These are normalised values: 1.0 is the top of a knob's range or the on position of a switch.
  // Each move is rendered alone, so one that has no effect cannot hide behind another.
  const std::pair<ParamID, double> moves[] = {
      {kParamTone, 1.0}, {kParamDrive, 1.0}, {kParamTight, 1.0}, {kParamClipping, 1.0}};
  for (const auto& move : moves) {
    SCOPED_TRACE(move.first);
    const Signal changed = render(monoConfig(), input, 512, {move});
    EXPECT_NE(changed[0], reference[0]);
  }
}

TEST(Automation, InputGainChangesTheSignalReachingTheNetwork) {
  const Signal input = guitarInput(1, 24000, 48000.0);
  const Signal quiet = render(monoConfig(), input, 512, {{kParamInput, 0.0}});
  const Signal loud = render(monoConfig(), input, 512, {{kParamInput, 1.0}});
  // Only the order of the two levels is checked, because a nonlinear network does not keep the
  // ratio between its input levels.
  EXPECT_GT(vst3_host::rms(loud[0], 12000), vst3_host::rms(quiet[0], 12000));
}

TEST(Automation, UnknownParameterIdsAreIgnored) {
  auto instance = newProcessingInstance(monoConfig());
  ASSERT_NE(instance, nullptr);
  const auto before = instance->saveState();
  vst3_host::AudioRunner runner(*instance->processor(), kSample64, 1, 1, 64);
  const Signal input = vst3_host::makeSignal(1, 64);
  Signal out = vst3_host::makeSignal(1, 64);
  vst3_host::ParameterChanges changes;
  // The ids are near misses: 6 is the index of bypass but not its id, and 0x10001 lies just past
  // that id. The full saved state is compared, so a change to any stored value would show.
  changes.add(6, 0, 1.0);
  changes.add(0x7FFF, 0, 0.3);
  changes.add(0x10001, 0, 1.0);
  ASSERT_EQ(runner.process(64, input, 0, out, &changes), kResultOk);
  EXPECT_EQ(instance->saveState(), before);
  EXPECT_TRUE(vst3_host::allFinite(out));
}

}  // namespace

// Automation at random sample offsets, and random values with their texts.
namespace {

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
    // A fixed seed makes a failure repeatable, and adding the sample size gives the two runs
    // different sequences.
    std::mt19937 rng(7 + static_cast<unsigned>(sampleSize));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::array<double, 6> last{};
    // Starts from the defaults, because a parameter that the random choice never picks must still
    // hold its default at the end.
    for (ParamID id = 0; id < 6; ++id) last[id] = toNormalized(id, kDefaults[id]);
    const Signal input{vst3_host::noise(44100, 0.5, 1u), vst3_host::noise(44100, 0.5, 2u)};
    // The first callback draws block lengths from 1 to 1024, so blocks as short as one frame
    // occur. The second fills in the changes for each block.
    const Signal out = runner.run(
        input, [&](int) { return 1 + static_cast<int>(rng() % 1024); },
        [&](int, int, int frames, vst3_host::ParameterChanges& changes) {
          for (ParamID id = 0; id < 6; ++id) {
            // Skips about half the parameters in each block, so values also have to persist
            // through blocks that carry no queue for them.
            if (rng() % 2) continue;
            int offset = 0;
            const int points = 1 + static_cast<int>(rng() % 4);
            for (int p = 0; p < points; ++p) {
              // Offsets within a queue never go backwards and stop at the last frame: in a block
              // of 100 frames, 70 plus a step of 60 becomes 99. Several points may therefore share
              // an offset, and the one added last must win.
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
      // The switches snap to 0 or 1, with 0.5 rounding up as std::round does, so they are compared
      // exactly. The others are mapped linearly onto their ranges and allow for rounding error.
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
      // The first two rounds pin the ends of the range, which random draws would hardly ever hit.
      const double value = round == 0 ? 0.0 : round == 1 ? 1.0 : unit(rng);
      const std::string text = instance->valueText(id, value);
      ASSERT_NE(text, "<error>");
      String128 wide{};
      vst3_host::toString128(text, wide);
      ParamValue parsed = -1.0;
      ASSERT_EQ(controller->getParamValueByString(id, wide, parsed), kResultOk) << text;
      ASSERT_GE(parsed, 0.0);
      ASSERT_LE(parsed, 1.0);
      // The text of the parsed value is the same text, and the value is within
      // half a display step of the original.
      ASSERT_EQ(instance->valueText(id, parsed), text) << value;
      // One decimal shifts a plain value by at most 0.05: 7.34 shows as 7.3 and returns 0.04
      // lower. Switches and bypass show just two texts, so 0.3 returns as 0, and up to 0.5 is
      // allowed.
      const double plainStep = id == kParamInput                                               ? 0.05
                               : (id == kParamTone || id == kParamDrive || id == kParamOutput) ? 0.05
                                                                                               : 0.5;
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
  // About half the draws fall outside 0 to 1, so values beyond both ends are covered.
  std::uniform_real_distribution<double> wide(-0.5, 1.5);
  for (int round = 0; round < 200; ++round) {
    // Draws from the six effect parameters only; bypass is left out because its id does not follow
    // on from theirs.
    const ParamID id = static_cast<ParamID>(rng() % 6);
    const double value = wide(rng);
    controller->setParamNormalized(id, value);
    // The result of setting the value is not checked. What counts is that the value read back lies
    // within the range and can be shown as text.
    const double shown = controller->getParamNormalized(id);
    ASSERT_GE(shown, 0.0);
    ASSERT_LE(shown, 1.0);
    EXPECT_NE(instance->valueText(id, shown), "<error>");
  }
}

}  // namespace
