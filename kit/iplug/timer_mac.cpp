/*
 * Delivers ticks from a Core Foundation run loop timer attached to the thread that calls Create.
 */
#include <CoreFoundation/CoreFoundation.h>

#include "kit/iplug/timer.h"

namespace iplug {
namespace {

// A timer on the creating thread's run loop.
class MacTimer final : public Timer {
 public:
  MacTimer(Callback callback, std::uint32_t intervalMs) : Timer(std::move(callback), intervalMs) {
    // The context has no retain or release callbacks, so the timer does not keep this object
    // alive; the destructor therefore calls Stop.
    CFRunLoopTimerContext context = {0, this, nullptr, nullptr, nullptr};
    // Core Foundation counts in seconds, so 20 ms becomes 0.02.
    const CFTimeInterval interval = intervalMs / 1000.0;
    mTimer = CFRunLoopTimerCreate(kCFAllocatorDefault, CFAbsoluteTimeGetCurrent() + interval, interval, 0, 0,
                                  &MacTimer::OnTick, &context);
    // The common modes keep ticks coming while the interface tracks a menu or a drag.
    if (mTimer) CFRunLoopAddTimer(CFRunLoopGetCurrent(), mTimer, kCFRunLoopCommonModes);
  }
  ~MacTimer() override { Stop(); }

  void Stop() override {
    mCallback = nullptr;
    if (!mTimer) return;
    // Invalidating detaches the timer from the run loop; the release then balances the Create
    // call.
    CFRunLoopTimerInvalidate(mTimer);
    CFRelease(mTimer);
    mTimer = nullptr;
  }

 private:
  static void OnTick(CFRunLoopTimerRef, void* info) { static_cast<MacTimer*>(info)->Fire(); }

  CFRunLoopTimerRef mTimer = nullptr;
};

}  // namespace

std::unique_ptr<Timer> Timer::Create(Callback callback, std::uint32_t intervalMs) {
  return std::unique_ptr<Timer>(new MacTimer(std::move(callback), intervalMs));
}

}  // namespace iplug
