#pragma once

struct _XDisplay;

namespace iplug {
namespace igraphics {

// Keeps X errors on one connection from ending the process (Xlib's default
// handler exits): while a trap lives, errors of its display are counted and
// dropped, errors of other displays go to the handler that was set before.
// The host's window can vanish under us at any time, so every block of our
// own X calls runs inside a trap. Traps nest; user-interface thread only.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(_XDisplay* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // Waits for the server to handle every request so far; true when an error
  // of this display arrived since the trap began.
  bool Sync();

 private:
  _XDisplay* mDisplay;
  X11ErrorTrap* mOuter;
  void* mPreviousHandler;
  unsigned long mErrors = 0;

  friend int TrapHandler(_XDisplay* display, void* event);
};

}  // namespace igraphics
}  // namespace iplug
