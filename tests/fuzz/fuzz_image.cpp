// The image loader on arbitrary bytes: a PNG or JPEG decodes into a bitmap
// that draws; anything else gives an empty handle and a message.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace iplug::igraphics;
  IGraphics& g = fuzz_graphics::Graphics();
  const int scale = size > 0 ? 1 + data[0] % 3 : 1;
  IBitmap b = g.LoadBitmapFromMemory("fuzz.png", data, size, scale, 1 + (size > 1 ? data[1] % 4 : 0));
  if (b.IsValid()) {
    if (b.W() < 0 || b.H() < 0) __builtin_trap();
    g.DrawFittedBitmap(b, IRECT(0, 0, 64, 64));
    g.DrawBitmap(b, IRECT(10, 10, 50, 50), 2);
  }
  return 0;
}
