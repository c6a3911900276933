#pragma once

#include <algorithm>
#include <cstdint>

namespace iplug {
namespace igraphics {

// What a native editor window asks of the editor it shows, and what it offers
// back. Plain types only, so that every platform's window can use it. All of
// it runs on the user-interface thread.

// A rectangle in window pixels: x, y of the top left corner, width, height.
struct PlatformRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;

  bool Empty() const { return w <= 0 || h <= 0; }
};

// The rectangles one frame changed. Up to kMax are kept apart, so that a
// window sends out only what changed; past that they merge into one bound.
struct PlatformRects {
  static constexpr int kMax = 8;
  PlatformRect rect[kMax];
  int count = 0;

  bool Empty() const { return count == 0; }
  const PlatformRect* begin() const { return rect; }
  const PlatformRect* end() const { return rect + count; }

  PlatformRect Bounds() const {
    if (count == 0) return {};
    int l = rect[0].x, t = rect[0].y, r = rect[0].x + rect[0].w, b = rect[0].y + rect[0].h;
    for (int i = 1; i < count; ++i) {
      l = std::min(l, rect[i].x);
      t = std::min(t, rect[i].y);
      r = std::max(r, rect[i].x + rect[i].w);
      b = std::max(b, rect[i].y + rect[i].h);
    }
    return {l, t, r - l, b - t};
  }

  void Add(const PlatformRect& r) {
    if (r.Empty()) return;
    if (count == kMax) {
      rect[0] = Bounds();
      count = 1;
    }
    rect[count++] = r;
  }
};

// A pixel size.
struct PlatformSize {
  int w = 0;
  int h = 0;
};

// Mouse buttons and modifier keys, as bit sets.
enum PlatformButton : unsigned {
  kPlatformButtonLeft = 1u << 0,
  kPlatformButtonMiddle = 1u << 1,
  kPlatformButtonRight = 1u << 2,
};
enum PlatformModifier : unsigned {
  kPlatformModShift = 1u << 0,
  kPlatformModControl = 1u << 1,
  kPlatformModAlt = 1u << 2,
};

// The pointer at an event, in window pixels.
struct PlatformPointer {
  float x = 0.f;
  float y = 0.f;
  unsigned button = 0;     // the button that went down or up (one bit), else 0
  unsigned buttons = 0;    // buttons held after the event
  unsigned modifiers = 0;  // modifier keys held
};

// Keys the editor may care about besides plain characters.
enum class PlatformKeyCode {
  kNone,  // a character key: see PlatformKey::character
  kEscape,
  kReturn,
  kTab,
  kBackspace,
  kDelete,
  kLeft,
  kRight,
  kUp,
  kDown,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
};

struct PlatformKey {
  PlatformKeyCode code = PlatformKeyCode::kNone;
  char32_t character = 0;  // the typed character, 0 when there is none
  unsigned modifiers = 0;
};

// The editor's whole image: premultiplied ARGB32 in native byte order, one
// 32-bit word per pixel, rows `stride` bytes apart (cairo's image layout).
struct PlatformImage {
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// Offered by the native window to the editor it shows.
class IPlatformViewHost {
 public:
  // Asks the host to resize the window to this pixel size. On success the
  // window has the new size when this returns (the editor hears of it first
  // through OnWindowResized, within this call); false when the host refused.
  virtual bool RequestResize(int widthPixels, int heightPixels) = 0;

 protected:
  ~IPlatformViewHost() = default;
};

// Implemented by the editor.
class IPlatformViewClient {
 public:
  virtual ~IPlatformViewClient() = default;

  // Size in pixels: points x draw scale x screen scale.
  virtual PlatformSize PixelSize() const = 0;
  // The screen's scale factor (1 on a plain screen); changes PixelSize.
  virtual void SetScreenScale(float scale) = 0;

  // Called at the frame rate: runs animations, redraws what is dirty into the
  // image and answers the changed rectangles (none when nothing changed).
  virtual PlatformRects Frame() = 0;
  // The image as it stands; valid until the next call into the client.
  virtual PlatformImage Image() const = 0;

  // Pointer input in window pixels. Move is a drag while a button is held
  // (pointer.buttons != 0), else a hover. A second press close in time and
  // place arrives as DoubleClick instead of Down; its release as Up.
  virtual void OnPointerDown(const PlatformPointer& pointer) = 0;
  virtual void OnPointerUp(const PlatformPointer& pointer) = 0;
  virtual void OnPointerMove(const PlatformPointer& pointer) = 0;
  virtual void OnPointerLeave() = 0;
  virtual void OnPointerDoubleClick(const PlatformPointer& pointer) = 0;
  // Wheel steps: positive away from the user.
  virtual void OnPointerWheel(const PlatformPointer& pointer, float delta) = 0;

  // Answers whether the key was used; unused keys go back to the host.
  virtual bool OnKeyDown(const PlatformKey& key) = 0;

  // The tooltip of what lies under this window pixel (UTF-8), empty for
  // none or while the editor shows no tooltips. Valid until the next call
  // into the client.
  virtual const char* TooltipAt(float xPixels, float yPixels) const {
    (void)xPixels;
    (void)yPixels;
    return "";
  }

  // Sizing asked by the host. Whether the user may resize the window from
  // the host's side; the nearest size the editor accepts; the window now has
  // this size (after a RequestResize or a host resize).
  virtual bool CanHostResize() const { return false; }
  virtual void ConstrainSize(int& widthPixels, int& heightPixels) const {
    const PlatformSize size = PixelSize();
    widthPixels = size.w;
    heightPixels = size.h;
  }
  virtual void OnWindowResized(int widthPixels, int heightPixels) = 0;
};

}  // namespace igraphics
}  // namespace iplug
