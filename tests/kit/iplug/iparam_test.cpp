/*
 * Checks a single parameter on its own: its range, its rounding, its mapping to and from 0..1, and
 * its texts. Each test sets up fresh parameters with one of the Init calls and then asks for
 * derived values. The central rule is that a continuous parameter is clamped but not rounded,
 * whereas a switch is also rounded to its step. The step of a continuous parameter still decides
 * how many decimals are displayed.
 */
#include "kit/iplug/iparam.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using iplug::IParam;

namespace {

struct ConstrainCase {
  double in;
  double expected;
};

TEST(IParamDouble, KeepsItsRangeStepLabelAndUnit) {
  IParam p;
  p.InitDouble("Input", 0.0, -20.0, 20.0, 0.1, "dB", 0, "", IParam::ShapeLinear(), IParam::kUnitDB);
  EXPECT_STREQ(p.GetName(), "Input");
  EXPECT_STREQ(p.GetLabel(), "dB");
  EXPECT_EQ(p.Unit(), IParam::kUnitDB);
  EXPECT_EQ(p.Type(), IParam::kTypeDouble);
  EXPECT_DOUBLE_EQ(p.GetMin(), -20.0);
  EXPECT_DOUBLE_EQ(p.GetMax(), 20.0);
  EXPECT_DOUBLE_EQ(p.GetStep(), 0.1);
  // The step of 0.1 is kept, but it does not make the parameter stepped, so the step count is 0.
  EXPECT_FALSE(p.GetStepped());
  EXPECT_EQ(p.GetStepCount(), 0);
  EXPECT_DOUBLE_EQ(p.Value(), 0.0);
  // The flag asks for the normalised default: (0 + 20) / 40 = 0.5.
  EXPECT_DOUBLE_EQ(p.GetDefault(true), 0.5);
}

TEST(IParamDouble, DefaultUnitIsCustom) {
  IParam p;
  p.InitDouble("Tone", 5.0, 0.0, 10.0, 0.1);
  EXPECT_EQ(p.Unit(), IParam::kUnitCustom);
  // The numbers themselves are pinned, so that reordering the enumeration fails here.
  EXPECT_EQ(static_cast<int>(IParam::kUnitCustom), 21);
  EXPECT_EQ(static_cast<int>(IParam::kUnitDB), 4);
}

TEST(IParamDouble, ConstrainClampsButDoesNotRoundContinuousValues) {
  IParam p;
  p.InitDouble("Tone", 5.0, 0.0, 10.0, 0.1);
  const ConstrainCase cases[] = {{12.0, 10.0}, {-1.0, 0.0}, {3.14159, 3.14159}, {10.0, 10.0}, {0.0, 0.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(p.Constrain(c.in), c.expected) << c.in;
  // Clamping lets a NaN through unchanged, so code that takes values from outside has to test for
  // it before storing.
  EXPECT_TRUE(std::isnan(p.Constrain(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_DOUBLE_EQ(p.Constrain(std::numeric_limits<double>::infinity()), 10.0);
}

TEST(IParamDouble, NormalisationIsLinearAndClamped) {
  IParam p;
  p.InitDouble("Input", 0.0, -20.0, 20.0, 0.1);
  EXPECT_DOUBLE_EQ(p.ToNormalized(-20.0), 0.0);
  // (10 + 20) / 40 = 0.75. Inputs beyond the range end at 0 or 1.
  EXPECT_DOUBLE_EQ(p.ToNormalized(10.0), 0.75);
  EXPECT_DOUBLE_EQ(p.ToNormalized(50.0), 1.0);
  EXPECT_DOUBLE_EQ(p.FromNormalized(0.25), -10.0);
  EXPECT_DOUBLE_EQ(p.FromNormalized(1.5), 20.0);
  for (double v = -20.0; v <= 20.0; v += 2.5) EXPECT_NEAR(p.FromNormalized(p.ToNormalized(v)), v, 1e-12);
}

TEST(IParamDouble, DisplayFollowsTheStep) {
  IParam tenth;
  tenth.InitDouble("Tone", 5.0, 0.0, 10.0, 0.1);
  IParam hundredth;
  hundredth.InitDouble("Fine", 0.0, -1.0, 1.0, 0.01);
  IParam whole;
  whole.InitDouble("Coarse", 0.0, -10.0, 10.0, 1.0);
  WDL_String s;
  tenth.GetDisplay(s);
  EXPECT_STREQ(s.Get(), "5.0");
  // With the flag set the value is taken as normalised: 0.123 of 0..10 is 1.23, shown with one
  // decimal.
  tenth.GetDisplay(0.123, true, s);
  EXPECT_STREQ(s.Get(), "1.2");
  hundredth.GetDisplay(0.456, false, s);
  EXPECT_STREQ(s.Get(), "0.46");
  whole.GetDisplay(-3.4, false, s);
  EXPECT_STREQ(s.Get(), "-3");
  // -0.2 rounds to a negative zero, which must be shown without its sign.
  whole.GetDisplay(-0.2, false, s);
  EXPECT_STREQ(s.Get(), "0");
}

TEST(IParamBool, IsATwoStateSteppedList) {
  IParam p;
  p.InitBool("Tight", false);
  EXPECT_EQ(p.Type(), IParam::kTypeBool);
  EXPECT_TRUE(p.GetStepped());
  EXPECT_EQ(p.GetStepCount(), 1);
  EXPECT_STREQ(p.GetDisplayText(0.0), "off");
  EXPECT_STREQ(p.GetDisplayText(1.0), "on");
  // Display texts belong to exact values, so 0.5 has none.
  EXPECT_EQ(p.GetDisplayText(0.5), nullptr);
  EXPECT_STREQ(p.GetLabel(), "");
  EXPECT_EQ(p.Unit(), IParam::kUnitCustom);
  WDL_String s;
  p.GetDisplay(0.0, false, s);
  EXPECT_STREQ(s.Get(), "off");
  p.GetDisplay(1.0, false, s);
  EXPECT_STREQ(s.Get(), "on");
  // GetDisplay does cope with values in between: 0.7 is rounded to 1 before its text is looked up.
  p.GetDisplay(0.7, true, s);
  EXPECT_STREQ(s.Get(), "on");
}

TEST(IParamBool, RoundsToTheStepHalvesAwayFromZero) {
  IParam p;
  p.InitBool("Clipping", false);
  // Covers both rounding and clamping: 0.5 goes up to 1, -0.4 rounds to 0, and 7 and -3 are cut to
  // the range.
  const ConstrainCase cases[] = {{0.5, 1.0}, {0.49, 0.0}, {0.51, 1.0}, {-0.4, 0.0}, {7.0, 1.0}, {-3.0, 0.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(p.Constrain(c.in), c.expected) << c.in;
  p.SetNormalized(0.4);
  EXPECT_DOUBLE_EQ(p.Value(), 0.0);
  p.SetNormalized(0.6);
  EXPECT_DOUBLE_EQ(p.Value(), 1.0);
}

TEST(IParamText, ParsesDisplayTextsAndNumbers) {
  IParam sw;
  sw.InitBool("Tight", false);
  IParam knob;
  knob.InitDouble("Drive", 1.0, 0.0, 10.0, 0.1);
  // Starts at a value neither parameter can hold, so a parse that reports success without writing
  // would show.
  double v = -1.0;
  EXPECT_TRUE(sw.ParseText("on", &v));
  EXPECT_DOUBLE_EQ(v, 1.0);
  EXPECT_TRUE(sw.ParseText("off", &v));
  EXPECT_DOUBLE_EQ(v, 0.0);
  EXPECT_TRUE(knob.ParseText("7.3", &v));
  EXPECT_DOUBLE_EQ(v, 7.3);
  EXPECT_FALSE(knob.ParseText("loud", &v));
  EXPECT_FALSE(knob.ParseText(nullptr, &v));
}

TEST(IParamGain, IsADecibelParameter) {
  IParam p;
  p.InitGain("Input", 0.0, -20.0, 20.0, 0.1);
  EXPECT_STREQ(p.GetLabel(), "dB");
  EXPECT_EQ(p.Unit(), IParam::kUnitDB);
  EXPECT_DOUBLE_EQ(p.GetMin(), -20.0);
  EXPECT_DOUBLE_EQ(p.GetStep(), 0.1);
}

TEST(IParamValue, SetConstrains) {
  IParam p;
  p.InitDouble("Output", 5.0, 0.0, 10.0, 0.1);
  p.Set(11.0);
  EXPECT_DOUBLE_EQ(p.Value(), 10.0);
  p.SetNormalized(0.5);
  EXPECT_DOUBLE_EQ(p.Value(), 5.0);
}

}  // namespace
