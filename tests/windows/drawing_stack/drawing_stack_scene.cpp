/*
 * Draws a fixed scene that exercises cairo and FreeType: text in several hinting and antialiasing
 * styles, rotated text, and a gradient arc with a pointer. DrawScene paints the background first
 * and sets one font face for all the text; SetStyle changes the options and size between lines.
 * The pixels depend on each constant and on the drawing order, so a change to either calls for new
 * reference images.
 */
#include "tests/windows/drawing_stack/drawing_stack_scene.h"

#include <cairo-ft.h>

#include <cmath>
#include <initializer_list>

namespace drawing_stack {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct TextStyle {
  double size;
  cairo_hint_style_t hint_style;
  cairo_antialias_t antialias;
  cairo_hint_metrics_t hint_metrics;
};

constexpr TextStyle kStyles[] = {
    {9.0, CAIRO_HINT_STYLE_NONE, CAIRO_ANTIALIAS_GRAY, CAIRO_HINT_METRICS_OFF},
    {11.0, CAIRO_HINT_STYLE_SLIGHT, CAIRO_ANTIALIAS_GRAY, CAIRO_HINT_METRICS_ON},
    {13.0, CAIRO_HINT_STYLE_FULL, CAIRO_ANTIALIAS_GRAY, CAIRO_HINT_METRICS_ON},
    {13.0, CAIRO_HINT_STYLE_FULL, CAIRO_ANTIALIAS_NONE, CAIRO_HINT_METRICS_ON},
    {15.5, CAIRO_HINT_STYLE_MEDIUM, CAIRO_ANTIALIAS_SUBPIXEL, CAIRO_HINT_METRICS_OFF},
    {20.0, CAIRO_HINT_STYLE_DEFAULT, CAIRO_ANTIALIAS_DEFAULT, CAIRO_HINT_METRICS_DEFAULT},
    {32.0, CAIRO_HINT_STYLE_FULL, CAIRO_ANTIALIAS_GRAY, CAIRO_HINT_METRICS_OFF},
};

constexpr char kText[] = "Drive 7.5 dB  Tone -3%  Output @2x";

void SetStyle(cairo_t* cr, const TextStyle& style) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, style.hint_style);
  cairo_font_options_set_antialias(options, style.antialias);
  cairo_font_options_set_hint_metrics(options, style.hint_metrics);
  // The subpixel order matters for subpixel antialiasing alone, so the other styles keep the
  // default.
  if (style.antialias == CAIRO_ANTIALIAS_SUBPIXEL) {
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_RGB);
  }
  cairo_set_font_options(cr, options);
  // The context keeps its own copy of the options.
  cairo_font_options_destroy(options);
  cairo_set_font_size(cr, style.size);
}

void DrawGradientArc(cairo_t* cr) {
  const double cx = 390.0, cy = 250.0, r = 60.0;
  // The outer circle's radius of 72 exceeds the stroke's outer edge, 60 + 14 / 2 = 67, so the
  // whole arc lies inside the gradient.
  cairo_pattern_t* gradient = cairo_pattern_create_radial(cx - 20.0, cy - 20.0, 5.0, cx, cy, r + 12.0);
  cairo_pattern_add_color_stop_rgba(gradient, 0.0, 1.0, 0.85, 0.2, 1.0);
  cairo_pattern_add_color_stop_rgba(gradient, 0.6, 0.9, 0.25, 0.1, 0.9);
  cairo_pattern_add_color_stop_rgba(gradient, 1.0, 0.2, 0.05, 0.3, 0.6);
  // Without this, cairo_arc would draw a line from that point to the start of the arc.
  cairo_new_path(cr);  // the text left a current point
  cairo_set_source(cr, gradient);
  cairo_set_line_width(cr, 14.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The y axis points down, so this runs clockwise from lower left over the top to lower right:
  // 270 degrees, open at the bottom.
  cairo_arc(cr, cx, cy, r, 0.75 * kPi, 2.25 * kPi);
  cairo_stroke(cr);
  cairo_pattern_destroy(gradient);

  // A filled pointer through the arc's centre, anti-aliased on a slant.
  cairo_set_source_rgba(cr, 0.95, 0.95, 0.9, 0.8);
  cairo_move_to(cr, cx, cy);
  // Ends near (447.1, 231.5), up and to the right; the round cap set for the arc still applies.
  cairo_line_to(cr, cx + r * std::cos(1.9 * kPi), cy + r * std::sin(1.9 * kPi));
  cairo_set_line_width(cr, 3.0);
  cairo_stroke(cr);
}

}  // namespace

bool DrawScene(cairo_t* cr, FT_Face face) {
  cairo_set_source_rgb(cr, 0.12, 0.13, 0.15);
  cairo_paint(cr);

  // cairo does not take ownership of the FT_Face: the caller must keep it open while cairo may
  // still use this font.
  cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(face, 0);
  cairo_set_font_face(cr, font);

  double y = 18.0;
  for (const TextStyle& style : kStyles) {
    SetStyle(cr, style);
    cairo_set_source_rgb(cr, 0.92, 0.9, 0.85);
    cairo_move_to(cr, 8.25, y);
    cairo_show_text(cr, kText);
    // Each step depends on the size just drawn, giving baselines 18, 35, 54, 75, 96, 119.5 and
    // 147.5.
    y += style.size + 8.0;
  }

  // Rotated text at two angles and a fractional origin.
  const TextStyle rotated{14.0, CAIRO_HINT_STYLE_SLIGHT, CAIRO_ANTIALIAS_GRAY, CAIRO_HINT_METRICS_OFF};
  SetStyle(cr, rotated);
  for (double angle : {-0.35, 0.6}) {
    // Save and restore keep the second rotation from adding to the first, and leave the arc below
    // untransformed.
    cairo_save(cr);
    cairo_translate(cr, 60.5, 300.25);
    cairo_rotate(cr, angle);
    cairo_set_source_rgba(cr, 0.4, 0.8, 1.0, 0.85);
    cairo_move_to(cr, 0.0, 0.0);
    cairo_show_text(cr, "Rotated gain 0.35 rad");
    cairo_restore(cr);
  }

  DrawGradientArc(cr);

  // Drops the context's reference to the face before the local one is released.
  cairo_set_font_face(cr, nullptr);
  cairo_font_face_destroy(font);
  // A cairo context keeps its first error and ignores later drawing, so one check at the end
  // covers every call above.
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

}  // namespace drawing_stack
