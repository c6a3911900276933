#include "kit/igraphics/platform/plug_view_keys.h"

namespace iplug {
namespace igraphics {
namespace {

using Steinberg::int16;

// The VST3 virtual key codes and modifier bits the views understand.
enum Vst3Key : int16 {
  kVst3KeyBack = 1,
  kVst3KeyTab = 2,
  kVst3KeyReturn = 4,
  kVst3KeyEscape = 6,
  kVst3KeyEnd = 9,
  kVst3KeyHome = 10,
  kVst3KeyLeft = 11,
  kVst3KeyUp = 12,
  kVst3KeyRight = 13,
  kVst3KeyDown = 14,
  kVst3KeyPageUp = 15,
  kVst3KeyPageDown = 16,
  kVst3KeyEnter = 19,
  kVst3KeyDelete = 22,
};
constexpr int16 kVst3ShiftKey = 1 << 0;
constexpr int16 kVst3AlternateKey = 1 << 1;
constexpr int16 kVst3ControlKey = 1 << 3;

PlatformKeyCode KeyCodeFromVst3(int16 keyCode) {
  switch (keyCode) {
    case kVst3KeyBack:
      return PlatformKeyCode::kBackspace;
    case kVst3KeyTab:
      return PlatformKeyCode::kTab;
    case kVst3KeyReturn:
    case kVst3KeyEnter:
      return PlatformKeyCode::kReturn;
    case kVst3KeyEscape:
      return PlatformKeyCode::kEscape;
    case kVst3KeyEnd:
      return PlatformKeyCode::kEnd;
    case kVst3KeyHome:
      return PlatformKeyCode::kHome;
    case kVst3KeyLeft:
      return PlatformKeyCode::kLeft;
    case kVst3KeyUp:
      return PlatformKeyCode::kUp;
    case kVst3KeyRight:
      return PlatformKeyCode::kRight;
    case kVst3KeyDown:
      return PlatformKeyCode::kDown;
    case kVst3KeyPageUp:
      return PlatformKeyCode::kPageUp;
    case kVst3KeyPageDown:
      return PlatformKeyCode::kPageDown;
    case kVst3KeyDelete:
      return PlatformKeyCode::kDelete;
    default:
      return PlatformKeyCode::kNone;
  }
}

}  // namespace

PlatformKey KeyFromVst3(Steinberg::char16 key, int16 keyCode, int16 modifiers) {
  PlatformKey k;
  k.code = KeyCodeFromVst3(keyCode);
  if (k.code == PlatformKeyCode::kNone && key >= 0x20) k.character = static_cast<char32_t>(key);
  if (modifiers & kVst3ShiftKey) k.modifiers |= kPlatformModShift;
  if (modifiers & kVst3AlternateKey) k.modifiers |= kPlatformModAlt;
  if (modifiers & kVst3ControlKey) k.modifiers |= kPlatformModControl;
  return k;
}

}  // namespace igraphics
}  // namespace iplug
