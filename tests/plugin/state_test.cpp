/*
 * Feeds hand-built state streams to the effect's component and checks what a restore leaves
 * behind: the parameter values, the model's targets, the controller's normalized values and the
 * bypass flag. StateBytes makes the streams, as doubles followed by a 32-bit flag, and some are
 * then cut short or carry NaN. Each restore runs on a fresh Instance, so no case sees values left
 * by another.
 */
#include <limits>

#include <gtest/gtest.h>

#include "tests/plugin/velkor_test_support.h"

using kit_test::TestStream;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using velkor_test::Instance;
using velkor_test::StateBytes;

namespace {

// Covers parameters 0 to 5 in the order StateBytes writes them, so the result compares directly
// with the saved vector. Bypass is not among them.
std::vector<double> Values(Velkor& v) {
  std::vector<double> out;
  for (int i = 0; i < 6; ++i) out.push_back(v.GetParam(i)->Value());
  return out;
}

// Target numbers are not parameter numbers: parameter 1, for example, shows up in target 3.
float Target(Velkor& v, int k) {
  return v.ResamplingModel().GetModel().mTargetParams.load(static_cast<std::size_t>(k));
}

TEST(VelkorState, RestoreSetsValuesTargetsAndControllerButNotProcessingBypass) {
  Instance inst;
  const std::vector<double> saved = {-4.5, 2.5, 8.0, 1.0, 0.0, 6.5};
  TestStream stream(StateBytes(saved, 1));
  ASSERT_EQ(inst.component()->setState(&stream), kResultOk);
  EXPECT_EQ(Values(inst.effect()), saved);
  EXPECT_EQ(Target(inst.effect(), 0), 0.5f);
  // Parameter 1 was restored as 2.5, so its target is 2.5 * 0.1 = 0.25, narrowed to float before
  // the exact comparison.
  EXPECT_EQ(Target(inst.effect(), 3), static_cast<float>(2.5 * 0.1));
  for (int i = 0; i < 6; ++i)
    EXPECT_DOUBLE_EQ(inst.controller()->getParamNormalized(static_cast<Steinberg::Vst::ParamID>(i)),
                     inst.effect().GetParam(i)->GetNormalized());
  // Id 0x10000 is bypass. The controller shows the restored flag while the effect's own flag,
  // tested next, remains off.
  EXPECT_DOUBLE_EQ(inst.controller()->getParamNormalized(0x10000), 1.0);
  EXPECT_FALSE(inst.effect().GetBypassed());
  EXPECT_EQ(inst.SaveState(), StateBytes(saved, 0)) << "processing stays unbypassed until the host says so";
}

TEST(VelkorState, ValuesAreClampedAndSwitchesRounded) {
  Instance inst;
  // The first three values lie outside their ranges and end at -20, 10 and 0. The two switches
  // show the rounding border: 0.5 becomes 1 and 0.49 becomes 0.
  TestStream stream(StateBytes({-30.0, 12.0, -1.0, 0.5, 0.49, 10.04}, 0));
  ASSERT_EQ(inst.component()->setState(&stream), kResultOk);
  EXPECT_EQ(Values(inst.effect()), (std::vector<double>{-20.0, 10.0, 0.0, 1.0, 0.0, 10.0}));
  EXPECT_EQ(Target(inst.effect(), 0), 0.5f);
  EXPECT_EQ(Target(inst.effect(), 1), 0.0f);
}

TEST(VelkorState, ShortOrNotANumberStatesChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The NaN in the last value matters most: five good values come before it, and none of them may
  // be applied.
  std::vector<std::vector<std::uint8_t>> bad = {{},
                                                StateBytes({1.0, 2.0, 3.0, 1.0, 1.0, 4.0}, 0),
                                                StateBytes({1.0, 2.0, nan, 1.0, 1.0, 4.0}, 0),
                                                StateBytes({1.0, 2.0, 3.0, 1.0, 1.0, nan}, 0)};
  // A full stream has 6 * 8 + 4 = 52 bytes. Twenty bytes end in the middle of the third double.
  bad[1].resize(20);
  for (const auto& bytes : bad) {
    Instance inst;
    // Moves parameter 1 off its default before the snapshots. A partial restore would turn 7.0
    // into the stream's 2.0, and a reset would lose it too, so both are noticed.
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

}  // namespace
