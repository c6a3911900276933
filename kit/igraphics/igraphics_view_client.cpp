/*
 * Stands between a native window, which works in pixels, and mGraphics, which works in points.
 * Pointer positions are divided by the total scale on the way in, and dirty rectangles are
 * multiplied by it on the way out. mLastX and mLastY carry the pointer position between events,
 * for drag distances and for key presses. Presses, releases, drags and double clicks run through
 * WithResizeCheck, which turns a size change made by mGraphics into a request to the host.
 */
#include "kit/igraphics/igraphics_view_client.h"

#include <algorithm>
#include <cmath>

#include "kit/igraphics/igraphics.h"

namespace iplug::igraphics {
namespace {

// A button counts as held when either field has its bit, so an event that names it only in
// p.button still reports it.
IMouseMod ModFor(const PlatformPointer& p) {
  const unsigned held = p.buttons | p.button;
  return IMouseMod((held & kPlatformButtonLeft) != 0, (held & kPlatformButtonRight) != 0,
                   (p.modifiers & kPlatformModShift) != 0, (p.modifiers & kPlatformModControl) != 0,
                   (p.modifiers & kPlatformModAlt) != 0);
}

// Returns 0 for a key without a code, which OnKeyDown takes as the cue to derive one from the
// character.
int VirtualKey(PlatformKeyCode code) {
  switch (code) {
    case PlatformKeyCode::kEscape:
      return kVK_ESCAPE;
    case PlatformKeyCode::kReturn:
      return kVK_RETURN;
    case PlatformKeyCode::kTab:
      return kVK_TAB;
    case PlatformKeyCode::kBackspace:
      return kVK_BACK;
    case PlatformKeyCode::kDelete:
      return kVK_DELETE;
    case PlatformKeyCode::kLeft:
      return kVK_LEFT;
    case PlatformKeyCode::kRight:
      return kVK_RIGHT;
    case PlatformKeyCode::kUp:
      return 0x26;
    case PlatformKeyCode::kDown:
      return 0x28;
    case PlatformKeyCode::kHome:
      return kVK_HOME;
    case PlatformKeyCode::kEnd:
      return kVK_END;
    case PlatformKeyCode::kPageUp:
      return 0x21;
    case PlatformKeyCode::kPageDown:
      return 0x22;
    case PlatformKeyCode::kNone:
      break;
  }
  return 0;
}

// UTF-8 of one code point; empty for none or an invalid one.
void EncodeUtf8(char32_t c, char out[5]) {
  // Clearing all five bytes first terminates the text at any length: the longest form fills four
  // and leaves out[4] zero.
  out[0] = out[1] = out[2] = out[3] = out[4] = 0;
  // 0xD800 to 0xDFFF are surrogate halves, which have no valid UTF-8 form on their own.
  if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return;
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC gives the bytes E2 82 AC.
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

PlatformSize IGraphicsViewClient::PixelSize() const { return {mGraphics.WindowWidth(), mGraphics.WindowHeight()}; }

void IGraphicsViewClient::SetScreenScale(float scale) { mGraphics.SetScreenScale(scale); }

// Returns the window areas that were redrawn, in pixels. With nothing dirty the result is empty,
// and neither a draw nor a count takes place.
PlatformRects IGraphicsViewClient::Frame() {
  IRECTList rects;
  if (!mGraphics.IsDirty(rects)) return {};
  mGraphics.Draw(rects);
  ++mDrawnFrames;
  const float s = mGraphics.GetTotalScale();
  const int maxW = mGraphics.WindowWidth();
  const int maxH = mGraphics.WindowHeight();
  PlatformRects changed;
  for (int i = 0; i < rects.Size(); ++i) {
    const IRECT u = rects.Get(i).Intersect(mGraphics.GetBounds());
    // Left and top round down, right and bottom round up, so a partly covered pixel is included.
    // At scale 1.5, L = 3 and R = 5 become 4.5 and 7.5, hence pixels 4 to 8. The clamp stops
    // rounding from reaching past the window's edge.
    const int l = std::clamp(static_cast<int>(std::floor(u.L * s)), 0, maxW);
    const int t = std::clamp(static_cast<int>(std::floor(u.T * s)), 0, maxH);
    const int r = std::clamp(static_cast<int>(std::ceil(u.R * s)), 0, maxW);
    const int b = std::clamp(static_cast<int>(std::ceil(u.B * s)), 0, maxH);
    changed.Add({l, t, r - l, b - t});
  }
  return changed;
}

PlatformImage IGraphicsViewClient::Image() const {
  PlatformImage image;
  image.pixels = mGraphics.GetPixels();
  // These are the same dimensions that Frame() clamps to, so its rectangles fit this image as long
  // as the size stays the same.
  image.width = mGraphics.WindowWidth();
  image.height = mGraphics.WindowHeight();
  image.stride = mGraphics.GetPixelStride();
  return image;
}

// At a total scale of 1.5, pixel 300 is point 200. A scale that is not positive leaves the value
// as it is, which avoids dividing by zero.
float IGraphicsViewClient::ToPoints(float pixels) const {
  const float s = mGraphics.GetTotalScale();
  return s > 0.f ? pixels / s : pixels;
}

template <class Handler>
void IGraphicsViewClient::WithResizeCheck(Handler&& handler) {
  // The handlers report no size change themselves, so it is found by comparing these values before
  // and after. They are also what a refusal restores.
  const int w = mGraphics.Width();
  const int h = mGraphics.Height();
  const float scale = mGraphics.GetDrawScale();
  handler();
  // If the host's answer to a request leads back into an input handler, that handler still runs
  // but makes no second request.
  if (mInsideResize || (w == mGraphics.Width() && h == mGraphics.Height() && scale == mGraphics.GetDrawScale())) return;
  mInsideResize = true;
  // Read after the handler, so this is the new size, in pixels.
  const PlatformSize wanted = PixelSize();
  if (!mHost.RequestResize(wanted.w, wanted.h)) {
    mGraphics.Resize(w, h, scale);
    mGraphics.EndDragResize();
  }
  mInsideResize = false;
}

void IGraphicsViewClient::OnPointerDown(const PlatformPointer& p) {
  // Stored before the handler runs, because the first drag after this press measures its distance
  // from here.
  mLastX = ToPoints(p.x);
  mLastY = ToPoints(p.y);
  WithResizeCheck([&] { mGraphics.OnMouseDown(mLastX, mLastY, ModFor(p)); });
}

void IGraphicsViewClient::OnPointerUp(const PlatformPointer& p) {
  mLastX = ToPoints(p.x);
  mLastY = ToPoints(p.y);
  WithResizeCheck([&] { mGraphics.OnMouseUp(mLastX, mLastY, ModFor(p)); });
}

void IGraphicsViewClient::OnPointerMove(const PlatformPointer& p) {
  const float x = ToPoints(p.x);
  const float y = ToPoints(p.y);
  if (p.buttons != 0) {
    // The distances must be taken before mLastX and mLastY are overwritten: moving from 100 to 104
    // gives dX = 4, the other order would give 0.
    const float dX = x - mLastX;
    const float dY = y - mLastY;
    mLastX = x;
    mLastY = y;
    WithResizeCheck([&] { mGraphics.OnMouseDrag(x, y, dX, dY, ModFor(p)); });
  } else {
    mLastX = x;
    mLastY = y;
    mGraphics.OnMouseOver(x, y, ModFor(p));
  }
}

void IGraphicsViewClient::OnPointerLeave() { mGraphics.OnMouseOut(); }

void IGraphicsViewClient::OnPointerDoubleClick(const PlatformPointer& p) {
  mLastX = ToPoints(p.x);
  mLastY = ToPoints(p.y);
  WithResizeCheck([&] {
    // A double click that mGraphics does not take is passed on as an ordinary press, so the second
    // of two quick clicks is not lost.
    if (!mGraphics.OnMouseDblClick(mLastX, mLastY, ModFor(p))) mGraphics.OnMouseDown(mLastX, mLastY, ModFor(p));
  });
}

void IGraphicsViewClient::OnPointerWheel(const PlatformPointer& p, float delta) {
  mGraphics.OnMouseWheel(ToPoints(p.x), ToPoints(p.y), ModFor(p), delta);
}

bool IGraphicsViewClient::OnKeyDown(const PlatformKey& key) {
  IKeyPress press;
  EncodeUtf8(key.character, press.utf8);
  press.VK = VirtualKey(key.code);
  // Printable ASCII without a code of its own uses its character value, with lower-case letters
  // folded: 'a' (0x61) and 'A' both give 0x41, and Shift is told apart by press.S. Other
  // characters keep VK at 0 and arrive only as UTF-8 text.
  if (press.VK == 0 && key.character >= 0x20 && key.character < 0x7F)
    press.VK = static_cast<int>(key.character >= 'a' && key.character <= 'z' ? key.character - 32 : key.character);
  press.S = (key.modifiers & kPlatformModShift) != 0;
  press.C = (key.modifiers & kPlatformModControl) != 0;
  press.A = (key.modifiers & kPlatformModAlt) != 0;
  return mGraphics.OnKeyDown(mLastX, mLastY, press);
}

// With tooltips off or no control at the position, the result is an empty string and not null.
const char* IGraphicsViewClient::TooltipAt(float xPixels, float yPixels) const {
  if (!mGraphics.TooltipsEnabled()) return "";
  const IControl* c = mGraphics.GetMouseControl(ToPoints(xPixels), ToPoints(yPixels), true);
  return c ? c->GetTooltip() : "";
}

// Draws nothing itself; the controls marked here are picked up by a later Frame().
void IGraphicsViewClient::OnWindowResized(int widthPixels, int heightPixels) {
  (void)widthPixels;
  (void)heightPixels;
  // The editor chose its own size; a redraw shows it in full.
  mGraphics.SetAllControlsDirty();
}

}  // namespace iplug::igraphics
