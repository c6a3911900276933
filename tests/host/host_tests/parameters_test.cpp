// The parameters as the host's edit-controller side sees them.
#include "loaded_plugin.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

namespace {

// What the host should read for one effect parameter. A step count of 0 means a continuous value
// and 1 a switch with two positions; the default is normalised, from 0 to 1.
struct ExpectedParameter {
  ParamID id;
  const char* title;
  const char* units;
  int32 stepCount;
  double defaultNormalized;
  bool isList;
};

// Bypass is left out because the test that walks this table requires the bypass flag to be clear.
const ExpectedParameter kExpected[] = {
    {kParamInput, "Input", "dB", 0, 0.5, false},
    {kParamTone, "Tone", "", 0, 0.5, false},
    {kParamDrive, "Drive", "", 0, 0.1, false},
    {kParamTight, "Tight", "", 1, 0.0, true},
    {kParamClipping, "Clipping", "", 1, 0.0, true},
    {kParamOutput, "Output", "", 0, 0.5, false},
};

// Searches by id, so callers do not depend on the order of the list. A missing id records a
// failure but does not stop the test: the caller gets an empty structure and goes on to its own
// checks.
ParameterInfo infoFor(IEditController* controller, ParamID id) {
  for (int32 i = 0; i < controller->getParameterCount(); ++i) {
    ParameterInfo info{};
    if (controller->getParameterInfo(i, info) == kResultOk && info.id == id) return info;
  }
  ADD_FAILURE() << "no parameter with id " << id;
  return {};
}

TEST(Parameters, SixEffectParametersWithIdsEqualToTheirIndexPlusBypass) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  auto* controller = instance->controller();
  // Six effect parameters and Bypass. Bypass is the one whose id is checked against its constant
  // and not against its index.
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
  EXPECT_TRUE(bypass.flags & ParameterInfo::kIsBypass);
  EXPECT_TRUE(bypass.flags & ParameterInfo::kCanAutomate);
  EXPECT_TRUE(bypass.flags & ParameterInfo::kIsList);
  EXPECT_EQ(bypass.stepCount, 1);
  ParameterInfo none{};
  // Valid indices run from 0 to 6, so 7 is the first that must be refused.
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
    EXPECT_EQ((info.flags & ParameterInfo::kIsList) != 0, expected.isList);
    EXPECT_FALSE(info.flags & ParameterInfo::kIsBypass);
    // The published default and the current value are separate answers of the controller; a new
    // instance must give the same number for both.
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
    // The ends alone would also fit a curved mapping. A quarter of the way up tells them apart: on
    // a range from 0 to 10 it must give 2.5.
    EXPECT_NEAR(controller->normalizedParamToPlain(id, 0.25),
                kRanges[id].minimum + 0.25 * (kRanges[id].maximum - kRanges[id].minimum), 1e-9);
    // The way back from plain to normalised, checked at the default value.
    EXPECT_NEAR(controller->plainParamToNormalized(id, kDefaults[id]), toNormalized(id, kDefaults[id]), 1e-12);
  }
  // For the switches just the two ends are checked here; values between them are tested through
  // the state further down.
  for (ParamID id : {kParamTight, kParamClipping}) {
    EXPECT_NEAR(controller->normalizedParamToPlain(id, 0.0), 0.0, 1e-12);
    EXPECT_NEAR(controller->normalizedParamToPlain(id, 1.0), 1.0, 1e-12);
  }
}

// One row serves both directions: plain value to text in the first test below, and text to plain
// value in the second.
struct TextCase {
  ParamID id;
  double plain;
  const char* text;
};

TEST(Parameters, ValuesShowWithOneDecimalAndSwitchesAsOffOn) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  const TextCase cases[] = {
      {kParamInput, 0.0, "0.0"},   {kParamInput, -20.0, "-20.0"}, {kParamInput, 20.0, "20.0"}, {kParamInput, 3.5, "3.5"},
      {kParamTone, 5.0, "5.0"},    {kParamTone, 10.0, "10.0"},    {kParamDrive, 1.0, "1.0"},   {kParamDrive, 7.3, "7.3"},
      {kParamOutput, 0.0, "0.0"},  {kParamOutput, 5.0, "5.0"},    {kParamTight, 0.0, "off"},   {kParamTight, 1.0, "on"},
      {kParamClipping, 0.0, "off"}, {kParamClipping, 1.0, "on"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The controller formats normalised values, so the plain number is converted first. A value
    // such as 7.3 has no exact binary form and may shift slightly on the way, but must still show
    // as 7.3.
    EXPECT_EQ(instance->valueText(c.id, toNormalized(c.id, c.plain)), c.text);
  }
}

TEST(Parameters, TextsParseBackToTheirValues) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  const TextCase cases[] = {
      {kParamInput, -6.5, "-6.5"}, {kParamInput, 12.0, "12.0"}, {kParamTone, 2.5, "2.5"}, {kParamDrive, 10.0, "10.0"},
      {kParamOutput, 7.1, "7.1"},  {kParamTight, 1.0, "on"},    {kParamTight, 0.0, "off"}, {kParamClipping, 1.0, "on"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    String128 text{};
    vst3_host::toString128(c.text, text);
    // Starts outside the range from 0 to 1, so it cannot be mistaken for a parsed value.
    ParamValue normalized = -1.0;
    ASSERT_EQ(instance->controller()->getParamValueByString(c.id, text, normalized), kResultOk);
    // Compared in plain units, which lets the table state the number that the text shows.
    EXPECT_NEAR(instance->controller()->normalizedParamToPlain(c.id, normalized), c.plain, 1e-9);
  }
}

TEST(Parameters, SwitchesTakeOnlyTheirTwoValues) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  // Through the state, where values are constrained: 0.5 rounds up, 0.49 down.
  const struct {
    double stored, restored;
  } cases[] = {{0.5, 1.0}, {0.49, 0.0}, {0.51, 1.0}, {1.0, 1.0}, {0.0, 0.0}, {3.0, 1.0}, {-2.0, 0.0}};
  // One instance takes all the states in turn, so each load must replace what the one before left:
  // 0.5 gives 1, then 0.49 must bring it back to 0. Values out of range go to the nearer end, 3.0
  // to 1 and -2.0 to 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    State state;
    // The other parameters keep valid defaults, so the two switches are what each case varies.
    state.values = kDefaults;
    state.values[kParamTight] = c.stored;
    state.values[kParamClipping] = c.stored;
    ASSERT_EQ(instance->loadState(encodeState(state)), kResultOk);
    const State saved = decodeState(instance->saveState());
    EXPECT_EQ(saved.values[kParamTight], c.restored);
    EXPECT_EQ(saved.values[kParamClipping], c.restored);
    // The controller must show the corrected value as well, not the number that was stored.
    EXPECT_NEAR(instance->normalized(kParamTight), c.restored, 1e-12);
  }
}

TEST(Parameters, ReportsNoLatencyAndATwoSecondTail) {
  const struct {
    double rate;
    uint32 tail;
  } cases[] = {{44100.0, 88200}, {48000.0, 96000}, {96000.0, 192000}};
  // The tail is reported in samples, so it grows with the rate: two seconds are 88200 at 44100 Hz
  // and 192000 at 96000 Hz. Each rate gets its own instance, because the rate is part of the
  // configuration it is set up with.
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

} // namespace
