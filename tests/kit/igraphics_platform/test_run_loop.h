#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "pluginterfaces/gui/iplugview.h"

namespace test_host {

// A host's run loop for tests: timers and descriptor handlers, driven by the
// test through Pump (poll on the descriptors, timers by the steady clock).
class TestRunLoop : public Steinberg::Linux::IRunLoop {
 public:
  using Clock = std::chrono::steady_clock;

  ~TestRunLoop();

  Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                     Steinberg::Linux::FileDescriptor fd) override;
  Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
  Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                              Steinberg::Linux::TimerInterval milliseconds) override;
  Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

  // Runs handlers and due timers for about this long.
  void PumpFor(int milliseconds);
  // Pumps until `done` holds or the limit passed; answers `done`.
  bool PumpUntil(const std::function<bool()>& done, int limitMilliseconds = 5000);

  // Like a sloppy host: keeps a reference to every handler it was given and,
  // on CallLate, calls them even after they were unregistered.
  void KeepHandlers() { mKeep = true; }
  void CallLate();

  std::size_t Timers() const { return mTimers.size(); }
  std::size_t EventHandlers() const { return mHandlers.size(); }
  std::vector<Steinberg::Linux::TimerInterval> TimerIntervals() const;

 private:
  struct Timer {
    Steinberg::Linux::ITimerHandler* handler;
    Steinberg::Linux::TimerInterval interval;
    Clock::time_point due;
  };
  struct Handler {
    Steinberg::Linux::IEventHandler* handler;
    int fd;
  };

  void PumpOnce(int maxWaitMilliseconds);
  bool HasTimer(Steinberg::Linux::ITimerHandler* handler) const;
  bool HasHandler(Steinberg::Linux::IEventHandler* handler, int fd) const;

  std::vector<Timer> mTimers;
  std::vector<Handler> mHandlers;
  bool mKeep = false;
  std::vector<Steinberg::Linux::ITimerHandler*> mKeptTimers;
  std::vector<Steinberg::Linux::IEventHandler*> mKeptHandlers;
};

// The host's frame around a view: hands out the run loop and records resize
// requests, answering them as a host would (or refusing, or never calling
// onSize, to stand for hosts that do that).
class TestPlugFrame : public Steinberg::IPlugFrame {
 public:
  enum class Resize { kAcceptAndSize, kAcceptWithoutSize, kRefuse };

  explicit TestPlugFrame(TestRunLoop* runLoop) : mRunLoop(runLoop) {}

  Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

  Resize mResize = Resize::kAcceptAndSize;
  std::vector<Steinberg::ViewRect> mResizeRequests;

 private:
  TestRunLoop* mRunLoop;  // none: a host without a run loop
};

}  // namespace test_host
