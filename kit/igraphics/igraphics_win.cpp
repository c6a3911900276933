/*
 * Adds the Windows parts to IGraphics: cairo start-up before construction, web addresses opened
 * through the shell, and resources looked up in a given module.
 */
#include "kit/igraphics/igraphics_win.h"

#include <windows.h>

#include <memory>
#include <string>

#include "kit/igraphics/platform/win/cairo_startup_win.h"
#include "kit/igraphics/platform/win/module_resource_locator.h"

namespace iplug::igraphics {
namespace {

// Base-class arguments are evaluated before the base constructor runs, so passing the delegate
// through here starts cairo in time. A call in the constructor's body would come after IGraphics
// was built.
IGEditorDelegate& WithCairoStarted(IGEditorDelegate& dlg) {
  StartCairo();
  return dlg;
}

}  // namespace

IGraphicsWin::IGraphicsWin(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
    : IGraphics(WithCairoStarted(dlg), w, h, fps, scale) {}

bool IGraphicsWin::OpenURL(const char* url) {
  IGraphics::OpenURL(url);
  if (!IsWebURL(url)) return false;
  // A length of -1 makes the count include the terminating zero, so eight ASCII characters give n
  // = 9. Malformed UTF-8 gives 0, and nothing is opened.
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, url, -1, nullptr, 0);
  if (n <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, url, -1, wide.data(), n) != n) return false;
  using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
  HMODULE shell32 = LoadLibraryW(L"shell32.dll");
  if (!shell32) return false;
  const auto shellExecute =
      reinterpret_cast<ShellExecuteFn>(reinterpret_cast<void*>(GetProcAddress(shell32, "ShellExecuteW")));
  // ShellExecuteW answers a value above 32 on success.
  return shellExecute &&
         reinterpret_cast<INT_PTR>(shellExecute(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

void IGraphicsWin::SetWinModuleHandle(HINSTANCE__* module) {
  mModule = module;
  SetResourceLocator(std::make_shared<ModuleResourceLocator>(reinterpret_cast<HMODULE>(module)));
}

}  // namespace iplug::igraphics
