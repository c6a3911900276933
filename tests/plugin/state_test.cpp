#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "velkor_test_support.h"

using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using kit_test::TestStream;
using velkor_test::Instance;
using velkor_test::StateBytes;

namespace {

std::vector<double> Values(Velkor& v) {
  std::vector<double> out;
  for (int i = 0; i < 6; ++i) out.push_back(v.GetParam(i)->Value());
  return out;
}

float Target(Velkor& v, int k) { return v.ResamplingModel().GetModel().mTargetParams.load(static_cast<std::size_t>(k)); }

void BypassProcessingSide(Instance& inst, double value) {
  kit_test::TestChanges changes;
  changes.Add(0x10000, 0, value);
  std::vector<std::vector<double>> in(2, std::vector<double>(1)), out(2, std::vector<double>(1));
  inst.Setup(48000.0, 64);
  inst.Process(in, out, 0, &changes);
}

TEST(VelkorState, DefaultStateIs52Bytes) {
  Instance inst;
  const auto bytes = inst.SaveState();
  EXPECT_EQ(bytes, StateBytes({0.0, 5.0, 1.0, 0.0, 0.0, 5.0}, 0));
  ASSERT_EQ(bytes.size(), 52u);
  const std::uint8_t toneBytes[8] = {0, 0, 0, 0, 0, 0, 0x14, 0x40};  // 5.0, little-endian
  EXPECT_EQ(std::memcmp(bytes.data() + 8, toneBytes, 8), 0);
}

TEST(VelkorState, BypassedProcessingPutsOneInTheLastFourBytes) {
  Instance inst;
  BypassProcessingSide(inst, 1.0);
  const auto bytes = inst.SaveState();
  ASSERT_EQ(bytes.size(), 52u);
  EXPECT_EQ(bytes[48], 1);
  EXPECT_EQ(bytes[49] | bytes[50] | bytes[51], 0);
}

TEST(VelkorState, RestoreSetsValuesTargetsAndControllerButNotProcessingBypass) {
  Instance inst;
  const std::vector<double> saved = {-4.5, 2.5, 8.0, 1.0, 0.0, 6.5};
  TestStream stream(StateBytes(saved, 1));
  ASSERT_EQ(inst.component()->setState(&stream), kResultOk);
  EXPECT_EQ(Values(inst.effect()), saved);
  EXPECT_EQ(Target(inst.effect(), 0), 0.5f);
  EXPECT_EQ(Target(inst.effect(), 3), static_cast<float>(2.5 * 0.1));
  for (int i = 0; i < 6; ++i)
    EXPECT_DOUBLE_EQ(inst.controller()->getParamNormalized(static_cast<Steinberg::Vst::ParamID>(i)),
                     inst.effect().GetParam(i)->GetNormalized());
  EXPECT_DOUBLE_EQ(inst.controller()->getParamNormalized(0x10000), 1.0);
  EXPECT_FALSE(inst.effect().GetBypassed());
  EXPECT_EQ(inst.SaveState(), StateBytes(saved, 0)) << "processing stays unbypassed until the host says so";
}

TEST(VelkorState, SavedStateRoundTripsByteForByte) {
  Instance a;
  a.effect().GetParam(0)->Set(3.3);
  a.effect().GetParam(2)->Set(9.9);
  a.effect().GetParam(4)->Set(1.0);
  BypassProcessingSide(a, 1.0);
  const auto saved = a.SaveState();
  Instance b;
  TestStream stream(saved);
  ASSERT_EQ(b.component()->setState(&stream), kResultOk);
  BypassProcessingSide(b, b.controller()->getParamNormalized(0x10000));
  EXPECT_EQ(b.SaveState(), saved);
}

TEST(VelkorState, ExtraBytesAreIgnored) {
  Instance inst;
  auto bytes = StateBytes({1.0, 2.0, 3.0, 1.0, 1.0, 4.0}, 0);
  bytes.resize(bytes.size() + 300, 0xAB);
  TestStream stream(bytes);
  ASSERT_EQ(inst.component()->setState(&stream), kResultOk);
  EXPECT_EQ(Values(inst.effect()), (std::vector<double>{1.0, 2.0, 3.0, 1.0, 1.0, 4.0}));
}

TEST(VelkorState, A48ByteStreamAnswersByTheFlagReadStatus) {
  auto bytes = StateBytes({-1.0, 9.0, 0.0, 1.0, 0.0, 2.0}, 1);
  bytes.resize(48);
  {
    Instance inst;
    TestStream stream(bytes);
    EXPECT_EQ(inst.component()->setState(&stream), kResultOk);
    EXPECT_EQ(Values(inst.effect()), (std::vector<double>{-1.0, 9.0, 0.0, 1.0, 0.0, 2.0}));
    EXPECT_DOUBLE_EQ(inst.controller()->getParamNormalized(0x10000), 0.0);
  }
  {
    Instance inst;
    TestStream stream(bytes);
    stream.FailReadsFrom(2, false);
    EXPECT_EQ(inst.component()->setState(&stream), kResultFalse);
    EXPECT_EQ(Values(inst.effect()), (std::vector<double>{-1.0, 9.0, 0.0, 1.0, 0.0, 2.0}));
  }
}

TEST(VelkorState, ValuesAreClampedAndSwitchesRounded) {
  Instance inst;
  TestStream stream(StateBytes({-30.0, 12.0, -1.0, 0.5, 0.49, 10.04}, 0));
  ASSERT_EQ(inst.component()->setState(&stream), kResultOk);
  EXPECT_EQ(Values(inst.effect()), (std::vector<double>{-20.0, 10.0, 0.0, 1.0, 0.0, 10.0}));
  EXPECT_EQ(Target(inst.effect(), 0), 0.5f);
  EXPECT_EQ(Target(inst.effect(), 1), 0.0f);
}

TEST(VelkorState, ShortOrNotANumberStatesChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::vector<std::uint8_t>> bad = {{}, StateBytes({1.0, 2.0, 3.0, 1.0, 1.0, 4.0}, 0),
                                                StateBytes({1.0, 2.0, nan, 1.0, 1.0, 4.0}, 0),
                                                StateBytes({1.0, 2.0, 3.0, 1.0, 1.0, nan}, 0)};
  bad[1].resize(20);
  for (const auto& bytes : bad) {
    Instance inst;
    inst.effect().GetParam(1)->Set(7.0);
    inst.effect().OnParamChange(1);
    const float toneTarget = Target(inst.effect(), 3);
    const double toneNormalized = inst.controller()->getParamNormalized(1);
    TestStream stream(bytes);
    EXPECT_EQ(inst.component()->setState(&stream), kResultFalse) << bytes.size();
    EXPECT_EQ(Values(inst.effect()), (std::vector<double>{0.0, 7.0, 1.0, 0.0, 0.0, 5.0}));
    EXPECT_EQ(Target(inst.effect(), 3), toneTarget);
    EXPECT_EQ(Target(inst.effect(), 2), static_cast<float>(1.0 / 3.0 * 0.1));
    EXPECT_DOUBLE_EQ(inst.controller()->getParamNormalized(1), toneNormalized);
    EXPECT_DOUBLE_EQ(inst.controller()->getParamNormalized(0x10000), 0.0);
  }
}

TEST(VelkorState, OnlyWaveLabReadsPastAnErrorThatDeliveredBytes) {
  struct Case {
    const char* host;
    bool restored;
  };
  const Case cases[] = {{"WaveLab Pro 12", true}, {"WaveLab Elements 12", false}, {"Ardour", false}};
  const std::vector<double> saved = {2.0, 3.0, 4.0, 1.0, 0.0, 6.0};
  for (const auto& c : cases) {
    Instance inst(c.host);
    TestStream stream(StateBytes(saved, 0));
    stream.FailReadsFrom(0, true);
    EXPECT_EQ(inst.component()->setState(&stream), kResultFalse) << c.host;  // the flag's read fails too
    if (c.restored)
      EXPECT_EQ(Values(inst.effect()), saved) << c.host;
    else
      EXPECT_EQ(Values(inst.effect()), (std::vector<double>{0.0, 5.0, 1.0, 0.0, 0.0, 5.0})) << c.host;
  }
}

TEST(VelkorState, ControllerStateCallsDoNothing) {
  Instance inst;
  TestStream stream(StateBytes({9.0, 9.0, 9.0, 1.0, 1.0, 9.0}, 1));
  EXPECT_EQ(inst.controller()->setComponentState(&stream), kResultOk);
  EXPECT_EQ(Values(inst.effect()), (std::vector<double>{0.0, 5.0, 1.0, 0.0, 0.0, 5.0}));
}

}  // namespace
