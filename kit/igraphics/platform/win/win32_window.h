#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kit/igraphics/platform/platform_view_client.h"
#include "kit/igraphics/platform/win/win32_tooltip.h"

// Win32 handle types, declared here so that users of this header need no
// Windows headers.
struct HWND__;
struct HINSTANCE__;

namespace iplug {
namespace igraphics {

// What a Win32Window tells its owner.
struct Win32WindowEvents {
  // Every 20 ms while the window exists.
  std::function<void()> idle;
  // The window's DPI changed (its monitor or the system setting did).
  std::function<void(unsigned dpi)> dpiChanged;
};

// A Win32 child window that shows an IPlatformViewClient: a window of the
// module's own class, its two timers (frames at about 60 a second, idle every
// 20 ms), drawing from the client's image and input routed to the client.
// Everything runs from the thread's message loop, which the host pumps.
class Win32Window {
 public:
  // Just under the system's default clock tick (15.6 ms): a timer of 16 ms
  // would wait for a second tick and draw 32 frames a second, not 60.
  static constexpr unsigned kFrameIntervalMs = 15;
  static constexpr unsigned kIdleIntervalMs = 20;

  Win32Window() = default;
  ~Win32Window() { Close(); }
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates a visible child window of `parent` with the client's pixel size,
  // in `module` (the one that holds this code when null). False (and nothing
  // left open) when the parent is no window or creation failed.
  bool Open(HWND__* parent, HINSTANCE__* module, IPlatformViewClient& client, Win32WindowEvents events);
  // Destroys the window, its timers, tooltip and touch registration, and
  // gives the mouse back; safe to call again.
  void Close();
  bool IsOpen() const { return mClient != nullptr; }
  HWND__* Handle() const { return mWindow; }

  // Asks the client for a frame and shows the changed pixels.
  void DrawFrame();
  // Gives the window a new pixel size and redraws all of it.
  void Resize(int widthPixels, int heightPixels);
  PlatformSize Size() const { return {mWidth, mHeight}; }

  // Makes the tooltip control (when the editor turns tooltips on).
  bool CreateTooltipWindow();
  Win32Tooltip& Tooltip() { return mTooltip; }

  // For the window procedure: the window being created for this object, and
  // every message it gets.
  void BindHandle(HWND__* window) { mWindow = window; }
  std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

 private:
  void Paint();
  void PaintRect(void* dc, const PlatformRect& rect);
  void MouseButton(unsigned bit, bool down, bool doubleClick, std::uintptr_t wParam, std::intptr_t lParam);
  void MouseMove(std::uintptr_t wParam, std::intptr_t lParam);
  void MouseWheel(std::uintptr_t wParam, std::intptr_t lParam);
  void MouseLeft();
  void CaptureLost();
  bool KeyDown(std::uintptr_t wParam, std::intptr_t lParam);
  bool Character(std::uintptr_t wParam, std::intptr_t lParam);
  void ForwardToParent(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  void WindowDestroyed();
  // Shows the client's tooltip for this pixel (none while a button is held).
  void UpdateTooltip(float x, float y, bool held);

  HWND__* mWindow = nullptr;
  HWND__* mParent = nullptr;
  IPlatformViewClient* mClient = nullptr;
  Win32WindowEvents mEvents;
  Win32Tooltip mTooltip;
  bool mClassAcquired = false;
  bool mTouchRegistered = false;
  int mWidth = 0;
  int mHeight = 0;

  unsigned mHeldButtons = 0;       // pressed inside, not yet released
  bool mReleasingCapture = false;  // our own ReleaseCapture, not a lost one
  bool mTrackingLeave = false;     // TrackMouseEvent asked for WM_MOUSELEAVE
  bool mPointerInside = false;     // a leave is owed once the pointer goes
  float mLastX = 0.f;
  float mLastY = 0.f;
  wchar_t mHighSurrogate = 0;
  std::string mTooltipText;  // what the tooltip control shows (UTF-8)
};

}  // namespace igraphics
}  // namespace iplug
