#include "kit/igraphics/platform/win/win_plug_view.h"

#include <windows.h>

#include "kit/igraphics/platform/plug_view_base.h"
#include "kit/igraphics/platform/win/win32_system.h"
#include "kit/igraphics/platform/win/win32_window.h"

namespace iplug {
namespace igraphics {
namespace {

using namespace Steinberg;

class WinPlugView final : public PlugViewBase<Win32Window, WinPlugViewHooks> {
 public:
  explicit WinPlugView(WinPlugViewHooks hooks) : PlugViewBase(std::move(hooks), kPlatformTypeHWND) {}
  ~WinPlugView() override { Detach(); }

  tresult PLUGIN_API attached(void* parent, FIDString type) override {
    if (isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
    if (!parent) return kInvalidArgument;
    if (mClient) return kResultFalse;  // attached already
    HWND parentWindow = static_cast<HWND>(parent);
    if (!IsWindow(parentWindow)) return kResultFalse;

    // Without a word from the host, the window's DPI sets the scale.
    bool scaleFromDpi = false;
    if (!mHostScale) {
      const float dpiScale = WindowScale(parentWindow);
      scaleFromDpi = dpiScale != mScale;
      mScale = dpiScale;
    }

    mClient = mHooks.makeClient(*this);
    if (!mClient) {
      Detach();
      return kResultFalse;
    }
    mClient->SetScreenScale(mScale);
    Win32WindowEvents events;
    events.idle = [this] {
      if (mHooks.idle) mHooks.idle();
    };
    events.dpiChanged = [this](unsigned dpi) {
      if (!mHostScale) ApplyScale(static_cast<float>(dpi) / 96.f);
    };
    if (!mWindow.Open(parentWindow, mHooks.module, *mClient, std::move(events))) {
      Detach();
      return kResultFalse;
    }
    if (mHooks.tooltips && mHooks.tooltips(*mClient)) mWindow.CreateTooltipWindow();

    mWindow.DrawFrame();
    mOpened = true;
    if (mHooks.opened) mHooks.opened(*mClient);
    // The host sized its frame for the scale it knew of.
    if (scaleFromDpi && mClient) {
      const PlatformSize wanted = mClient->PixelSize();
      RequestResize(wanted.w, wanted.h);
    }
    return kResultOk;
  }

 private:
  void OnHostScale() override { mHostScale = true; }  // from now on the host's word counts, not the DPI

  // Takes everything down that attached() set up, in reverse order.
  void Detach() override { CloseWindowAndClient(); }

  bool mHostScale = false;  // the host set the scale: the DPI no longer counts
};

}  // namespace

Steinberg::IPlugView* CreateWinPlugView(WinPlugViewHooks hooks) {
  if (!hooks.size || !hooks.makeClient) return nullptr;
  return new WinPlugView(std::move(hooks));
}

}  // namespace igraphics
}  // namespace iplug
