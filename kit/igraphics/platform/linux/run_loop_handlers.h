#pragma once

#include <atomic>
#include <functional>
#include <utility>

#include "pluginterfaces/gui/iplugview.h"

namespace iplug {
namespace igraphics {

// Reference-counted callbacks handed to the host's run loop. The host may keep
// a reference past unregistering, so the owner calls Clear before it lets go:
// a late call then does nothing.
template <class Interface>
class RunLoopHandler : public Interface {
 public:
  explicit RunLoopHandler(std::function<void()> callback) : mCallback(std::move(callback)) {}
  virtual ~RunLoopHandler() = default;

  void Clear() { mCallback = nullptr; }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override {
    QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Interface)
    QUERY_INTERFACE(iid, obj, Interface::iid, Interface)
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefCount; }
  Steinberg::uint32 PLUGIN_API release() override {
    const Steinberg::uint32 left = --mRefCount;
    if (left == 0) delete this;
    return left;
  }

 protected:
  void Call() {
    if (mCallback) mCallback();
  }

 private:
  std::function<void()> mCallback;
  std::atomic<Steinberg::uint32> mRefCount{1};
};

class RunLoopTimer final : public RunLoopHandler<Steinberg::Linux::ITimerHandler> {
 public:
  using RunLoopHandler::RunLoopHandler;
  void PLUGIN_API onTimer() override { Call(); }
};

class RunLoopFdHandler final : public RunLoopHandler<Steinberg::Linux::IEventHandler> {
 public:
  using RunLoopHandler::RunLoopHandler;
  void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor) override { Call(); }
};

}  // namespace igraphics
}  // namespace iplug
