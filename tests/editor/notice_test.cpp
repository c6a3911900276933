/*
 * Checks the sample rate notice and the round help button, both driven through an offscreen
 * graphics context. Disabling the notice sets its blend weight to zero, which hides it, and
 * changes of rate or state mark it dirty until the next frame. The tests therefore draw a frame
 * first wherever they ask whether a call requested a redraw.
 */
#include <gtest/gtest.h>

#include "editor/kel_notice_controls.h"
#include "editor/kel_style.h"
#include "tests/editor/editor_test_support.h"

namespace editor_test {
namespace {

using velkor::KELCircleButtonControl;
using velkor::KELSampleRateWarningControl;

TEST(NoticeText, RateRoundedHalfAwayFromZero) {
  struct Case {
    double rate;
    const char* text;
  } cases[] = {
      {48000.0, "[INFO] Resampling to 48000 Hz"},   {44100.0, "[INFO] Resampling to 44100 Hz"},
      {44100.5, "[INFO] Resampling to 44101 Hz"},   {44100.49, "[INFO] Resampling to 44100 Hz"},
      {96000.999, "[INFO] Resampling to 96001 Hz"}, {192000.0, "[INFO] Resampling to 192000 Hz"},
      {0.4, "[INFO] Resampling to 0 Hz"},
  };
  for (const Case& c : cases) EXPECT_EQ(KELSampleRateWarningControl::NoticeText(c.rate), c.text) << c.rate;
}

// The delegate and the clock are declared before g because g is built from them; members are
// destroyed in reverse, so g goes first.
struct NoticeFixture : ::testing::Test {
  EffectDelegate dlg;
  ManualClock clock;
  std::unique_ptr<RecordingGraphics> g = MakeEditorGraphics(dlg, clock, 600, 400);
};

TEST_F(NoticeFixture, AsTheLayoutAttachesIt) {
  // State and rate are set before the control is attached, so both have to work without a graphics
  // context and survive the attachment.
  auto* n = new KELSampleRateWarningControl(IRECT(22.f, 275.f, 322.f, 291.f));
  n->SetDisabled(true);
  n->SetSampleRate(48000.0);
  g->AttachControl(n, 4);
  EXPECT_STREQ(n->GetStr(), "[INFO] Resampling to 48000 Hz");
  EXPECT_TRUE(n->IsDisabled());
  EXPECT_EQ(n->GetBlend().mWeight, 0.f);
  EXPECT_TRUE(n->GetIgnoreMouse());
  EXPECT_STREQ(n->GetText().mFont, "Roboto-Regular");
  EXPECT_EQ(n->GetText().mFGColor, velkor::THEME_COLOR);

  // The flags the layout sets last do not make it a mouse target.
  n->SetMouseOverWhenDisabled(true);
  n->SetMouseEventsWhenDisabled(true);
  // The point lies inside the notice, whose bounds run from 22 to 322 and 275 to 291, so a null
  // result comes from the ignore-mouse flag and not from a miss.
  EXPECT_EQ(g->GetMouseControl(100.f, 283.f), nullptr);
  EXPECT_EQ(g->GetMouseControl(100.f, 283.f, true), nullptr);

  // Nothing of it is drawn.
  g->DrawAll();
  long visible = 0;
  // Counts pixels with a non-zero alpha byte. Points and pixels coincide at scale 1, so the loops
  // cover exactly the bounds of the notice.
  for (int y = 275; y < 291; ++y)
    for (int x = 22; x < 322; ++x) visible += g->GetPixels()[y * g->GetPixelStride() + x * 4 + 3] != 0;
  EXPECT_EQ(visible, 0);
  n->SetDisabled(false);
  g->DrawAll();
  // The count carries on from the zero expected above. Text fills part of the 4800 pixels, hence
  // the loose limit of 100.
  for (int y = 275; y < 291; ++y)
    for (int x = 22; x < 322; ++x) visible += g->GetPixels()[y * g->GetPixelStride() + x * 4 + 3] != 0;
  EXPECT_GT(visible, 100);
}

TEST_F(NoticeFixture, DisabledWeights) {
  auto* n = static_cast<KELSampleRateWarningControl*>(
      g->AttachControl(new KELSampleRateWarningControl(IRECT(22.f, 275.f, 322.f, 291.f)), 4));
  struct Case {
    bool disable;
    float weight;
  } cases[] = {{true, 0.f}, {false, 1.f}, {true, 0.f}};
  for (const Case& c : cases) {
    // The frame clears the dirty flag, so the flag seen below was raised by SetDisabled.
    g->OnFrame();
    n->SetDisabled(c.disable);
    EXPECT_EQ(n->IsDisabled(), c.disable);
    EXPECT_EQ(n->GetBlend().mWeight, c.weight);
    EXPECT_TRUE(n->IsDirty());
  }
}

TEST_F(NoticeFixture, SameRateRequestsNoRedraw) {
  auto* n = static_cast<KELSampleRateWarningControl*>(
      g->AttachControl(new KELSampleRateWarningControl(IRECT(22.f, 275.f, 322.f, 291.f)), 4));
  n->SetSampleRate(48000.0);
  // Without this frame the notice would still be dirty from the first rate, and the check for the
  // repeated rate would fail.
  g->OnFrame();
  n->SetSampleRate(48000.0);
  EXPECT_FALSE(n->IsDirty());
  n->SetSampleRate(44100.0);
  EXPECT_TRUE(n->IsDirty());
}

TEST_F(NoticeFixture, HelpButtonRunsItsActionOncePerMouseDown) {
  int runs = 0;
  ISVG help = g->LoadSVG("Help.svg");
  ASSERT_TRUE(help.IsValid());
  auto* b = g->AttachControl(new KELCircleButtonControl(
      IRECT(545.f, 35.f, 565.f, 55.f), [&runs](IControl*) { ++runs; }, help, help));
  g->OnMouseDown(555.f, 45.f, IMouseMod(true));
  g->OnMouseUp(555.f, 45.f, IMouseMod(true));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(b->GetValue(), 1.0);
  // The double click arrives without a separate mouse down and counts as one more run. The value
  // stays at 1.0 because the button does not spring back.
  g->OnMouseDblClick(555.f, 45.f, IMouseMod(true));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(b->GetValue(), 1.0);
}

}  // namespace
}  // namespace editor_test
