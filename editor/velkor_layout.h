#pragma once

namespace iplug::igraphics {
class IControl;
class IGraphics;
}  // namespace iplug::igraphics

namespace velkor {

// Loads the editor's fonts and images and attaches every control, in drawing
// order, to a graphics object that has none yet.
void LayoutEditor(iplug::igraphics::IGraphics* graphics);

// Applied last to every control: mouse-over and mouse events reach it also
// while it is disabled.
void TakeMouseEventsWhenDisabled(iplug::igraphics::IControl* control);

}  // namespace velkor
