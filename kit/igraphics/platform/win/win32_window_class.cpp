#include "kit/igraphics/platform/win/win32_window_class.h"

#include <windows.h>

#include <cwchar>

namespace iplug {
namespace igraphics {

LRESULT CALLBACK Win32WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

int sUsers = 0;
HINSTANCE sModule = nullptr;
std::wstring sName;

}  // namespace

std::wstring Win32WindowClass::NameFor(HINSTANCE__* module) {
  wchar_t name[64];
  std::swprintf(name, sizeof name / sizeof name[0], L"KitPlugView_%llx",
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(module)));
  return name;
}

const wchar_t* Win32WindowClass::Acquire(HINSTANCE__* module) {
  if (sUsers > 0) {
    ++sUsers;
    return sName.c_str();
  }
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;  // no CS_HREDRAW/VREDRAW: the image is redrawn where it changed only
  wc.lpfnWndProc = Win32WindowProc;
  wc.hInstance = module;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = nullptr;  // every pixel comes from the client
  const std::wstring name = NameFor(module);
  wc.lpszClassName = name.c_str();
  if (!RegisterClassExW(&wc)) {
    // Left behind by a copy of this module that was unloaded with a window
    // still open: take it over.
    if (GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    UnregisterClassW(name.c_str(), module);
    if (!RegisterClassExW(&wc)) return nullptr;
  }
  sModule = module;
  sName = name;
  sUsers = 1;
  return sName.c_str();
}

void Win32WindowClass::Release() {
  if (sUsers <= 0) return;
  if (--sUsers > 0) return;
  UnregisterClassW(sName.c_str(), sModule);
  sModule = nullptr;
  sName.clear();
}

HINSTANCE__* Win32WindowClass::Module() { return sModule; }

int Win32WindowClass::Users() { return sUsers; }

}  // namespace igraphics
}  // namespace iplug
