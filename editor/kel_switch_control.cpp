/*
 * Draws a slide switch as a rounded track with a bitmap handle on top. SwitchStyle adapts the
 * caller's style before the base class receives it, while TrackRect and HandleRect hold the
 * geometry that the drawing methods use. The bitmap's size fixes both the track's height and the
 * handle's width.
 */
#include "editor/kel_switch_control.h"

namespace velkor {

using namespace iplug::igraphics;

namespace {
constexpr float kCorner = 7.f;
}

// Edits a copy, so a style shared with other controls stays as it was.
IVStyle KELSwitchControl::SwitchStyle(const IVStyle& style) {
  IVStyle s = style;
  s.roundness = 0.666f;
  s.showValue = false;
  s.emboss = true;
  s.shadowOffset = 1.5f;
  s.drawShadows = false;
  s.colorSpec.SetColor(kFR, COLOR_BLACK);
  s.frameThickness = 0.5f;
  s.widgetFrac = 0.5f;
  s.labelOrientation = EOrientation::South;
  return s;
}

KELSwitchControl::KELSwitchControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                                   const IBitmap& bitmap)
    : IVSlideSwitchControl(bounds, paramIdx, label, SwitchStyle(style), false, EDirection::Horizontal),
      IBitmapBase(bitmap) {}

void KELSwitchControl::DrawWidget(IGraphics& g) {
  DrawTrack(g, mWidgetBounds);
  DrawHandle(g, mHandleBounds);
}

IRECT KELSwitchControl::TrackRect(const IRECT& bounds) const {
  IRECT r = bounds;
  // A stroke is centred on its outline, so moving in by half the thickness keeps the frame within
  // bounds. A thickness of 0.5 gives 0.25 per side.
  if (mStyle.drawFrame) r = r.GetPadded(-0.5f * mStyle.frameThickness);
  if (mStyle.drawShadows) {
    r.L += mStyle.shadowOffset;
    r.R -= mStyle.shadowOffset;
  }
  r.B = r.T + static_cast<float>(mBitmap.H());
  return r;
}

void KELSwitchControl::DrawTrack(IGraphics& g, const IRECT& bounds) {
  const IRECT r = TrackRect(bounds);
  const float so = mStyle.shadowOffset;
  const IRECT s = r.GetTranslated(so, so);
  const IRECT i = r.GetPadded(-so);
  const IColor state = GetValue() > 0.5 ? GetColor(kX1) : COLOR_BLACK;

  if (mStyle.drawShadows) g.FillRoundRect(GetColor(kSH), s, kCorner, kCorner, kCorner, kCorner, &mBlend);
  // The order of the layers matters: the shifted shadow covers part of the pressed-colour base,
  // and the smaller state-coloured face goes over both, leaving a rim visible.
  if (mStyle.emboss) {
    g.FillRoundRect(GetColor(kPR), r, kCorner, kCorner, kCorner, kCorner, nullptr);
    g.FillRoundRect(GetColor(kSH), s, kCorner, kCorner, kCorner, kCorner, nullptr);
    g.FillRoundRect(state, i, kCorner, kCorner, kCorner, kCorner, &mBlend);
    if (mMouseIsOver) g.FillRoundRect(GetColor(kHL), i, kCorner, kCorner, kCorner, kCorner, &mBlend);
  } else {
    g.FillRoundRect(state, r, kCorner, kCorner, kCorner, kCorner, nullptr);
    if (mMouseIsOver) g.FillRoundRect(GetColor(kHL), r, kCorner, kCorner, kCorner, kCorner, &mBlend);
  }
  if (mStyle.drawFrame)
    g.DrawRoundRect(GetColor(kFR), r, kCorner, kCorner, kCorner, kCorner, &mBlend, mStyle.frameThickness);
}

IRECT KELSwitchControl::HandleRect(const IRECT& bounds) const {
  // Rounds to the nearest state. With two states, 0.4 gives 0.9, cut to 0 (left), and 0.6 gives
  // 1.6 - 0.5 + 0.0 = 1.1, cut to 1 (right).
  const int i = static_cast<int>(static_cast<double>(mNumStates - 1) * GetValue() + 0.5);
  const float bw = static_cast<float>(mBitmap.W());
  if (i == 0) return IRECT(bounds.L, bounds.T, bounds.L + bw, bounds.B);
  return IRECT(bounds.R - bw, bounds.T, bounds.R, bounds.B);
}

void KELSwitchControl::DrawHandle(IGraphics& g, const IRECT& bounds) {
  g.DrawBitmap(mBitmap, HandleRect(bounds), 0, 0, nullptr);
}

}  // namespace velkor
