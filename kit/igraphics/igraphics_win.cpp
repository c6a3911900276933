#include "kit/igraphics/igraphics_win.h"

#include <windows.h>

#include <memory>

#include "kit/igraphics/platform/win/cairo_startup_win.h"
#include "kit/igraphics/platform/win/module_resource_locator.h"

namespace iplug::igraphics {
namespace {

IGEditorDelegate& WithCairoStarted(IGEditorDelegate& dlg) {
  StartCairo();
  return dlg;
}

}  // namespace

IGraphicsWin::IGraphicsWin(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
    : IGraphics(WithCairoStarted(dlg), w, h, fps, scale) {}

void IGraphicsWin::SetWinModuleHandle(HINSTANCE__* module) {
  mModule = module;
  SetResourceLocator(std::make_shared<ModuleResourceLocator>(reinterpret_cast<HMODULE>(module)));
}

}  // namespace iplug::igraphics
