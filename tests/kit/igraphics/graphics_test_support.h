#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/igraphics/folder_resource_locator.h"
#include "kit/igraphics/icontrols.h"
#include "kit/igraphics/igraphics.h"
#include "kit/iplug/igeditor_delegate.h"

namespace kit_test {

using namespace iplug::igraphics;

// A delegate with four parameters that records the edit calls it gets.
class RecordingDelegate : public IGEditorDelegate {
 public:
  RecordingDelegate();
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override { log.push_back("begin " + std::to_string(paramIdx)); }
  void SendParameterValueFromUI(int paramIdx, double v) override {
    IGEditorDelegate::SendParameterValueFromUI(paramIdx, v);
    log.push_back("value " + std::to_string(paramIdx));
  }
  void EndInformHostOfParamChangeFromUI(int paramIdx) override { log.push_back("end " + std::to_string(paramIdx)); }
  std::vector<std::string> log;
};

// A clock the test moves by hand (milliseconds).
struct ManualClock {
  double now = 1000.0;
};

// A graphics object over the delegate with the test font and the stand-in
// bitmaps ("Knob.png" in three scales, each in its own colour; "Handle.png";
// "Help.svg"), a manual clock, mouse-over on.
std::unique_ptr<IGraphics> MakeGraphics(RecordingDelegate& dlg, ManualClock& clock, int w = 200, int h = 150,
                                        float drawScale = 1.f);

// The Roboto test font, as installed by the setup script.
std::string TestFontPath();
std::vector<unsigned char> ReadFile(const std::string& path);
// A w x h PNG of one colour with a 1-pixel dark border.
std::vector<unsigned char> MakePNG(int w, int h, const IColor& color);
std::shared_ptr<MemoryResourceLocator> MakeLocator();
extern const char* kHelpSVG;

}  // namespace kit_test
