#pragma once

#include <string>

#include "kit/igraphics/igraphics.h"

namespace iplug::igraphics {

// The graphics object of a macOS editor (not part of this build): resources
// from the bundle named by its identifier, or from a shared folder.
class IGraphicsMac : public IGraphics {
 public:
  IGraphicsMac(IGEditorDelegate& dlg, int w, int h, int fps = 60, float scale = 1.f)
      : IGraphics(dlg, w, h, fps, scale) {}

  void SetBundleID(const char* bundleID) { mBundleID = bundleID ? bundleID : ""; }
  void SetSharedResourcesSubPath(const char* subPath) { mSharedSubPath = subPath ? subPath : ""; }

 private:
  std::string mBundleID;
  std::string mSharedSubPath;
};

}  // namespace iplug::igraphics
