#pragma once

#include <string>

struct HINSTANCE__;

namespace iplug {
namespace igraphics {

// The editor's window class, registered once per module while any editor
// window of that module exists: the first Acquire registers it, the last
// Release unregisters it. Its name carries the module handle, so two modules
// built from this code never share (or unregister) each other's class. User
// interface thread only.
class Win32WindowClass {
 public:
  // The class name for this module; empty when registering failed.
  static const wchar_t* Acquire(HINSTANCE__* module);
  static void Release();
  // The module the class is registered with (the first Acquire's).
  static HINSTANCE__* Module();

  // For tests: the name the class has or would have for this module.
  static std::wstring NameFor(HINSTANCE__* module);
  static int Users();
};

}  // namespace igraphics
}  // namespace iplug
