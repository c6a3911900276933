/*
 * Pins the parameter table, its display texts and the configuration values that the host and the
 * framework see. Values are read both from the effect's own parameter objects in plain units and
 * through the controller in normalised form. The last test runs two instances side by side to show
 * that they do not disturb each other.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/kel/activations.h"
#include "tests/plugin/velkor_test_support.h"
#include "kit/iplug/vst3/vst3_strings.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using velkor_test::Instance;

namespace {

struct ParamRow {
  int index;
  const char* name;
  double defaultValue, min, max, step;
  const char* label;
  iplug::IParam::EParamUnit unit;
  iplug::IParam::EParamType type;
};

// The order is part of the contract: the index is the id used by the host and fixes the position
// of a value in a saved state, so moving a row changes what old sessions load.
const ParamRow kTable[] = {
    {0, "Input", 0.0, -20.0, 20.0, 0.1, "dB", iplug::IParam::kUnitDB, iplug::IParam::kTypeDouble},
    {1, "Tone", 5.0, 0.0, 10.0, 0.1, "", iplug::IParam::kUnitCustom, iplug::IParam::kTypeDouble},
    {2, "Drive", 1.0, 0.0, 10.0, 0.1, "", iplug::IParam::kUnitCustom, iplug::IParam::kTypeDouble},
    {3, "Tight", 0.0, 0.0, 1.0, 1.0, "", iplug::IParam::kUnitCustom, iplug::IParam::kTypeBool},
    {4, "Clipping", 0.0, 0.0, 1.0, 1.0, "", iplug::IParam::kUnitCustom, iplug::IParam::kTypeBool},
    {5, "Output", 5.0, 0.0, 10.0, 0.1, "", iplug::IParam::kUnitCustom, iplug::IParam::kTypeDouble},
};

// Takes a normalised value from 0 to 1 and returns the controller's UTF-16 text as UTF-8, so that
// it compares with plain literals.
std::string Text(IEditController* c, ParamID id, ParamValue v) {
  String128 s{};
  EXPECT_EQ(c->getParamStringByValue(id, v, s), kResultOk);
  return iplug::UTF16ToUTF8(s);
}

TEST(VelkorParameters, SixParametersWithTheirDefaultsRangesAndUnits) {
  Instance inst;
  Velkor& v = inst.effect();
  // The loop dereferences GetParam without a check, so a wrong count has to stop the test here.
  ASSERT_EQ(v.NParams(), 6);
  for (const auto& row : kTable) {
    const iplug::IParam* p = v.GetParam(row.index);
    EXPECT_STREQ(p->GetName(), row.name);
    EXPECT_DOUBLE_EQ(p->Value(), row.defaultValue) << row.name;
    EXPECT_DOUBLE_EQ(p->GetDefault(), row.defaultValue) << row.name;
    EXPECT_DOUBLE_EQ(p->GetMin(), row.min) << row.name;
    EXPECT_DOUBLE_EQ(p->GetMax(), row.max) << row.name;
    EXPECT_DOUBLE_EQ(p->GetStep(), row.step) << row.name;
    EXPECT_STREQ(p->GetLabel(), row.label) << row.name;
    EXPECT_STREQ(p->GetGroup(), "") << row.name;
    EXPECT_EQ(p->Unit(), row.unit) << row.name;
    EXPECT_EQ(p->Type(), row.type) << row.name;
    // Switches carry the stepped flag and no other; knobs carry no flags even though they have a
    // step of 0.1.
    EXPECT_EQ(p->GetFlags(), row.type == iplug::IParam::kTypeBool ? iplug::IParam::kFlagStepped : 0) << row.name;
  }
}

TEST(VelkorParameters, SwitchesShowOffAndOnAndTakeOnlyThoseValues) {
  Instance inst;
  for (ParamID id : {3u, 4u}) {
    EXPECT_EQ(Text(inst.controller(), id, 0.0), "off");
    EXPECT_EQ(Text(inst.controller(), id, 1.0), "on");
    iplug::IParam* p = inst.effect().GetParam(static_cast<int>(id));
    // A switch snaps to the nearer end, and the midpoint 0.5 counts as on.
    p->Set(0.4);
    EXPECT_DOUBLE_EQ(p->Value(), 0.0);
    p->Set(0.5);
    EXPECT_DOUBLE_EQ(p->Value(), 1.0);
  }
}

TEST(VelkorParameters, KnobsShowOneDecimalAndClampToTheirRange) {
  Instance inst;
  // On the range from -20 to 20 the normalised midpoint is 0 dB. For Drive, 0.37 of 0 to 10 reads
  // 3.7.
  EXPECT_EQ(Text(inst.controller(), 0, 0.5), "0.0");
  EXPECT_EQ(Text(inst.controller(), 0, 0.0), "-20.0");
  EXPECT_EQ(Text(inst.controller(), 2, 0.37), "3.7");
  EXPECT_EQ(Text(inst.controller(), 5, 1.0), "10.0");
  iplug::IParam* input = inst.effect().GetParam(0);
  input->Set(-25.0);
  EXPECT_DOUBLE_EQ(input->Value(), -20.0);
  // 7.25 is no multiple of the 0.1 step, yet it is kept; the text has one decimal, the value does
  // not.
  input->Set(7.25);
  EXPECT_DOUBLE_EQ(input->Value(), 7.25) << "continuous values are not rounded to the step";
}

TEST(VelkorParameters, ConfigurationAsTheFrameworkKeepsIt) {
  Instance inst;
  Velkor& v = inst.effect();
  EXPECT_STREQ(v.GetPluginName(), "Velkor");
  EXPECT_STREQ(v.GetProductName(), "Velkor");
  EXPECT_STREQ(v.GetMfrName(), "Brenholt");
  // The version is packed with one byte per part, so 0.1.3 is 0x000103.
  EXPECT_EQ(v.GetPluginVersion(), 0x103);
  EXPECT_EQ(v.GetPluginVersionStr(), "0.1.3");
  EXPECT_TRUE(v.HasUI());
  EXPECT_EQ(v.GetEditorWidth(), 600);
  EXPECT_EQ(v.GetEditorHeight(), 400);
  EXPECT_EQ(v.GetMinWidth(), 300);
  EXPECT_EQ(v.GetMaxWidth(), 2400);
  EXPECT_EQ(v.GetMinHeight(), 200);
  EXPECT_EQ(v.GetMaxHeight(), 1600);
  EXPECT_FALSE(v.GetHostResizeEnabled());
  EXPECT_EQ(v.GetLatency(), 0);
  // The host reads its latency here, so it has to agree with the framework's own figure.
  EXPECT_EQ(inst.processor()->getLatencySamples(), 0u);
  EXPECT_STREQ(v.GetBundleID(), "");
  EXPECT_EQ(v.NIOConfigs(), 3);
}

TEST(VelkorParameters, ASecondInstanceKeepsFastTanhAndBehavesTheSame) {
  Instance a;
  // The flag is global to the process, so constructing a second instance has to leave it on; a
  // toggle would switch it off for both.
  EXPECT_TRUE(kel::activations::fast_tanh_enabled.load());
  Instance b;
  EXPECT_TRUE(kel::activations::fast_tanh_enabled.load());
  a.Setup(48000.0, 256);
  b.Setup(48000.0, 256);
  auto in = velkor_test::TestSignal(2, 256, 48000.0);
  std::vector<std::vector<double>> outA(2, std::vector<double>(256)), outB = outA;
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(a.Process(in, outA, 256), kResultOk);
    ASSERT_EQ(b.Process(in, outB, 256), kResultOk);
    // The calls alternate between the instances, so any processing state they shared would make
    // the outputs differ. Exact equality holds because both do the same arithmetic.
    EXPECT_EQ(outA, outB);
  }
}

}  // namespace
