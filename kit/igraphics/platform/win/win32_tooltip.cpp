#include "kit/igraphics/platform/win/win32_tooltip.h"

#include <windows.h>
#include <commctrl.h>

namespace iplug {
namespace igraphics {
namespace {

bool LoadCommonControls() {
  static const bool loaded = [] {
    // Stays loaded for the life of the process: tooltip windows of any
    // module may still use its window class.
    HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    if (!comctl) return false;
    using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const auto init = reinterpret_cast<InitFn>(reinterpret_cast<void*>(GetProcAddress(comctl, "InitCommonControlsEx")));
    if (!init) return false;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    return init(&controls) != FALSE;
  }();
  return loaded;
}

TTTOOLINFOW ToolFor(HWND owner) {
  TTTOOLINFOW tool = {};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = owner;
  tool.uId = 1;
  GetClientRect(owner, &tool.rect);
  return tool;
}

}  // namespace

bool Win32Tooltip::Create(HWND__* owner, HINSTANCE__* module) {
  Destroy();
  if (!owner || !LoadCommonControls()) return false;
  HWND tip =
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, module, nullptr);
  if (!tip) return false;
  TTTOOLINFOW tool = ToolFor(owner);
  tool.lpszText = const_cast<LPWSTR>(L"");
  if (!SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
    DestroyWindow(tip);
    return false;
  }
  SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);  // nothing to show yet
  mWindow = tip;
  mOwner = owner;
  return true;
}

void Win32Tooltip::Destroy() {
  if (mWindow) DestroyWindow(mWindow);
  mWindow = nullptr;
  mOwner = nullptr;
}

void Win32Tooltip::SetText(const wchar_t* text) {
  if (!mWindow) return;
  TTTOOLINFOW tool = ToolFor(mOwner);
  tool.lpszText = const_cast<LPWSTR>(text ? text : L"");
  SendMessageW(mWindow, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(mWindow, TTM_ACTIVATE, text && *text ? TRUE : FALSE, 0);
}

void Win32Tooltip::PointerAt(int x, int y) {
  if (!mWindow) return;
  MSG move = {};
  move.hwnd = mOwner;
  move.message = WM_MOUSEMOVE;
  move.lParam = MAKELPARAM(x, y);
  move.time = GetMessageTime();
  GetCursorPos(&move.pt);
  SendMessageW(mWindow, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
}

void Win32Tooltip::OwnerResized() {
  if (!mWindow) return;
  TTTOOLINFOW tool = ToolFor(mOwner);
  SendMessageW(mWindow, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace igraphics
}  // namespace iplug
