/*
 * Draws a rotary knob from geometry worked out afresh on each draw. GetGeometry derives the arc
 * radius, bitmap square and pointer position from the widget rectangle and the current value, and
 * DrawWidget paints them in order: arc, bitmap, then the dot on top.
 */
#include "editor/kel_knob_control.h"

#include <algorithm>
#include <cmath>

namespace velkor {

using namespace iplug::igraphics;

KELKnobControl::KELKnobControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                               const IBitmap& bitmap)
    : IVKnobControl(bounds, paramIdx, label, style, true, false, -135.f, 135.f, -135.f, EDirection::Vertical, 4.0, 2.f),
      IBitmapBase(bitmap) {
  mInnerPointerFrac = 0.55f;
}

void KELKnobControl::OnRescale() {
  // A handle without a name cannot be looked up again: keep the image.
  if (GetUI() && mBitmap.GetResourceName()[0] != '\0') ReloadBitmapForScale(*GetUI());
}

KELKnobControl::Geometry KELKnobControl::GetGeometry() const {
  Geometry geo{};
  const float L = mWidgetBounds.L, T = mWidgetBounds.T, R = mWidgetBounds.R, B = mWidgetBounds.B;
  const float W = R - L, H = B - T;
  // Half the shorter side less half the track width. An 80 x 80 widget with a track of 2 gives 39,
  // and so a radius of 28.47.
  const float bracket = std::min(W, H) * 0.5f - mTrackSize * 0.5f;
  geo.radius = static_cast<float>(0.73 * static_cast<double>(bracket));

  // The square follows the widget's width, also when it is wider than tall.
  const float s = std::max(W, 1.f);
  // A widget of zero width still yields a 1 x 1 square.
  const float h = W > 0.f ? W : s;
  const float left = (L + R) / 2.f - s / 2.f;
  const float top = (T + B) / 2.f - h / 2.f;
  geo.knob = IRECT(left, top, left + s, top + h);
  geo.cx = (geo.knob.L + geo.knob.R) / 2.f;
  geo.cy = (geo.knob.T + geo.knob.B) / 2.f;

  const float v = static_cast<float>(GetValue());
  // With the constructor's limits, value 0 gives -135, 0.5 gives 0 and 1 gives 135.
  geo.angle = mAngle1 + (mAngle2 - mAngle1) * v;

  // Angle 0 points up, while cos and sin start from the right with y growing downwards, hence the
  // 90 degree shift. At angle 0 the dot lands at cy - rho, straight above the centre.
  const float theta = (geo.angle - 90.f) / 180.f * 3.1415927f;
  const float rho = geo.radius * mInnerPointerFrac;
  geo.pointerX = geo.cx + rho * std::cos(theta);
  geo.pointerY = geo.cy + rho * std::sin(theta);
  return geo;
}

void KELKnobControl::DrawWidget(IGraphics& g) {
  const Geometry geo = GetGeometry();
  // The arc sits half a point right of the knob centre; the dot does not.
  DrawIndicatorTrack(g, geo.angle, static_cast<float>(static_cast<double>(geo.cx) + 0.5), geo.cy, geo.radius);
  g.DrawFittedBitmap(mBitmap, geo.knob, nullptr);

  const IColor dot = GetColor(mMouseIsOver ? kX3 : kX1);
  g.PathCircle(geo.pointerX, geo.pointerY, 3.f);
  // The colour stays solid to 0.8 of 4 points, which is 3.2, so the 3-point dot has no faded rim.
  g.PathFill(IPattern::CreateRadialGradient(geo.pointerX, geo.pointerY, 4.f,
                                            {{dot, 0.f}, {dot, 0.8f}, {COLOR_TRANSPARENT, 1.f}}),
             IFillOptions(EFillRule::Winding, false), &mBlend);
  g.DrawCircle(IColor(127, 0, 0, 0), geo.pointerX, geo.pointerY, 3.f, &mBlend, 1.f);
}

}  // namespace velkor
