// The editor's layout: geometry, attach order, tags, initial states, how
// clicks travel, and a picture of the whole editor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "editor/kel_about_box_control.h"
#include "editor/kel_knob_control.h"
#include "editor/kel_meter_control.h"
#include "editor/kel_notice_controls.h"
#include "editor/kel_switch_control.h"
#include "editor/velkor_layout.h"
#include "tests/editor/editor_test_support.h"
#include "tests/kit/igraphics/golden_support.h"

namespace editor_test {
namespace {

using namespace velkor;

// The delegate and clock are declared before g because its initializer uses them; the frame after
// the layout leaves the editor as a user would first see it.
struct LaidOut {
  EffectDelegate dlg;
  ManualClock clock;
  std::unique_ptr<RecordingGraphics> g;
  LaidOut() : g(MakeEditorGraphics(dlg, clock, 600, 400)) {
    LayoutEditor(g.get());
    g->OnFrame();
  }
};

// Turns a type check into a plain function, so that a table row can hold it as a pointer. Derived
// classes pass as well.
template <typename T>
bool Is(IControl* c) {
  return dynamic_cast<T*>(c) != nullptr;
}

// One expected row of the control list. The row's position is the control's index, so inserting a
// control in the layout shifts every row after it.
struct Placed {
  const char* what;
  bool (*is)(IControl*);
  IRECT rect;
  int param;
  int tag;
};

// The control list in drawing order, at 600 x 400.
const Placed kPlaced[] = {
    {"background", Is<IBitmapControl>, IRECT(0, 0, 600, 400), kNoParameter, kNoTag},
    {"line art", Is<IBitmapControl>, IRECT(0, 0, 600, 400), kNoParameter, kNoTag},
    {"title", Is<IVLabelControl>, IRECT(30, 30, 570, 80), kNoParameter, kNoTag},
    {"Input", Is<KELKnobControl>, IRECT(131.33334f, 103, 218.66669f, 227), 0, kNoTag},
    {"Tone", Is<KELKnobControl>, IRECT(298.0f, 103, 385.33334f, 227), 1, kNoTag},
    {"Drive", Is<KELKnobControl>, IRECT(214.66667f, 103, 302.0f, 227), 2, kNoTag},
    {"Tight", Is<KELSwitchControl>, IRECT(214.66667f, 305, 302.0f, 365), 3, kNoTag},
    {"Clipping", Is<KELSwitchControl>, IRECT(298.0f, 305, 385.33334f, 365), 4, kNoTag},
    {"Output", Is<KELKnobControl>, IRECT(381.33334f, 103, 468.6667f, 227), 5, kNoTag},
    {"input meter", Is<KELMeterControl>, IRECT(10, 75, 40, 275), kNoParameter, 1},
    {"output meter", Is<KELMeterControl>, IRECT(560, 75, 590, 275), kNoParameter, 2},
    {"notice", Is<KELSampleRateWarningControl>, IRECT(22, 275, 322, 291), kNoParameter, 4},
    {"help button", Is<KELCircleButtonControl>, IRECT(545, 35, 565, 55), kNoParameter, kNoTag},
    {"about box", Is<KELAboutBoxControl>, IRECT(0, 0, 600, 400), kNoParameter, 3},
};
// The box's children follow it at the end of the list, which makes 14 + 6 = 20 controls.
constexpr int kAboutChildren = 6;

TEST(EditorLayout, ControlsInOrderWithTheirRectanglesParametersAndTags) {
  LaidOut e;
  ASSERT_EQ(e.g->NControls(), static_cast<int>(std::size(kPlaced)) + kAboutChildren);
  for (int i = 0; i < static_cast<int>(std::size(kPlaced)); ++i) {
    const Placed& p = kPlaced[i];
    IControl* c = e.g->GetControl(i);
    SCOPED_TRACE(p.what);
    EXPECT_TRUE(p.is(c)) << typeid(*c).name();
    const IRECT& r = c->GetRECT();
    // The knob columns have edges at thirds of a point, such as 131.33334, so the edges are
    // compared with a few rounding steps of slack.
    EXPECT_FLOAT_EQ(r.L, p.rect.L);
    EXPECT_FLOAT_EQ(r.T, p.rect.T);
    EXPECT_FLOAT_EQ(r.R, p.rect.R);
    EXPECT_FLOAT_EQ(r.B, p.rect.B);
    EXPECT_EQ(c->GetParamIdx(), p.param);
    if (p.tag != kNoTag) EXPECT_EQ(e.g->GetControlWithTag(p.tag), c);
  }
}

TEST(EditorLayout, StartsWithTheAboutBoxHiddenAndTheNoticeDisabled) {
  LaidOut e;
  const int about = static_cast<int>(std::size(kPlaced)) - 1;
  for (int i = 0; i < e.g->NControls(); ++i) {
    IControl* c = e.g->GetControl(i);
    // The about box is the last row, index 13, so it and its children at 14 to 19 are the hidden
    // ones.
    EXPECT_EQ(c->IsHidden(), i >= about) << i;
    EXPECT_TRUE(c->GetMouseOverWhenDisabled()) << i;
    EXPECT_TRUE(c->GetMouseEventsWhenDisabled()) << i;
  }
  IControl* notice = e.g->GetControlWithTag(4);
  EXPECT_TRUE(notice->IsDisabled());
  EXPECT_TRUE(notice->GetIgnoreMouse());
  EXPECT_TRUE(e.g->MouseOverEnabled());
  EXPECT_TRUE(e.g->TooltipsEnabled());
  EXPECT_TRUE(e.g->ResourceMessages().empty());
}

TEST(EditorLayout, ClicksReachTheKnobsUntilTheHelpButtonOpensTheAboutBox) {
  LaidOut e;
  // Index 5 is the row for Drive, but its parameter is 2, which is the number the log shows.
  IControl* drive = e.g->GetControl(5);
  const double before = drive->GetValue();
  e.g->OnMouseDown(258, 165, IMouseMod(true));
  e.g->OnMouseDrag(258, 145, 0, -20, IMouseMod(true));
  e.g->OnMouseUp(258, 145, IMouseMod(true));
  EXPECT_GT(drive->GetValue(), before);
  EXPECT_EQ(e.dlg.log.front(), "begin 2");
  EXPECT_EQ(e.dlg.log.back(), "end 2");

  e.g->OnMouseDown(555, 45, IMouseMod(true));
  e.g->OnMouseUp(555, 45, IMouseMod(true));
  e.g->OnFrame();
  IControl* about = e.g->GetControlWithTag(3);
  ASSERT_FALSE(about->IsHidden());
  // Drops the entries of the drag above, so anything logged from here on means that the click at
  // the same point got through to the knob.
  e.dlg.log.clear();
  e.g->OnMouseDown(258, 165, IMouseMod(true));
  e.g->OnMouseUp(258, 165, IMouseMod(true));
  e.g->OnFrame();
  // The closing fade hides the box only when it ends, and it needs clock time to get there.
  e.clock.now += 16.0;
  e.g->OnFrame();
  EXPECT_TRUE(e.dlg.log.empty()) << "the open about box takes the click";
  EXPECT_TRUE(about->IsHidden());
}

// The whole editor as it opens, at scales 1 and 2.
class EditorLayoutPicture : public ::testing::TestWithParam<int> {};

TEST_P(EditorLayoutPicture, MatchesTheGolden) {
  const int scale = GetParam();
  EffectDelegate dlg;
  ManualClock clock;
  auto g = MakeEditorGraphics(dlg, clock, 600, 400);
  // Set before the layout, so the controls are created at the scale they are drawn at.
  g->SetScreenScale(static_cast<float>(scale));
  LayoutEditor(g.get());
  // Brings the controls in line with the parameter values before the picture is taken.
  dlg.SendCurrentParamValuesFromDelegate();
  g->OnFrame();
  const std::string golden = std::string(EDITOR_GOLDEN_DIR) + "/editor@" + std::to_string(scale) + "x.png";
  // Any value of the variable, even an empty one, rewrites the golden. The new file is then read
  // back and compared with the picture it came from.
  if (std::getenv("EDITOR_UPDATE_GOLDENS")) g->WritePNG(golden.c_str());
  const kit_test::Image want = kit_test::ReadPNG(golden);
  // At scale 2 the width must be 1200. Stopping here keeps the pixel count from running against an
  // image that was not read.
  ASSERT_EQ(want.w, 600 * scale) << "golden missing: " << golden;
  EXPECT_EQ(kit_test::CountBadPixels(kit_test::Capture(*g), want), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, EditorLayoutPicture, ::testing::Values(1, 2));

}  // namespace
}  // namespace editor_test
