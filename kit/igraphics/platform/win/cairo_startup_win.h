#pragma once

namespace iplug::igraphics {

// Makes a statically linked cairo ready for use on Windows. Call it before
// any other cairo call of the module (it is cheap after the first call and
// safe from any thread).
//
// cairo's Windows locks are critical sections that only its own DllMain or
// its first surface, pattern or font face sets up. A static cairo inside a
// module has no DllMain of its own, and cairo_ft_font_face_create_for_ft_face
// takes a lock before anything set them up: without this call it can wait
// forever on a lock nobody holds.
void StartCairo();

}  // namespace iplug::igraphics
