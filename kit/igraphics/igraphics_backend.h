#pragma once

// The drawing backend's resource types (cairo, FreeType, nanosvg); private to
// the kit's graphics layer.

#include <cairo.h>

#include <vector>

struct NSVGimage;

namespace iplug::igraphics {

// A decoded image: a premultiplied ARGB cairo surface and its pixel scale.
class APIBitmap {
 public:
  APIBitmap(cairo_surface_t* surface, int scale) : mSurface(surface), mScale(scale) {}
  ~APIBitmap() { cairo_surface_destroy(mSurface); }
  APIBitmap(const APIBitmap&) = delete;
  APIBitmap& operator=(const APIBitmap&) = delete;
  cairo_surface_t* Surface() const { return mSurface; }
  int Scale() const { return mScale; }
  int PixelWidth() const { return cairo_image_surface_get_width(mSurface); }
  int PixelHeight() const { return cairo_image_surface_get_height(mSurface); }

 private:
  cairo_surface_t* mSurface;
  int mScale;
};

// A parsed SVG document.
class SVGHolder {
 public:
  explicit SVGHolder(NSVGimage* image) : mImage(image) {}
  ~SVGHolder();
  SVGHolder(const SVGHolder&) = delete;
  SVGHolder& operator=(const SVGHolder&) = delete;
  const NSVGimage* Image() const { return mImage; }

 private:
  NSVGimage* mImage;
};

// A font loaded from memory, as a cairo font face over a FreeType face.
class FontHolder {
 public:
  explicit FontHolder(cairo_font_face_t* face) : mFace(face) {}
  ~FontHolder() { cairo_font_face_destroy(mFace); }
  FontHolder(const FontHolder&) = delete;
  FontHolder& operator=(const FontHolder&) = delete;
  cairo_font_face_t* Face() const { return mFace; }

 private:
  cairo_font_face_t* mFace;
};

// Decoders: null (and a reason) for anything they cannot read.
APIBitmap* DecodeImage(const unsigned char* data, std::size_t size, int scale, const char** reason);
NSVGimage* ParseSVG(const unsigned char* data, std::size_t size, const char* units, float dpi, const char** reason);
cairo_font_face_t* LoadFontFace(std::vector<unsigned char> bytes, const char** reason);

}  // namespace iplug::igraphics
