/*
 * Checks how parameter values become the four conditioning targets of the model. Tone writes
 * target 3 and Drive target 2 as scaled values, while the Tight and Clipping switches set targets
 * 0 and 1. The same targets are reached through OnParamChange, through host automation and through
 * a restored state, and Target reads them back.
 */
#include <gtest/gtest.h>

#include "tests/plugin/velkor_test_support.h"

using velkor_test::Instance;

namespace {

float Target(Velkor& v, int k) {
  return v.ResamplingModel().GetModel().mTargetParams.load(static_cast<std::size_t>(k));
}

TEST(VelkorMapping, DefaultsGiveTheModelsDefaultTargets) {
  Instance inst;  // initialisation ran the handler for every parameter
  EXPECT_FLOAT_EQ(Target(inst.effect(), 0), 0.0f);
  EXPECT_FLOAT_EQ(Target(inst.effect(), 1), 0.0f);
  // The expression works in double and rounds to float at the end, which makes exact equality
  // possible: 1 / 3 * 0.1 gives about 0.0333.
  EXPECT_EQ(Target(inst.effect(), 2), static_cast<float>(static_cast<double>(1.0f) / 3.0 * 0.1));
  EXPECT_EQ(Target(inst.effect(), 3), 0.5f);
}

TEST(VelkorMapping, EachConditioningControlWritesItsTarget) {
  struct Case {
    int param;
    double value;
    int target;
    float expected;
  };
  // The inner float casts round 3.3 and 7.7 before the scaling in double; without them the last
  // bit of the expected target could differ. Drive 7.7 gives about 0.2567.
  const Case cases[] = {
      {1, 10.0, 3, 1.0f},
      {1, 0.0, 3, 0.0f},
      {1, 3.3, 3, static_cast<float>(static_cast<double>(3.3f) * 0.1)},
      {2, 10.0, 2, 0.33333334f},
      {2, 0.0, 2, 0.0f},
      {2, 7.7, 2, static_cast<float>(static_cast<double>(7.7f) / 3.0 * 0.1)},
      {3, 1.0, 0, 0.5f},
      {3, 0.0, 0, 0.0f},
      {4, 1.0, 1, 0.1f},
      {4, 0.0, 1, 0.0f},
  };
  Instance inst;
  for (const auto& c : cases) {
    inst.effect().GetParam(c.param)->Set(c.value);
    inst.effect().OnParamChange(c.param);
    EXPECT_EQ(Target(inst.effect(), c.target), c.expected) << c.param << " = " << c.value;
  }
}

TEST(VelkorMapping, InputAndOutputLeaveTheTargetsAlone) {
  Instance inst;
  // Tone 8 moves target 3 to 0.8, away from its default, so a handler that wrongly reset the
  // targets would be noticed.
  inst.effect().GetParam(1)->Set(8.0);
  inst.effect().OnParamChange(1);
  float before[4];
  for (int k = 0; k < 4; ++k) before[k] = Target(inst.effect(), k);
  // 6, -1 and 99 name no parameter, so the handler has to ignore them too.
  for (int idx : {0, 5, 6, -1, 99}) {
    if (auto* p = inst.effect().GetParam(idx)) p->Set(p->GetMax());
    inst.effect().OnParamChange(idx);
  }
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Target(inst.effect(), k), before[k]) << k;
}

TEST(VelkorMapping, HostAutomationReachesTheTargetsBeforeTheBlock) {
  Instance inst;
  inst.Setup(48000.0, 64);
  kit_test::TestChanges changes;
  // Points carry normalised values, so 0.2 on the 0 to 10 range is 2.0. The last point decides the
  // target: 10 / 3 * 0.1 = 0.3333.
  changes.Add(2, 10, 0.2);  // Drive 2.0
  changes.Add(2, 60, 1.0);  // last point: Drive 10
  changes.Add(4, 0, 1.0);   // Clipping on
  std::vector<std::vector<double>> in(1, std::vector<double>(64, 0.0)), out(1, std::vector<double>(64));
  inst.SetChannels(1, 1);
  ASSERT_EQ(inst.Process(in, out, 64, &changes), Steinberg::kResultOk);
  EXPECT_FLOAT_EQ(Target(inst.effect(), 2), 0.33333334f);
  EXPECT_FLOAT_EQ(Target(inst.effect(), 1), 0.1f);
}

TEST(VelkorMapping, AStateRestoreSetsTheTargets) {
  Instance inst;
  // Values stand in parameter order, so Tone is 2, Drive is 6 and both switches are on.
  kit_test::TestStream stream(velkor_test::StateBytes({3.0, 2.0, 6.0, 1.0, 1.0, 4.0}, 0));
  ASSERT_EQ(inst.component()->setState(&stream), Steinberg::kResultOk);
  EXPECT_FLOAT_EQ(Target(inst.effect(), 0), 0.5f);
  EXPECT_FLOAT_EQ(Target(inst.effect(), 1), 0.1f);
  EXPECT_EQ(Target(inst.effect(), 2), static_cast<float>(6.0 / 3.0 * 0.1));
  EXPECT_EQ(Target(inst.effect(), 3), static_cast<float>(2.0 * 0.1));
}

}  // namespace
