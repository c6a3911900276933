#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace iplug {

// A repeating timer on the thread that creates it (the user-interface
// thread). Where the platform offers no loop of its own (Linux plug-ins get
// one only with an editor view), ticks come from whoever calls Fire().
class Timer {
 public:
  using Callback = std::function<void(Timer&)>;

  static std::unique_ptr<Timer> Create(Callback callback, std::uint32_t intervalMs);

  virtual ~Timer() = default;
  virtual void Stop() = 0;
  std::uint32_t IntervalMs() const { return mIntervalMs; }
  // One tick, as the platform's loop would deliver it.
  void Fire() {
    if (mCallback) mCallback(*this);
  }

 protected:
  Timer(Callback callback, std::uint32_t intervalMs) : mCallback(std::move(callback)), mIntervalMs(intervalMs) {}
  Callback mCallback;

 private:
  std::uint32_t mIntervalMs;
};

}  // namespace iplug
