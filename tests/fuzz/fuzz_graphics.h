#pragma once

// A graphics object shared by the loader fuzz targets: a small surface and
// a delegate, made once per process.

#include "kit/igraphics/igraphics.h"

namespace fuzz_graphics {

inline iplug::igraphics::IGraphics& Graphics() {
  static iplug::igraphics::IGEditorDelegate delegate(0);
  static iplug::igraphics::IGraphics* graphics = new iplug::igraphics::IGraphics(delegate, 64, 64, 60, 1.f);
  return *graphics;
}

}  // namespace fuzz_graphics
