#include "kit/igraphics/platform/win/win32_window.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "kit/igraphics/platform/win/win32_system.h"
#include "kit/igraphics/platform/win/win32_window_class.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
#ifndef WM_DPICHANGED_AFTERPARENT
#define WM_DPICHANGED_AFTERPARENT 0x02E3
#endif

namespace iplug {
namespace igraphics {

LRESULT CALLBACK Win32WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* self = static_cast<Win32Window*>(create->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    if (self) self->BindHandle(hwnd);
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->HandleMessage(message, wParam, lParam);
}

namespace {

constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT_PTR kIdleTimer = 2;

unsigned ButtonsFromFlags(WPARAM flags) {
  unsigned buttons = 0;
  if (flags & MK_LBUTTON) buttons |= kPlatformButtonLeft;
  if (flags & MK_MBUTTON) buttons |= kPlatformButtonMiddle;
  if (flags & MK_RBUTTON) buttons |= kPlatformButtonRight;
  return buttons;
}

unsigned ModifiersFromKeyboard() {
  unsigned mods = 0;
  if (GetKeyState(VK_SHIFT) < 0) mods |= kPlatformModShift;
  if (GetKeyState(VK_CONTROL) < 0) mods |= kPlatformModControl;
  if (GetKeyState(VK_MENU) < 0) mods |= kPlatformModAlt;
  return mods;
}

unsigned ModifiersFromFlags(WPARAM flags) {
  unsigned mods = 0;
  if (flags & MK_SHIFT) mods |= kPlatformModShift;
  if (flags & MK_CONTROL) mods |= kPlatformModControl;
  if (GetKeyState(VK_MENU) < 0) mods |= kPlatformModAlt;
  return mods;
}

PlatformKeyCode KeyCodeFromVirtualKey(WPARAM key) {
  switch (key) {
    case VK_ESCAPE:
      return PlatformKeyCode::kEscape;
    case VK_RETURN:
      return PlatformKeyCode::kReturn;
    case VK_TAB:
      return PlatformKeyCode::kTab;
    case VK_BACK:
      return PlatformKeyCode::kBackspace;
    case VK_DELETE:
      return PlatformKeyCode::kDelete;
    case VK_LEFT:
      return PlatformKeyCode::kLeft;
    case VK_RIGHT:
      return PlatformKeyCode::kRight;
    case VK_UP:
      return PlatformKeyCode::kUp;
    case VK_DOWN:
      return PlatformKeyCode::kDown;
    case VK_HOME:
      return PlatformKeyCode::kHome;
    case VK_END:
      return PlatformKeyCode::kEnd;
    case VK_PRIOR:
      return PlatformKeyCode::kPageUp;
    case VK_NEXT:
      return PlatformKeyCode::kPageDown;
    default:
      return PlatformKeyCode::kNone;
  }
}

PlatformRect Clip(const PlatformRect& r, int width, int height) {
  const int left = std::max(r.x, 0);
  const int top = std::max(r.y, 0);
  const int right = std::min(r.x + r.w, width);
  const int bottom = std::min(r.y + r.h, height);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

}  // namespace

bool Win32Window::Open(HWND__* parent, HINSTANCE__* module, IPlatformViewClient& client, Win32WindowEvents events) {
  Close();
  if (!parent || !IsWindow(parent)) return false;
  if (!module) module = ThisModule();
  const wchar_t* className = Win32WindowClass::Acquire(module);
  if (!className) return false;
  mClassAcquired = true;

  mClient = &client;
  mEvents = std::move(events);
  mParent = parent;
  mHeldButtons = 0;
  mTrackingLeave = false;
  mPointerInside = false;
  mHighSurrogate = 0;
  const PlatformSize size = client.PixelSize();
  mWidth = std::max(size.w, 1);
  mHeight = std::max(size.h, 1);

  // WM_NCCREATE binds mWindow to the new window.
  CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, mWidth, mHeight,
                  parent, nullptr, Win32WindowClass::Module(), this);
  if (!mWindow || !SetTimer(mWindow, kFrameTimer, kFrameIntervalMs, nullptr) ||
      !SetTimer(mWindow, kIdleTimer, kIdleIntervalMs, nullptr)) {
    Close();
    return false;
  }
  // Registered for touch, a touch drags a control at once instead of
  // panning; the touches still arrive as mouse messages.
  if (HasMultiTouchDigitizer()) mTouchRegistered = RegisterTouch(mWindow);
  return true;
}

void Win32Window::Close() {
  if (mWindow) {
    HWND window = mWindow;
    KillTimer(window, kFrameTimer);
    KillTimer(window, kIdleTimer);
    if (GetCapture() == window) {
      mReleasingCapture = true;
      ReleaseCapture();
      mReleasingCapture = false;
    }
    // No message reaches this object from here on.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    WindowDestroyed();
    DestroyWindow(window);
  }
  mWindow = nullptr;
  mParent = nullptr;
  mClient = nullptr;
  mEvents = {};
  mHeldButtons = 0;
  if (mClassAcquired) {
    Win32WindowClass::Release();
    mClassAcquired = false;
  }
}

void Win32Window::WindowDestroyed() {
  mTooltip.Destroy();
  mTooltipText.clear();
  if (mTouchRegistered && mWindow) UnregisterTouch(mWindow);
  mTouchRegistered = false;
}

bool Win32Window::CreateTooltipWindow() {
  if (!mWindow) return false;
  return mTooltip.Create(mWindow, Win32WindowClass::Module());
}

void Win32Window::DrawFrame() {
  if (!mWindow || !mClient) return;
  const PlatformRects changed = mClient->Frame();
  // One paint per rectangle: a paint covers the bounds of what is invalid.
  for (const PlatformRect& r : changed) {
    const PlatformRect c = Clip(r, mWidth, mHeight);
    if (c.Empty() || !mWindow) continue;
    const RECT rect = {c.x, c.y, c.x + c.w, c.y + c.h};
    InvalidateRect(mWindow, &rect, FALSE);
    UpdateWindow(mWindow);
  }
}

void Win32Window::Resize(int widthPixels, int heightPixels) {
  if (!mWindow || widthPixels <= 0 || heightPixels <= 0) return;
  mWidth = widthPixels;
  mHeight = heightPixels;
  SetWindowPos(mWindow, nullptr, 0, 0, mWidth, mHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(mWindow, nullptr, FALSE);
  mTooltip.OwnerResized();
}

void Win32Window::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(mWindow, &paint);
  if (!dc) return;
  const RECT& r = paint.rcPaint;
  PaintRect(dc, {r.left, r.top, r.right - r.left, r.bottom - r.top});
  EndPaint(mWindow, &paint);
}

void Win32Window::PaintRect(void* dcHandle, const PlatformRect& rect) {
  HDC dc = static_cast<HDC>(dcHandle);
  const PlatformRect area = Clip(rect, mWidth, mHeight);
  if (area.Empty() || !mClient) return;
  const PlatformImage image = mClient->Image();
  const bool usable =
      image.pixels && image.width > 0 && image.height > 0 && image.stride >= image.width * 4 && image.stride % 4 == 0;
  const PlatformRect r = usable ? Clip(area, image.width, image.height) : PlatformRect{};
  if (r.x != area.x || r.y != area.y || r.w != area.w || r.h != area.h) {
    // The window reaches past the image (while the editor catches up with a
    // new size): black there rather than stale pixels.
    const RECT fill = {area.x, area.y, area.x + area.w, area.y + area.h};
    FillRect(dc, &fill, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  if (r.Empty()) return;

  // The rows of the rectangle as a top-down DIB of their own, so that the
  // source origin means the same whichever way up the system counts.
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image.stride / 4;
  info.bmiHeader.biHeight = -r.h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const std::uint8_t* rows = image.pixels + static_cast<std::size_t>(r.y) * image.stride;
  SetDIBitsToDevice(dc, r.x, r.y, static_cast<DWORD>(r.w), static_cast<DWORD>(r.h), r.x, 0, 0, static_cast<UINT>(r.h),
                    rows, &info, DIB_RGB_COLORS);
}

std::intptr_t Win32Window::HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  HWND window = mWindow;
  switch (message) {
    case WM_PAINT:
      if (mClient) {
        Paint();
        return 0;
      }
      break;
    case WM_PRINTCLIENT:
      if (mClient) {
        PaintRect(reinterpret_cast<HDC>(wParam), {0, 0, mWidth, mHeight});
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;  // every pixel comes from the client
    case WM_TIMER:
      if (wParam == kFrameTimer) {
        DrawFrame();
        return 0;
      }
      if (wParam == kIdleTimer) {
        if (mEvents.idle) mEvents.idle();
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      MouseButton(kPlatformButtonLeft, true, message == WM_LBUTTONDBLCLK, wParam, lParam);
      return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      MouseButton(kPlatformButtonMiddle, true, message == WM_MBUTTONDBLCLK, wParam, lParam);
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      MouseButton(kPlatformButtonRight, true, message == WM_RBUTTONDBLCLK, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
      MouseButton(kPlatformButtonLeft, false, false, wParam, lParam);
      return 0;
    case WM_MBUTTONUP:
      MouseButton(kPlatformButtonMiddle, false, false, wParam, lParam);
      return 0;
    case WM_RBUTTONUP:
      MouseButton(kPlatformButtonRight, false, false, wParam, lParam);
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(wParam, lParam);
      return 0;
    case WM_MOUSELEAVE:
      mTrackingLeave = false;
      if (!mHeldButtons) MouseLeft();  // a drag keeps the pointer
      return 0;
    case WM_MOUSEWHEEL:
      MouseWheel(wParam, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      if (!mReleasingCapture) CaptureLost();
      return 0;
    case WM_KEYDOWN:
      if (KeyDown(wParam, lParam)) return 0;
      break;
    case WM_CHAR:
      if (Character(wParam, lParam)) return 0;
      break;
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_DPICHANGED:
    case WM_DPICHANGED_AFTERPARENT:
      if (mEvents.dpiChanged) mEvents.dpiChanged(WindowDpi(window));
      return 0;
    case WM_DESTROY:
      // Also when the host destroys the parent first.
      WindowDestroyed();
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      mWindow = nullptr;
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void Win32Window::MouseButton(unsigned bit, bool down, bool doubleClick, std::uintptr_t wParam, std::intptr_t lParam) {
  if (!mClient) return;
  PlatformPointer pointer;
  pointer.x = static_cast<float>(GET_X_LPARAM(lParam));
  pointer.y = static_cast<float>(GET_Y_LPARAM(lParam));
  pointer.button = bit;
  pointer.modifiers = ModifiersFromFlags(wParam);
  mLastX = pointer.x;
  mLastY = pointer.y;

  if (down) {
    if (!mHeldButtons && GetCapture() != mWindow) SetCapture(mWindow);  // the drag follows outside
    mHeldButtons |= bit;
    pointer.buttons = ButtonsFromFlags(wParam) | bit;
    mPointerInside = true;
    if (!mTrackingLeave) {
      TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, mWindow, 0};
      mTrackingLeave = TrackMouseEvent(&track) != FALSE;
    }
    if (GetFocus() != mWindow) SetFocus(mWindow);  // so that keys such as Escape arrive
    if (doubleClick) {
      mClient->OnPointerDoubleClick(pointer);
    } else {
      mClient->OnPointerDown(pointer);
    }
    return;
  }

  mHeldButtons &= ~bit;
  pointer.buttons = ButtonsFromFlags(wParam) & ~bit;
  mClient->OnPointerUp(pointer);
  if (!mHeldButtons && mWindow && GetCapture() == mWindow) {
    mReleasingCapture = true;
    ReleaseCapture();
    mReleasingCapture = false;
  }
  const bool outside = pointer.x < 0 || pointer.y < 0 || pointer.x >= mWidth || pointer.y >= mHeight;
  if (!mHeldButtons && outside) MouseLeft();
}

void Win32Window::MouseMove(std::uintptr_t wParam, std::intptr_t lParam) {
  if (!mClient) return;
  PlatformPointer pointer;
  pointer.x = static_cast<float>(GET_X_LPARAM(lParam));
  pointer.y = static_cast<float>(GET_Y_LPARAM(lParam));
  pointer.buttons = ButtonsFromFlags(wParam);
  pointer.modifiers = ModifiersFromFlags(wParam);
  // Windows repeats a move at the same place (a window appeared, the cursor
  // changed): nothing moved.
  if (mPointerInside && pointer.x == mLastX && pointer.y == mLastY && !pointer.buttons) return;
  mLastX = pointer.x;
  mLastY = pointer.y;
  const bool inside = pointer.x >= 0 && pointer.y >= 0 && pointer.x < mWidth && pointer.y < mHeight;
  if (inside) {
    mPointerInside = true;
    if (!mTrackingLeave) {
      TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, mWindow, 0};
      mTrackingLeave = TrackMouseEvent(&track) != FALSE;
    }
  }
  mClient->OnPointerMove(pointer);
  if (inside) UpdateTooltip(pointer.x, pointer.y, pointer.buttons != 0);
}

void Win32Window::UpdateTooltip(float x, float y, bool held) {
  if (!mTooltip.Handle() || !mClient) return;
  const char* wanted = held ? "" : mClient->TooltipAt(x, y);
  if (!wanted) wanted = "";
  if (mTooltipText == wanted) return;
  mTooltipText = wanted;
  std::wstring wide;
  const int units = mTooltipText.empty() ? 0
                                         : MultiByteToWideChar(CP_UTF8, 0, mTooltipText.data(),
                                                               static_cast<int>(mTooltipText.size()), nullptr, 0);
  if (units > 0) {
    wide.resize(static_cast<std::size_t>(units));
    MultiByteToWideChar(CP_UTF8, 0, mTooltipText.data(), static_cast<int>(mTooltipText.size()), wide.data(), units);
  }
  mTooltip.SetText(wide.c_str());
  if (!wide.empty()) mTooltip.PointerAt(static_cast<int>(x), static_cast<int>(y));
}

void Win32Window::MouseWheel(std::uintptr_t wParam, std::intptr_t lParam) {
  if (!mClient) return;
  POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};  // screen coordinates
  ScreenToClient(mWindow, &at);
  PlatformPointer pointer;
  pointer.x = static_cast<float>(at.x);
  pointer.y = static_cast<float>(at.y);
  pointer.buttons = ButtonsFromFlags(GET_KEYSTATE_WPARAM(wParam));
  pointer.modifiers = ModifiersFromFlags(GET_KEYSTATE_WPARAM(wParam));
  mClient->OnPointerWheel(pointer, static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA);
}

void Win32Window::MouseLeft() {
  if (!mPointerInside || !mClient) return;
  mPointerInside = false;
  mClient->OnPointerLeave();
  if (mTooltip.Handle() && !mTooltipText.empty()) {
    mTooltipText.clear();
    mTooltip.SetText(nullptr);
  }
}

void Win32Window::CaptureLost() {
  // Another window took the mouse mid-drag: end the drag where it was.
  if (!mClient || !mHeldButtons) return;
  for (unsigned bit : {kPlatformButtonLeft, kPlatformButtonMiddle, kPlatformButtonRight}) {
    if (!(mHeldButtons & bit)) continue;
    mHeldButtons &= ~bit;
    PlatformPointer pointer;
    pointer.x = mLastX;
    pointer.y = mLastY;
    pointer.button = bit;
    pointer.buttons = mHeldButtons;
    mClient->OnPointerUp(pointer);
  }
}

bool Win32Window::KeyDown(std::uintptr_t wParam, std::intptr_t lParam) {
  if (!mClient) return false;
  PlatformKey key;
  key.code = KeyCodeFromVirtualKey(wParam);
  if (key.code == PlatformKeyCode::kNone) return false;  // its character follows as WM_CHAR
  key.modifiers = ModifiersFromKeyboard();
  if (!mClient->OnKeyDown(key)) ForwardToParent(WM_KEYDOWN, wParam, lParam);
  return true;
}

bool Win32Window::Character(std::uintptr_t wParam, std::intptr_t lParam) {
  if (!mClient) return false;
  const wchar_t unit = static_cast<wchar_t>(wParam);
  char32_t character = unit;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    mHighSurrogate = unit;  // the other half follows
    return true;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (!mHighSurrogate) return true;
    character = 0x10000 + ((static_cast<char32_t>(mHighSurrogate) - 0xD800) << 10) + (unit - 0xDC00);
  }
  const wchar_t high = mHighSurrogate;
  mHighSurrogate = 0;
  // Control characters came as WM_KEYDOWN already (Return, Tab, Escape...).
  if (character < 0x20 || character == 0x7f) return true;
  PlatformKey key;
  key.character = character;
  key.modifiers = ModifiersFromKeyboard();
  if (!mClient->OnKeyDown(key)) {
    if (character >= 0x10000) ForwardToParent(WM_CHAR, static_cast<WPARAM>(high), lParam);
    ForwardToParent(WM_CHAR, wParam, lParam);
  }
  return true;
}

void Win32Window::ForwardToParent(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  // Unused keys belong to the host. Posted, so a parent that hands keys
  // back cannot recurse into us.
  if (mParent && IsWindow(mParent)) PostMessageW(mParent, message, wParam, lParam);
}

}  // namespace igraphics
}  // namespace iplug
