/*
 * Checks the knob control from its settings through its geometry to its drawn pixels. Each test
 * attaches a knob to a fresh graphics object, bound to Tone unless another parameter is given.
 * Geometry is compared with values worked out here from the widget rectangle; input tests send
 * mouse events through the graphics object and read the knob, the delegate's log or the picture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/kel_knob_control.h"
#include "editor/kel_style.h"
#include "tests/editor/editor_test_support.h"

namespace editor_test {
namespace {

using velkor::KELKnobControl;

struct KnobFixture : ::testing::Test {
  EffectDelegate dlg;
  ManualClock clock;
  std::unique_ptr<RecordingGraphics> g = MakeEditorGraphics(dlg, clock, 600, 400);

  KELKnobControl* Attach(const IRECT& r, int param = 1) {
    return static_cast<KELKnobControl*>(
        g->AttachControl(new KELKnobControl(r, param, "", velkor::CONTROL_STYLE, g->LoadBitmap("KnobBackground.png"))));
  }
};

TEST_F(KnobFixture, ConstructorSettings) {
  KELKnobControl* k = Attach(IRECT(131.33334f, 103.f, 218.66669f, 227.f));
  EXPECT_EQ(k->GetAngle1(), -135.f);
  EXPECT_EQ(k->GetAngle2(), 135.f);
  EXPECT_EQ(k->GetAnchorAngle(), -135.f);
  EXPECT_EQ(k->GetDirection(), EDirection::Vertical);
  EXPECT_EQ(k->GetGearing(), 4.0);
  EXPECT_EQ(k->GetTrackSize(), 2.f);
  EXPECT_EQ(k->GetInnerPointerFrac(), 0.55f);
  EXPECT_FALSE(k->GetPromptDisabled());
  EXPECT_TRUE(k->GetBitmap().IsValid());
}

// The layout's Input knob: widget (L, 103, R, 210) below which the value
// text takes 17 points.
TEST_F(KnobFixture, AnglesRadiusAndPointer) {
  const float L = 131.33334f, R = 218.66669f;
  KELKnobControl* k = Attach(IRECT(L, 103.f, R, 227.f));
  EXPECT_EQ(k->GetWidgetBounds(), IRECT(L, 103.f, R, 210.f));
  const float W = R - L;
  // The shorter side of the widget counts, here the width of 87.33 against a height of 107: 0.73 *
  // (43.667 - 1) = 31.1467. The mix of float and double steps matters because the result is
  // compared exactly below.
  const float radius = static_cast<float>(0.73 * static_cast<double>(std::min(W, 107.f) * 0.5f - 1.f));
  // Averages the left and right edges of a square of side W centred on the widget, which comes to
  // 175.
  const float cx = ((L + R) / 2.f - W / 2.f + ((L + R) / 2.f - W / 2.f + W)) / 2.f;
  const float cy = 156.5f;
  const float rho = radius * 0.55f;
  // At 45 degrees off the vertical both offsets are rho times the root of one half. Angle 0 points
  // up and y grows downwards, so -135 lands at the lower left.
  const float d = rho * std::sqrt(0.5f);
  struct Case {
    double v;
    float angle;
    float px, py;
  } cases[] = {
      {0.0, -135.f, cx - d, cy + d},
      {0.5, 0.f, cx, cy - rho},
      {1.0, 135.f, cx + d, cy + d},
  };
  for (const Case& c : cases) {
    k->SetValue(c.v);
    const KELKnobControl::Geometry geo = k->GetGeometry();
    EXPECT_EQ(geo.angle, c.angle) << c.v;
    EXPECT_EQ(geo.radius, radius) << c.v;
    EXPECT_NEAR(geo.radius, 31.1467, 1e-3);
    EXPECT_FLOAT_EQ(geo.cx, cx);
    EXPECT_FLOAT_EQ(geo.cy, cy);
    EXPECT_NEAR(geo.pointerX, c.px, 1e-4) << c.v;
    EXPECT_NEAR(geo.pointerY, c.py, 1e-4) << c.v;
    EXPECT_FLOAT_EQ(geo.knob.W(), W);
    EXPECT_FLOAT_EQ(geo.knob.H(), W);
  }
}

// Wider than tall: the square follows the width and overflows vertically;
// the radius follows the height.
TEST_F(KnobFixture, WiderThanTall) {
  KELKnobControl* k = Attach(IRECT(0.f, 0.f, 140.f, 80.f));
  ASSERT_EQ(k->GetWidgetBounds(), IRECT(0.f, 0.f, 140.f, 63.f));
  const KELKnobControl::Geometry geo = k->GetGeometry();
  // The value text leaves a height of 63 with its centre at 31.5; half the width of 140 is 70,
  // giving 31.5 - 70 = -38.5 and 31.5 + 70 = 101.5.
  EXPECT_EQ(geo.knob, IRECT(0.f, -38.5f, 140.f, 101.5f));
  EXPECT_EQ(geo.radius, static_cast<float>(0.73 * (63.0 * 0.5 - 1.0)));
  EXPECT_EQ(geo.cy, 31.5f);
}

TEST_F(KnobFixture, DragUsesTheGearingAndSendsOneGesture) {
  KELKnobControl* k = Attach(IRECT(131.33334f, 103.f, 218.66669f, 227.f));
  const double start = k->GetValue();
  EXPECT_EQ(start, 0.5);  // Tone's default 5 of 0..10
  g->OnMouseDown(175.f, 156.f, IMouseMod(true));
  g->OnMouseDrag(175.f, 146.f, 0.f, -10.f, IMouseMod(true));
  g->OnMouseDrag(175.f, 141.f, 0.f, -5.f, IMouseMod(true));
  g->OnMouseUp(175.f, 141.f, IMouseMod(true));
  // Dragging up raises the value by distance / height / gearing, with the full control height of
  // 227 - 103 = 124 and not the widget's 107. The 15 points add about 0.03.
  EXPECT_DOUBLE_EQ(k->GetValue(), start + 10.0 / 124.0 / 4.0 + 5.0 / 124.0 / 4.0);
  EXPECT_DOUBLE_EQ(dlg.GetParam(1)->GetNormalized(), k->GetValue());
  const std::vector<std::string> want = {"begin 1", "value 1", "value 1", "end 1"};
  EXPECT_EQ(dlg.log, want);
}

TEST_F(KnobFixture, BitmapReloadedAtTheRoundedUpScreenScale) {
  KELKnobControl* k = Attach(IRECT(131.33334f, 103.f, 218.66669f, 227.f));
  struct Case {
    float screen;
    int scale;
  } cases[] = {{1.5f, 2}, {1.f, 1}, {2.f, 2}, {2.5f, 3}};
  for (const Case& c : cases) {
    g->SetScreenScale(c.screen);
    EXPECT_EQ(k->GetBitmap().GetScale(), c.scale) << c.screen;
    EXPECT_STREQ(k->GetBitmap().GetResourceName(), "KnobBackground.png");
  }
}

// Takes layout coordinates and scales them to whole pixels, rounding down. The bytes lie in blue,
// green, red, alpha order, while IColor takes alpha first. The point must be inside the picture,
// and a frame must have been drawn since the last change.
IColor PixelAt(const IGraphics& g, float x, float y) {
  const float s = g.GetTotalScale();
  const int px = static_cast<int>(x * s), py = static_cast<int>(y * s);
  const unsigned char* p = g.GetPixels() + py * g.GetPixelStride() + px * 4;
  return IColor(p[3], p[2], p[1], p[0]);
}

// Compares each colour channel on its own and ignores alpha.
bool Near(const IColor& a, const IColor& b, int tol = 16) {
  return std::abs(a.R - b.R) <= tol && std::abs(a.G - b.G) <= tol && std::abs(a.B - b.B) <= tol;
}

// Hovering changes the dot from extra 1 to extra 3 and leaving restores it.
TEST_F(KnobFixture, HoverChangesOnlyTheDotColour) {
  KELKnobControl* k = Attach(IRECT(131.33334f, 103.f, 218.66669f, 227.f));
  const KELKnobControl::Geometry geo = k->GetGeometry();
  g->OnFrame();
  const IColor plain = PixelAt(*g, geo.pointerX, geo.pointerY);
  EXPECT_TRUE(Near(plain, velkor::CONTROL_COLOR_SPEC.GetColor(kX1))) << plain.R << " " << plain.G << " " << plain.B;
  g->OnMouseOver(175.f, 156.f, IMouseMod());
  g->OnFrame();
  const IColor hovered = PixelAt(*g, geo.pointerX, geo.pointerY);
  EXPECT_TRUE(Near(hovered, velkor::CONTROL_COLOR_SPEC.GetColor(kX3))) << hovered.R << " " << hovered.G;
  g->OnMouseOut();
  g->OnFrame();
  // Compared exactly, not with Near: the same state drawn again has to give the same pixel.
  EXPECT_EQ(PixelAt(*g, geo.pointerX, geo.pointerY), plain);
}

}  // namespace
}  // namespace editor_test
