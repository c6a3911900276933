/*
 * Counts X errors per display by keeping the live traps in a linked list, innermost first, behind
 * one process-wide Xlib handler that each trap installs and its destructor replaces with the one
 * before.
 */
#include "kit/igraphics/platform/linux/x11_error_trap.h"

#include <X11/Xlib.h>

namespace iplug {
namespace igraphics {
namespace {

X11ErrorTrap* gInnermost = nullptr;

}  // namespace

int TrapHandler(Display* display, void* event) {
  for (X11ErrorTrap* trap = gInnermost; trap; trap = trap->mOuter) {
    if (trap->mDisplay == display) {
      ++trap->mErrors;
      return 0;
    }
  }
  // Not ours: the handler that was there before the outermost trap.
  X11ErrorTrap* outermost = gInnermost;
  while (outermost && outermost->mOuter) outermost = outermost->mOuter;
  // Only the outermost trap holds a foreign handler. Inner traps saved CallTrapHandler itself, so
  // calling theirs would recurse without end.
  auto previous = outermost ? reinterpret_cast<XErrorHandler>(outermost->mPreviousHandler) : nullptr;
  return previous ? previous(display, static_cast<XErrorEvent*>(event)) : 0;
}

namespace {

int CallTrapHandler(Display* display, XErrorEvent* event) { return TrapHandler(display, event); }

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : mDisplay(display), mOuter(gInnermost) {
  mPreviousHandler = reinterpret_cast<void*>(XSetErrorHandler(CallTrapHandler));
  gInnermost = this;
}

X11ErrorTrap::~X11ErrorTrap() {
  gInnermost = mOuter;
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(mPreviousHandler));
}

bool X11ErrorTrap::Sync() {
  if (mDisplay) XSync(mDisplay, False);
  // The count is not reset, so once true, later calls stay true.
  return mErrors != 0;
}

}  // namespace igraphics
}  // namespace iplug
