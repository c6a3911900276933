#pragma once
// A scene that exercises the drawing stack: FreeType text through cairo at
// several sizes, hinting and antialias settings, rotated text and a
// radial-gradient arc, drawn into a cairo image surface.

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace drawing_stack {

constexpr int kSceneWidth = 480;
constexpr int kSceneHeight = 360;

// Draws the scene into `cr` with the font `face`; false when cairo reports an
// error.
bool DrawScene(cairo_t* cr, FT_Face face);

}  // namespace drawing_stack
