/*
 * Embeds the editor in an X11 parent window and drives it from the host's run loop: one timer
 * draws frames, another calls the idle hook, and a descriptor handler processes X events.
 * attached() obtains the run loop, then the client, the window and the callbacks. Once the run
 * loop is held, a failure at any step goes through Detach(), which tests its pointers and so can
 * undo a half-finished attach.
 */
#include "kit/igraphics/platform/linux/linux_plug_view.h"

#include "kit/igraphics/platform/linux/run_loop_handlers.h"
#include "kit/igraphics/platform/linux/x11_window.h"
#include "kit/igraphics/platform/plug_view_base.h"

namespace iplug {
namespace igraphics {
namespace {

using namespace Steinberg;

constexpr Linux::TimerInterval kFrameIntervalMs = 16;  // about 60 frames a second
constexpr Linux::TimerInterval kIdleIntervalMs = 20;

class LinuxPlugView final : public PlugViewBase<X11Window, LinuxPlugViewHooks> {
 public:
  explicit LinuxPlugView(LinuxPlugViewHooks hooks) : PlugViewBase(std::move(hooks), kPlatformTypeX11EmbedWindowID) {}
  // Called here because a base destructor could no longer reach this class's Detach().
  ~LinuxPlugView() override { Detach(); }

  tresult PLUGIN_API attached(void* parent, FIDString type) override {
    if (isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
    if (!parent) return kInvalidArgument;
    if (mClient) return kResultFalse;  // attached already
    // A successful query hands over a reference, which Detach() releases.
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
    // Set before Open(), so the window is opened with a client that already knows its scale.
    mClient->SetScreenScale(mScale);
    if (!mWindow.Open(reinterpret_cast<unsigned long>(parent), *mClient)) {
      Detach();
      return kResultFalse;
    }

    // Each handler starts with one reference held by this view, which Drop() gives back.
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

    // Draws at once instead of waiting for the first timer tick.
    mWindow.DrawFrame();
    mOpened = true;
    // Runs after the last step that can fail, so the hook never sees an attach that is then
    // undone.
    if (mHooks.opened) mHooks.opened(*mClient);
    return kResultOk;
  }

 private:
  template <class Handler>
  static void Drop(Handler*& handler) {
    if (!handler) return;
    // The callbacks capture this view, so a handler that outlives it must not be able to call
    // them.
    handler->Clear();  // in case the host still holds it
    handler->release();
    handler = nullptr;
  }

  // Takes everything down that attached() set up, in reverse order: the
  // run loop's callbacks, the window, then (after the closed hook) the client.
  void Detach() override {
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

    CloseWindowAndClient();
  }

  Linux::IRunLoop* mRunLoop = nullptr;
  RunLoopTimer* mFrameTimer = nullptr;
  RunLoopTimer* mIdleTimer = nullptr;
  RunLoopFdHandler* mFdHandler = nullptr;
};

}  // namespace

Steinberg::IPlugView* CreateLinuxPlugView(LinuxPlugViewHooks hooks) {
  // These two hooks are required; idle and opened may be empty and are tested before each call.
  if (!hooks.size || !hooks.makeClient) return nullptr;
  return new LinuxPlugView(std::move(hooks));
}

}  // namespace igraphics
}  // namespace iplug
