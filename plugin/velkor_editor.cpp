/*
 * Joins the effect to its editor window. RegisterEditorFunctions stores two callbacks: one creates
 * the graphics object for the platform being compiled, the other lays out the controls in it.
 * DisableSampleRateNotice and RecolorControls dereference GetUI() without a check, so a caller
 * must first make sure that an editor exists, as OnIdle and OnMessage do.
 */
#include "plugin/velkor.h"

#if defined(_WIN32)
#include "kit/igraphics/igraphics_win.h"
#include "kit/vst3sdk/include/vst3kit/module_entry.h"
#elif defined(__APPLE__)
#include "kit/igraphics/igraphics_mac.h"
#else
#include "kit/igraphics/igraphics_linux.h"
#endif
#include "editor/kel_notice_controls.h"
#include "editor/kel_recolor.h"
#include "editor/velkor_layout.h"
#include "kit/igraphics/icontrol.h"
#include "kit/igraphics/igraphics.h"

namespace {

constexpr int kEditorFPS = 60;
constexpr float kEditorScale = 1.f;

}  // namespace

// The editor's two functions. The make-graphics function makes the
// platform's graphics object; the layout attaches the editor's controls.
void Velkor::RegisterEditorFunctions() {
  mMakeGraphicsFunc = [this]() -> iplug::igraphics::IGraphics* {
#if defined(_WIN32)
    auto* graphics = new iplug::igraphics::IGraphicsWin(*this, velkor::kEditorWidth, velkor::kEditorHeight, kEditorFPS,
                                                        kEditorScale);
    graphics->SetWinModuleHandle(static_cast<HINSTANCE__*>(vst3kit::moduleHandle()));
    return graphics;
#elif defined(__APPLE__)
    auto* graphics = new iplug::igraphics::IGraphicsMac(*this, velkor::kEditorWidth, velkor::kEditorHeight, kEditorFPS,
                                                        kEditorScale);
    graphics->SetBundleID(velkor::kBundleID);
    graphics->SetSharedResourcesSubPath(velkor::kPluginName);
    return graphics;
#else
    return new iplug::igraphics::IGraphicsLinux(*this, velkor::kEditorWidth, velkor::kEditorHeight, kEditorFPS,
                                                kEditorScale);
#endif
  };
  mLayoutFunc = [](iplug::igraphics::IGraphics* graphics) { velkor::LayoutEditor(graphics); };
}

void Velkor::DisableSampleRateNotice() {
  // The notice stays disabled (and so invisible) whatever the rate.
  iplug::igraphics::IControl* control = GetUI()->GetControlWithTag(velkor::kCtrlTagSampleRateNotice);
  // The cast gives null both when no control has the tag and when the control is of another type,
  // so either case leaves the editor untouched.
  if (auto* notice = dynamic_cast<velkor::KELSampleRateWarningControl*>(control)) notice->SetDisabled(true);
}

void Velkor::RecolorControls() {
  // The lambda captures this bare pointer, which holds only until mColorCodeText is next set.
  const char* colorCode = mColorCodeText.Get();
  GetUI()->ForStandardControlsFunc(
      [colorCode](iplug::igraphics::IControl* c) { velkor::RecolorControl(c, colorCode); });
}
