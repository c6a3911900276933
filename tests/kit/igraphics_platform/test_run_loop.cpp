/*
 * Plays a plug-in host's run loop and frame: registered timers and descriptor handlers wait in two
 * lists, and none of them is called until the test pumps. PumpFor and PumpUntil both loop over
 * PumpOnce, which polls the descriptors for no longer than the nearest timer allows and then fires
 * the timers that came due. Each registration holds one reference, given back on unregistering or
 * in the destructor. The frame answers resize requests as mResize says and hands out the run loop
 * through queryInterface.
 */
#include "tests/kit/igraphics_platform/test_run_loop.h"

#include <poll.h>

#include <algorithm>

namespace test_host {

using namespace Steinberg;

// Releases once per entry still registered and once per kept pointer, matching the addRef calls
// made on registering, so a handler in both lists is released twice.
TestRunLoop::~TestRunLoop() {
  for (auto& t : mTimers) t.handler->release();
  for (auto& h : mHandlers) h.handler->release();
  for (auto* t : mKeptTimers) t->release();
  for (auto* h : mKeptHandlers) h->release();
}

void TestRunLoop::CallLate() {
  for (auto* t : mKeptTimers) t->onTimer();
  for (auto* h : mKeptHandlers) h->onFDIsSet(0);
}

tresult PLUGIN_API TestRunLoop::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) {
  if (!handler || fd < 0) return kInvalidArgument;
  // This reference belongs to mHandlers. The kept list takes a second one, so unregistering can
  // drop the first and the object still lives for CallLate.
  handler->addRef();
  mHandlers.push_back({handler, fd});
  if (mKeep) {
    handler->addRef();
    mKeptHandlers.push_back(handler);
  }
  return kResultOk;
}

// Removes every registration of the handler, whatever the descriptor: one registered for
// descriptors 5 and 7 loses both entries and two references.
tresult PLUGIN_API TestRunLoop::unregisterEventHandler(Linux::IEventHandler* handler) {
  bool found = false;
  for (auto it = mHandlers.begin(); it != mHandlers.end();) {
    if (it->handler == handler) {
      it->handler->release();
      it = mHandlers.erase(it);
      found = true;
    } else {
      ++it;
    }
  }
  return found ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API TestRunLoop::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) {
  if (!handler || milliseconds == 0) return kInvalidArgument;
  handler->addRef();
  mTimers.push_back({handler, milliseconds, Clock::now() + std::chrono::milliseconds(milliseconds)});
  if (mKeep) {
    handler->addRef();
    mKeptTimers.push_back(handler);
  }
  return kResultOk;
}

// Removes just the first matching entry, so a handler with two timers needs two calls, unlike
// unregisterEventHandler.
tresult PLUGIN_API TestRunLoop::unregisterTimer(Linux::ITimerHandler* handler) {
  const auto it = std::find_if(mTimers.begin(), mTimers.end(), [&](const Timer& t) { return t.handler == handler; });
  if (it == mTimers.end()) return kInvalidArgument;
  it->handler->release();
  mTimers.erase(it);
  return kResultOk;
}

tresult PLUGIN_API TestRunLoop::queryInterface(const TUID iid, void** obj) {
  QUERY_INTERFACE(iid, obj, FUnknown::iid, Linux::IRunLoop)
  QUERY_INTERFACE(iid, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
  *obj = nullptr;
  return kNoInterface;
}

// Sorted, so the answer does not depend on the order of registration: 50, 10 and 50 ms give 10,
// 50, 50.
std::vector<Linux::TimerInterval> TestRunLoop::TimerIntervals() const {
  std::vector<Linux::TimerInterval> intervals;
  for (const auto& t : mTimers) intervals.push_back(t.interval);
  std::sort(intervals.begin(), intervals.end());
  return intervals;
}

bool TestRunLoop::HasTimer(Linux::ITimerHandler* handler) const {
  return std::any_of(mTimers.begin(), mTimers.end(), [&](const Timer& t) { return t.handler == handler; });
}

bool TestRunLoop::HasHandler(Linux::IEventHandler* handler, int fd) const {
  return std::any_of(mHandlers.begin(), mHandlers.end(),
                     [&](const Handler& h) { return h.handler == handler && h.fd == fd; });
}

// With a limit of 10 ms and timers due in 3.2 and 8 ms, poll waits at most 4 ms; an overdue timer
// makes the wait 0.
void TestRunLoop::PumpOnce(int maxWaitMilliseconds) {
  auto now = Clock::now();
  auto wait = std::chrono::milliseconds(maxWaitMilliseconds);
  for (const auto& t : mTimers) {
    // Rounded up: a timer due in under a millisecond must not make us spin.
    const auto untilDue = std::chrono::ceil<std::chrono::milliseconds>(t.due - now);
    wait = std::min(wait, std::max(untilDue, std::chrono::milliseconds(0)));
  }

  std::vector<pollfd> fds;
  for (const auto& h : mHandlers) fds.push_back({h.fd, POLLIN, 0});
  // A handler may register or unregister others while it runs. The copy keeps index i in step with
  // fds whatever happens to mHandlers.
  const std::vector<Handler> handlers = mHandlers;
  const int ready = poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
  if (ready > 0) {
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A handler may have gone during an earlier call.
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) && HasHandler(handlers[i].handler, handlers[i].fd))
        handlers[i].handler->onFDIsSet(handlers[i].fd);
    }
  }

  now = Clock::now();
  // Collected first and called afterwards, because onTimer may change mTimers. The next due time
  // counts from now, so a 10 ms timer that is 35 ms late fires once and not several times in a
  // row.
  std::vector<Linux::ITimerHandler*> due;
  for (auto& t : mTimers) {
    if (t.due <= now) {
      due.push_back(t.handler);
      t.due = now + std::chrono::milliseconds(t.interval);
    }
  }
  for (auto* handler : due) {
    // A timer called earlier in this round may have unregistered this one.
    if (HasTimer(handler)) handler->onTimer();
  }
}

void TestRunLoop::PumpFor(int milliseconds) {
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (Clock::now() < end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    PumpOnce(static_cast<int>(std::max<long long>(left, 0)));
  }
}

bool TestRunLoop::PumpUntil(const std::function<bool()>& done, int limitMilliseconds) {
  const auto end = Clock::now() + std::chrono::milliseconds(limitMilliseconds);
  while (!done()) {
    if (Clock::now() >= end) return false;
    // Short slices, so that `done` is asked again soon even when no timer or descriptor stirs.
    PumpOnce(10);
  }
  return true;
}

tresult PLUGIN_API TestPlugFrame::resizeView(IPlugView* view, ViewRect* newSize) {
  if (!view || !newSize) return kInvalidArgument;
  // Recorded before the answer is chosen, so refused requests are counted too.
  mResizeRequests.push_back(*newSize);
  switch (mResize) {
    case Resize::kAcceptAndSize: {
      ViewRect current;
      view->getSize(&current);
      if (current.getWidth() != newSize->getWidth() || current.getHeight() != newSize->getHeight())
        view->onSize(newSize);
      return kResultTrue;
    }
    case Resize::kAcceptWithoutSize:
      return kResultTrue;
    case Resize::kRefuse:
      return kResultFalse;
  }
  return kResultFalse;
}

tresult PLUGIN_API TestPlugFrame::queryInterface(const TUID iid, void** obj) {
  QUERY_INTERFACE(iid, obj, FUnknown::iid, IPlugFrame)
  QUERY_INTERFACE(iid, obj, IPlugFrame::iid, IPlugFrame)
  if (mRunLoop && FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid)) {
    *obj = static_cast<Linux::IRunLoop*>(mRunLoop);
    // Handed out without addRef: the run loop's count is a constant 1 and does not decide how long
    // it lives.
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

}  // namespace test_host
