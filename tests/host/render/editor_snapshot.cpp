// Draws the effect's editor offscreen as it opens, with the given knob
// settings, and writes it as PNG.
//   velkor_editor_snapshot <resource folder> <out.png> <scale> [Name=value ...]
// Values are plain (Input in dB, the others 0-10, switches 0 or 1).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "editor/velkor_layout.h"
#include "kit/igraphics/folder_resource_locator.h"
#include "kit/igraphics/igraphics.h"
#include "plugin/velkor.h"

namespace {

// Splits at the first '=' and compares the name exactly, including case: "Drive=7.5" sets the
// parameter called Drive to the plain value 7.5. Returns false when there is no '=' or no such
// parameter.
bool SetByName(Velkor& effect, const char* setting) {
  const char* eq = std::strchr(setting, '=');
  if (!eq) return false;
  const std::string name(setting, eq);
  for (int i = 0; i < effect.NParams(); ++i) {
    if (name != effect.GetParam(i)->GetName()) continue;
    effect.GetParam(i)->Set(std::atof(eq + 1));
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <resource folder> <out.png> <scale> [Name=value ...]\n", argv[0]);
    return 2;
  }
  const float scale = static_cast<float>(std::atof(argv[3]));
  // Written as a negated range test so that NaN, which atof can return for "nan", is refused too.
  if (!(scale >= 1.f && scale <= 4.f)) {
    std::fprintf(stderr, "%s: the scale must be between 1 and 4\n", argv[0]);
    return 2;
  }
  iplug::InstanceInfo info;
  info.startIdleTimer = false;
  auto* effect = new Velkor(info);
  int status = 0;
  for (int a = 4; a < argc && status == 0; ++a) {
    if (!SetByName(*effect, argv[a])) {
      std::fprintf(stderr, "%s: no parameter for '%s'\n", argv[0], argv[a]);
      status = 2;
    }
  }
  if (status == 0) {
    // This block ends the life of the graphics, which hold a reference to the effect, before the
    // effect is released below.
    iplug::igraphics::IGraphics graphics(*effect, 600, 400, 60, 1.f);
    graphics.SetResourceLocator(std::make_shared<iplug::igraphics::FolderResourceLocator>(argv[1]));
    graphics.SetScreenScale(scale);
    velkor::LayoutEditor(&graphics);
    // Has to follow LayoutEditor, which creates the controls, and precede OnFrame; otherwise the
    // picture would not show the settings made above.
    effect->SendCurrentParamValuesFromDelegate();
    graphics.OnFrame();
    // A resource message sets the status to 1, which also keeps an incomplete picture from being
    // written.
    for (const std::string& message : graphics.ResourceMessages()) {
      std::fprintf(stderr, "%s: %s\n", argv[0], message.c_str());
      status = 1;
    }
    if (status == 0 && !graphics.WritePNG(argv[2])) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
      status = 1;
    }
  }
  effect->release();
  return status;
}
