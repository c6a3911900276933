#pragma once

#include "kit/igraphics/igraphics.h"

struct HINSTANCE__;

namespace iplug::igraphics {

// The graphics object of a Windows editor. cairo is made ready before the
// first cairo call; resources come from a module's resource table once
// SetWinModuleHandle named the module.
class IGraphicsWin : public IGraphics {
 public:
  IGraphicsWin(IGEditorDelegate& dlg, int w, int h, int fps = 60, float scale = 1.f);

  // Opens the address with the shell (ShellExecuteW, shell32 loaded when
  // first needed).
  bool OpenURL(const char* url) override;

  // The module whose resources the editor loads (the handle InitDll kept).
  void SetWinModuleHandle(HINSTANCE__* module);
  HINSTANCE__* GetWinModuleHandle() const { return mModule; }

 private:
  HINSTANCE__* mModule = nullptr;
};

}  // namespace iplug::igraphics
