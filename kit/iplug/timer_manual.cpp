#include "kit/iplug/timer.h"

namespace iplug {
namespace {

// No platform loop: ticks arrive through Fire().
class ManualTimer final : public Timer {
 public:
  ManualTimer(Callback callback, std::uint32_t intervalMs) : Timer(std::move(callback), intervalMs) {}
  void Stop() override { mCallback = nullptr; }
};

}  // namespace

std::unique_ptr<Timer> Timer::Create(Callback callback, std::uint32_t intervalMs) {
  return std::unique_ptr<Timer>(new ManualTimer(std::move(callback), intervalMs));
}

}  // namespace iplug
