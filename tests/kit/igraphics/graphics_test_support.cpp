/*
 * Builds graphics objects for tests with their resources held in memory. Bitmaps are drawn with
 * cairo, encoded as PNG and put in a resource locator under plain file names; the font is read
 * from disk into the same locator. MakeGraphics ties this together: it creates a fresh locator per
 * call, hands it to the graphics object, then loads the font through it. The delegate supplies
 * four parameters that tests address by index, and the clock stays with the caller.
 */
#include "tests/kit/igraphics/graphics_test_support.h"

#include <cairo.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace kit_test {

// The ring and the hook are stroked without a fill, and the square below them is filled without a
// stroke, so replacing stroke colours and replacing fill colours touch different parts of the
// picture.
const char* kHelpSVG =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" viewBox=\"0 0 20 20\">"
    "<circle cx=\"10\" cy=\"10\" r=\"9\" fill=\"none\" stroke=\"#f2f2f2\" stroke-width=\"1.5\"/>"
    "<path d=\"M7 7.5 C7 4.5 13 4.5 13 7.5 C13 9.5 10 9.5 10 12\" fill=\"none\" stroke=\"#f2f2f2\" "
    "stroke-width=\"1.6\" stroke-linecap=\"round\"/>"
    "<rect x=\"9\" y=\"14\" width=\"2\" height=\"2\" fill=\"#17bebb\"/>"
    "</svg>";

// The scenes refer to these parameters by number, so the order is fixed. The count of 4 has to
// cover the highest index used below, 3.
RecordingDelegate::RecordingDelegate() : IGEditorDelegate(4) {
  GetParam(0)->InitDouble("Gain", 0.0, -12.0, 12.0, 0.1, "dB");
  GetParam(1)->InitBool("Tight", false);
  GetParam(2)->InitDouble("Tone", 5.0, 0.0, 10.0, 0.01);
  // Three states with display texts, as a list parameter would have.
  GetParam(3)->InitDouble("Mode", 0.0, 0.0, 2.0, 1.0);
  // Keyed by the plain value, not the normalised one: normalised 0.5 on the 0 to 2 range is 1.0
  // and shows "B".
  GetParam(3)->SetDisplayText(0.0, "A");
  GetParam(3)->SetDisplayText(1.0, "B");
  GetParam(3)->SetDisplayText(2.0, "C");
}

std::string TestFontPath() { return "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"; }

// A file that cannot be opened gives an empty vector and no error, so the caller has to check for
// that.
std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

namespace {
// cairo hands over the encoded PNG in pieces, so this must add to the vector that closure points
// to, not replace its contents.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}
}  // namespace

std::vector<unsigned char> MakePNG(int w, int h, const IColor& color) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, color.R / 255.0, color.G / 255.0, color.B / 255.0, color.A / 255.0);
  cairo_paint(cr);
  cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 1.0);
  cairo_set_line_width(cr, 1.0);
  // The half-pixel inset puts the 1-wide stroke on whole pixels: with w = 40 the sides lie at 0.5
  // and 39.5 and cover columns 0 and 39. On whole coordinates the border would blur over two
  // pixels.
  cairo_rectangle(cr, 0.5, 0.5, w - 1.0, h - 1.0);
  cairo_stroke(cr);
  cairo_destroy(cr);
  std::vector<unsigned char> bytes;
  cairo_surface_write_to_png_stream(s, Append, &bytes);
  cairo_surface_destroy(s);
  return bytes;
}

std::shared_ptr<MemoryResourceLocator> MakeLocator() {
  auto loc = std::make_shared<MemoryResourceLocator>();
  loc->Add("Roboto-Regular.ttf", ReadFile(TestFontPath()));
  loc->Add("Knob.png", MakePNG(40, 40, IColor(255, 200, 60, 60)));
  loc->Add("Knob@2x.png", MakePNG(80, 80, IColor(255, 60, 200, 60)));
  loc->Add("Knob@3x.png", MakePNG(120, 120, IColor(255, 60, 60, 200)));
  loc->Add("Handle.png", MakePNG(14, 20, IColor(255, 230, 230, 230)));
  loc->Add("Handle@2x.png", MakePNG(28, 40, IColor(255, 230, 230, 230)));
  loc->Add("Strip.png", MakePNG(20, 60, IColor(255, 90, 90, 160)));  // 3 vertical frames
  // strlen leaves out the terminating zero, so the resource holds just the SVG text.
  loc->Add("Help.svg", std::vector<unsigned char>(kHelpSVG, kHelpSVG + std::strlen(kHelpSVG)));
  loc->Add("Broken.png", std::vector<unsigned char>{0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0});
  loc->Add("Broken.svg", std::vector<unsigned char>{'<', 's', 'v', 'g'});
  loc->Add("Broken.ttf", std::vector<unsigned char>{0, 1, 0, 0, 0, 9});
  return loc;
}

// The graphics object keeps using dlg and clock after this returns, so both must outlive it;
// declare them before the pointer that receives the result.
std::unique_ptr<IGraphics> MakeGraphics(RecordingDelegate& dlg, ManualClock& clock, int w, int h, float drawScale) {
  auto g = std::make_unique<IGraphics>(dlg, w, h, 60, drawScale);
  g->SetResourceLocator(MakeLocator());
  // Captured by reference, so a later change to clock.now is seen at the next time query.
  g->SetClock([&clock] { return clock.now; });
  g->LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  g->EnableMouseOver(true);
  return g;
}

}  // namespace kit_test
