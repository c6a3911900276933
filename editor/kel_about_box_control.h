#pragma once

#include <string>

#include "kit/igraphics/icontrols.h"

namespace velkor {

// Where the about box's links lead, and the second link's text.
inline constexpr const char* kContributorsURL = "https://github.com/brenholt/velkor/graphs/contributors";
inline constexpr const char* kSiteURL = "https://brenholt.example/velkor";
inline constexpr const char* kSiteHost = "brenholt.example";

// The processor architecture this build is for.
#if defined(__x86_64__) || defined(_M_X64)
inline constexpr const char* kBuildArchText = "x86-64";
#elif defined(__aarch64__) || defined(_M_ARM64)
inline constexpr const char* kBuildArchText = "arm64";
#else
inline constexpr const char* kBuildArchText = "unknown";
#endif

// "v0.1.3" for 0x103: the number shifted right by 16, bits 8-15, bits 0-7.
std::string PluginVersionText(int version);
// "Version v0.1.3 x86-64 VST3".
std::string AboutVersionLine(int version, const char* arch = kBuildArchText, const char* apiName = "VST3");

// An overlay over the whole editor with the background picture, a title, a
// credit line, the version line and two links. A click anywhere on it (but
// on a link) or Escape over it closes it; opening and closing fade over the
// fade time (0 ms unless set).
class KELAboutBoxControl : public iplug::igraphics::IContainerBase {
 public:
  KELAboutBoxControl(const iplug::igraphics::IRECT& bounds, const iplug::igraphics::IBitmap& bitmap,
                     const iplug::igraphics::IVStyle& style, int version);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  bool OnKeyDown(float x, float y, const iplug::igraphics::IKeyPress& key) override;
  void OnResize() override;
  void OnAttached() override;

  // Starts fading out (hide) or in; the children are hidden at once when
  // hiding and shown when the fade-in ends.
  void HideAnimated(bool hide);

  void SetFadeTime(int ms) { mFadeTime = ms; }
  int GetFadeTime() const { return mFadeTime; }
  bool IsClosing() const { return mClosing; }

 private:
  void FadeStep();

  iplug::igraphics::IBitmap mBackground;
  iplug::igraphics::IVStyle mBaseStyle;
  int mFadeTime = 0;
  bool mClosing = false;
  int mVersion;
};

// The help button's action: opens the about box found under `aboutBoxTag`
// in `g`; does nothing when there is none or it is another kind of control.
iplug::igraphics::IActionFunction MakeHelpAction(iplug::igraphics::IGraphics& g, int aboutBoxTag);

}  // namespace velkor
