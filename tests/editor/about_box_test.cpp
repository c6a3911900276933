/*
 * Checks the about box: its version line, the children it lays out, and the fades that open and
 * close it. The fixture stacks a knob, a help button and the box in one graphics object, so a
 * click goes to the topmost visible control. The help action finds the box by tag and starts the
 * opening fade; a click beside the links, or Escape, starts the closing one. A fade advances only
 * when a test moves the manual clock and draws a frame, so end states are checked after Frame.
 */
#include <gtest/gtest.h>

#include "editor/kel_about_box_control.h"
#include "editor/kel_knob_control.h"
#include "editor/kel_notice_controls.h"
#include "editor/kel_style.h"
#include "tests/editor/editor_test_support.h"

namespace editor_test {
namespace {

using velkor::KELAboutBoxControl;

// The low two bytes are the last two numbers and everything above them is the first: 0x10203
// splits into 1, 2 and 3, while 0x7FFFFFFF leaves 0x7FFF, or 32767, for the first.
TEST(VersionText, Parts) {
  struct Case {
    int version;
    const char* text;
  } cases[] = {
      {0x103, "v0.1.3"},
      {0x10203, "v1.2.3"},
      {0x000A0B0C, "v10.11.12"},
      {0x7FFFFFFF, "v32767.255.255"},
  };
  for (const Case& c : cases) EXPECT_EQ(velkor::PluginVersionText(c.version), c.text);
  EXPECT_EQ(velkor::AboutVersionLine(0x103, "x86-64", "VST3"), "Version v0.1.3 x86-64 VST3");
#if defined(__x86_64__)
  EXPECT_EQ(velkor::AboutVersionLine(0x103), "Version v0.1.3 x86-64 VST3");
#endif
}

// The editor as the layout leaves it: a knob, the help button and the
// hidden about box over everything.
struct AboutFixture : ::testing::Test {
  // Members are built in this order and destroyed in reverse: the graphics object needs the
  // delegate and the clock, and the controls need the graphics object.
  EffectDelegate dlg;
  ManualClock clock;
  std::unique_ptr<RecordingGraphics> g = MakeEditorGraphics(dlg, clock, 600, 400);
  IControl* knob = g->AttachControl(new velkor::KELKnobControl(
      IRECT(131.33334f, 103.f, 218.66669f, 227.f), 0, "", velkor::CONTROL_STYLE, g->LoadBitmap("KnobBackground.png")));
  // Tag 3 is the one AttachBox gives the box. The action is made before the box exists, so it has
  // to look up the tag when it runs.
  IControl* help = g->AttachControl(new velkor::KELCircleButtonControl(
      IRECT(545.f, 35.f, 565.f, 55.f), velkor::MakeHelpAction(*g, 3), g->LoadSVG("Help.svg"), g->LoadSVG("Help.svg")));
  KELAboutBoxControl* box = AttachBox();

  KELAboutBoxControl* AttachBox() {
    auto* b = static_cast<KELAboutBoxControl*>(g->AttachControl(
        new KELAboutBoxControl(g->GetBounds(), g->LoadBitmap("Background.jpg"), velkor::CONTROL_STYLE, 0x103), 3));
    b->Hide(true);
    g->OnFrame();
    return b;
  }

  int VisibleChildren() const {
    int n = 0;
    for (int i = 0; i < box->NChildren(); ++i) n += !box->GetChild(i)->IsHidden();
    return n;
  }
  // Moves the clock before drawing, so the frame sees the fade ms further on. With the default
  // fade time, one step of 16 is enough to finish it.
  void Frame(double ms = 16.0) {
    clock.now += ms;
    g->OnFrame();
  }
  void Click(float x, float y) {
    g->OnMouseDown(x, y, IMouseMod(true));
    g->OnMouseUp(x, y, IMouseMod(true));
  }
  // The closing flag tells the direction of the last fade and stays true once the box is hidden;
  // animating turns false when the fade ends.
  void ExpectState(bool boxHidden, int visibleChildren, bool animating, bool closing, const char* what) {
    EXPECT_EQ(box->IsHidden(), boxHidden) << what;
    EXPECT_EQ(VisibleChildren(), visibleChildren) << what;
    EXPECT_EQ(static_cast<bool>(box->GetAnimationFunction()), animating) << what;
    EXPECT_EQ(box->IsClosing(), closing) << what;
  }
};

TEST_F(AboutFixture, ChildrenAndTheirRectangles) {
  ASSERT_EQ(box->NChildren(), 6);
  // The knob, the button and the box make three; the box's six children join the same list.
  EXPECT_EQ(g->NControls(), 9);
  EXPECT_EQ(g->GetControlIdx(box), 2);
  const IRECT want[] = {
      IRECT(0, 0, 600, 400),    IRECT(30, 30, 570, 80),   IRECT(30, 80, 570, 130),
      IRECT(30, 120, 570, 130), IRECT(30, 138, 570, 152), IRECT(30, 158, 570, 172),
  };
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(box->GetChild(i)->GetRECT(), want[i]) << i;
    EXPECT_EQ(box->GetChild(i)->GetTargetRECT(), want[i]) << i;
    EXPECT_EQ(box->GetChild(i)->GetParent(), box);
    EXPECT_EQ(box->GetChild(i)->GetTag(), kNoTag);
  }
  EXPECT_TRUE(box->GetChild(0)->GetIgnoreMouse());
  EXPECT_STREQ(static_cast<ITextControl*>(box->GetChild(1))->GetStr(), "KELVANE");
  EXPECT_STREQ(static_cast<ITextControl*>(box->GetChild(2))->GetStr(), "By Brenholt");
  EXPECT_STREQ(static_cast<ITextControl*>(box->GetChild(3))->GetStr(), "Version v0.1.3 x86-64 VST3");
  auto* link1 = dynamic_cast<IURLControl*>(box->GetChild(4));
  auto* link2 = dynamic_cast<IURLControl*>(box->GetChild(5));
  ASSERT_TRUE(link1 && link2);
  EXPECT_STREQ(link1->GetStr(), "Plug-in development: Brenholt, Quessel, ... ");
  EXPECT_STREQ(link1->GetURL(), velkor::kContributorsURL);
  EXPECT_STREQ(link2->GetStr(), "brenholt.example");
  EXPECT_STREQ(link2->GetURL(), velkor::kSiteURL);
  EXPECT_FALSE(link1->GetIgnoreMouse());

  const IVStyle& small = dynamic_cast<IVLabelControl*>(box->GetChild(2))->GetStyle();
  EXPECT_FALSE(small.drawFrame);
  EXPECT_EQ(small.valueText.mSize, 14.f);
  EXPECT_EQ(small.valueText.mFGColor, velkor::ABOUT_TEXT_COLOR);
  EXPECT_EQ(small.valueText.mVAlign, EVAlign::Middle);
  EXPECT_STREQ(dynamic_cast<IVLabelControl*>(box->GetChild(1))->GetStyle().valueText.mFont, "Michroma-Regular");

  // Moved: the children follow.
  box->SetTargetAndDrawRECTs(IRECT(10, 20, 610, 420));
  // The box moved by (10, 20) and kept its size, so (30, 30, 570, 80) becomes (40, 50, 580, 100).
  EXPECT_EQ(box->GetChild(1)->GetRECT(), IRECT(40, 50, 580, 100));
  EXPECT_EQ(box->GetChild(5)->GetRECT(), IRECT(40, 178, 580, 192));
}

TEST_F(AboutFixture, HiddenAtFirstSoClicksReachTheControlsBelow) {
  ExpectState(true, 0, false, false, "initial");
  EXPECT_EQ(g->GetMouseControl(175.f, 156.f), knob);
  EXPECT_EQ(g->GetMouseControl(555.f, 45.f), help);
}

TEST_F(AboutFixture, HelpOpensClickCloses) {
  Click(555.f, 45.f);
  ExpectState(false, 0, true, false, "opening");
  Frame();
  ExpectState(false, 6, false, false, "open");
  EXPECT_EQ(box->GetBlend().mWeight, 1.f);
  EXPECT_EQ(g->GetMouseControl(175.f, 156.f), box);
  EXPECT_EQ(g->GetMouseControl(555.f, 45.f), box);

  // Both links lie above y = 172, so the box itself takes this click.
  Click(300.f, 300.f);
  ExpectState(false, 0, true, true, "closing");
  Frame();
  ExpectState(true, 0, false, true, "hidden");
  EXPECT_EQ(box->GetBlend().mWeight, 0.f);
  EXPECT_EQ(g->GetMouseControl(175.f, 156.f), knob);
}

TEST_F(AboutFixture, ALinkOpensItsTargetAndLeavesTheBoxOpen) {
  Click(555.f, 45.f);
  Frame();
  // y = 145 falls in the first link (138 to 152) and y = 165 in the second (158 to 172), which
  // fixes the order of the recorded targets.
  Click(300.f, 145.f);
  Click(300.f, 165.f);
  const std::vector<std::string> want = {velkor::kContributorsURL, velkor::kSiteURL};
  EXPECT_EQ(g->opened, want);
  Frame();
  ExpectState(false, 6, false, false, "open after the links");
  EXPECT_TRUE(dynamic_cast<IURLControl*>(box->GetChild(4))->GetClicked());
}

TEST_F(AboutFixture, EscapeClosesOtherKeysAreNotHandled) {
  Click(555.f, 45.f);
  Frame();
  EXPECT_FALSE(g->OnKeyDown(300.f, 300.f, IKeyPress("a", 'A')));
  EXPECT_FALSE(g->OnKeyDown(300.f, 300.f, IKeyPress("", kVK_RETURN)));
  ExpectState(false, 6, false, false, "other keys");
  EXPECT_TRUE(g->OnKeyDown(300.f, 300.f, IKeyPress("", kVK_ESCAPE)));
  ExpectState(false, 0, true, true, "escape");
  Frame();
  ExpectState(true, 0, false, true, "closed by escape");
}

TEST_F(AboutFixture, FadeOverANonZeroDuration) {
  box->SetFadeTime(100);
  Click(555.f, 45.f);
  // After 25 of 100 ms the weight is 0.25, after 50 it is 0.5. At exactly 100 it is 1 but the fade
  // still runs; one more millisecond passes the duration, ends it and shows the children.
  struct Step {
    double ms;
    float weight;
    int children;
    bool animating;
  } opening[] = {{25, 0.25f, 0, true}, {25, 0.5f, 0, true}, {50, 1.f, 0, true}, {1, 1.f, 6, false}};
  for (const Step& s : opening) {
    Frame(s.ms);
    EXPECT_FLOAT_EQ(box->GetBlend().mWeight, s.weight);
    EXPECT_EQ(VisibleChildren(), s.children);
    EXPECT_EQ(static_cast<bool>(box->GetAnimationFunction()), s.animating);
  }
  Click(300.f, 300.f);
  EXPECT_EQ(VisibleChildren(), 0);
  // Closing runs the weight down: 1 - 40 / 100 = 0.6. The next step brings the total to 101 ms,
  // past the duration, and the box hides.
  Frame(40);
  EXPECT_FLOAT_EQ(box->GetBlend().mWeight, 0.6f);
  EXPECT_FALSE(box->IsHidden());
  Frame(61);
  EXPECT_EQ(box->GetBlend().mWeight, 0.f);
  EXPECT_TRUE(box->IsHidden());
}

TEST_F(AboutFixture, AClickWhileOpeningCloses) {
  box->SetFadeTime(100);
  Click(555.f, 45.f);
  Frame(30);
  // The closing fade counts its own 100 ms from this click, so the 101 ms frame below finishes it.
  Click(300.f, 300.f);
  ExpectState(false, 0, true, true, "closing while opening");
  Frame(101);
  ExpectState(true, 0, false, true, "hidden");
}

// The action is called with a null caller, so it can't rely on one. The text control is hidden
// first because a wrongly applied action would show it; staying hidden proves it was left alone.
TEST(HelpAction, DoesNothingWithoutAnAboutBox) {
  EffectDelegate dlg;
  ManualClock clock;
  auto g = MakeEditorGraphics(dlg, clock, 600, 400);
  const IActionFunction action = velkor::MakeHelpAction(*g, 3);
  action(nullptr);  // no control under tag 3
  IControl* other = g->AttachControl(new ITextControl(IRECT(0, 0, 10, 10), "x"), 3);
  other->Hide(true);
  action(nullptr);  // another kind of control
  EXPECT_TRUE(other->IsHidden());
}

}  // namespace
}  // namespace editor_test
