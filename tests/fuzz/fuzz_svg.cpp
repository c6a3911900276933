// The SVG loader on arbitrary text: whatever parses draws as paths; anything
// else gives an empty handle and a message.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace iplug::igraphics;
  IGraphics& g = fuzz_graphics::Graphics();
  ISVG svg = g.LoadSVGFromMemory("fuzz.svg", data, size);
  if (svg.IsValid()) {
    const IColor red = COLOR_RED;
    g.DrawSVG(svg, IRECT(0, 0, 64, 64));
    g.DrawSVG(svg, IRECT(4, 4, 40, 60), nullptr, &red, &red);
  }
  return 0;
}
