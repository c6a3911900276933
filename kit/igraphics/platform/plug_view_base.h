/*
 * Implements the VST3 view interfaces on top of a platform window and an editor client that exist
 * only while the view is attached. Until then, sizes come from the size hook at the stored scale;
 * afterwards the window and the client answer. Size changes from either side meet in ApplySize,
 * which resizes the window before telling the client. RequestResize goes through the host's frame
 * and relies on mOnSizeSeen to learn whether the host called back.
 */
#pragma once

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "kit/igraphics/platform/platform_view_client.h"
#include "kit/igraphics/platform/plug_view_keys.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

namespace iplug {
namespace igraphics {

// What every platform's VST3 editor view shares: reference counting, sizes,
// scale, keys from the host and resizing through the host's frame. Window is
// the platform's child window (Size, Resize); Hooks has size, makeClient,
// opened, closed and idle. The platform view adds attached() and Detach().
template <class Window, class Hooks>
class PlugViewBase : public Steinberg::IPlugView,
                     public Steinberg::IPlugViewContentScaleSupport,
                     protected IPlatformViewHost {
 public:
  using tresult = Steinberg::tresult;
  using uint32 = Steinberg::uint32;

  // FUnknown
  tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override {
    using namespace Steinberg;
    if (!obj) return kInvalidArgument;
    // Two bases derive from FUnknown, so the cast names one of them. It also gives every FUnknown
    // query the same pointer, which COM-style identity needs.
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
  tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override {
    return type && std::strcmp(type, mPlatformType) == 0 ? Steinberg::kResultTrue : Steinberg::kResultFalse;
  }

  tresult PLUGIN_API removed() override {
    // Without a client there is nothing to take down, so a second call answers false and skips
    // Detach.
    if (!mClient) return Steinberg::kResultFalse;
    Detach();
    return Steinberg::kResultOk;
  }

  tresult PLUGIN_API onWheel(float) override { return Steinberg::kResultFalse; }

  tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers) override {
    if (!mClient) return Steinberg::kResultFalse;
    const PlatformKey k = KeyFromVst3(key, keyCode, modifiers);
    // Keys that translate to nothing are answered as unused without asking the client.
    if (k.code == PlatformKeyCode::kNone && k.character == 0) return Steinberg::kResultFalse;
    return mClient->OnKeyDown(k) ? Steinberg::kResultTrue : Steinberg::kResultFalse;
  }

  tresult PLUGIN_API onKeyUp(Steinberg::char16, Steinberg::int16, Steinberg::int16) override {
    return Steinberg::kResultFalse;
  }

  tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override {
    if (!size) return Steinberg::kInvalidArgument;
    PlatformSize s;
    if (mClient) {
      s = mWindow.Size();
    } else {
      if (!mHooks.size) return Steinberg::kResultFalse;
      s = mHooks.size(mScale);
    }
    *size = Steinberg::ViewRect(0, 0, s.w, s.h);
    return Steinberg::kResultOk;
  }

  tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override {
    if (!newSize) return Steinberg::kInvalidArgument;
    const int w = newSize->getWidth();
    const int h = newSize->getHeight();
    if (w <= 0 || h <= 0) return Steinberg::kResultFalse;
    // Set even when the size is already right, since RequestResize wants to know that the host
    // called, not that something changed.
    mOnSizeSeen = true;
    if (mClient) ApplySize(w, h);
    return Steinberg::kResultOk;
  }

  tresult PLUGIN_API onFocus(Steinberg::TBool) override { return Steinberg::kResultOk; }

  tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override {
    mFrame = frame;
    return Steinberg::kResultOk;
  }

  tresult PLUGIN_API canResize() override {
    return mClient && mClient->CanHostResize() ? Steinberg::kResultTrue : Steinberg::kResultFalse;
  }

  tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override {
    if (!rect) return Steinberg::kInvalidArgument;
    int w = rect->getWidth();
    int h = rect->getHeight();
    if (mClient) {
      mClient->ConstrainSize(w, h);
    } else if (mHooks.size) {
      const PlatformSize s = mHooks.size(mScale);
      w = s.w;
      h = s.h;
    }
    // The top left corner stays and only the far edges move. If the client settles on 300 x 200, a
    // rectangle starting at 10,20 ends at 310,220.
    rect->right = rect->left + w;
    rect->bottom = rect->top + h;
    return Steinberg::kResultTrue;
  }

  // IPlugViewContentScaleSupport
  tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override {
    if (!ValidScale(factor)) return Steinberg::kInvalidArgument;
    OnHostScale();
    ApplyScale(factor);
    return Steinberg::kResultTrue;
  }

 protected:
  PlugViewBase(Hooks hooks, Steinberg::FIDString platformType)
      : mHooks(std::move(hooks)), mPlatformType(platformType) {}
  virtual ~PlugViewBase() = default;

  // Takes down everything attached() set up; the client goes last.
  virtual void Detach() = 0;
  // The host has set the scale.
  virtual void OnHostScale() {}

  // Both limits are allowed: 0.25 and 8 pass, while 0, infinity and NaN fail.
  static bool ValidScale(float factor) { return std::isfinite(factor) && factor >= 0.25f && factor <= 8.f; }

  void ApplyScale(float factor) {
    if (!ValidScale(factor)) return;
    // Kept even without a client, so that getSize can answer for this scale before the view is
    // attached.
    mScale = factor;
    if (!mClient) return;
    mClient->SetScreenScale(factor);
    const PlatformSize wanted = mClient->PixelSize();
    const PlatformSize now = mWindow.Size();
    // The host is asked only when the size in pixels really changes.
    if (wanted.w != now.w || wanted.h != now.h) RequestResize(wanted.w, wanted.h);
  }

  // IPlatformViewHost
  bool RequestResize(int widthPixels, int heightPixels) override {
    if (!mClient || !mFrame || widthPixels <= 0 || heightPixels <= 0) return false;
    Steinberg::ViewRect rect(0, 0, widthPixels, heightPixels);
    // Cleared before the call because the host may run onSize inside resizeView, which sets it
    // again.
    mOnSizeSeen = false;
    // The host may also remove the view during this call, which is why mClient is tested once more
    // below.
    if (mFrame->resizeView(this, &rect) != Steinberg::kResultTrue) return false;
    // The host should have called onSize by now; some never do.
    if (!mOnSizeSeen && mClient) ApplySize(widthPixels, heightPixels);
    return true;
  }

  void ApplySize(int w, int h) {
    const PlatformSize now = mWindow.Size();
    // Stops repeats: when the host echoes a size already applied, neither window nor client is
    // bothered again. Callers must have checked mClient, which is used below without a test.
    if (now.w == w && now.h == h) return;
    mWindow.Resize(w, h);
    mClient->OnWindowResized(w, h);
  }

  // The window and the client, after the closed hook.
  void CloseWindowAndClient() {
    // The window goes first because it may call into the client; X11Window keeps a plain pointer
    // to it. The closed hook then still gets a live client, and only if opened ran. A second call
    // finds no client and skips the hook.
    mWindow.Close();
    if (mClient) {
      if (mOpened && mHooks.closed) mHooks.closed(*mClient);
      mOpened = false;
      mClient.reset();
    }
  }

  Hooks mHooks;
  // Only the pointer is kept, so the string must outlive the view.
  Steinberg::FIDString mPlatformType;
  // Starts at one: the creator holds the first reference.
  std::atomic<uint32> mRefCount{1};
  // Held without a reference of its own. While it is null, RequestResize fails.
  Steinberg::IPlugFrame* mFrame = nullptr;
  std::unique_ptr<IPlatformViewClient> mClient;
  // Declared after mClient, so it is destroyed before the client it may point to.
  Window mWindow;
  float mScale = 1.f;
  bool mOnSizeSeen = false;
  bool mOpened = false;  // the opened hook ran for this client
};

}  // namespace igraphics
}  // namespace iplug
