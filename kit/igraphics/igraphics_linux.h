#pragma once

#include <string>

#include "kit/igraphics/igraphics.h"

namespace iplug::igraphics {

// The graphics object of a Linux editor. Its resources come from the
// bundle that holds the running module: <bundle>/Contents/Resources beside
// Contents/<arch>-linux/<name>.so.
class IGraphicsLinux : public IGraphics {
 public:
  IGraphicsLinux(IGEditorDelegate& dlg, int w, int h, int fps = 60, float scale = 1.f);

  // Starts `xdg-open` with the address as its one argument (no shell).
  bool OpenURL(const char* url) override;

  // The resource folder of the module holding this code; empty when the
  // module's file cannot be found.
  static std::string ModuleResourceFolder();
  // The resource folder of a bundle, given the path of its module file.
  static std::string ResourceFolderForModule(const std::string& modulePath);
};

}  // namespace iplug::igraphics
