/*
 * Turns a colour code text into one opaque colour and spreads shades of it over a vector control's
 * colour slots. Other kinds of control keep their colours but still trigger the redraw.
 */
#include "editor/kel_recolor.h"

#include <cstdlib>
#include <cstring>

#include "editor/kel_style.h"
#include "kit/igraphics/igraphics.h"

namespace iplug::igraphics {

IColor IColor::FromColorCodeStr(const char* text) {
  const IColor black(255, 0, 0, 0);
  if (!text) return black;
  // Reads at most ten characters, enough to tell lengths 7 and 9 from anything longer.
  const std::size_t n = strnlen(text, 10);
  if ((n != 7 && n != 9) || text[0] != '#') return black;
  char* end = nullptr;
  // "#80FF2010" parses to 0x80FF2010, and the masks keep 255, 32 and 16.
  const unsigned long v = std::strtoul(text + 1, &end, 16);
  if (end == text + 1) return black;
  return IColor(255, static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
}

}  // namespace iplug::igraphics

namespace velkor {

using namespace iplug::igraphics;

void RecolorControl(IControl* control, const char* colorCodeText) {
  if (!control) return;
  if (auto* vector = dynamic_cast<IVectorBase*>(control)) {
    const IColor c = IColor::FromColorCodeStr(colorCodeText ? colorCodeText : "");
    vector->SetColor(kX1, c);
    vector->SetColor(kPR, c.WithAlpha(76));
    vector->SetColor(kFR, c.WithAlpha(102));
    vector->SetColor(kX3, Lightened(c));
  }
  if (IGraphics* g = control->GetUI()) g->SetAllControlsDirty();
}

}  // namespace velkor
