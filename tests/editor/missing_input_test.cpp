// The controls with images that are missing and records that do not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "editor/kel_about_box_control.h"
#include "editor/kel_knob_control.h"
#include "editor/kel_meter_control.h"
#include "editor/kel_notice_controls.h"
#include "editor/kel_style.h"
#include "editor/kel_switch_control.h"
#include "tests/editor/editor_test_support.h"

namespace editor_test {
namespace {

using namespace velkor;

// Covers both a load that failed and a default-constructed bitmap or SVG, drawn at scale 1 and
// again after the change to scale 2.
TEST(MissingImages, EveryControlDrawsAndRescalesWithoutItsImage) {
  EffectDelegate dlg;
  ManualClock clock;
  auto g = MakeEditorGraphics(dlg, clock, 600, 400);
  const IBitmap missing = g->LoadBitmap("NotThere.png");
  ASSERT_FALSE(missing.IsValid());
  auto* knob = g->AttachControl(new KELKnobControl(IRECT(131, 103, 218, 227), 1, "", CONTROL_STYLE, missing));
  auto* sw = static_cast<KELSwitchControl*>(
      g->AttachControl(new KELSwitchControl(IRECT(214, 305, 302, 365), 3, "Tight", CONTROL_STYLE, IBitmap())));
  g->AttachControl(new KELMeterControl(IRECT(10, 75, 40, 275), IBitmap(), CONTROL_STYLE), 1);
  g->AttachControl(new KELCircleButtonControl(IRECT(545, 35, 565, 55), MakeHelpAction(*g, 3), ISVG(), ISVG()));
  auto* box = static_cast<KELAboutBoxControl*>(
      g->AttachControl(new KELAboutBoxControl(g->GetBounds(), IBitmap(), CONTROL_STYLE, 0x103), 3));
  // Starts showing the box; the clock then moves on 16 ms so that a frame is drawn with the box
  // visible and no picture behind it.
  box->HideAnimated(false);
  clock.now += 16.0;
  g->OnFrame();
  EXPECT_FALSE(box->IsHidden());
  // No image: an empty track, no handle.
  EXPECT_EQ(sw->TrackRect(sw->GetWidgetBounds()).H(), 0.f);
  EXPECT_TRUE(sw->HandleRect(sw->GetHandleBounds()).Empty());
  // The change of scale makes controls fetch their images again. The knob's name still leads
  // nowhere, so its bitmap has to stay invalid.
  g->SetScreenScale(2.f);
  g->OnFrame();
  EXPECT_FALSE(static_cast<KELKnobControl*>(knob)->GetBitmap().IsValid());
}

// A handle made from bytes has no name to look up again: a rescale keeps it,
// where a named one is loaded again for the new scale.
TEST(MissingImages, AnUnnamedImageIsKeptAtARescale) {
  EffectDelegate dlg;
  ManualClock clock;
  auto g = MakeEditorGraphics(dlg, clock, 600, 400);
  std::ifstream f(ArtworkDir() + "/KnobBackground.png", std::ios::binary);
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const IBitmap unnamed = g->LoadBitmapFromMemory("", bytes.data(), bytes.size(), 1);
  ASSERT_TRUE(unnamed.IsValid());
  auto* knob = static_cast<KELKnobControl*>(
      g->AttachControl(new KELKnobControl(IRECT(131, 103, 218, 227), 1, "", CONTROL_STYLE, unnamed)));
  // The meter is the counterpart: its bitmap has a name, so it comes back at scale 2 while the
  // knob's stays at scale 1.
  auto* meter = static_cast<KELMeterControl*>(g->AttachControl(
      new KELMeterControl(IRECT(10, 75, 40, 275), g->LoadBitmap("MeterBackground.png"), CONTROL_STYLE), 1));
  g->SetScreenScale(2.f);
  EXPECT_TRUE(knob->GetBitmap().IsValid());
  EXPECT_EQ(knob->GetBitmap().GetScale(), 1);
  EXPECT_EQ(meter->GetBitmap().GetScale(), 2);
  // No message means that the rescale did not try to find the unnamed image and fail.
  EXPECT_TRUE(g->ResourceMessages().empty());
}

// The meter has a single track, index 0. An offset of 5 or -1 points outside it and leaves the
// value alone, while a count of 7 still writes the first channel and drops the rest.
TEST(MeterRecords, OnlyTheOneTrackIsWritten) {
  EffectDelegate dlg;
  ManualClock clock;
  auto g = MakeEditorGraphics(dlg, clock, 600, 400);
  auto* meter = static_cast<KELMeterControl*>(
      g->AttachControl(new KELMeterControl(IRECT(10, 75, 40, 275), IBitmap(), CONTROL_STYLE), 1));
  struct Case {
    const char* name;
    std::int32_t nChans, offset;
    double value;
  } cases[] = {
      {"channel offset past the track", 1, 5, 0.25},
      {"negative offset", 1, -1, 0.25},
      {"more channels than the record holds", 7, 0, 1.0},
      {"no channels", 0, 0, 0.25},
  };
  for (const Case& c : cases) {
    // 0.25 is neither silence nor full scale, so an untouched value can be told from a written
    // one.
    meter->SetValue(0.25);
    std::vector<unsigned char> rec = MeterRecord(1, 1.f, 1.f);
    // Overwrites the channel count at byte 4 and the channel offset at byte 8 in native byte
    // order; memcpy avoids any demand on the alignment of the byte vector.
    std::memcpy(rec.data() + 4, &c.nChans, 4);
    std::memcpy(rec.data() + 8, &c.offset, 4);
    dlg.SendControlMsgFromDelegate(1, 0, static_cast<int>(rec.size()), rec.data());
    EXPECT_EQ(meter->GetValue(), c.value) << c.name;
  }
  meter->SetValue(0.25);
  // A size without data is not ignored: the value drops from 0.25 to 0.0, as it does for a record
  // that is too short.
  dlg.SendControlMsgFromDelegate(1, 0, 20, nullptr);
  EXPECT_EQ(meter->GetValue(), 0.0) << "no data: the default record";
}

}  // namespace
}  // namespace editor_test
