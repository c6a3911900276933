#pragma once

struct HWND__;
struct HINSTANCE__;

namespace iplug {
namespace igraphics {

// Windows functions that not every supported Windows version has, looked up
// in user32 when first used, with the answer older systems imply.

// The window's dots per inch (GetDpiForWindow), 96 where the system cannot
// tell.
unsigned WindowDpi(HWND__* window);
inline float WindowScale(HWND__* window) { return static_cast<float>(WindowDpi(window)) / 96.f; }

// Whether the system reports a digitizer for more than one touch (SM_DIGITIZER).
bool HasMultiTouchDigitizer();
// RegisterTouchWindow / UnregisterTouchWindow; false where unavailable.
bool RegisterTouch(HWND__* window);
void UnregisterTouch(HWND__* window);

// The module that holds this code (for a caller that gave no module handle).
HINSTANCE__* ThisModule();

}  // namespace igraphics
}  // namespace iplug
