/*
 * Feeds byte records to an attached meter through the delegate and checks the value, the peak and
 * the pixels that result. The fixture builds the graphics once per test and attaches the meter
 * under tag 1, the tag that Send addresses. Expected levels come from a separate decibel formula
 * rather than from the control, and the drawing test reads the frame buffer after a frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/kel_meter_control.h"
#include "editor/kel_style.h"
#include "tests/editor/editor_test_support.h"

namespace editor_test {
namespace {

using velkor::KELMeterControl;

struct MeterFixture : ::testing::Test {
  EffectDelegate dlg;
  ManualClock clock;
  std::unique_ptr<RecordingGraphics> g = MakeEditorGraphics(dlg, clock, 600, 400);
  // The graphics takes ownership of the new control, so this pointer is borrowed and valid as long
  // as g is.
  KELMeterControl* meter = static_cast<KELMeterControl*>(g->AttachControl(
      new KELMeterControl(IRECT(10.f, 75.f, 40.f, 275.f), g->LoadBitmap("MeterBackground.png"), velkor::CONTROL_STYLE),
      1));

  void Send(const std::vector<unsigned char>& rec, int msgTag = 0) {
    dlg.SendControlMsgFromDelegate(1, msgTag, static_cast<int>(rec.size()), rec.data());
  }
};

// (20 log10 |x| + 70) / 69.99 with the range formed in single precision.
double Level(float x) {
  // The factor 8.6859 is 20 / ln 10, which turns a natural logarithm into decibels. An input of
  // 0.0177828 gives -35 dB, so (-35 + 70) / 69.99 = 0.50007. Zero would give minus infinity, so
  // silence is expected as a literal 0.0.
  const double lo = static_cast<double>(std::fabs(-70.f));
  const double range = static_cast<double>(std::fabs(-0.01f - -70.f));
  return (8.685889638065037 * std::log(std::fabs(static_cast<double>(x))) + lo) / range;
}

TEST_F(MeterFixture, RectanglesOfTheLeftMeter) {
  EXPECT_EQ(meter->GetTargetRECT(), IRECT(10.f, 75.f, 40.f, 275.f));
  EXPECT_EQ(meter->GetWidgetBounds(), IRECT(20.f, 85.f, 30.f, 265.f));
  ASSERT_EQ(meter->NTracks(), 1);
  EXPECT_EQ(meter->GetTrackBounds(0), IRECT(20.f, 85.f, 30.f, 265.f));
  EXPECT_EQ(meter->NStepRects(), 0);
  EXPECT_EQ(meter->GetPeakSize(), 1.f);
  EXPECT_EQ(meter->GetLowRangeDB(), -70.f);
  EXPECT_EQ(meter->GetHighRangeDB(), -0.01f);
  EXPECT_FALSE(meter->GetStyle().showValue);
  EXPECT_FALSE(meter->GetStyle().drawFrame);
  EXPECT_EQ(meter->GetStyle().widgetFrac, 0.8f);
}

TEST_F(MeterFixture, ValueFromRecords) {
  const float minus35 = static_cast<float>(std::pow(10.0, -35.0 / 20.0));
  // The last argument of MeterRecord is the average, which sets the value; the one before it is
  // the peak. An average of 1.5 is +3.5 dB, which maps to 1.05 and is clamped to 1.0.
  struct Case {
    const char* name;
    std::vector<unsigned char> rec;
    double value;
  } cases[] = {
      {"0 dBFS", MeterRecord(1, 1.f, 1.f), 1.0},
      {"silence", MeterRecord(1, 0.f, 0.f), 0.0},
      {"-35 dB", MeterRecord(1, 0.5f, minus35), Level(minus35)},
      {"above -0.01 dB", MeterRecord(1, 2.f, 1.5f), 1.0},
      {"negative average", MeterRecord(1, 1.f, -minus35), Level(minus35)},
      {"short record", std::vector<unsigned char>(12, 0x7f), 0.0},
  };
  for (const Case& c : cases) {
    // Starting from 0.7, a value no case expects, shows that even the short record overwrites the
    // old value with silence.
    meter->SetValue(0.7);
    Send(c.rec);
    EXPECT_DOUBLE_EQ(meter->GetValue(), c.value) << c.name;
  }
  EXPECT_NEAR(Level(minus35), 35.0 / 69.99, 1e-6);
  EXPECT_GT(Level(minus35), 0.5);
  Send(MeterRecord(1, 0.5f, minus35));
  EXPECT_FLOAT_EQ(meter->GetPeakValue(0), static_cast<float>(Level(0.5f)));
}

TEST_F(MeterFixture, DisabledMeterAndOtherMessageTagsIgnoreRecords) {
  Send(MeterRecord(1, 1.f, 1.f));
  ASSERT_EQ(meter->GetValue(), 1.0);
  Send(MeterRecord(1, 0.f, 0.f), 1);
  EXPECT_EQ(meter->GetValue(), 1.0);
  meter->SetDisabled(true);
  Send(MeterRecord(1, 0.f, 0.f));
  EXPECT_EQ(meter->GetValue(), 1.0);
  // The same record now gets through, so it was the disabled state that held the value at 1.0.
  meter->SetDisabled(false);
  Send(MeterRecord(1, 0.f, 0.f));
  EXPECT_EQ(meter->GetValue(), 0.0);
}

IColor PixelAt(const IGraphics& g, int px, int py) {
  // The stride is in bytes and each pixel is stored blue, green, red, alpha, while IColor takes
  // alpha first. Coordinates are pixels, not points.
  const unsigned char* p = g.GetPixels() + py * g.GetPixelStride() + px * 4;
  return IColor(p[3], p[2], p[1], p[0]);
}

bool IsTheme(const IColor& c) {
  return std::abs(c.R - 23) < 12 && std::abs(c.G - 190) < 12 && std::abs(c.B - 187) < 12;
}

// At scale 2 the grid lines (every 2 points from 87) cover two pixel rows
// of four; rows 527..529 lie between the lines at 263 and the bottom.
TEST_F(MeterFixture, BarsOfTwoPointsOrLessAreNotDrawn) {
  g->SetScreenScale(2.f);
  struct Case {
    // The track is 180 points high, so 1.5 / 180 asks for a bar of 1.5 points. At scale 2 it would
    // cover row 528 if it were drawn.
    double v;
    bool bar;
  } cases[] = {{1.5 / 180.0, false}, {3.0 / 180.0, true}, {0.0, false}, {1.0, true}};
  for (const Case& c : cases) {
    meter->SetValue(c.v);
    // Marks the meter for redraw without running its action, so that OnFrame paints the new value.
    meter->SetDirty(false);
    g->OnFrame();
    EXPECT_EQ(IsTheme(PixelAt(*g, 50, 528)), c.bar) << c.v;
  }
}

}  // namespace
}  // namespace editor_test
