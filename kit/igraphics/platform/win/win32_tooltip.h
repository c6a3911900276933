#pragma once

struct HWND__;
struct HINSTANCE__;

namespace iplug {
namespace igraphics {

// A tooltip control for an editor window: one tool covering the window's
// client area, its text set by the owner. Windows gives a popup made for a
// child window to the child's top-level ancestor, so the control outlives the
// editor window unless Destroy takes it down. The common controls library is
// loaded when the first tooltip is made, so the module does not import it.
class Win32Tooltip {
 public:
  Win32Tooltip() = default;
  ~Win32Tooltip() { Destroy(); }
  Win32Tooltip(const Win32Tooltip&) = delete;
  Win32Tooltip& operator=(const Win32Tooltip&) = delete;

  bool Create(HWND__* owner, HINSTANCE__* module);
  void Destroy();
  HWND__* Handle() const { return mWindow; }

  // Shows this text over the window (UTF-16), or nothing for null / empty.
  void SetText(const wchar_t* text);
  // Tells the control the pointer is at this client pixel of the owner: the
  // move that brought a new text came before the control took it, and the
  // control only counts its delay from a move it saw.
  void PointerAt(int x, int y);
  // The tool follows the owner's client area.
  void OwnerResized();

 private:
  HWND__* mWindow = nullptr;
  HWND__* mOwner = nullptr;
};

}  // namespace igraphics
}  // namespace iplug
