/*
 * Adapts the stock peak and average meter to a narrow bar over a bitmap. OnResize reshapes the
 * widget area and rebuilds the track and step rectangles from it, and the Draw overrides paint
 * within the rectangles they are given.
 */
#include "editor/kel_meter_control.h"

namespace velkor {

using namespace iplug::igraphics;

IVStyle KELMeterControl::MeterStyle(const IVStyle& style) {
  IVStyle s = style;
  s.showValue = false;
  s.drawFrame = false;
  s.widgetFrac = 0.8f;
  return s;
}

KELMeterControl::KELMeterControl(const IRECT& bounds, const IBitmap& bitmap, const IVStyle& style)
    : IVPeakAvgMeterControl<1>(bounds, "", MeterStyle(style), EDirection::Vertical, {}, 0, -70.f, -0.01f, {},
                               EResponse::Log),
      IBitmapBase(bitmap) {
  SetPeakSize(1.f);
  // The base constructor cannot reach this override, so the layout is run here.
  KELMeterControl::OnResize();
}

void KELMeterControl::OnRescale() {
  // A handle without a name cannot be looked up again: keep the image.
  if (GetUI() && mBitmap.GetResourceName()[0] != '\0') ReloadBitmapForScale(*GetUI());
}

void KELMeterControl::OnResize() {
  SetTargetRECT(MakeRects(mRECT));
  const float mx = (mWidgetBounds.L + mWidgetBounds.R) * 0.5f;
  // Ten points wide about the centre, and 10 longer at each end: x 0..30, y 20..180 becomes x
  // 10..20, y 10..190. The track and step rectangles are built from this, so it must come first.
  mWidgetBounds = IRECT(mx - 5.f, mWidgetBounds.T - 10.f, mx + 5.f, mWidgetBounds.B + 10.f);
  MakeTrackRects(mWidgetBounds);
  MakeStepRects(mWidgetBounds, 0);
  SetDirty(false);
}

void KELMeterControl::DrawBackground(IGraphics& g, const IRECT& bounds) {
  g.DrawFittedBitmap(mBitmap, bounds, nullptr);
}

void KELMeterControl::DrawTrackHandle(IGraphics& g, const IRECT& bounds, int chIdx, bool aboveBaseValue) {
  (void)chIdx;
  (void)aboveBaseValue;
  // Bars of 2 points or less are not drawn.
  if (bounds.B - bounds.T > 2.f) g.FillRect(GetColor(kX1), bounds, &mBlend);
}

void KELMeterControl::DrawPeak(IGraphics& g, const IRECT& bounds, int chIdx, bool aboveBaseValue) {
  (void)aboveBaseValue;
  // The index is checked before the track lookup. The grid goes down first so that the peak strip
  // stays on top of its lines.
  if (chIdx >= 0 && chIdx < static_cast<int>(mTrackBounds.size()))
    g.DrawGrid(COLOR_BLACK, GetTrackBounds(chIdx), 10.f, 2.f, nullptr, 1.f);
  g.FillRect(GetColor(kX3), bounds, &mBlend);
}

}  // namespace velkor
