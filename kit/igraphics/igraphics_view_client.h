#pragma once

#include "kit/igraphics/platform/platform_view_client.h"

namespace iplug::igraphics {

class IGraphics;

// Shows an IGraphics in a native editor window: its pixels are the window's
// image, pointer events arrive in points (window pixels divided by draw
// scale x screen scale). A size change that the corner resizer makes is
// asked of the host, and undone when the host refuses it. The graphics
// object is not owned; it must outlive the client's use of it.
class IGraphicsViewClient final : public IPlatformViewClient {
 public:
  IGraphicsViewClient(IGraphics& graphics, IPlatformViewHost& host) : mGraphics(graphics), mHost(host) {}

  PlatformSize PixelSize() const override;
  void SetScreenScale(float scale) override;
  PlatformRects Frame() override;
  PlatformImage Image() const override;

  void OnPointerDown(const PlatformPointer& pointer) override;
  void OnPointerUp(const PlatformPointer& pointer) override;
  void OnPointerMove(const PlatformPointer& pointer) override;
  void OnPointerLeave() override;
  void OnPointerDoubleClick(const PlatformPointer& pointer) override;
  void OnPointerWheel(const PlatformPointer& pointer, float delta) override;
  bool OnKeyDown(const PlatformKey& key) override;
  const char* TooltipAt(float xPixels, float yPixels) const override;
  void OnWindowResized(int widthPixels, int heightPixels) override;

  IGraphics& Graphics() const { return mGraphics; }
  // Frames that drew something, since construction.
  unsigned long DrawnFrames() const { return mDrawnFrames; }

 private:
  float ToPoints(float pixels) const;
  // Runs an input handler; when it changed the editor's size or scale, asks
  // the host for the new pixel size and goes back on refusal.
  template <class Handler>
  void WithResizeCheck(Handler&& handler);

  IGraphics& mGraphics;
  IPlatformViewHost& mHost;
  float mLastX = 0.f;  // last pointer place, points
  float mLastY = 0.f;
  bool mInsideResize = false;
  unsigned long mDrawnFrames = 0;
};

}  // namespace iplug::igraphics
