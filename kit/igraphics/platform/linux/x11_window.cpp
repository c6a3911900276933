/*
 * Runs an embedded X11 child window on a connection of its own, turning X events into client calls
 * and copying the client's image to the screen. Open must succeed before anything else has an
 * effect; Close returns the object to its unopened state. Exposed areas gather in mDamage and are
 * painted once the event queue is empty, while DrawFrame paints what the client says it changed.
 * Both ways end in PutRect, which sends the pixels as they are or converts them to the screen's
 * layout. Client callbacks may close the window, so mDisplay is tested again after some of them.
 */
#include "kit/igraphics/platform/linux/x11_window.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kit/igraphics/platform/linux/x11_error_trap.h"

namespace iplug {
namespace igraphics {
namespace {

// XEMBED protocol numbers.
constexpr long kXembedVersion = 0;
constexpr long kXembedMapped = 1 << 0;
constexpr long kXembedEmbeddedNotify = 0;
constexpr long kXembedRequestFocus = 3;

// Presses further apart than this (pixels, per axis) are no double click.
constexpr int kDoubleClickDistance = 4;

// The buttons whose hold counts as a drag; wheel buttons are left out.
constexpr unsigned kAnyButtonMask = Button1Mask | Button2Mask | Button3Mask;

// X reports the state from just before the event, so button handlers must add or remove the
// event's own button themselves.
unsigned ButtonsFromState(unsigned state) {
  unsigned buttons = 0;
  if (state & Button1Mask) buttons |= kPlatformButtonLeft;
  if (state & Button2Mask) buttons |= kPlatformButtonMiddle;
  if (state & Button3Mask) buttons |= kPlatformButtonRight;
  return buttons;
}

unsigned ModifiersFromState(unsigned state) {
  unsigned mods = 0;
  if (state & ShiftMask) mods |= kPlatformModShift;
  if (state & ControlMask) mods |= kPlatformModControl;
  if (state & Mod1Mask) mods |= kPlatformModAlt;
  return mods;
}

// Zero means a button the client has no bit for, and HandleButton then drops the event.
unsigned ButtonBit(unsigned xButton) {
  switch (xButton) {
    case Button1:
      return kPlatformButtonLeft;
    case Button2:
      return kPlatformButtonMiddle;
    case Button3:
      return kPlatformButtonRight;
    default:
      return 0;
  }
}

// With Num Lock on, the keypad yields digit keysyms instead of the XK_KP_ arrows. Those end in
// kNone and reach the client as characters.
PlatformKeyCode KeyCodeFromKeysym(KeySym sym) {
  switch (sym) {
    case XK_Escape:
      return PlatformKeyCode::kEscape;
    case XK_Return:
    case XK_KP_Enter:
      return PlatformKeyCode::kReturn;
    case XK_Tab:
      return PlatformKeyCode::kTab;
    case XK_BackSpace:
      return PlatformKeyCode::kBackspace;
    case XK_Delete:
    case XK_KP_Delete:
      return PlatformKeyCode::kDelete;
    case XK_Left:
    case XK_KP_Left:
      return PlatformKeyCode::kLeft;
    case XK_Right:
    case XK_KP_Right:
      return PlatformKeyCode::kRight;
    case XK_Up:
    case XK_KP_Up:
      return PlatformKeyCode::kUp;
    case XK_Down:
    case XK_KP_Down:
      return PlatformKeyCode::kDown;
    case XK_Home:
      return PlatformKeyCode::kHome;
    case XK_End:
      return PlatformKeyCode::kEnd;
    case XK_Page_Up:
      return PlatformKeyCode::kPageUp;
    case XK_Page_Down:
      return PlatformKeyCode::kPageDown;
    default:
      return PlatformKeyCode::kNone;
  }
}

// An empty side is skipped, or its zero corner would drag the bound to the origin. {10,10,20,20}
// with {40,15,10,30} spans 10 to 50 and 10 to 45, giving {10,10,40,35}.
PlatformRect Union(const PlatformRect& a, const PlatformRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.w, b.x + b.w);
  const int bottom = std::max(a.y + a.h, b.y + b.h);
  return {left, top, right - left, bottom - top};
}

// Cuts a rectangle to an area that starts at 0,0. {-5,10,20,20} in 100 x 25 becomes {0,10,15,15};
// one wholly outside becomes empty.
PlatformRect Clip(const PlatformRect& r, int width, int height) {
  const int left = std::max(r.x, 0);
  const int top = std::max(r.y, 0);
  const int right = std::min(r.x + r.w, width);
  const int bottom = std::min(r.y + r.h, height);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

// The test of mask itself ends the loop for a zero mask, which gives shift 0.
int LowestBit(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1ul)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// Scales an 8-bit channel into a visual's channel mask.
unsigned long IntoMask(unsigned value8, unsigned long mask) {
  // Adding 127 before dividing by 255 rounds to the nearest step. With mask 0xf800 the shift is 11
  // and full is 31, so 128 gives 4095 / 255 = 16, placed as 0x8000. A zero mask gives 0.
  const int shift = LowestBit(mask);
  const unsigned long full = mask >> shift;
  return ((value8 * full + 127) / 255) << shift;
}

bool NativeLittleEndian() {
  const std::uint32_t probe = 1;
  unsigned char first = 0;
  std::memcpy(&first, &probe, 1);
  return first == 1;
}

}  // namespace

bool X11Window::Open(unsigned long parent, IPlatformViewClient& client) {
  // Allows reopening, and leaves the members in the closed state if a check below fails.
  Close();
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;

  // Must exist before the parent is queried: a stale window id raises an X error, which would
  // otherwise reach the default handler. Until the query succeeds no member is set, so closing the
  // local display is the whole cleanup.
  X11ErrorTrap trap(display);
  XWindowAttributes parentAttributes;
  if (!XGetWindowAttributes(display, parent, &parentAttributes) || trap.Sync()) {
    XCloseDisplay(display);
    return false;
  }

  mDisplay = display;
  mClient = &client;
  mParent = parent;
  mWindowGone = false;
  mEmbedder = 0;
  mHaveLastPress = false;
  mPointerInside = false;
  mDamage = {};
  const PlatformSize size = client.PixelSize();
  // X refuses windows of zero width or height, hence at least one pixel each way.
  mWidth = std::max(size.w, 1);
  mHeight = std::max(size.h, 1);

  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  mDepth = DefaultDepth(display, screen);

  XSetWindowAttributes attributes;
  std::memset(&attributes, 0, sizeof attributes);
  attributes.background_pixmap = None;  // every pixel comes from the client
  // Border and colormap are given outright because the parent may have another depth or visual,
  // and inheriting them from it would then be an error.
  attributes.border_pixel = 0;
  attributes.colormap = DefaultColormap(display, screen);
  // On a resize the server keeps the old pixels at the top left instead of discarding them.
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask |
                          KeyPressMask | StructureNotifyMask | FocusChangeMask;
  mWindow = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(mWidth), static_cast<unsigned>(mHeight), 0,
                          mDepth, InputOutput, visual,
                          CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity | CWEventMask, &attributes);
  mGC = XCreateGC(display, mWindow, 0, nullptr);

  mAtomXembed = XInternAtom(display, "_XEMBED", False);
  mAtomXembedInfo = XInternAtom(display, "_XEMBED_INFO", False);
  SetEmbedInfo();
  ReadMultiClickTime();

  // Our pixels go out as they are when the screen stores 32-bit pixels with
  // red, green and blue where ARGB32 keeps them.
  mFastPut = false;
  if (visual->c_class == TrueColor && (mDepth == 24 || mDepth == 32) && visual->red_mask == 0xff0000ul &&
      visual->green_mask == 0x00ff00ul && visual->blue_mask == 0x0000fful) {
    // Depth alone does not tell the storage size: a depth of 24 may be stored in 24 or 32 bits per
    // pixel. Only the format list of the server settles it.
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    for (int i = 0; i < count; ++i) {
      if (formats[i].depth == mDepth && formats[i].bits_per_pixel == 32) mFastPut = true;
    }
    if (formats) XFree(formats);
  }

  // Shown at once: some hosts map an embedded window only after XEMBED,
  // others never speak it.
  XMapWindow(display, mWindow);
  // Requests are only queued until now, so a failure to create or map the window shows up at this
  // round trip. Close then undoes everything, as the members are already set.
  if (trap.Sync()) {
    Close();
    return false;
  }
  return true;
}

void X11Window::Close() {
  if (!mDisplay) return;
  {
    X11ErrorTrap trap(mDisplay);
    if (mGC) XFreeGC(mDisplay, mGC);
    // The window is gone already when the host destroyed its parent first.
    if (mWindow && !mWindowGone) XDestroyWindow(mDisplay, mWindow);
    // Brings in errors from the calls above while the connection still exists to match them to
    // this trap.
    trap.Sync();
    XCloseDisplay(mDisplay);  // frees whatever the server still holds for us
  }
  mDisplay = nullptr;
  mGC = nullptr;
  mWindow = 0;
  mParent = 0;
  mEmbedder = 0;
  mClient = nullptr;
}

int X11Window::ConnectionFd() const { return mDisplay ? ConnectionNumber(mDisplay) : -1; }

void X11Window::SetEmbedInfo() {
  // Xlib takes format 32 data as an array of long, even where long has 64 bits, so the element
  // type must stay long.
  const long info[2] = {kXembedVersion, kXembedMapped};
  XChangeProperty(mDisplay, mWindow, mAtomXembedInfo, mAtomXembedInfo, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);
}

void X11Window::ReadMultiClickTime() {
  // Set first, so that each early return and each rejected value below leaves this default in
  // place.
  mMultiClickMs = 400;
  const char* resources = XResourceManagerString(mDisplay);
  if (!resources) return;
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(resources);
  if (!db) return;
  char* type = nullptr;
  XrmValue value;
  if (XrmGetResource(db, "multiClickTime", "MultiClickTime", &type, &value) && value.addr) {
    // Text that is no number parses as 0 and is rejected; 1 to 4999 is accepted. The value points
    // into the database, so it must be read before the database is destroyed.
    const long ms = std::strtol(value.addr, nullptr, 10);
    if (ms > 0 && ms < 5000) mMultiClickMs = static_cast<unsigned long>(ms);
  }
  XrmDestroyDatabase(db);
}

void X11Window::ProcessEvents() {
  if (!mDisplay) return;
  X11ErrorTrap trap(mDisplay);
  // A client callback inside HandleEvent may close the window, which clears mDisplay and has to
  // end the loop.
  while (mDisplay && XPending(mDisplay) > 0) {
    XEvent event;
    XNextEvent(mDisplay, &event);
    HandleEvent(event);
  }
  // Painting waits until the queue is empty, so a burst of Expose events costs one put of their
  // common bound.
  if (mDisplay && !mDamage.Empty() && !mWindowGone) {
    PutRect(mDamage);
    mDamage = {};
    XFlush(mDisplay);
  }
}

void X11Window::HandleEvent(XEvent& event) {
  if (event.xany.window != mWindow) return;
  switch (event.type) {
    case Expose:
      AddDamage({event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height});
      break;
    case ButtonPress:
      HandleButton(event, true);
      break;
    case ButtonRelease:
      HandleButton(event, false);
      break;
    case MotionNotify: {
      // Only the latest of a run of motions matters; a motion behind a button
      // event is not taken ahead of it.
      XEvent next;
      // QueuedAlready looks only at events Xlib has already read and does no I/O. For a queue of
      // move, move, press, move, the client gets the second move, the press, then the last move.
      while (XEventsQueued(mDisplay, QueuedAlready) > 0) {
        XPeekEvent(mDisplay, &next);
        if (next.type != MotionNotify || next.xmotion.window != mWindow) break;
        XNextEvent(mDisplay, &event);
      }
      PlatformPointer pointer;
      pointer.x = static_cast<float>(event.xmotion.x);
      pointer.y = static_cast<float>(event.xmotion.y);
      pointer.buttons = ButtonsFromState(event.xmotion.state);
      pointer.modifiers = ModifiersFromState(event.xmotion.state);
      PointerAt(event.xmotion.x, event.xmotion.y);
      mClient->OnPointerMove(pointer);
      break;
    }
    case LeaveNotify:
      // While a button is held the window keeps the pointer (drag).
      if (!(event.xcrossing.state & kAnyButtonMask)) PointerGone();
      break;
    case KeyPress:
      HandleKey(event);
      break;
    case ClientMessage:
      HandleClientMessage(event);
      break;
    case DestroyNotify:
      // From here on the window id is dead. Painting, resizing and destroying skip it, but the
      // connection stays open until Close.
      mWindowGone = true;
      break;
    default:
      break;
  }
}

void X11Window::HandleButton(XEvent& event, bool press) {
  const XButtonEvent& b = event.xbutton;
  PlatformPointer pointer;
  pointer.x = static_cast<float>(b.x);
  pointer.y = static_cast<float>(b.y);
  pointer.modifiers = ModifiersFromState(b.state);

  // X delivers a wheel step as a press and release of button 4 or 5. Only the press counts, or
  // each step would scroll twice.
  if (b.button == Button4 || b.button == Button5) {
    if (press) {
      pointer.buttons = ButtonsFromState(b.state);
      mClient->OnPointerWheel(pointer, b.button == Button4 ? 1.f : -1.f);
    }
    return;
  }
  const unsigned bit = ButtonBit(b.button);
  if (!bit) return;
  pointer.button = bit;

  if (!press) {
    // The state still includes the button being released, so its bit is taken out. Letting go of
    // left while right is held leaves only right.
    pointer.buttons = ButtonsFromState(b.state) & ~bit;
    mClient->OnPointerUp(pointer);
    const bool outside = b.x < 0 || b.y < 0 || b.x >= mWidth || b.y >= mHeight;
    if (!pointer.buttons && outside) PointerGone();
    return;
  }

  PointerAt(b.x, b.y);

  pointer.buttons = ButtonsFromState(b.state) | bit;
  // With a limit of 400 ms, presses of one button in one spot at 0, 300 and 500 ms arrive as down,
  // double click, down. The third cannot pair with the second because the double click cleared
  // mHaveLastPress.
  const bool doubleClick = mHaveLastPress && mLastPressButton == b.button && b.time - mLastPressTime <= mMultiClickMs &&
                           std::abs(b.x - mLastPressX) <= kDoubleClickDistance &&
                           std::abs(b.y - mLastPressY) <= kDoubleClickDistance;
  if (doubleClick) {
    mHaveLastPress = false;  // a third press starts afresh
    mClient->OnPointerDoubleClick(pointer);
  } else {
    mHaveLastPress = true;
    mLastPressTime = b.time;
    mLastPressX = b.x;
    mLastPressY = b.y;
    mLastPressButton = b.button;
    mClient->OnPointerDown(pointer);
  }

  // Ask the embedder for the keyboard, so that keys such as Escape arrive.
  if (mDisplay && mEmbedder) {
    // The callback above may have closed the window, hence the test of mDisplay. Without an
    // announced embedder there is no one to ask.
    XEvent message;
    std::memset(&message, 0, sizeof message);
    message.xclient.type = ClientMessage;
    message.xclient.window = mEmbedder;
    message.xclient.message_type = mAtomXembed;
    message.xclient.format = 32;
    // XEMBED puts the time first and the opcode second; the fields left at zero by the memset
    // carry nothing here.
    message.xclient.data.l[0] = static_cast<long>(b.time);
    message.xclient.data.l[1] = kXembedRequestFocus;
    XSendEvent(mDisplay, mEmbedder, False, NoEventMask, &message);
  }
}

void X11Window::PointerAt(int x, int y) {
  // During a drag, positions may lie outside the window. They do not mark the pointer as inside,
  // nor do they clear the mark; only PointerGone does that.
  if (x >= 0 && y >= 0 && x < mWidth && y < mHeight) mPointerInside = true;
}

void X11Window::PointerGone() {
  // Keeps leaves paired with entries: the client hears of one only if the pointer was seen inside
  // since the last.
  if (!mPointerInside) return;
  mPointerInside = false;
  mClient->OnPointerLeave();
}

void X11Window::HandleKey(XEvent& event) {
  char text[8] = {};
  KeySym sym = NoSymbol;
  // XLookupString yields Latin-1, whose byte values equal the Unicode code points, so a single
  // byte can serve as the character unchanged.
  const int length = XLookupString(&event.xkey, text, sizeof text - 1, &sym, nullptr);
  PlatformKey key;
  key.code = KeyCodeFromKeysym(sym);
  key.modifiers = ModifiersFromState(event.xkey.state);
  if (key.code == PlatformKeyCode::kNone && length == 1 && static_cast<unsigned char>(text[0]) >= 0x20)
    key.character = static_cast<unsigned char>(text[0]);
  // Modifier keys pressed alone, for example, end here: the client is not asked and nothing is
  // forwarded.
  if (key.code == PlatformKeyCode::kNone && key.character == 0) return;
  if (mClient->OnKeyDown(key) || !mDisplay) return;

  // Unused keys belong to the host: hand them to our parent, once (a key
  // that was sent to us is not sent on again, so two windows cannot loop).
  if (!event.xkey.send_event && mParent) {
    XEvent forward = event;
    forward.xkey.window = mParent;
    XSendEvent(mDisplay, mParent, True, KeyPressMask, &forward);
  }
}

void X11Window::HandleClientMessage(XEvent& event) {
  if (event.xclient.message_type != mAtomXembed || event.xclient.format != 32) return;
  // In the embedded notice, data.l[3] holds the embedder's window id, which is needed later to ask
  // for focus.
  if (event.xclient.data.l[1] == kXembedEmbeddedNotify) mEmbedder = static_cast<unsigned long>(event.xclient.data.l[3]);
}

void X11Window::AddDamage(const PlatformRect& rect) { mDamage = Union(mDamage, rect); }

void X11Window::DrawFrame() {
  if (!mDisplay) return;
  ProcessEvents();  // Xlib may hold events read during other calls
  if (!mDisplay) return;
  X11ErrorTrap trap(mDisplay);
  // Frame must run before PutRect fetches the image, since it redraws the dirty parts into that
  // image.
  const PlatformRects changed = mClient->Frame();
  if (changed.Empty() || mWindowGone) return;
  for (const PlatformRect& r : changed) PutRect(r);
  XFlush(mDisplay);
}

void X11Window::Resize(int widthPixels, int heightPixels) {
  if (!mDisplay || widthPixels <= 0 || heightPixels <= 0) return;
  X11ErrorTrap trap(mDisplay);
  // The new size is stored at once, not on a ConfigureNotify, so Size and clipping agree with it
  // immediately.
  mWidth = widthPixels;
  mHeight = heightPixels;
  if (!mWindowGone) XResizeWindow(mDisplay, mWindow, static_cast<unsigned>(mWidth), static_cast<unsigned>(mHeight));
  // Only marked here and painted by a later ProcessEvents, which gives the caller time to tell the
  // client its new size.
  AddDamage({0, 0, mWidth, mHeight});
  trap.Sync();  // the window has its size when the host's onSize returns
}

void X11Window::PutRect(const PlatformRect& rect) {
  const PlatformImage image = mClient->Image();
  if (!image.pixels || image.stride < image.width * 4) return;
  // Image and window can differ in size around a resize, so the smaller of each side limits the
  // copy. A 400 x 300 image in a 500 x 300 window is painted 400 wide.
  const PlatformRect r = Clip(rect, std::min(image.width, mWidth), std::min(image.height, mHeight));
  if (r.Empty()) return;
  // If Xlib cannot make the direct image, the converting path takes over.
  if (!mFastPut || !PutRectFast(image, r)) PutRectConverted(image, r);
  ++mPutCount;
}

bool X11Window::PutRectFast(const PlatformImage& image, const PlatformRect& r) {
  // The image points straight at the client's pixels; Xlib reorders bytes if
  // the server wants another order.
  Visual* visual = DefaultVisual(mDisplay, DefaultScreen(mDisplay));
  XImage* ximage =
      XCreateImage(mDisplay, visual, static_cast<unsigned>(mDepth), ZPixmap, 0,
                   const_cast<char*>(reinterpret_cast<const char*>(image.pixels)), static_cast<unsigned>(image.width),
                   static_cast<unsigned>(image.height), 32, image.stride);
  if (!ximage) return false;
  ximage->byte_order = NativeLittleEndian() ? LSBFirst : MSBFirst;
  XPutImage(mDisplay, mWindow, mGC, ximage, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
  ximage->data = nullptr;  // not ours to free
  XDestroyImage(ximage);
  return true;
}

void X11Window::PutRectConverted(const PlatformImage& image, const PlatformRect& r) {
  Visual* visual = DefaultVisual(mDisplay, DefaultScreen(mDisplay));
  // Other visual classes look colours up in a palette and have no channel masks to convert into,
  // so nothing is drawn.
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) return;
  XImage* ximage = XCreateImage(mDisplay, visual, static_cast<unsigned>(mDepth), ZPixmap, 0, nullptr,
                                static_cast<unsigned>(r.w), static_cast<unsigned>(r.h), 32, 0);
  if (!ximage) return;
  // Must come from malloc, because XDestroyImage releases it with free. The row length is the one
  // Xlib worked out for this depth.
  ximage->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(ximage->bytes_per_line) * r.h));
  if (!ximage->data) {
    XDestroyImage(ximage);
    return;
  }
  for (int y = 0; y < r.h; ++y) {
    // The source is addressed in whole-image coordinates, while the new image holds just the
    // rectangle and starts at 0,0.
    const std::uint8_t* row = image.pixels + static_cast<std::size_t>(r.y + y) * image.stride;
    for (int x = 0; x < r.w; ++x) {
      std::uint32_t argb = 0;
      std::memcpy(&argb, row + static_cast<std::size_t>(r.x + x) * 4, 4);
      const unsigned long pixel = IntoMask((argb >> 16) & 0xff, visual->red_mask) |
                                  IntoMask((argb >> 8) & 0xff, visual->green_mask) |
                                  IntoMask(argb & 0xff, visual->blue_mask);
      // XPutPixel packs the value for the image's own depth and byte order.
      XPutPixel(ximage, x, y, pixel);
    }
  }
  XPutImage(mDisplay, mWindow, mGC, ximage, 0, 0, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
  XDestroyImage(ximage);  // frees the data too
}

}  // namespace igraphics
}  // namespace iplug
