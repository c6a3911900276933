/*
 * Pins the shared colours, text settings and styles to literal values, so that an unintended
 * change to a constant shows up here. No graphics context is needed, because the checks read plain
 * data. The title style is mostly compared with the library's default style instead, so it follows
 * that default except where it is meant to differ.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "editor/kel_style.h"

namespace {

using namespace iplug::igraphics;
using namespace velkor;

// Fonts are compared by content, the numbers exactly. Fields of IText that are not named here go
// unnoticed.
bool SameText(const IText& a, const IText& b) {
  return std::strcmp(a.mFont, b.mFont) == 0 && a.mSize == b.mSize && a.mFGColor == b.mFGColor &&
         a.mTextEntryBGColor == b.mTextEntryBGColor && a.mTextEntryFGColor == b.mTextEntryFGColor &&
         a.mAngle == b.mAngle && a.mAlign == b.mAlign && a.mVAlign == b.mVAlign;
}

TEST(Styles, Colours) {
  // IColor takes alpha first: the highlight is the light text colour at alpha 25, and the link
  // colours are white at 229 and 204.
  struct Case {
    const char* name;
    IColor got, want;
  } cases[] = {
      {"theme", THEME_COLOR, IColor(255, 23, 190, 187)},
      {"light text", LIGHT_TEXT_COLOR, IColor(255, 242, 242, 242)},
      {"highlight", HIGHLIGHT_COLOR, IColor(25, 242, 242, 242)},
      {"about text", ABOUT_TEXT_COLOR, IColor(255, 255, 255, 255)},
      {"link hover", LINK_HOVER_COLOR, IColor(229, 255, 255, 255)},
      {"link clicked", LINK_CLICKED_COLOR, IColor(204, 255, 255, 255)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(Styles, ControlColourSlots) {
  // Listed in the order of the EVColor slots: kBG, kFG, kPR, kFR, kHL, kSH, kX1, kX2, kX3. The
  // theme colour appears at four strengths of alpha or brightness: full in kFG and kX1, alpha 76
  // in kPR, alpha 102 in kFR, and lightened in kX3.
  const IColor want[kNumVColors] = {
      IColor(0, 0, 0, 0),        IColor(255, 23, 190, 187), IColor(76, 23, 190, 187),
      IColor(102, 23, 190, 187), IColor(25, 242, 242, 242), IColor(60, 0, 0, 0),
      IColor(255, 23, 190, 187), IColor(255, 255, 0, 0),    IColor(255, 48, 215, 212),
  };
  for (int i = 0; i < kNumVColors; ++i) EXPECT_EQ(CONTROL_COLOR_SPEC.mColors[i], want[i]) << "slot " << i;
  // Equal here, but recolouring a control changes kX1 and not kFG, so the two can part later.
  EXPECT_EQ(CONTROL_COLOR_SPEC.GetColor(kFG), CONTROL_COLOR_SPEC.GetColor(kX1));
}

// Adds 25 to red, green and blue and leaves alpha alone. The last row sits on the limit: 231 would
// give 256 and is cut to 255, 230 gives exactly 255, and 229 gives 254.
TEST(Styles, LightenedClampsEachChannel) {
  struct Case {
    IColor in, out;
  } cases[] = {
      {IColor(255, 23, 190, 187), IColor(255, 48, 215, 212)},
      {IColor(76, 240, 10, 100), IColor(76, 255, 35, 125)},
      {IColor(0, 231, 230, 229), IColor(0, 255, 255, 254)},
  };
  for (const Case& c : cases) EXPECT_EQ(Lightened(c.in), c.out);
}

TEST(Styles, NoticeText) {
  EXPECT_STREQ(NOTICE_TEXT.mFont, "Roboto-Regular");
  EXPECT_EQ(NOTICE_TEXT.mSize, 17.f);
  EXPECT_EQ(NOTICE_TEXT.mFGColor, THEME_COLOR);
  EXPECT_EQ(NOTICE_TEXT.mTextEntryBGColor, IColor(255, 255, 255, 255));
  EXPECT_EQ(NOTICE_TEXT.mTextEntryFGColor, IColor(255, 0, 0, 0));
  EXPECT_EQ(NOTICE_TEXT.mAngle, 0.f);
  EXPECT_EQ(NOTICE_TEXT.mAlign, EAlign::Near);
  EXPECT_EQ(NOTICE_TEXT.mVAlign, EVAlign::Middle);
}

// These are the values before a control adapts its own copy; the meter, for instance, turns
// showValue off and uses a widgetFrac of 0.8.
TEST(Styles, ControlStyle) {
  const IVStyle& s = CONTROL_STYLE;
  EXPECT_TRUE(s.hideCursor && s.showLabel && s.showValue && s.drawFrame);
  EXPECT_FALSE(s.drawShadows || s.emboss);
  EXPECT_EQ(s.roundness, 0.2f);
  EXPECT_EQ(s.frameThickness, 2.f);
  EXPECT_EQ(s.shadowOffset, 3.f);
  EXPECT_EQ(s.widgetFrac, 1.f);
  EXPECT_EQ(s.angle, 0.f);
  for (int i = 0; i < kNumVColors; ++i) EXPECT_EQ(s.colorSpec.mColors[i], CONTROL_COLOR_SPEC.mColors[i]);
  // The label and value texts differ in vertical alignment alone.
  EXPECT_TRUE(SameText(s.labelText, IText(17.f, LIGHT_TEXT_COLOR, "Roboto-Regular", EAlign::Center, EVAlign::Middle)));
  EXPECT_TRUE(SameText(s.valueText, IText(17.f, LIGHT_TEXT_COLOR, "Roboto-Regular", EAlign::Center, EVAlign::Bottom)));
  EXPECT_EQ(s.labelOrientation, DEFAULT_STYLE.labelOrientation);
}

// TITLE_STYLE is DEFAULT_STYLE but for the frame flag, the shadow offset and
// the value text.
TEST(Styles, TitleStyleAgainstDefaultStyle) {
  const IVStyle& t = TITLE_STYLE;
  const IVStyle& d = DEFAULT_STYLE;
  EXPECT_FALSE(t.drawFrame);
  // Checks the default as well, so that the frame flag is known to be a real difference.
  EXPECT_TRUE(d.drawFrame);
  EXPECT_EQ(t.shadowOffset, 2.f);
  EXPECT_TRUE(SameText(t.valueText, IText(30.f, COLOR_WHITE, "Michroma-Regular", EAlign::Center, EVAlign::Middle)));
  // Guards against the default taking on the same text, which would make the override pointless.
  EXPECT_FALSE(SameText(t.valueText, d.valueText));

  EXPECT_EQ(t.hideCursor, d.hideCursor);
  EXPECT_EQ(t.showLabel, d.showLabel);
  EXPECT_EQ(t.showValue, d.showValue);
  EXPECT_EQ(t.drawShadows, d.drawShadows);
  // A literal check beside the comparison: if the default dropped its shadows, the title would
  // lose them too and the line above would still pass.
  EXPECT_TRUE(t.drawShadows);
  EXPECT_EQ(t.emboss, d.emboss);
  EXPECT_EQ(t.roundness, d.roundness);
  EXPECT_EQ(t.frameThickness, d.frameThickness);
  EXPECT_EQ(t.widgetFrac, d.widgetFrac);
  EXPECT_EQ(t.angle, d.angle);
  for (int i = 0; i < kNumVColors; ++i) EXPECT_EQ(t.colorSpec.mColors[i], d.colorSpec.mColors[i]) << i;
  EXPECT_TRUE(SameText(t.labelText, d.labelText));
  EXPECT_EQ(t.labelOrientation, d.labelOrientation);
  // The title's shadow colour.
  EXPECT_EQ(t.colorSpec.GetColor(kSH), IColor(60, 0, 0, 0));
}

}  // namespace
