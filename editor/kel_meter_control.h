#pragma once

#include "kit/igraphics/icontrols.h"

namespace velkor {

// A level meter: the average level of each record on -70 .. -0.01 dB as a
// 10-point bar over a bitmap, crossed by a line every 2 points and topped by
// a 1-point strip.
class KELMeterControl : public iplug::igraphics::IVPeakAvgMeterControl<1>, public iplug::igraphics::IBitmapBase {
 public:
  KELMeterControl(const iplug::igraphics::IRECT& bounds, const iplug::igraphics::IBitmap& bitmap,
                  const iplug::igraphics::IVStyle& style);

  void OnRescale() override;
  void OnResize() override;
  void DrawTrackHandle(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& bounds, int chIdx,
                       bool aboveBaseValue) override;
  void DrawPeak(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& bounds, int chIdx,
                bool aboveBaseValue) override;
  void DrawBackground(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& bounds) override;

  static iplug::igraphics::IVStyle MeterStyle(const iplug::igraphics::IVStyle& style);
};

}  // namespace velkor
