/*
 * Keeps a pixel buffer whose colours are computed from the coordinates, and a list of dirty
 * rectangles that Frame() hands over and empties. A new scale rebuilds the buffer and marks all of
 * it dirty, while Paint() overwrites a part and can leave the list alone. Construction and
 * destruction are counted in the shared ClientRecord, which must outlive the client.
 */
#include "tests/kit/igraphics_platform/fake_view_client.h"

#include <algorithm>
#include <cmath>

namespace test_host {

FakeViewClient::FakeViewClient(IPlatformViewHost& host, ClientRecord& record) : mHost(host), mRecord(record) {
  ++mRecord.made;
  mRecord.current = this;
  Repaint();
}

FakeViewClient::~FakeViewClient() {
  ++mRecord.destroyed;
  // A newer client may already be registered, so a client clears only its own pointer.
  if (mRecord.current == this) mRecord.current = nullptr;
}

std::uint32_t FakeViewClient::Pattern(int x, int y) {
  // Channels wrap at 256: pixel (40, 10) has red 280 & 255 = 24, green 50 and blue 70.
  return 0xff000000u | (static_cast<std::uint32_t>(x * 7) & 0xffu) << 16 |
         (static_cast<std::uint32_t>(y * 5) & 0xffu) << 8 | (static_cast<std::uint32_t>(x + 3 * y) & 0xffu);
}

PlatformSize FakeViewClient::SizeAt(float scale) {
  return {static_cast<int>(std::lround(kWidthPoints * scale)), static_cast<int>(std::lround(kHeightPoints * scale))};
}

void FakeViewClient::SetScreenScale(float scale) {
  mScale = scale;
  Repaint();
}

void FakeViewClient::Repaint() {
  const PlatformSize size = SizeAt(mScale);
  mWidth = size.w;
  mHeight = size.h;
  mPixels.assign(static_cast<std::size_t>(mWidth) * mHeight, 0);
  for (int y = 0; y < mHeight; ++y)
    for (int x = 0; x < mWidth; ++x) mPixels[static_cast<std::size_t>(y) * mWidth + x] = Pattern(x, y);
  mDirty = {};
  mDirty.Add({0, 0, mWidth, mHeight});
}

PlatformRects FakeViewClient::Frame() {
  ++mFrames;
  const PlatformRects dirty = mDirty;
  // Cleared on being taken, so a rectangle is reported once.
  mDirty = {};
  if (!dirty.Empty()) ++mDirtyFrames;
  return dirty;
}

PlatformImage FakeViewClient::Image() const {
  return {reinterpret_cast<const std::uint8_t*>(mPixels.data()), mWidth, mHeight, mWidth * 4};
}

bool FakeViewClient::OnKeyDown(const PlatformKey& key) {
  mEvents.push_back({ClientEvent::kKey, {}, 0.f, key});
  return key.code == PlatformKeyCode::kEscape;
}

void FakeViewClient::Paint(const PlatformRect& rect, std::uint32_t argb, bool markDirty) {
  for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.h, mHeight); ++y)
    for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.w, mWidth); ++x)
      mPixels[static_cast<std::size_t>(y) * mWidth + x] = argb;
  if (markDirty) mDirty.Add(rect);
}

}  // namespace test_host
