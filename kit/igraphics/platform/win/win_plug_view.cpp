#include "kit/igraphics/platform/win/win_plug_view.h"

#include <windows.h>

#include <atomic>
#include <cmath>
#include <cstring>

#include "kit/igraphics/platform/win/win32_system.h"
#include "kit/igraphics/platform/win/win32_window.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

namespace iplug {
namespace igraphics {
namespace {

using namespace Steinberg;

// The VST3 virtual key codes and modifier bits this view understands.
enum Vst3Key : int16 {
  kVst3KeyBack = 1,
  kVst3KeyTab = 2,
  kVst3KeyReturn = 4,
  kVst3KeyEscape = 6,
  kVst3KeyEnd = 9,
  kVst3KeyHome = 10,
  kVst3KeyLeft = 11,
  kVst3KeyUp = 12,
  kVst3KeyRight = 13,
  kVst3KeyDown = 14,
  kVst3KeyPageUp = 15,
  kVst3KeyPageDown = 16,
  kVst3KeyEnter = 19,
  kVst3KeyDelete = 22,
};
constexpr int16 kVst3ShiftKey = 1 << 0;
constexpr int16 kVst3AlternateKey = 1 << 1;
constexpr int16 kVst3ControlKey = 1 << 3;

PlatformKeyCode KeyCodeFromVst3(int16 keyCode) {
  switch (keyCode) {
    case kVst3KeyBack:
      return PlatformKeyCode::kBackspace;
    case kVst3KeyTab:
      return PlatformKeyCode::kTab;
    case kVst3KeyReturn:
    case kVst3KeyEnter:
      return PlatformKeyCode::kReturn;
    case kVst3KeyEscape:
      return PlatformKeyCode::kEscape;
    case kVst3KeyEnd:
      return PlatformKeyCode::kEnd;
    case kVst3KeyHome:
      return PlatformKeyCode::kHome;
    case kVst3KeyLeft:
      return PlatformKeyCode::kLeft;
    case kVst3KeyUp:
      return PlatformKeyCode::kUp;
    case kVst3KeyRight:
      return PlatformKeyCode::kRight;
    case kVst3KeyDown:
      return PlatformKeyCode::kDown;
    case kVst3KeyPageUp:
      return PlatformKeyCode::kPageUp;
    case kVst3KeyPageDown:
      return PlatformKeyCode::kPageDown;
    case kVst3KeyDelete:
      return PlatformKeyCode::kDelete;
    default:
      return PlatformKeyCode::kNone;
  }
}

bool ValidScale(float factor) { return std::isfinite(factor) && factor >= 0.25f && factor <= 8.f; }

class WinPlugView final : public IPlugView, public IPlugViewContentScaleSupport, private IPlatformViewHost {
 public:
  explicit WinPlugView(WinPlugViewHooks hooks) : mHooks(std::move(hooks)) {}
  ~WinPlugView() { Detach(); }

  // FUnknown
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
    if (!obj) return kInvalidArgument;
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IPlugView)
    QUERY_INTERFACE(iid, obj, IPlugView::iid, IPlugView)
    QUERY_INTERFACE(iid, obj, IPlugViewContentScaleSupport::iid, IPlugViewContentScaleSupport)
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return ++mRefCount; }
  uint32 PLUGIN_API release() override {
    const uint32 left = --mRefCount;
    if (left == 0) delete this;
    return left;
  }

  // IPlugView
  tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override {
    return type && std::strcmp(type, kPlatformTypeHWND) == 0 ? kResultTrue : kResultFalse;
  }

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

  tresult PLUGIN_API removed() override {
    if (!mClient) return kResultFalse;
    Detach();
    return kResultOk;
  }

  tresult PLUGIN_API onWheel(float) override { return kResultFalse; }

  tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) override {
    if (!mClient) return kResultFalse;
    PlatformKey k;
    k.code = KeyCodeFromVst3(keyCode);
    if (k.code == PlatformKeyCode::kNone && key >= 0x20) k.character = static_cast<char32_t>(key);
    if (modifiers & kVst3ShiftKey) k.modifiers |= kPlatformModShift;
    if (modifiers & kVst3AlternateKey) k.modifiers |= kPlatformModAlt;
    if (modifiers & kVst3ControlKey) k.modifiers |= kPlatformModControl;
    if (k.code == PlatformKeyCode::kNone && k.character == 0) return kResultFalse;
    return mClient->OnKeyDown(k) ? kResultTrue : kResultFalse;
  }

  tresult PLUGIN_API onKeyUp(char16, int16, int16) override { return kResultFalse; }

  tresult PLUGIN_API getSize(ViewRect* size) override {
    if (!size) return kInvalidArgument;
    PlatformSize s;
    if (mClient) {
      s = mWindow.Size();
    } else {
      if (!mHooks.size) return kResultFalse;
      s = mHooks.size(mScale);
    }
    *size = ViewRect(0, 0, s.w, s.h);
    return kResultOk;
  }

  tresult PLUGIN_API onSize(ViewRect* newSize) override {
    if (!newSize) return kInvalidArgument;
    const int w = newSize->getWidth();
    const int h = newSize->getHeight();
    if (w <= 0 || h <= 0) return kResultFalse;
    mOnSizeSeen = true;
    if (mClient) ApplySize(w, h);
    return kResultOk;
  }

  tresult PLUGIN_API onFocus(TBool) override { return kResultOk; }

  tresult PLUGIN_API setFrame(IPlugFrame* frame) override {
    mFrame = frame;
    return kResultOk;
  }

  tresult PLUGIN_API canResize() override { return mClient && mClient->CanHostResize() ? kResultTrue : kResultFalse; }

  tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) override {
    if (!rect) return kInvalidArgument;
    int w = rect->getWidth();
    int h = rect->getHeight();
    if (mClient) {
      mClient->ConstrainSize(w, h);
    } else if (mHooks.size) {
      const PlatformSize s = mHooks.size(mScale);
      w = s.w;
      h = s.h;
    }
    rect->right = rect->left + w;
    rect->bottom = rect->top + h;
    return kResultTrue;
  }

  // IPlugViewContentScaleSupport
  tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override {
    if (!ValidScale(factor)) return kInvalidArgument;
    mHostScale = true;  // from now on the host's word counts, not the DPI
    ApplyScale(factor);
    return kResultTrue;
  }

 private:
  void ApplyScale(float factor) {
    if (!ValidScale(factor)) return;
    mScale = factor;
    if (!mClient) return;
    mClient->SetScreenScale(factor);
    const PlatformSize wanted = mClient->PixelSize();
    const PlatformSize now = mWindow.Size();
    if (wanted.w != now.w || wanted.h != now.h) RequestResize(wanted.w, wanted.h);
  }

  // IPlatformViewHost
  bool RequestResize(int widthPixels, int heightPixels) override {
    if (!mClient || !mFrame || widthPixels <= 0 || heightPixels <= 0) return false;
    ViewRect rect(0, 0, widthPixels, heightPixels);
    mOnSizeSeen = false;
    if (mFrame->resizeView(this, &rect) != kResultTrue) return false;
    // The host should have called onSize by now; some never do.
    if (!mOnSizeSeen && mClient) ApplySize(widthPixels, heightPixels);
    return true;
  }

  void ApplySize(int w, int h) {
    const PlatformSize now = mWindow.Size();
    if (now.w == w && now.h == h) return;
    mWindow.Resize(w, h);
    mClient->OnWindowResized(w, h);
  }

  // Takes everything down that attached() set up, in reverse order.
  void Detach() {
    mWindow.Close();
    if (mClient) {
      if (mOpened && mHooks.closed) mHooks.closed(*mClient);
      mOpened = false;
      mClient.reset();
    }
  }

  WinPlugViewHooks mHooks;
  std::atomic<uint32> mRefCount{1};
  IPlugFrame* mFrame = nullptr;
  std::unique_ptr<IPlatformViewClient> mClient;
  Win32Window mWindow;
  float mScale = 1.f;
  bool mHostScale = false;  // the host set the scale: the DPI no longer counts
  bool mOnSizeSeen = false;
  bool mOpened = false;  // the opened hook ran for this client
};

}  // namespace

Steinberg::IPlugView* CreateWinPlugView(WinPlugViewHooks hooks) {
  if (!hooks.size || !hooks.makeClient) return nullptr;
  return new WinPlugView(std::move(hooks));
}

}  // namespace igraphics
}  // namespace iplug
