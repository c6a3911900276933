/*
 * Drives plug-in editor views in tests by owning a real parent window and acting as the host
 * around it. The window procedure finds its host object through the window's user data and records
 * keys there. SendInput only queues input, so a caller has to pump before looking at what a click
 * or key did. Capture goes through one shared bitmap helper, and the resource counters fall back
 * to other sources where the system reports zero. The plug frame logs resize requests and answers
 * them by a preset mode.
 */
#include "tests/kit/igraphics_platform_win/win_test_host.h"

#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <chrono>
#include <cstring>

namespace test_host {
namespace {

constexpr wchar_t kParentClass[] = L"KitTestHostParent";

// Messages that arrive before WM_NCCREATE find no host in the user data and fall through to the
// default handling. WM_NCCREATE falls through too once the pointer is stored, because window
// creation needs the default procedure's nonzero answer.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* host = reinterpret_cast<WinTestHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    host = static_cast<WinTestHost*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
  }
  if (host && (message == WM_KEYDOWN || message == WM_CHAR)) {
    host->Received(message, wParam);
    return 0;
  }
  // The class has no background brush, so default handling would leave the area unpainted.
  // Returning 1 reports it as erased.
  if (message == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(reinterpret_cast<HDC>(wParam), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return 1;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Runs `draw` on a memory bitmap and returns its pixels row by row, or an empty vector if a step
// fails. Pixel (x, y) is at y * width + x: in a 3 by 2 capture, (1, 1) is element 4.
std::vector<std::uint32_t> ReadBitmap(int width, int height, const std::function<bool(HDC)>& draw) {
  std::vector<std::uint32_t> out;
  HDC memory = CreateCompatibleDC(nullptr);
  if (!memory) return out;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run from the top down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    std::memset(bits, 0, static_cast<std::size_t>(width) * height * 4);
    if (draw(memory)) {
      // GDI may batch drawing calls, so they must be finished before the bits are read directly.
      GdiFlush();
      const auto* pixels = static_cast<const std::uint32_t*>(bits);
      out.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
      // GDI does not keep the top byte meaningful, so clearing it lets pixels be compared as plain
      // colours.
      for (auto& p : out) p &= 0xffffffu;
    }
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  return out;
}

void SendMouse(DWORD flags, LONG dx = 0, LONG dy = 0, DWORD data = 0) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = dx;
  input.mi.dy = dy;
  input.mi.mouseData = data;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

}  // namespace

WinTestHost::WinTestHost() {
  HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ParentProc;
  wc.hInstance = module;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kParentClass;
  RegisterClassExW(&wc);  // fails harmlessly when an earlier host registered it
  // Passing `this` is what lets ParentProc connect the window to this object. WS_CLIPCHILDREN
  // keeps the white erase from painting over an embedded view.
  mParent = CreateWindowExW(0, kParentClass, L"test host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kParentWidth,
                            kParentHeight, nullptr, nullptr, module, this);
  if (!mParent) return;
  SetForegroundWindow(mParent);
  SetFocus(mParent);
  PumpFor(30);
}

WinTestHost::~WinTestHost() {
  DestroyParent();
  PumpFor(5);
}

void WinTestHost::DestroyParent() {
  if (mParent) DestroyWindow(mParent);
  mParent = nullptr;
}

// Fed by ParentProc during dispatch, so only keys whose messages reach the parent appear here. The
// WM_CHAR entries come from TranslateMessage in PumpFor.
void WinTestHost::Received(unsigned message, std::uintptr_t wParam) {
  if (message == WM_KEYDOWN) mKeyDowns.push_back(static_cast<unsigned>(wParam));
  if (message == WM_CHAR) mChars.push_back(static_cast<unsigned>(wParam));
}

std::vector<HWND__*> WinTestHost::Children() const {
  std::vector<HWND__*> out;
  if (!mParent) return out;
  for (HWND child = GetWindow(mParent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) out.push_back(child);
  return out;
}

// Two children give null just as none does, so a test cannot pick up the wrong window unnoticed.
HWND__* WinTestHost::Child() const {
  const auto children = Children();
  return children.size() == 1 ? children[0] : nullptr;
}

std::vector<HWND__*> WinTestHost::OtherTopLevelWindows() const {
  struct Found {
    HWND parent;
    std::vector<HWND__*> windows;
  } found{mParent, {}};
  // The callback must be a lambda without captures to convert to a function pointer, so its state
  // travels through the LPARAM. Hidden windows are listed as well.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto* f = reinterpret_cast<Found*>(data);
        if (window != f->parent) f->windows.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

// The queue is drained at least once, even for 0 milliseconds. The wait is capped at 2 ms so the
// end time is still checked when no message comes.
void WinTestHost::PumpFor(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  do {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
  } while (std::chrono::steady_clock::now() < end);
}

// `done` is tested before any pumping and once more at the limit, so it may run many times and
// should have no side effects. A limit of 0 only tests it.
bool WinTestHost::PumpUntil(const std::function<bool()>& done, int limitMilliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMilliseconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return done();
    PumpFor(2);
  }
  return true;
}

std::vector<std::uint32_t> WinTestHost::Grab(HWND__* window, int width, int height) const {
  return ReadBitmap(width, height, [&](HDC memory) {
    HDC dc = GetDC(window);
    if (!dc) return false;
    const bool ok = BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY) != FALSE;
    ReleaseDC(window, dc);
    return ok;
  });
}

// The window draws itself into the bitmap, so this does not depend on what covers it on screen.
// PW_CLIENTONLY gives the same origin as Grab.
std::vector<std::uint32_t> WinTestHost::Print(HWND__* window, int width, int height) const {
  return ReadBitmap(width, height, [&](HDC memory) { return PrintWindow(window, memory, PW_CLIENTONLY) != FALSE; });
}

void WinTestHost::MoveTo(HWND__* window, int x, int y) const {
  POINT at = {x, y};
  ClientToScreen(window, &at);
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  // The system maps 0..65535 onto the screen's pixels, rounding down.
  const LONG dx = static_cast<LONG>((at.x * 65536LL + w - 1) / w);
  // Rounding up here cancels the system's rounding down. With h = 1080 and y = 100 this gives
  // 6069, which maps back to 100; plain division would give 6068 and land on 99.
  const LONG dy = static_cast<LONG>((at.y * 65536LL + h - 1) / h);
  SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, dx, dy);
}

void WinTestHost::Button(bool left, bool down) const {
  const DWORD flags =
      left ? (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP) : (down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP);
  SendMouse(flags);
}

void WinTestHost::Click(HWND__* window, int x, int y) const {
  MoveTo(window, x, y);
  Button(true, true);
  Button(true, false);
}

void WinTestHost::Wheel(int clicks) const {
  // One notch is WHEEL_DELTA (120), so 2 clicks send 240. Negative values wrap in the DWORD and
  // are read back as signed.
  SendMouse(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(clicks * WHEEL_DELTA));
}

void WinTestHost::Key(unsigned short virtualKey) const {
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = virtualKey;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  // Press and release go in one call, so no other input can come between them.
  SendInput(2, input, sizeof input[0]);
}

bool WinTestHost::UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

long WinTestHost::GdiObjects() {
  const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  // A zero is believed on real Windows; only under wine does it lead to the table scan.
  if (counted || !UnderWine()) return static_cast<long>(counted);
    // Wine keeps its GDI handles in a table the process can read (the
    // process environment block points at it): 65536 entries of 24 bytes,
    // byte 14 of an entry in use holds the object's type.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"  // mingw's segment read, seen as an empty array
  const auto* peb = reinterpret_cast<const unsigned char*>(NtCurrentTeb()->ProcessEnvironmentBlock);
#pragma GCC diagnostic pop
  const auto* table = *reinterpret_cast<const unsigned char* const*>(peb + 0xF8);
  if (!table) return -1;
  long used = 0;
  for (long i = 0; i < 0x10000; ++i)
    if (table[24 * i + 14] != 0) ++used;
  return used;
}

// The wine figure leaves out the parent itself and windows nested deeper than its direct children:
// one child and two tooltips give 3. It suits comparing before and after rather than absolute
// counts.
long WinTestHost::UserObjects(const WinTestHost& host) {
  const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  if (counted || !UnderWine()) return static_cast<long>(counted);
  return static_cast<long>(host.Children().size() + host.OtherTopLevelWindows().size());
}

long WinTestHost::PrivateBytes() {
  // The commit charge (wine leaves PrivateUsage at 0 but counts this).
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
  return static_cast<long>(counters.PagefileUsage);
}

Steinberg::tresult PLUGIN_API WinTestPlugFrame::resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) {
  if (!view || !newSize) return Steinberg::kInvalidArgument;
  // Recorded before the mode is looked at, so refused requests are logged too.
  mResizeRequests.push_back(*newSize);
  switch (mResize) {
    // The view is resized before this call returns, so onSize runs nested inside the view's own
    // request. It gets a copy, which leaves the caller's rectangle untouched.
    case Resize::kAcceptAndSize: {
      Steinberg::ViewRect rect = *newSize;
      view->onSize(&rect);
      return Steinberg::kResultTrue;
    }
    case Resize::kAcceptWithoutSize:
      return Steinberg::kResultTrue;
    case Resize::kRefuse:
      return Steinberg::kResultFalse;
  }
  return Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API WinTestPlugFrame::queryInterface(const Steinberg::TUID iid, void** obj) {
  if (!obj) return Steinberg::kInvalidArgument;
  if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::IPlugFrame::iid) ||
      Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid)) {
    *obj = static_cast<Steinberg::IPlugFrame*>(this);
    // No addRef is needed: the reference count is a constant 1, and whoever created the frame must
    // keep it alive while a view uses it.
    return Steinberg::kResultOk;
  }
  *obj = nullptr;
  return Steinberg::kNoInterface;
}

}  // namespace test_host
