#pragma once

#include <cstdint>
#include <vector>

#include "kit/igraphics/platform/platform_view_client.h"

namespace test_host {

using iplug::igraphics::IPlatformViewClient;
using iplug::igraphics::IPlatformViewHost;
using iplug::igraphics::PlatformImage;
using iplug::igraphics::PlatformKey;
using iplug::igraphics::PlatformKeyCode;
using iplug::igraphics::PlatformPointer;
using iplug::igraphics::PlatformRect;
using iplug::igraphics::PlatformRects;
using iplug::igraphics::PlatformSize;

// One input event as the client received it.
struct ClientEvent {
  enum Kind { kDown, kUp, kMove, kLeave, kDoubleClick, kWheel, kKey } kind;
  PlatformPointer pointer;
  float delta = 0.f;
  PlatformKey key;
};

class FakeViewClient;

// What every client of one test shares with the test.
struct ClientRecord {
  int made = 0;
  int destroyed = 0;
  int opened = 0;
  int closed = 0;
  int idleTicks = 0;
  FakeViewClient* current = nullptr;
};

// An editor of 600 x 400 points that paints a known pattern, reports the
// rectangles the test marks dirty and logs its input.
class FakeViewClient : public IPlatformViewClient {
 public:
  static constexpr int kWidthPoints = 600;
  static constexpr int kHeightPoints = 400;

  FakeViewClient(IPlatformViewHost& host, ClientRecord& record);
  ~FakeViewClient() override;

  // The pattern's colour at a pixel (opaque, so premultiplied is the same).
  static std::uint32_t Pattern(int x, int y);
  static PlatformSize SizeAt(float scale);

  PlatformSize PixelSize() const override { return {mWidth, mHeight}; }
  void SetScreenScale(float scale) override;
  PlatformRects Frame() override;
  PlatformImage Image() const override;
  void OnPointerDown(const PlatformPointer& p) override { mEvents.push_back({ClientEvent::kDown, p, 0.f, {}}); }
  void OnPointerUp(const PlatformPointer& p) override { mEvents.push_back({ClientEvent::kUp, p, 0.f, {}}); }
  void OnPointerMove(const PlatformPointer& p) override { mEvents.push_back({ClientEvent::kMove, p, 0.f, {}}); }
  void OnPointerLeave() override { mEvents.push_back({ClientEvent::kLeave, {}, 0.f, {}}); }
  void OnPointerDoubleClick(const PlatformPointer& p) override {
    mEvents.push_back({ClientEvent::kDoubleClick, p, 0.f, {}});
  }
  void OnPointerWheel(const PlatformPointer& p, float delta) override {
    mEvents.push_back({ClientEvent::kWheel, p, delta, {}});
  }
  // Uses Escape only, like an editor with a box that closes on it.
  bool OnKeyDown(const PlatformKey& key) override;
  void OnWindowResized(int w, int h) override { mResizes.push_back({w, h}); }

  // Fills a rectangle; marked dirty or not (then only a full redraw shows it).
  void Paint(const PlatformRect& rect, std::uint32_t argb, bool markDirty);
  std::uint32_t PixelAt(int x, int y) const { return mPixels[static_cast<std::size_t>(y) * mWidth + x]; }

  IPlatformViewHost& Host() { return mHost; }
  const std::vector<ClientEvent>& Events() const { return mEvents; }
  void ClearEvents() { mEvents.clear(); }
  int Frames() const { return mFrames; }
  int DirtyFrames() const { return mDirtyFrames; }
  float Scale() const { return mScale; }
  const std::vector<PlatformSize>& Resizes() const { return mResizes; }

 private:
  void Repaint();

  IPlatformViewHost& mHost;
  ClientRecord& mRecord;
  float mScale = 1.f;
  int mWidth = 0;
  int mHeight = 0;
  std::vector<std::uint32_t> mPixels;
  PlatformRects mDirty;
  int mFrames = 0;
  int mDirtyFrames = 0;
  std::vector<ClientEvent> mEvents;
  std::vector<PlatformSize> mResizes;
};

}  // namespace test_host
