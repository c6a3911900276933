// A module in the VST3 layout with the editor view linked in, for the module
// check: whatever the view imports must be a Windows system DLL.

#include "kit/igraphics/platform/win/win_plug_view.h"
#include "pluginterfaces/gui/iplugview.h"

extern "C" __declspec(dllexport) bool InitDll() { return true; }
extern "C" __declspec(dllexport) bool ExitDll() { return true; }
extern "C" __declspec(dllexport) void* GetPluginFactory() {
  iplug::igraphics::WinPlugViewHooks hooks;
  hooks.size = [](float) { return iplug::igraphics::PlatformSize{1, 1}; };
  hooks.makeClient = [](iplug::igraphics::IPlatformViewHost&) {
    return std::unique_ptr<iplug::igraphics::IPlatformViewClient>();
  };
  return iplug::igraphics::CreateWinPlugView(hooks);
}
