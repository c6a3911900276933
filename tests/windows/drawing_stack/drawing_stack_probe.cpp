// A DLL with a DllMain of its own that draws a line of text through cairo and
// FreeType, the way a plug-in module does. Exports DrawingStackProbe only.

#include "kit/igraphics/platform/win/cairo_startup_win.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <windows.h>

namespace {

HMODULE gModule = nullptr;
const cairo_user_data_key_t kFaceKey = {};

void DoneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) gModule = instance;
  return TRUE;
}

// Draws text with the font at `font_path`; answers the number of pixels the
// text covered (0 or less on failure: -1 font, -2 cairo).
extern "C" __declspec(dllexport) int DrawingStackProbe(const char* font_path) {
  if (gModule == nullptr) return -3;
  iplug::igraphics::StartCairo();

  static FT_Library library = nullptr;
  if (library == nullptr && FT_Init_FreeType(&library) != 0) return -1;
  FT_Face face = nullptr;
  if (FT_New_Face(library, font_path, 0, &face) != 0) return -1;

  // The first cairo call that takes a font lock.
  cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(face, 0);
  if (cairo_font_face_set_user_data(font, &kFaceKey, face, DoneFace) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(font);
    FT_Done_Face(face);
    return -2;
  }

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 200, 40);
  cairo_t* cr = cairo_create(surface);
  cairo_set_font_face(cr, font);
  cairo_set_font_size(cr, 20.0);
  cairo_move_to(cr, 4.0, 28.0);
  cairo_show_text(cr, "Drive");
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_font_face_destroy(font);

  cairo_surface_flush(surface);
  int covered = 0;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 200; ++x) covered += data[y * stride + x] != 0;
  }
  cairo_surface_destroy(surface);
  return ok ? covered : -2;
}
