/*
 * Builds the editor in one pass: input features first, then fonts and images, then positions
 * worked out from the window size, then the controls from back to front. Later controls draw over
 * earlier ones, which is why the about box is attached last. The closing loop over all controls
 * has to follow every attachment, or late controls would miss their mouse settings.
 */
#include "editor/velkor_layout.h"

#include "editor/kel_about_box_control.h"
#include "editor/kel_knob_control.h"
#include "editor/kel_meter_control.h"
#include "editor/kel_notice_controls.h"
#include "editor/kel_style.h"
#include "editor/kel_switch_control.h"
#include "kit/igraphics/icontrols.h"
#include "kit/igraphics/igraphics.h"
#include "plugin/velkor_config.h"

namespace velkor {

using namespace iplug::igraphics;

namespace {

// The rows sit at fixed heights; only the column width follows the window.
constexpr float kKnobTop = 103.f;
constexpr float kKnobBottom = 227.f;
constexpr float kSwitchTop = 305.f;
constexpr float kSwitchBottom = 365.f;

// Column k of the six-column grid; neighbours overlap by 4 points.
IRECT Column(float width, int k, float top, float bottom) {
  // With width 100, column 2 has left 250 and spans 248 to 352, while column 3 starts at 348.
  const float left = 50.f + static_cast<float>(k) * width;
  return IRECT(left - 2.f, top, width + left + 2.f, bottom);
}

}  // namespace

void TakeMouseEventsWhenDisabled(IControl* control) {
  control->SetMouseOverWhenDisabled(true);
  control->SetMouseEventsWhenDisabled(true);
}

void LayoutEditor(IGraphics* graphics) {
  IGraphics& g = *graphics;
  const float W = static_cast<float>(g.Width());
  const float H = static_cast<float>(g.Height());

  g.AttachCornerResizer(EUIResizerMode::Scale, false);
  g.AttachTextEntryControl();
  g.EnableMouseOver(true);
  g.EnableTooltips(true);
  g.EnableMultiTouch(true);

  // The first argument must match the font names used by the text styles in kel_style.h.
  g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  g.LoadFont("Michroma-Regular", "Michroma-Regular.ttf");
  const ISVG help = g.LoadSVG("Help.svg", "px", 72.f);
  const IBitmap background = g.LoadBitmap("Background.jpg", 1, false, 0);
  const IBitmap lines = g.LoadBitmap("Lines.png", 1, false, 0);
  const IBitmap knob = g.LoadBitmap("KnobBackground.png", 1, false, 0);
  const IBitmap handle = g.LoadBitmap("SlideSwitchHandle.png", 1, false, 0);
  const IBitmap meter = g.LoadBitmap("MeterBackground.png", 1, false, 0);

  // A window 700 wide gives (700 - 30 - 20 - 50) / 6 = 100 per column.
  const float column = ((W - 30.f) - 20.f - 50.f) / 6.f;
  const float middle = ((H - 30.f) + 30.f) * 0.5f;
  // The meters are 200 high, centred 25 above the middle of the window.
  const float meterTop = middle - 100.f - 25.f;
  const float meterBottom = middle + 100.f - 25.f;
  // Reduces to W - 55: at width 700 the 20-wide button runs from 645 to 665.
  const float helpLeft = (W - 20.f - 50.f + W - 20.f) * 0.5f - 10.f;

  g.AttachBackground("Background.jpg");

  g.AttachControl(new IBitmapControl(IRECT(0.f, 0.f, W, H), lines, kNoParameter, EBlend::Default));
  g.AttachControl(new IVLabelControl(IRECT(30.f, 30.f, W - 30.f, 80.f), "KEL VELKOR", TITLE_STYLE));
  g.AttachControl(new KELKnobControl(Column(column, 1, kKnobTop, kKnobBottom), kParamInput, "", CONTROL_STYLE, knob));
  g.AttachControl(new KELKnobControl(Column(column, 3, kKnobTop, kKnobBottom), kParamTone, "", CONTROL_STYLE, knob));
  // Attached after column 3, so this knob is the one on top where the two columns overlap.
  g.AttachControl(new KELKnobControl(Column(column, 2, kKnobTop, kKnobBottom), kParamDrive, "", CONTROL_STYLE, knob));
  g.AttachControl(
      new KELSwitchControl(Column(column, 2, kSwitchTop, kSwitchBottom), kParamTight, "Tight", CONTROL_STYLE, handle));
  g.AttachControl(new KELSwitchControl(Column(column, 3, kSwitchTop, kSwitchBottom), kParamClipping, "Clipping",
                                       CONTROL_STYLE, handle));
  g.AttachControl(new KELKnobControl(Column(column, 4, kKnobTop, kKnobBottom), kParamOutput, "", CONTROL_STYLE, knob));
  g.AttachControl(new KELMeterControl(IRECT(10.f, meterTop, 40.f, meterBottom), meter, CONTROL_STYLE),
                  kCtrlTagInputMeter);
  g.AttachControl(new KELMeterControl(IRECT(W - 40.f, meterTop, W - 10.f, meterBottom), meter, CONTROL_STYLE),
                  kCtrlTagOutputMeter);

  // Starts out transparent, with a preset rate as its text until another is set.
  auto* notice = new KELSampleRateWarningControl(IRECT(22.f, middle + 75.f, 322.f, middle + 91.f));
  notice->SetDisabled(true);
  notice->SetSampleRate(48000.0);
  g.AttachControl(notice, kCtrlTagSampleRateNotice);

  // The about box doesn't exist yet, so the action gets its tag; the box below must be attached
  // under the same tag.
  IActionFunction openAbout = MakeHelpAction(g, kCtrlTagAboutBox);
  g.AttachControl(new KELCircleButtonControl(IRECT(helpLeft, 35.f, helpLeft + 20.f, 55.f), openAbout, help, help));

  IControl* about = g.AttachControl(new KELAboutBoxControl(IRECT(0.f, 0.f, W, H), background, CONTROL_STYLE, kVersion),
                                    kCtrlTagAboutBox);
  // The box spans the whole window and would cover the editor if it started visible.
  if (about) about->Hide(true);

  g.ForAllControlsFunc(TakeMouseEventsWhenDisabled);
}

}  // namespace velkor
