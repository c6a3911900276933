#include "kit/igraphics/platform/linux/linux_plug_view.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "kit/igraphics/platform/linux/run_loop_handlers.h"
#include "kit/igraphics/platform/linux/x11_window.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

namespace iplug {
namespace igraphics {
namespace {

using namespace Steinberg;

constexpr Linux::TimerInterval kFrameIntervalMs = 16;  // about 60 frames a second
constexpr Linux::TimerInterval kIdleIntervalMs = 20;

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

class LinuxPlugView final : public IPlugView, public IPlugViewContentScaleSupport, private IPlatformViewHost {
 public:
  explicit LinuxPlugView(LinuxPlugViewHooks hooks) : mHooks(std::move(hooks)) {}
  ~LinuxPlugView() { Detach(); }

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
    return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
  }

  tresult PLUGIN_API attached(void* parent, FIDString type) override {
    if (isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
    if (!parent) return kInvalidArgument;
    if (mClient) return kResultFalse;  // attached already
    if (!mFrame || mFrame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&mRunLoop)) != kResultOk ||
        !mRunLoop) {
      mRunLoop = nullptr;
      return kResultFalse;  // nothing could drive the window
    }

    mClient = mHooks.makeClient(*this);
    if (!mClient) {
      Detach();
      return kResultFalse;
    }
    mClient->SetScreenScale(mScale);
    if (!mWindow.Open(reinterpret_cast<unsigned long>(parent), *mClient)) {
      Detach();
      return kResultFalse;
    }

    mFrameTimer = new RunLoopTimer([this] { mWindow.DrawFrame(); });
    mIdleTimer = new RunLoopTimer([this] {
      if (mHooks.idle) mHooks.idle();
    });
    mFdHandler = new RunLoopFdHandler([this] { mWindow.ProcessEvents(); });
    if (mRunLoop->registerEventHandler(mFdHandler, mWindow.ConnectionFd()) != kResultOk ||
        mRunLoop->registerTimer(mFrameTimer, kFrameIntervalMs) != kResultOk ||
        mRunLoop->registerTimer(mIdleTimer, kIdleIntervalMs) != kResultOk) {
      Detach();
      return kResultFalse;
    }

    mWindow.DrawFrame();
    mOpened = true;
    if (mHooks.opened) mHooks.opened(*mClient);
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
    if (!std::isfinite(factor) || factor < 0.25f || factor > 8.f) return kInvalidArgument;
    mScale = factor;
    if (mClient) {
      mClient->SetScreenScale(factor);
      const PlatformSize wanted = mClient->PixelSize();
      const PlatformSize now = mWindow.Size();
      if (wanted.w != now.w || wanted.h != now.h) RequestResize(wanted.w, wanted.h);
    }
    return kResultTrue;
  }

 private:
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

  template <class Handler>
  static void Drop(Handler*& handler) {
    if (!handler) return;
    handler->Clear();  // in case the host still holds it
    handler->release();
    handler = nullptr;
  }

  // Takes everything down that attached() set up, in reverse order: the
  // run loop's callbacks, the window, then (after the closed hook) the client.
  void Detach() {
    if (mRunLoop) {
      if (mFdHandler) mRunLoop->unregisterEventHandler(mFdHandler);
      if (mFrameTimer) mRunLoop->unregisterTimer(mFrameTimer);
      if (mIdleTimer) mRunLoop->unregisterTimer(mIdleTimer);
    }
    Drop(mFdHandler);
    Drop(mFrameTimer);
    Drop(mIdleTimer);
    if (mRunLoop) mRunLoop->release();
    mRunLoop = nullptr;

    mWindow.Close();
    if (mClient) {
      if (mOpened && mHooks.closed) mHooks.closed(*mClient);
      mOpened = false;
      mClient.reset();
    }
  }

  LinuxPlugViewHooks mHooks;
  std::atomic<uint32> mRefCount{1};
  IPlugFrame* mFrame = nullptr;
  Linux::IRunLoop* mRunLoop = nullptr;
  RunLoopTimer* mFrameTimer = nullptr;
  RunLoopTimer* mIdleTimer = nullptr;
  RunLoopFdHandler* mFdHandler = nullptr;
  std::unique_ptr<IPlatformViewClient> mClient;
  X11Window mWindow;
  float mScale = 1.f;
  bool mOnSizeSeen = false;
  bool mOpened = false;  // the opened hook ran for this client
};

}  // namespace

Steinberg::IPlugView* CreateLinuxPlugView(LinuxPlugViewHooks hooks) {
  if (!hooks.size || !hooks.makeClient) return nullptr;
  return new LinuxPlugView(std::move(hooks));
}

}  // namespace igraphics
}  // namespace iplug
