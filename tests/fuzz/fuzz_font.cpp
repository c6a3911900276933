// The font loader on arbitrary bytes: a usable font measures and draws
// text; anything else gives no font and a message.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/fuzz/fuzz_graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace iplug::igraphics;
  IGraphics& g = fuzz_graphics::Graphics();
  if (!g.LoadFontFromMemory("fuzz", std::vector<unsigned char>(data, data + size))) return 0;
  const IText text(12.f, COLOR_BLACK, "fuzz");
  IRECT box(0, 0, 64, 64);
  g.MeasureText(text, "Ag 0.5 dB", box);
  g.DrawText(text, "Ag 0.5 dB", IRECT(0, 0, 64, 64));
  g.DrawText(text.WithAngle(30.f), "W", IRECT(0, 0, 64, 64));
  return 0;
}
