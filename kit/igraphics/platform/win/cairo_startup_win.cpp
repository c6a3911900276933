#include "kit/igraphics/platform/win/cairo_startup_win.h"

#include <cairo.h>

#include <mutex>

namespace iplug::igraphics {

void StartCairo() {
  static std::once_flag started;
  std::call_once(started, [] {
    // Creating a surface runs cairo's one-time lock set-up.
    cairo_surface_destroy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
  });
}

}  // namespace iplug::igraphics
