/*
 * Provides two small editor controls, a text line reporting the resampling rate and a picture
 * button with a hover highlight. The notice's text and its visibility are set separately, so the
 * rate can be changed while the line is disabled.
 */
#include "editor/kel_notice_controls.h"

#include <cmath>
#include <cstdio>

#include "editor/kel_style.h"

namespace velkor {

using namespace iplug::igraphics;

KELSampleRateWarningControl::KELSampleRateWarningControl(const IRECT& bounds)
    : ITextControl(bounds, "", NOTICE_TEXT, CONTROL_COLOR_SPEC.GetColor(kBG), false) {}

void KELSampleRateWarningControl::SetDisabled(bool disable) {
  mDisabled = disable;
  mBlend.mWeight = disable ? mDisabledWeight : mEnabledWeight;
  SetDirty(false);
}

std::string KELSampleRateWarningControl::NoticeText(double sampleRate) {
  // Halves away from zero; any finite double fits in the buffer.
  char number[400];
  // Infinity and NaN show as 0, and 44099.6 shows as 44100. Adding 0.0 matters for input such as
  // -0.3, which rounds to negative zero and would otherwise print as "-0".
  if (std::isfinite(sampleRate))
    std::snprintf(number, sizeof(number), "%.0f", std::round(sampleRate) + 0.0);
  else
    std::snprintf(number, sizeof(number), "0");
  return std::string("[INFO] Resampling to ") + number + " Hz";
}

void KELSampleRateWarningControl::SetSampleRate(double sampleRate) { SetStr(NoticeText(sampleRate).c_str()); }

KELCircleButtonControl::KELCircleButtonControl(const IRECT& bounds, IActionFunction actionFunc, const ISVG& offImage,
                                               const ISVG& onImage)
    : ISVGButtonControl(bounds, std::move(actionFunc), offImage, onImage, EColorReplacement::None,
                        {COLOR_BLACK, COLOR_BLACK, COLOR_BLACK, COLOR_BLACK}) {}

void KELCircleButtonControl::Draw(IGraphics& g) {
  if (mMouseIsOver) g.FillEllipse(HIGHLIGHT_COLOR, mRECT, nullptr);
  DrawSVGImage(g);
}

}  // namespace velkor
