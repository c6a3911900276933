// Image, SVG and font decoding for the graphics layer.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "kit/igraphics/ibitmap.h"
#include "kit/igraphics/igraphics_backend.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image.h>
#include <nanosvg/nanosvg.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace iplug::igraphics {

namespace {
// Largest image accepted, in pixels (a 4096 x 4096 picture).
constexpr long kMaxPixels = 4096L * 4096L;

// The JPEG decoder writes past its table when a Huffman table lists more
// than 256 codes; such a file is refused before it gets there.
bool HuffmanTableIsSound(const unsigned char* data, std::size_t size, std::size_t p) {
  // Bytes past the end read as 0, as the decoder reads them.
  auto at = [&](std::size_t i) -> unsigned { return i < size ? data[i] : 0u; };
  long remaining = static_cast<long>((at(p + 2) << 8) | at(p + 3)) - 2;
  std::size_t q = p + 4;
  // Each table is read whole, even when the length ends inside it.
  while (remaining > 0 && q < size + 17) {
    unsigned n = 0;
    for (std::size_t i = 1; i <= 16; ++i) n += at(q + i);
    if (n > 256) return false;
    q += 17 + n;
    remaining -= 17 + static_cast<long>(n);
  }
  return true;
}

bool HuffmanTablesAreSound(const unsigned char* data, std::size_t size) {
  // A JPEG starts with 0xFF (the decoder also takes fill bytes before SOI).
  if (size < 2 || data[0] != 0xFF) return true;
  // The decoder takes the byte after any 0xFF it meets between segments,
  // after fill bytes and after a scan as a marker, so every FF C4 is checked.
  for (std::size_t p = 2; p + 1 < size; ++p)
    if (data[p] == 0xFF && data[p + 1] == 0xC4 && !HuffmanTableIsSound(data, size, p)) return false;
  return true;
}
}  // namespace

APIBitmap* DecodeImage(const unsigned char* data, std::size_t size, int scale, const char** reason) {
  *reason = nullptr;
  if (!data || size == 0) {
    *reason = "empty file";
    return nullptr;
  }
  if (size > 0x7fffffff) {
    *reason = "file too large";
    return nullptr;
  }
  if (!HuffmanTablesAreSound(data, size)) {
    *reason = "malformed JPEG Huffman table";
    return nullptr;
  }
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &comp)) {
    *reason = "not a PNG or JPEG image";
    return nullptr;
  }
  if (w <= 0 || h <= 0 || static_cast<long>(w) * h > kMaxPixels) {
    *reason = "image too large";
    return nullptr;
  }
  unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &comp, 4);
  if (!pixels) {
    *reason = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
    return nullptr;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    stbi_image_free(pixels);
    cairo_surface_destroy(surface);
    *reason = "out of memory";
    return nullptr;
  }
  unsigned char* dst = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * stride);
    const unsigned char* src = pixels + static_cast<std::ptrdiff_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      const unsigned a = src[4 * x + 3];
      const unsigned r = (src[4 * x + 0] * a + 127) / 255;
      const unsigned g = (src[4 * x + 1] * a + 127) / 255;
      const unsigned b = (src[4 * x + 2] * a + 127) / 255;
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(surface);
  stbi_image_free(pixels);
  return new APIBitmap(surface, scale < 1 ? 1 : scale);
}

SVGHolder::~SVGHolder() { nsvgDelete(mImage); }

NSVGimage* ParseSVG(const unsigned char* data, std::size_t size, const char* units, float dpi, const char** reason) {
  *reason = nullptr;
  if (!data || size == 0) {
    *reason = "empty file";
    return nullptr;
  }
  // The parser needs a terminated, writable copy.
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  NSVGimage* image = nsvgParse(text.data(), units ? units : "px", dpi);
  if (!image) {
    *reason = "cannot parse";
    return nullptr;
  }
  if (!(image->width > 0.f) || !(image->height > 0.f) || !std::isfinite(image->width) ||
      !std::isfinite(image->height) || !image->shapes) {
    nsvgDelete(image);
    *reason = "no drawable SVG content";
    return nullptr;
  }
  return image;
}

namespace {
struct FontData {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<unsigned char> bytes;
};

void DestroyFontData(void* p) {
  auto* d = static_cast<FontData*>(p);
  if (d->face) FT_Done_Face(d->face);
  if (d->library) FT_Done_FreeType(d->library);
  delete d;
}

const cairo_user_data_key_t kFontDataKey = {};
}  // namespace

cairo_font_face_t* LoadFontFace(std::vector<unsigned char> bytes, const char** reason) {
  *reason = nullptr;
  if (bytes.empty()) {
    *reason = "empty file";
    return nullptr;
  }
  auto data = std::make_unique<FontData>();
  data->bytes = std::move(bytes);
  if (FT_Init_FreeType(&data->library) != 0) {
    *reason = "FreeType unavailable";
    return nullptr;
  }
  if (FT_New_Memory_Face(data->library, data->bytes.data(), static_cast<FT_Long>(data->bytes.size()), 0, &data->face) !=
      0) {
    *reason = "not a font file";
    DestroyFontData(data.release());
    return nullptr;
  }
  if (!FT_IS_SCALABLE(data->face) || data->face->num_glyphs <= 0 || data->face->units_per_EM == 0) {
    *reason = "not a scalable font";
    DestroyFontData(data.release());
    return nullptr;
  }
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(data->face, 0);
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    *reason = "cannot make a font face";
    DestroyFontData(data.release());
    return nullptr;
  }
  if (cairo_font_face_set_user_data(face, &kFontDataKey, data.get(), DestroyFontData) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    *reason = "out of memory";
    DestroyFontData(data.release());
    return nullptr;
  }
  data.release();  // owned by the face from here on
  return face;
}

// IBitmap / ISVG

IBitmap::IBitmap(std::shared_ptr<const APIBitmap> bitmap, int nFrames, bool framesAreHorizontal, const char* name)
    : mBitmap(std::move(bitmap)),
      mN(nFrames < 1 ? 1 : nFrames),
      mFramesAreHorizontal(framesAreHorizontal),
      mResourceName(name ? name : "") {
  if (mBitmap) {
    mW = mBitmap->PixelWidth() / mBitmap->Scale();
    mH = mBitmap->PixelHeight() / mBitmap->Scale();
  }
}

int IBitmap::GetScale() const { return mBitmap ? mBitmap->Scale() : 1; }

float ISVG::W() const { return mHolder ? mHolder->Image()->width : 0.f; }
float ISVG::H() const { return mHolder ? mHolder->Image()->height : 0.f; }

}  // namespace iplug::igraphics
