#pragma once

#include <functional>
#include <memory>

#include "kit/igraphics/platform/platform_view_client.h"

struct HINSTANCE__;

namespace Steinberg {
class IPlugView;
}

namespace iplug {
namespace igraphics {

// What the plug-in layer gives a Windows editor view. Every function runs on
// the user-interface thread.
struct WinPlugViewHooks {
  // The module whose window class the view registers (the DLL's instance
  // handle, as InitDll keeps it). Null: the module that holds this code.
  HINSTANCE__* module = nullptr;
  // The editor's pixel size at this screen scale, before an editor exists
  // (the host asks for the size before it attaches the view). Required.
  std::function<PlatformSize(float screenScale)> size;
  // Makes the editor when the host attaches the view; the view destroys it
  // when the host removes the view. Required.
  std::function<std::unique_ptr<IPlatformViewClient>(IPlatformViewHost& host)> makeClient;
  // After the window shows the new editor / before the editor is destroyed.
  std::function<void(IPlatformViewClient& client)> opened;
  std::function<void(IPlatformViewClient& client)> closed;
  // Every 20 ms of the host's message loop while the view is attached.
  std::function<void()> idle;
  // Whether the editor shows tooltips; asked once the window exists, which
  // then gets a tooltip control.
  std::function<bool(IPlatformViewClient& client)> tooltips;
};

// A new VST3 editor view for kPlatformTypeHWND with a reference count of one,
// owned by the caller (createView hands that reference to the host). Null
// when a required hook is missing.
Steinberg::IPlugView* CreateWinPlugView(WinPlugViewHooks hooks);

}  // namespace igraphics
}  // namespace iplug
