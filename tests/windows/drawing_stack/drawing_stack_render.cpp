// Renders the drawing-stack scene and writes the image surface's raw bytes,
// so that the Linux and the Windows builds can be compared byte for byte.
// Usage: drawing_stack_render <font.ttf> <out.raw> [--png <out.png>]
//                             [--compare <reference.raw>]
// --png also writes a PNG and checks that reading it back gives the same
// pixels; --compare fails unless the bytes equal the reference's.
// Exit code 0 on success, 1 on a failed check, 2 on bad use.

#include "tests/windows/drawing_stack/drawing_stack_scene.h"

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> SurfaceBytes(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const size_t size = static_cast<size_t>(cairo_image_surface_get_stride(surface)) *
                      static_cast<size_t>(cairo_image_surface_get_height(surface));
  return std::vector<unsigned char>(data, data + size);
}

bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Prints how `actual` differs from `expected`; true when they are equal.
bool Compare(const char* what, const std::vector<unsigned char>& actual, const std::vector<unsigned char>& expected,
             int stride) {
  if (actual.size() != expected.size()) {
    std::fprintf(stderr, "%s: %zu bytes, expected %zu\n", what, actual.size(), expected.size());
    return false;
  }
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) {
      if (differing++ == 0) first = i;
    }
  }
  if (differing == 0) return true;
  std::fprintf(stderr, "%s: %zu of %zu bytes differ; first at pixel (%zu, %zu): %u, expected %u\n", what, differing,
               actual.size(), (first % stride) / 4, first / stride, actual[first], expected[first]);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <font.ttf> <out.raw> [--png <out.png>] [--compare <reference.raw>]\n", argv[0]);
    return 2;
  }
  const std::string font_path = argv[1], raw_path = argv[2];
  std::string png_path, reference_path;
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--png") == 0) {
      png_path = argv[i + 1];
    } else if (std::strcmp(argv[i], "--compare") == 0) {
      reference_path = argv[i + 1];
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }

  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, font_path.c_str(), 0, &face) != 0) {
    std::fprintf(stderr, "cannot load the font %s\n", font_path.c_str());
    return 1;
  }

  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, drawing_stack::kSceneWidth, drawing_stack::kSceneHeight);
  cairo_t* cr = cairo_create(surface);
  const bool drawn = drawing_stack::DrawScene(cr, face);
  cairo_destroy(cr);
  const int stride = cairo_image_surface_get_stride(surface);
  const std::vector<unsigned char> bytes = SurfaceBytes(surface);
  bool ok = drawn;
  if (!drawn) std::fprintf(stderr, "cairo reported an error while drawing\n");

  if (!WriteFile(raw_path, bytes)) {
    std::fprintf(stderr, "cannot write %s\n", raw_path.c_str());
    ok = false;
  }

  if (!png_path.empty()) {
    if (cairo_surface_write_to_png(surface, png_path.c_str()) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "cannot write %s\n", png_path.c_str());
      ok = false;
    } else {
      cairo_surface_t* read = cairo_image_surface_create_from_png(png_path.c_str());
      if (cairo_surface_status(read) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot read back %s\n", png_path.c_str());
        ok = false;
      } else {
        ok = Compare("PNG read back", SurfaceBytes(read), bytes, stride) && ok;
      }
      cairo_surface_destroy(read);
    }
  }
  cairo_surface_destroy(surface);

  if (!reference_path.empty()) {
    std::vector<unsigned char> reference;
    if (!ReadFile(reference_path, reference)) {
      std::fprintf(stderr, "cannot read the reference %s\n", reference_path.c_str());
      ok = false;
    } else {
      ok = Compare("rendering", bytes, reference, stride) && ok;
    }
  }

  // cairo's font caches may still refer to the face: it stays open until exit.
  return ok ? 0 : 1;
}
