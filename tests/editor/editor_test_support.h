#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/igraphics/icontrols.h"
#include "kit/igraphics/igraphics.h"
#include "kit/iplug/igeditor_delegate.h"

namespace editor_test {

using namespace iplug::igraphics;
using iplug::IParam;

// A delegate with the effect's six parameters that logs the edit calls.
class EffectDelegate : public IGEditorDelegate {
 public:
  EffectDelegate();
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override { log.push_back("begin " + std::to_string(paramIdx)); }
  void SendParameterValueFromUI(int paramIdx, double v) override {
    IGEditorDelegate::SendParameterValueFromUI(paramIdx, v);
    log.push_back("value " + std::to_string(paramIdx));
  }
  void EndInformHostOfParamChangeFromUI(int paramIdx) override { log.push_back("end " + std::to_string(paramIdx)); }
  std::vector<std::string> log;
};

// A graphics object that records the links it is asked to open.
class RecordingGraphics : public IGraphics {
 public:
  using IGraphics::IGraphics;
  bool OpenURL(const char* url) override {
    opened.emplace_back(url ? url : "");
    return true;
  }
  std::vector<std::string> opened;
};

struct ManualClock {
  double now = 1000.0;
};

// The editor's artwork (resources/img) and fonts (Roboto, Michroma).
std::shared_ptr<IResourceLocator> MakeEditorLocator();
std::string ArtworkDir();
std::string FontDir();

// A w x h graphics object at draw scale 1 over the real artwork and fonts,
// with a manual clock and mouse-over on.
std::unique_ptr<RecordingGraphics> MakeEditorGraphics(EffectDelegate& dlg, ManualClock& clock, int w, int h);

// A meter record as the senders send it.
std::vector<unsigned char> MeterRecord(int tag, float peak, float average);

}  // namespace editor_test
