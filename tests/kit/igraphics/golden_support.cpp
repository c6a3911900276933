/*
 * Turns drawn graphics and PNG files into images whose rows are packed without padding, counts the
 * pixels in which two of them differ, and draws pairs of PNGs on one sheet. Capture and ReadPNG
 * end in the same layout, so CountBadPixels can compare index by index. WriteContactSheet needs
 * two passes: the first reads the sizes and places the entries, the second creates a graphics
 * object of the height found and draws them.
 */
#include "tests/kit/igraphics/golden_support.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "kit/igraphics/icontrols.h"
#include "tests/kit/igraphics/graphics_test_support.h"

namespace kit_test {

Image Capture(const IGraphics& g) {
  Image im;
  im.w = g.WindowWidth();
  im.h = g.WindowHeight();
  for (int y = 0; y < im.h; ++y) {
    // Rows are found by the stride, which may be larger than w * 4; only the w pixels are copied.
    const auto* row = reinterpret_cast<const std::uint32_t*>(g.GetPixels() + y * g.GetPixelStride());
    im.px.insert(im.px.end(), row, row + im.w);
  }
  return im;
}

Image ReadPNG(const std::string& path) {
  Image im;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  // On failure cairo still returns a surface, in an error state, so it is destroyed on both paths.
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(s);
    im.w = cairo_image_surface_get_width(s);
    im.h = cairo_image_surface_get_height(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < im.h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      im.px.insert(im.px.end(), row, row + im.w);
    }
  }
  cairo_surface_destroy(s);
  return im;
}

long CountBadPixels(const Image& a, const Image& b) {
  if (a.w != b.w || a.h != b.h) return -1;
  long bad = 0;
  for (std::size_t i = 0; i < a.px.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8) {
      // Compared as signed ints, since unsigned bytes would wrap. A difference of 16 passes and 17
      // counts; the break counts a pixel once however many channels differ.
      const int d = static_cast<int>((a.px[i] >> shift) & 0xff) - static_cast<int>((b.px[i] >> shift) & 0xff);
      if (d > kGoldenTolerance || d < -kGoldenTolerance) {
        ++bad;
        break;
      }
    }
  return bad;
}

bool WriteContactSheet(const std::vector<SheetEntry>& entries, int pageW, const std::string& fontFile,
                       const std::string& out) {
  if (entries.empty()) return false;
  struct Placed {
    float x, y;
    IRECT pic1, pic2;
  };
  constexpr float kGap = 10.f, kTitle = 18.f;
  std::vector<Placed> placed;
  float x = kGap, y = kGap, rowH = 0.f, pageH = 0.f;
  for (const SheetEntry& e : entries) {
    const Image a = ReadPNG(e.file1x), b = ReadPNG(e.file2x);
    const float w = static_cast<float>(a.w + b.w) + kGap, h = static_cast<float>(std::max(a.h, b.h)) + kTitle;
    // The first test keeps an entry wider than the page from wrapping off an empty row. On a page
    // of 500, pictures 100 and 200 wide make w 310; the next entry would start at 340 and so moves
    // down.
    if (x > kGap && x + w > static_cast<float>(pageW)) {
      x = kGap;
      y += rowH + kGap;
      rowH = 0.f;
    }
    const IRECT pic1 = IRECT::MakeXYWH(x, y + kTitle, static_cast<float>(a.w), static_cast<float>(a.h));
    const IRECT pic2 = IRECT::MakeXYWH(x + static_cast<float>(a.w) + kGap, y + kTitle, static_cast<float>(b.w),
                                       static_cast<float>(b.h));
    placed.push_back({x, y, pic1, pic2});
    x += w + 2.f * kGap;
    rowH = std::max(rowH, h);
    pageH = y + rowH + kGap;
  }
  RecordingDelegate dlg;
  auto g = std::make_unique<IGraphics>(dlg, pageW, static_cast<int>(std::ceil(pageH)));
  g->LoadFontFromMemory("Roboto-Regular", ReadFile(fontFile));
  // Attached first, so the grey page lies beneath the pictures and titles.
  g->AttachControl(new ITextControl(g->GetBounds(), "", DEFAULT_TEXT, IColor(255, 128, 128, 128)));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Placed& p = placed[i];
    for (const auto& [file, rect] : {std::pair{&entries[i].file1x, p.pic1}, std::pair{&entries[i].file2x, p.pic2}}) {
      const std::vector<unsigned char> bytes = ReadFile(*file);
      IBitmap b = g->LoadBitmapFromMemory(file->c_str(), bytes.data(), bytes.size(), 1);
      g->AttachControl(new IBitmapControl(rect, b));
    }
    g->AttachControl(new ITextControl(IRECT(p.x, p.y, p.x + 400.f, p.y + 16.f), entries[i].title.c_str(),
                                      IText(13.f, EAlign::Near)));
  }
  g->OnFrame();
  return g->WritePNG(out.c_str());
}

}  // namespace kit_test
