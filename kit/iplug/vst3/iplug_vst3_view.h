#pragma once

namespace Steinberg {
class FUnknown;
class IPlugView;
}  // namespace Steinberg

namespace iplug {

class IPlugAPIBase;

// The editor view of a plug-in whose editor is drawn with the kit's graphics
// layer: an X11 embedded window on Linux, an HWND child window on Windows.
// Null where the platform has no view, or when the plug-in has no editor.
// The view keeps `referenced` (the plug-in's FUnknown) alive while it exists.
Steinberg::IPlugView* CreateEditorView(IPlugAPIBase& plug, Steinberg::FUnknown* referenced);

// Whether this build has native editor views at all.
bool EditorViewsAvailable();

}  // namespace iplug
