#include <gtest/gtest.h>

#include "editor/kel_style.h"
#include "editor/kel_switch_control.h"
#include "tests/editor/editor_test_support.h"

namespace editor_test {
namespace {

using velkor::KELSwitchControl;

struct SwitchFixture : ::testing::Test {
  EffectDelegate dlg;
  ManualClock clock;
  std::unique_ptr<RecordingGraphics> g = MakeEditorGraphics(dlg, clock, 600, 400);
  // The layout's Tight switch.
  const IRECT bounds{214.66667f, 305.f, 302.f, 365.f};
  KELSwitchControl* sw = static_cast<KELSwitchControl*>(g->AttachControl(
      new KELSwitchControl(bounds, 3, "Tight", velkor::CONTROL_STYLE, g->LoadBitmap("SlideSwitchHandle.png"))));
};

TEST_F(SwitchFixture, StyleCopy) {
  const IVStyle& s = sw->GetStyle();
  EXPECT_EQ(s.roundness, 0.666f);
  EXPECT_FALSE(s.showValue);
  EXPECT_TRUE(s.emboss);
  EXPECT_EQ(s.shadowOffset, 1.5f);
  EXPECT_FALSE(s.drawShadows);
  EXPECT_EQ(s.colorSpec.GetColor(kFR), COLOR_BLACK);
  EXPECT_EQ(s.frameThickness, 0.5f);
  EXPECT_EQ(s.widgetFrac, 0.5f);
  EXPECT_EQ(s.labelOrientation, EOrientation::South);
  EXPECT_TRUE(s.showLabel && s.drawFrame && s.hideCursor);
  EXPECT_EQ(s.colorSpec.GetColor(kX1), velkor::THEME_COLOR);
  // The shared style is untouched.
  EXPECT_EQ(velkor::CONTROL_STYLE.colorSpec.GetColor(kFR), IColor(102, 23, 190, 187));
  EXPECT_EQ(sw->GetNumStates(), 2);
}

// Label 17 points at the bottom, the rest halved about its centre; two
// cells; the handle image 22 x 20 at the left or right end of its cell.
TEST_F(SwitchFixture, CellsTrackAndHandleAnchoring) {
  const IRECT widget = sw->GetWidgetBounds();
  const float mw = bounds.MW();
  const float hw = 0.5f * bounds.W() * 0.5f;
  EXPECT_EQ(widget, IRECT(mw - hw, 326.5f - 10.75f, mw + hw, 326.5f + 10.75f));
  EXPECT_EQ(sw->GetLabelBounds(), IRECT(bounds.L, 348.f, bounds.R, 365.f));
  const IRECT cell0 = widget.SubRectHorizontal(2, 0), cell1 = widget.SubRectHorizontal(2, 1);

  const IRECT track = sw->TrackRect(widget);
  EXPECT_EQ(track, IRECT(widget.L + 0.25f, widget.T + 0.25f, widget.R - 0.25f, widget.T + 0.25f + 20.f));

  struct Case {
    double v;
    IRECT cell;
    IRECT handle;
  } cases[] = {
      {0.0, cell0, IRECT(cell0.L, cell0.T, cell0.L + 22.f, cell0.B)},
      {1.0, cell1, IRECT(cell1.R - 22.f, cell1.T, cell1.R, cell1.B)},
  };
  for (const Case& c : cases) {
    sw->SetValueFromDelegate(c.v);
    EXPECT_EQ(sw->GetHandleBounds(), c.cell) << c.v;
    EXPECT_EQ(sw->HandleRect(sw->GetHandleBounds()), c.handle) << c.v;
  }
  // The handle's right edge meets the widget's when on, its left edge when off.
  EXPECT_EQ(cases[1].handle.R, widget.R);
  EXPECT_EQ(cases[0].handle.L, widget.L);
}

TEST_F(SwitchFixture, ClickTogglesAndSlidesOver100ms) {
  g->OnFrame();
  const IRECT widget = sw->GetWidgetBounds();
  const IRECT cell0 = widget.SubRectHorizontal(2, 0), cell1 = widget.SubRectHorizontal(2, 1);
  g->OnMouseDown(widget.MW(), widget.MH(), IMouseMod(true));
  g->OnMouseUp(widget.MW(), widget.MH(), IMouseMod(true));
  EXPECT_EQ(sw->GetValue(), 1.0);
  EXPECT_EQ(dlg.GetParam(3)->Value(), 1.0);
  const std::vector<std::string> want = {"begin 3", "value 3", "end 3"};
  EXPECT_EQ(dlg.log, want);

  g->OnFrame();  // the slide starts from the old cell
  EXPECT_EQ(sw->GetHandleBounds(), cell0);
  clock.now += 50.0;
  g->OnFrame();
  const IRECT mid = sw->GetHandleBounds();
  EXPECT_FLOAT_EQ(mid.L, cell0.L + 0.5f * (cell1.L - cell0.L));
  // Mid-slide the handle already anchors to the moving cell's right edge.
  EXPECT_EQ(sw->HandleRect(mid), IRECT(mid.R - 22.f, mid.T, mid.R, mid.B));
  clock.now += 49.0;
  g->OnFrame();
  EXPECT_TRUE(static_cast<bool>(sw->GetAnimationFunction()));
  clock.now += 2.0;
  g->OnFrame();
  EXPECT_FALSE(static_cast<bool>(sw->GetAnimationFunction()));
  EXPECT_EQ(sw->GetHandleBounds(), cell1);
}

}  // namespace
}  // namespace editor_test
