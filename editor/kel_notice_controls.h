#pragma once

#include <string>

#include "kit/igraphics/icontrols.h"

namespace velkor {

// One line saying the audio is resampled to a rate; fully transparent
// while disabled.
class KELSampleRateWarningControl : public iplug::igraphics::ITextControl {
 public:
  explicit KELSampleRateWarningControl(const iplug::igraphics::IRECT& bounds);

  void SetDisabled(bool disable) override;
  void SetSampleRate(double sampleRate);

  // "[INFO] Resampling to 48000 Hz" for 48000.
  static std::string NoticeText(double sampleRate);

 private:
  float mDisabledWeight = 0.f;
  float mEnabledWeight = 1.f;
};

// The round help button: its SVG picture over a faint circle while the
// mouse is over it.
class KELCircleButtonControl : public iplug::igraphics::ISVGButtonControl {
 public:
  KELCircleButtonControl(const iplug::igraphics::IRECT& bounds, iplug::igraphics::IActionFunction actionFunc,
                         const iplug::igraphics::ISVG& offImage, const iplug::igraphics::ISVG& onImage);

  void Draw(iplug::igraphics::IGraphics& g) override;
};

}  // namespace velkor
