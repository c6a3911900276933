#pragma once

#include "kit/igraphics/icontrol.h"

namespace velkor {

// Gives a vector-style control the colour of a colour code text ("#RRGGBB"
// or "#AARRGGBB", the alpha digits ignored): extra 1 the colour, pressed
// and frame the colour at alpha 76 and 102, extra 3 the colour lightened;
// then marks every control of the control's editor for redraw.
void RecolorControl(iplug::igraphics::IControl* control, const char* colorCodeText);

}  // namespace velkor
