/*
 * Defines the editor's shared look as compile-time constants. A few base colours feed the
 * translucent and lightened variants, CONTROL_COLOR_SPEC gathers them, and CONTROL_STYLE joins
 * that set with text and geometry settings. A change to THEME_COLOR therefore reaches the notice
 * text and the control style alike.
 */
#pragma once

// The editor's colours, text style and control styles. Constant-initialised
// in this order, before any editor exists; controls keep their own copies.

#include "kit/igraphics/igraphics_structs.h"

namespace velkor {

using iplug::igraphics::IColor;
using iplug::igraphics::IText;
using iplug::igraphics::IVColorSpec;
using iplug::igraphics::IVStyle;

// Red, green and blue each raised by 25 and kept to 0..255; alpha unchanged.
constexpr IColor Lightened(const IColor& c) { return c.WithContrast(25); }

inline constexpr IColor THEME_COLOR(255, 23, 190, 187);
inline constexpr IColor LIGHT_TEXT_COLOR(255, 242, 242, 242);
inline constexpr IColor HIGHLIGHT_COLOR = LIGHT_TEXT_COLOR.WithAlpha(25);
inline constexpr IColor ABOUT_TEXT_COLOR = iplug::igraphics::COLOR_WHITE;
// Alphas 229 and 204 are about 90 and 80 percent of 255.
inline constexpr IColor LINK_HOVER_COLOR = iplug::igraphics::COLOR_WHITE.WithAlpha(229);
inline constexpr IColor LINK_CLICKED_COLOR = iplug::igraphics::COLOR_WHITE.WithAlpha(204);

inline constexpr IText NOTICE_TEXT(17.f, THEME_COLOR, "Roboto-Regular", iplug::igraphics::EAlign::Near,
                                   iplug::igraphics::EVAlign::Middle, 0.f);

// The entries are positional and must follow the member order of IVColorSpec. The alphas 76 and
// 102 and the lightened last entry (48, 215, 212) are derived just as RecolorControl derives them,
// so change both together.
inline constexpr IVColorSpec CONTROL_COLOR_SPEC{
    iplug::igraphics::DEFAULT_BGCOLOR,
    THEME_COLOR,
    THEME_COLOR.WithAlpha(76),
    THEME_COLOR.WithAlpha(102),
    HIGHLIGHT_COLOR,
    iplug::igraphics::DEFAULT_SHCOLOR,
    THEME_COLOR,
    iplug::igraphics::COLOR_RED,
    Lightened(THEME_COLOR),
};

// Fields not assigned in the lambda keep the defaults of IVStyle.
inline constexpr IVStyle CONTROL_STYLE = [] {
  IVStyle s;
  s.hideCursor = true;
  s.showLabel = true;
  s.showValue = true;
  s.drawFrame = true;
  s.drawShadows = false;
  s.emboss = false;
  s.roundness = 0.2f;
  s.frameThickness = 2.f;
  s.shadowOffset = 3.f;
  s.widgetFrac = 1.f;
  s.angle = 0.f;
  s.colorSpec = CONTROL_COLOR_SPEC;
  s.labelText = IText(17.f, LIGHT_TEXT_COLOR, "Roboto-Regular", iplug::igraphics::EAlign::Center,
                      iplug::igraphics::EVAlign::Middle, 0.f);
  s.valueText = IText(17.f, LIGHT_TEXT_COLOR, "Roboto-Regular", iplug::igraphics::EAlign::Center,
                      iplug::igraphics::EVAlign::Bottom, 0.f);
  return s;
}();

// Built from the library's default style, so it doesn't pick up CONTROL_COLOR_SPEC.
inline constexpr IVStyle TITLE_STYLE =
    iplug::igraphics::DEFAULT_STYLE.WithDrawFrame(false).WithShadowOffset(2.f).WithValueText(
        IText(30.f, iplug::igraphics::COLOR_WHITE, "Michroma-Regular", iplug::igraphics::EAlign::Center,
              iplug::igraphics::EVAlign::Middle, 0.f));

}  // namespace velkor
