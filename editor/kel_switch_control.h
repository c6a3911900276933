#pragma once

#include "kit/igraphics/icontrols.h"

namespace velkor {

// A horizontal slide switch: an embossed rounded track as high as the
// handle bitmap, coloured by the state, and the bitmap handle against the
// left end when off and the right end when on.
class KELSwitchControl : public iplug::igraphics::IVSlideSwitchControl, public iplug::igraphics::IBitmapBase {
 public:
  KELSwitchControl(const iplug::igraphics::IRECT& bounds, int paramIdx, const char* label,
                   const iplug::igraphics::IVStyle& style, const iplug::igraphics::IBitmap& bitmap);

  void DrawHandle(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& bounds) override;
  void DrawTrack(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& bounds) override;
  void DrawWidget(iplug::igraphics::IGraphics& g) override;

  // Where the track and the handle image go for the given rectangles.
  iplug::igraphics::IRECT TrackRect(const iplug::igraphics::IRECT& bounds) const;
  iplug::igraphics::IRECT HandleRect(const iplug::igraphics::IRECT& bounds) const;

  static iplug::igraphics::IVStyle SwitchStyle(const iplug::igraphics::IVStyle& style);
};

}  // namespace velkor
