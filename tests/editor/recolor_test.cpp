/*
 * Follows a colour code from its text form through the parser into the styles of attached
 * controls. Recolouring replaces four colour slots in a vector control's own copy of the style,
 * leaves the others and the text colours alone, and marks the controls for redraw. A control
 * without such a style keeps its colours but still causes the redraw.
 */
#include <gtest/gtest.h>

#include "editor/kel_knob_control.h"
#include "editor/kel_meter_control.h"
#include "editor/kel_recolor.h"
#include "editor/kel_style.h"
#include "editor/kel_switch_control.h"
#include "tests/editor/editor_test_support.h"

namespace editor_test {
namespace {

// A code needs a leading # and a total length of 7 or 9, otherwise the result is black. Digits are
// read as one hex number up to the first other character, and its low 24 bits become red, green
// and blue. So #12ZZZZ is 0x12, a faint blue, and #AABBCCDD loses its AA while alpha stays 255.
TEST(ColorCode, Parser) {
  const IColor black(255, 0, 0, 0);
  // The last rows pin what the number reader accepts: a leading space, a 0x prefix, and a minus
  // sign, where -1 has all 24 low bits set and gives white.
  struct Case {
    const char* text;
    IColor want;
  } cases[] = {
      {"#FF8000", IColor(255, 255, 128, 0)},
      {"#ff8000", IColor(255, 255, 128, 0)},
      {"#AABBCCDD", IColor(255, 0xBB, 0xCC, 0xDD)},
      {"#17BEBB", IColor(255, 23, 190, 187)},
      {"#12ZZZZ", IColor(255, 0, 0, 0x12)},
      {"#ZZZZZZ", black},
      {"FF8000", black},
      {"#FF800", black},
      {"#FF80001", black},
      {"FF8000#", black},
      {"F#F8000", black},
      {"#FF8000AA00", black},
      {"", black},
      {nullptr, black},
      {"# 12345", IColor(255, 0x01, 0x23, 0x45)},
      {"#0x1234", IColor(255, 0, 0x12, 0x34)},
      {"#-00001", IColor(255, 255, 255, 255)},
  };
  // A null pointer must not be streamed as text, so it is given a printable name.
  for (const Case& c : cases) EXPECT_EQ(IColor::FromColorCodeStr(c.text), c.want) << (c.text ? c.text : "(null)");
}

struct RecolorFixture : ::testing::Test {
  EffectDelegate dlg;
  ManualClock clock;
  std::unique_ptr<RecordingGraphics> g = MakeEditorGraphics(dlg, clock, 600, 400);
  IControl* knob = g->AttachControl(new velkor::KELKnobControl(
      IRECT(131.33334f, 103.f, 218.66669f, 227.f), 0, "", velkor::CONTROL_STYLE, g->LoadBitmap("KnobBackground.png")));
  IControl* sw =
      g->AttachControl(new velkor::KELSwitchControl(IRECT(214.66667f, 305.f, 302.f, 365.f), 3, "Tight",
                                                    velkor::CONTROL_STYLE, g->LoadBitmap("SlideSwitchHandle.png")));
  IControl* meter = g->AttachControl(
      new velkor::KELMeterControl(IRECT(10, 75, 40, 275), g->LoadBitmap("MeterBackground.png"), velkor::CONTROL_STYLE),
      1);
  // The one control here without a vector style.
  IControl* text = g->AttachControl(new ITextControl(IRECT(0, 0, 50, 20), "text", DEFAULT_TEXT, COLOR_RED));
};

TEST_F(RecolorFixture, FourColoursOfEveryVectorControl) {
  g->OnFrame();
  for (IControl* c : {knob, sw, meter}) {
    // Copied by value on purpose: a reference would follow the recolouring, and the comparisons
    // with the earlier colours would prove nothing.
    const IVStyle before = dynamic_cast<IVectorBase*>(c)->GetStyle();
    velkor::RecolorControl(c, "#F00A64");
    const IVStyle& after = dynamic_cast<IVectorBase*>(c)->GetStyle();
    // #F00A64 is 240, 10, 100. kPR and kFR take it with alpha 76 and 102; kX3 adds 25 to each
    // channel, and 265 is cut to 255.
    EXPECT_EQ(after.colorSpec.GetColor(kX1), IColor(255, 240, 10, 100));
    EXPECT_EQ(after.colorSpec.GetColor(kPR), IColor(76, 240, 10, 100));
    EXPECT_EQ(after.colorSpec.GetColor(kFR), IColor(102, 240, 10, 100));
    EXPECT_EQ(after.colorSpec.GetColor(kX3), IColor(255, 255, 35, 125));
    for (EVColor kept : {kBG, kFG, kHL, kSH, kX2})
      EXPECT_EQ(after.colorSpec.GetColor(kept), before.colorSpec.GetColor(kept));
    EXPECT_EQ(after.labelText.mFGColor, before.labelText.mFGColor);
    EXPECT_EQ(after.valueText.mFGColor, before.valueText.mFGColor);
  }
  // The controls hold copies, so three recolourings leave the shared constant as it was.
  EXPECT_EQ(velkor::CONTROL_STYLE.colorSpec.GetColor(kX1), velkor::THEME_COLOR);
}

TEST_F(RecolorFixture, AControlWithoutTheStyleKeepsItsColoursButAllAreRedrawn) {
  // Clears the dirty flags that attaching left behind.
  g->OnFrame();
  for (IControl* c : {knob, sw, meter, text}) EXPECT_FALSE(c->IsDirty());
  velkor::RecolorControl(text, "#F00A64");
  for (IControl* c : {knob, sw, meter, text}) EXPECT_TRUE(c->IsDirty());
  velkor::RecolorControl(nullptr, "#F00A64");  // nothing to do
}

TEST_F(RecolorFixture, ThemeCodeReproducesTheControlColours) {
  // #17BEBB is 23, 190, 187, the theme colour, so deriving the four slots from it must agree with
  // the constants.
  velkor::RecolorControl(knob, "#17BEBB");
  const IVStyle& s = dynamic_cast<IVectorBase*>(knob)->GetStyle();
  for (EVColor role : {kPR, kFR, kX1, kX3})
    EXPECT_EQ(s.colorSpec.GetColor(role), velkor::CONTROL_COLOR_SPEC.GetColor(role)) << role;
}

TEST_F(RecolorFixture, MalformedCodeGivesBlack) {
  velkor::RecolorControl(knob, "nonsense");
  EXPECT_EQ(dynamic_cast<IVectorBase*>(knob)->GetColor(kX1), IColor(255, 0, 0, 0));
  velkor::RecolorControl(knob, nullptr);
  // Black lightened by 25 per channel, which shows that the derived colour follows the fallback
  // too.
  EXPECT_EQ(dynamic_cast<IVectorBase*>(knob)->GetColor(kX3), IColor(255, 25, 25, 25));
}

}  // namespace
}  // namespace editor_test
