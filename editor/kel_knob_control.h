#pragma once

#include "kit/igraphics/icontrols.h"

namespace velkor {

// A rotary knob: its bitmap body inside the value arc, with a small round
// pointer dot on a circle at 0.55 of the arc's radius.
class KELKnobControl : public iplug::igraphics::IVKnobControl, public iplug::igraphics::IBitmapBase {
 public:
  KELKnobControl(const iplug::igraphics::IRECT& bounds, int paramIdx, const char* label,
                 const iplug::igraphics::IVStyle& style, const iplug::igraphics::IBitmap& bitmap);

  void OnRescale() override;
  void DrawWidget(iplug::igraphics::IGraphics& g) override;

  // The geometry DrawWidget uses for the current widget rectangle and value.
  struct Geometry {
    float radius;                  // of the value arc
    iplug::igraphics::IRECT knob;  // the square the bitmap is fitted to
    float cx, cy;                  // centre of that square
    float angle;                   // degrees, 0 up, clockwise
    float pointerX, pointerY;      // centre of the pointer dot
  };
  Geometry GetGeometry() const;
};

}  // namespace velkor
