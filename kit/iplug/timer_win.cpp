/*
 * Delivers ticks from Win32 thread timers, finding the owning object through a map keyed by timer
 * id. The creating thread has to run a message loop for ticks to arrive.
 */
#include <windows.h>

#include <map>
#include <mutex>

#include "kit/iplug/timer.h"

namespace iplug {
namespace {

class WinTimer;

std::mutex& TimerMapMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<UINT_PTR, WinTimer*>& TimerMap() {
  static std::map<UINT_PTR, WinTimer*> timers;
  return timers;
}

// A thread timer of the creating thread's message loop.
class WinTimer final : public Timer {
 public:
  WinTimer(Callback callback, std::uint32_t intervalMs) : Timer(std::move(callback), intervalMs) {
    // Without a window the system picks the id and returns it; 0 means that no timer was created.
    mId = SetTimer(nullptr, 0, intervalMs, &WinTimer::TimerProc);
    if (mId) {
      std::lock_guard<std::mutex> lock(TimerMapMutex());
      TimerMap()[mId] = this;
    }
  }
  ~WinTimer() override { Stop(); }

  void Stop() override {
    mCallback = nullptr;
    if (!mId) return;
    // A tick already queued can still arrive after KillTimer; with the map entry erased, TimerProc
    // ignores it.
    KillTimer(nullptr, mId);
    std::lock_guard<std::mutex> lock(TimerMapMutex());
    TimerMap().erase(mId);
    mId = 0;
  }

 private:
  static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    WinTimer* timer = nullptr;
    {
      // The lock ends before Fire, since a callback that creates or stops a timer takes the same
      // non-recursive mutex.
      std::lock_guard<std::mutex> lock(TimerMapMutex());
      auto it = TimerMap().find(id);
      if (it != TimerMap().end()) timer = it->second;
    }
    if (timer) timer->Fire();
  }

  UINT_PTR mId = 0;
};

}  // namespace

std::unique_ptr<Timer> Timer::Create(Callback callback, std::uint32_t intervalMs) {
  return std::unique_ptr<Timer>(new WinTimer(std::move(callback), intervalMs));
}

}  // namespace iplug
