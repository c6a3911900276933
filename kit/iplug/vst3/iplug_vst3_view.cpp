#include "kit/iplug/vst3/iplug_vst3_view.h"

#include <cmath>
#include <memory>

#include "kit/igraphics/igraphics.h"
#include "kit/igraphics/igraphics_view_client.h"
#include "kit/iplug/iplug_api_base.h"
#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/gui/iplugview.h"

#if defined(_WIN32)
#include "kit/igraphics/platform/win/win_plug_view.h"
#include "kit/vst3sdk/include/vst3kit/module_entry.h"
#elif defined(__linux__)
#include "kit/igraphics/platform/linux/linux_plug_view.h"
#endif

namespace iplug {
namespace {

using igraphics::IGraphics;
using igraphics::IGraphicsViewClient;
using igraphics::IPlatformViewClient;
using igraphics::IPlatformViewHost;
using igraphics::PlatformSize;

// The size the next editor will have at a screen scale: the configured size
// at scale 1, or what the last closed editor left.
PlatformSize NextEditorSize(const IPlugAPIBase& plug, float screenScale) {
  const auto& kept = plug.GetRememberedSize();
  const int w = kept.width > 0 ? kept.width : plug.GetEditorWidth();
  const int h = kept.height > 0 ? kept.height : plug.GetEditorHeight();
  const float s = (kept.width > 0 ? kept.scale : 1.f) * (screenScale > 0.f ? screenScale : 1.f);
  return {static_cast<int>(std::ceil(static_cast<float>(w) * s)),
          static_cast<int>(std::ceil(static_cast<float>(h) * s))};
}

std::unique_ptr<IPlatformViewClient> MakeClient(IPlugAPIBase& plug, IPlatformViewHost& host) {
  if (plug.HasEditor()) return nullptr;  // one editor at a time
  IGraphics* graphics = plug.PrepareGraphics();
  if (!graphics) return nullptr;
  return std::make_unique<IGraphicsViewClient>(*graphics, host);
}

void Opened(IPlugAPIBase& plug) { plug.CompleteOpen(nullptr); }

void Closed(IPlugAPIBase& plug) { plug.CloseWindow(); }

void Idle(IPlugAPIBase& plug) {
  if (Timer* timer = plug.GetIdleTimer())
    timer->Fire();
  else
    plug.OnIdle();
}

// Holds a reference on the plug-in for as long as the hooks live.
std::shared_ptr<Steinberg::FUnknown> Keep(Steinberg::FUnknown* referenced) {
  if (referenced) referenced->addRef();
  return std::shared_ptr<Steinberg::FUnknown>(referenced, [](Steinberg::FUnknown* u) {
    if (u) u->release();
  });
}

}  // namespace

bool EditorViewsAvailable() {
#if defined(_WIN32) || defined(__linux__)
  return true;
#else
  return false;
#endif
}

Steinberg::IPlugView* CreateEditorView(IPlugAPIBase& plug, Steinberg::FUnknown* referenced) {
  if (!plug.HasUI() || !plug.mMakeGraphicsFunc) return nullptr;
  IPlugAPIBase* p = &plug;
  auto keep = Keep(referenced);
#if defined(__linux__)
  igraphics::LinuxPlugViewHooks hooks;
  hooks.size = [p, keep](float scale) { return NextEditorSize(*p, scale); };
  hooks.makeClient = [p](IPlatformViewHost& host) { return MakeClient(*p, host); };
  hooks.opened = [p](IPlatformViewClient&) { Opened(*p); };
  hooks.closed = [p](IPlatformViewClient&) { Closed(*p); };
  hooks.idle = [p] { Idle(*p); };
  return igraphics::CreateLinuxPlugView(std::move(hooks));
#elif defined(_WIN32)
  igraphics::WinPlugViewHooks hooks;
  hooks.module = static_cast<HINSTANCE__*>(vst3kit::moduleHandle());
  hooks.size = [p, keep](float scale) { return NextEditorSize(*p, scale); };
  hooks.makeClient = [p](IPlatformViewHost& host) { return MakeClient(*p, host); };
  // The window asks for tooltips before it calls the opened hook: the
  // layout runs first, then the tooltip window is made, then OnUIOpen.
  hooks.tooltips = [p](IPlatformViewClient&) {
    p->LayOut(nullptr);
    return p->GetUI() && p->GetUI()->TooltipsEnabled();
  };
  hooks.opened = [p](IPlatformViewClient&) { p->FinishOpen(); };
  hooks.closed = [p](IPlatformViewClient&) { Closed(*p); };
  // The idle timer has its own Windows timer; the view's tick is not needed.
  return igraphics::CreateWinPlugView(std::move(hooks));
#else
  (void)p;
  (void)keep;
  return nullptr;
#endif
}

}  // namespace iplug
