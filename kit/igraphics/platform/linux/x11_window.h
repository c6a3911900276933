#pragma once

#include <cstdint>

#include "kit/igraphics/platform/platform_view_client.h"

// Xlib types, declared here so that users of this header need no X headers.
struct _XDisplay;
struct _XGC;
struct _XImage;
union _XEvent;

namespace iplug {
namespace igraphics {

// An X11 child window that shows an IPlatformViewClient: its own connection to
// the X server, the window, drawing from the client's image and input routed
// to the client. Knows nothing of the host's run loop: its owner calls
// ProcessEvents when the connection's descriptor is readable and DrawFrame at
// the frame rate, both on the user-interface thread.
class X11Window {
 public:
  X11Window() = default;
  ~X11Window() { Close(); }
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  // Opens a connection to the display named by DISPLAY and a mapped child
  // window of `parent` with the client's pixel size. False (and nothing left
  // open) when there is no display or the parent is not a window.
  bool Open(unsigned long parent, IPlatformViewClient& client);
  // Destroys the window and closes the connection; safe to call again.
  void Close();
  bool IsOpen() const { return mDisplay != nullptr; }

  int ConnectionFd() const;
  unsigned long WindowId() const { return mWindow; }

  // Handles every event that waits on the connection.
  void ProcessEvents();
  // Asks the client for a frame and shows the changed pixels.
  void DrawFrame();
  // Gives the window a new pixel size and redraws all of it.
  void Resize(int widthPixels, int heightPixels);
  PlatformSize Size() const { return {mWidth, mHeight}; }

  // Drawing statistics, for tests: rectangles put on the screen.
  unsigned long PutCount() const { return mPutCount; }

 private:
  void HandleEvent(_XEvent& event);
  void HandleButton(_XEvent& event, bool press);
  void HandleKey(_XEvent& event);
  void HandleClientMessage(_XEvent& event);
  void PointerAt(int x, int y);
  void PointerGone();
  void AddDamage(const PlatformRect& rect);
  void PutRect(const PlatformRect& rect);
  bool PutRectFast(const PlatformImage& image, const PlatformRect& rect);
  void PutRectConverted(const PlatformImage& image, const PlatformRect& rect);
  void ReadMultiClickTime();
  void SetEmbedInfo();

  _XDisplay* mDisplay = nullptr;
  IPlatformViewClient* mClient = nullptr;
  unsigned long mWindow = 0;
  unsigned long mParent = 0;
  unsigned long mEmbedder = 0;  // the XEMBED embedder, once it announced itself
  _XGC* mGC = nullptr;
  bool mWindowGone = false;  // destroyed from outside (with its parent)
  bool mFastPut = false;     // the screen takes our pixel layout as it is
  int mDepth = 0;
  int mWidth = 0;
  int mHeight = 0;
  unsigned long mAtomXembed = 0;
  unsigned long mAtomXembedInfo = 0;

  bool mPointerInside = false;  // a leave is owed once the pointer goes
  PlatformRect mDamage;         // exposed, not yet redrawn

  // Double click: the last press that could start one.
  unsigned long mMultiClickMs = 400;
  unsigned long mLastPressTime = 0;
  int mLastPressX = 0;
  int mLastPressY = 0;
  unsigned mLastPressButton = 0;
  bool mHaveLastPress = false;

  unsigned long mPutCount = 0;
};

}  // namespace igraphics
}  // namespace iplug
