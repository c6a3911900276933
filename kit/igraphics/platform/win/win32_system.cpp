#include "kit/igraphics/platform/win/win32_system.h"

#include <windows.h>

namespace iplug {
namespace igraphics {
namespace {

#ifndef NID_MULTI_INPUT
#define NID_MULTI_INPUT 0x40
#endif
#ifndef SM_DIGITIZER
#define SM_DIGITIZER 94
#endif

template <class Function>
Function User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");  // loaded: we link it
  if (!user32) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

}  // namespace

unsigned WindowDpi(HWND__* window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const GetDpiForWindowFn getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  if (!getDpiForWindow || !window) return 96;
  const UINT dpi = getDpiForWindow(window);
  return dpi >= 24 && dpi <= 96 * 8 ? dpi : 96;
}

bool HasMultiTouchDigitizer() {
  const int digitizer = GetSystemMetrics(SM_DIGITIZER);
  return (digitizer & NID_MULTI_INPUT) != 0;
}

bool RegisterTouch(HWND__* window) {
  using RegisterTouchWindowFn = BOOL(WINAPI*)(HWND, ULONG);
  static const RegisterTouchWindowFn registerTouchWindow = User32Function<RegisterTouchWindowFn>("RegisterTouchWindow");
  return registerTouchWindow && window && registerTouchWindow(window, 0);
}

void UnregisterTouch(HWND__* window) {
  using UnregisterTouchWindowFn = BOOL(WINAPI*)(HWND);
  static const UnregisterTouchWindowFn unregisterTouchWindow =
      User32Function<UnregisterTouchWindowFn>("UnregisterTouchWindow");
  if (unregisterTouchWindow && window) unregisterTouchWindow(window);
}

HINSTANCE__* ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

}  // namespace igraphics
}  // namespace iplug
