#pragma once

#include "kit/igraphics/platform/platform_view_client.h"
#include "pluginterfaces/base/ftypes.h"

namespace iplug {
namespace igraphics {

// A key the host hands the view (IPlugView::onKeyDown), in the editor's
// terms; code kNone and no character when the view has no use for it.
PlatformKey KeyFromVst3(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers);

}  // namespace igraphics
}  // namespace iplug
