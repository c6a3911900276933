#include "velkor.h"

// The editor's two functions. The graphics layer is not part of this build
// yet: the make-graphics function makes no graphics object, so no editor
// opens and the layout never runs.
void Velkor::RegisterEditorFunctions() {
  mMakeGraphicsFunc = []() -> iplug::igraphics::IGraphics* { return nullptr; };
  mLayoutFunc = [](iplug::igraphics::IGraphics*) {};
}

void Velkor::DisableSampleRateNotice() {
  // With an editor: the control tagged kCtrlTagSampleRateNotice goes to its
  // disabled, transparent state. Needs the editor's controls.
}

void Velkor::RecolorControls() {
  // With an editor: every vector-style control takes mColorCodeText's colour.
  // Needs the editor's controls.
}
