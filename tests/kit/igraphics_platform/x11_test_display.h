#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

namespace test_host {

// The host's side of the X server in tests: its own connection, a mapped
// top-level window that stands for the host's editor frame, and helpers to
// look at and drive what a plug-in put into it.
class X11TestDisplay {
 public:
  static constexpr int kParentWidth = 800;
  static constexpr int kParentHeight = 600;

  X11TestDisplay();
  ~X11TestDisplay();
  X11TestDisplay(const X11TestDisplay&) = delete;
  X11TestDisplay& operator=(const X11TestDisplay&) = delete;

  bool Ok() const { return mDisplay != nullptr; }
  Display* Dpy() const { return mDisplay; }
  Window Parent() const { return mParent; }

  // As a host closing its editor frame before it removed the view.
  void DestroyParent();

  std::vector<Window> Children() const;
  // The window's pixels (24-bit colour, alpha bits cleared), row by row.
  std::vector<std::uint32_t> Grab(Window window, int width, int height) const;
  void Geometry(Window window, int& width, int& height) const;

  // XTest input at window coordinates of `window`.
  void MoveTo(Window window, int x, int y, unsigned long delayMs = 0);
  void Button(unsigned button, bool press, unsigned long delayMs = 0);
  void Click(unsigned button, unsigned long delayMs = 0);
  void Key(unsigned long keysym);
  // A press and release at a place, queued without waiting for the server
  // (so that quick clicks stay quick in server time whatever the load).
  void QueueClickAt(Window window, int x, int y, unsigned button, unsigned long delayMs = 0);
  void Sync() const;

  // X clients and their resources, all together, as the server counts them.
  struct ServerResources {
    int clients = 0;
    long resources = 0;
  };
  ServerResources CountResources() const;

 private:
  Display* mDisplay = nullptr;
  Window mParent = 0;
};

// Resident memory of this process in bytes.
long ResidentBytes();

}  // namespace test_host
