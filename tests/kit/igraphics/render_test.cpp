// Pictures: each stock control drawn offscreen in its states at scales 1
// and 2, compared with the committed goldens. KIT_UPDATE_GOLDENS=1 writes
// them instead; KIT_CONTACT_SHEET=<file.png> also writes a contact sheet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "tests/kit/igraphics/golden_support.h"
#include "tests/kit/igraphics/graphics_test_support.h"

namespace kit_test {
namespace {

// Size in unscaled units: a picture is 120 x 90 pixels at scale 1 and 240 x 180 at scale 2. The
// mouse position (60, 45) used in the scenes is the centre, so a change here moves the controls
// away from under the mouse as well as changing the goldens' size.
constexpr int kW = 120;
constexpr int kH = 90;

// One picture: build attaches controls to a fresh graphics object and puts them in the wanted
// state. Render draws the frames afterwards.
struct Scene {
  // Serves as golden file name, test name suffix, lookup key and contact sheet caption, so it must
  // be unique and use only letters, digits and underscores.
  const char* name;
  std::function<void(IGraphics&, ManualClock&)> build;
};

IVStyle Style() {
  return DEFAULT_STYLE.WithColor(kFG, IColor(255, 23, 190, 187))
      .WithColor(kBG, IColor(255, 40, 44, 52))
      .WithLabelText(IText(12.f, EVAlign::Top))
      .WithValueText(IText(11.f, EVAlign::Bottom));
}

// The position in this table is the test parameter, but goldens are found by name, so scenes can
// be reordered without touching the pictures.
const Scene kScenes[] = {
    {"knob_min",
     [](IGraphics& g, ManualClock&) {
       g.AttachControl(new IVKnobControl(g.GetBounds(), 2, "Tone", Style()))->SetValueFromDelegate(0.0);
     }},
    {"knob_mid_hover",
     [](IGraphics& g, ManualClock&) {
       auto* k = g.AttachControl(new IVKnobControl(g.GetBounds(), 2, "Tone", Style()));
       // Values set this way are normalised: 0.5 on the 0 to 10 range of "Tone" is 5.0.
       k->SetValueFromDelegate(0.5);
       g.OnMouseOver(60, 45, IMouseMod());
     }},
    {"knob_max",
     [](IGraphics& g, ManualClock&) {
       g.AttachControl(new IVKnobControl(g.GetBounds(), 0, "Gain", Style()))->SetValueFromDelegate(1.0);
     }},
    {"switch_off",
     [](IGraphics& g, ManualClock&) {
       g.AttachControl(new IVSwitchControl(g.GetBounds().GetPadded(-10), 3, "Mode", Style()));
     }},
    {"switch_on_hover",
     [](IGraphics& g, ManualClock&) {
       // Normalised 1.0 is the top of the 0 to 2 range, so the switch stands on its third state,
       // "C".
       g.AttachControl(new IVSwitchControl(g.GetBounds().GetPadded(-10), 3, "Mode", Style()))
           ->SetValueFromDelegate(1.0);
       g.OnMouseOver(60, 45, IMouseMod());
     }},
    {"slide_off",
     [](IGraphics& g, ManualClock&) {
       g.AttachControl(new IVSlideSwitchControl(g.GetBounds().GetPadded(-10), 1, "Tight", Style()));
     }},
    {"slide_on",
     [](IGraphics& g, ManualClock&) {
       g.AttachControl(new IVSlideSwitchControl(g.GetBounds().GetPadded(-10), 1, "Tight", Style()))
           ->SetValueFromDelegate(1.0);
     }},
    {"slide_halfway",
     [](IGraphics& g, ManualClock& clock) {
       g.AttachControl(new IVSlideSwitchControl(g.GetBounds().GetPadded(-10), 1, "Tight", Style()));
       g.OnMouseDown(60, 45, IMouseMod(true));
       g.OnMouseUp(60, 45, IMouseMod(true));
       // This frame runs while the clock still shows the time of the click. The clock then moves
       // from 1000 to 1050, and the frames in Render draw the switch 50 ms into its movement.
       g.OnFrame();
       clock.now += 50.0;
     }},
    {"meter_minus35",
     [](IGraphics& g, ManualClock&) {
       g.AttachControl(new IVPeakAvgMeterControl<1>(IRECT(45, 5, 75, 85), "", Style(), EDirection::Vertical, {}, 0,
                                                    -70.f, -0.01f, {}),
                       1);
       // The message is 20 bytes: three 32-bit integers followed by two floats. The first three
       // floats here are placeholders that the 12 bytes of head overwrite, which leaves 0.5 (about
       // -6 dB) and 0.0177828, which is 10^(-35/20) or -35 dB.
       const float rec[5] = {0, 0, 0, 0.5f, 0.0177828f};
       std::int32_t head[3] = {1, 1, 0};
       unsigned char bytes[20];
       // The order of the two copies matters: the integers must go over the start of the floats,
       // not the other way round.
       std::memcpy(bytes, rec, 20);
       std::memcpy(bytes, head, 12);
       g.GetDelegate()->SendControlMsgFromDelegate(1, 0, 20, bytes);
     }},
    {"meter_log_markers",
     [](IGraphics& g, ManualClock&) {
       auto* m = g.AttachControl(new IVPeakAvgMeterControl<1>(IRECT(45, 5, 75, 85), "", Style().WithShowValue(false)));
       m->SetValue(0.8);
     }},
    {"text",
     [](IGraphics& g, ManualClock&) {
       g.AttachControl(new ITextControl(g.GetBounds().GetPadded(-5), "Text 48000 Hz", IText(14.f, EAlign::Near),
                                        IColor(255, 220, 220, 220)));
     }},
    {"label",
     [](IGraphics& g, ManualClock&) {
       g.AttachControl(
           new IVLabelControl(g.GetBounds(), "Label", DEFAULT_STYLE.WithValueText(IText(24.f, COLOR_WHITE))));
     }},
    {"text_rotated",
     [](IGraphics& g, ManualClock&) {
       g.AttachControl(new ITextControl(g.GetBounds(), "Angle",
                                        IText(18.f, COLOR_BLACK, nullptr, EAlign::Center, EVAlign::Middle, 30.f),
                                        COLOR_WHITE));
     }},
    {"url_plain",
     [](IGraphics& g, ManualClock&) {
       g.AttachControl(new IURLControl(g.GetBounds(), "example.org", "https://example.org", IText(14.f, COLOR_BLACK),
                                       COLOR_LIGHT_GRAY, COLOR_RED, COLOR_BLUE));
     }},
    {"url_hover",
     [](IGraphics& g, ManualClock&) {
       g.AttachControl(new IURLControl(g.GetBounds(), "example.org", "https://example.org", IText(14.f, COLOR_BLACK),
                                       COLOR_LIGHT_GRAY, COLOR_RED, COLOR_BLUE));
       g.OnMouseOver(60, 45, IMouseMod());
     }},
    {"url_clicked",
     [](IGraphics& g, ManualClock&) {
       g.AttachControl(new IURLControl(g.GetBounds(), "example.org", "https://example.org", IText(14.f, COLOR_BLACK),
                                       COLOR_LIGHT_GRAY, COLOR_RED, COLOR_BLUE));
       g.OnMouseDown(60, 45, IMouseMod(true));
       g.OnMouseUp(60, 45, IMouseMod(true));
       // Moves the mouse off the link, so the picture shows the state left by the click and not
       // the hover state.
       g.OnMouseOut();
     }},
    {"bitmap_scaled_variant",
     [](IGraphics& g, ManualClock&) { g.AttachControl(new IBitmapControl(30, 20, g.LoadBitmap("Knob.png"))); }},
    {"bitmap_frame2",
     [](IGraphics& g, ManualClock&) {
       // The strip is 20 x 60 with 3 frames of 20 x 20, and 0.5 selects the middle one. The dark
       // border runs round the whole strip, so this frame has it at the left and right only, which
       // tells it from the other two.
       g.AttachControl(new IBitmapControl(50, 30, g.LoadBitmap("Strip.png", 3)))->SetValue(0.5);
     }},
    {"bitmap_fitted_round",
     [](IGraphics& g, ManualClock&) {
       // A control made for this scene, to cover drawing calls directly: a fitted bitmap, corners
       // with four different radii, a translucent ellipse, a grid and a gradient fill.
       struct Fitted : IControl {
         IBitmap b;
         Fitted(const IRECT& r, IBitmap bm) : IControl(r), b(std::move(bm)) {}
         void Draw(IGraphics& gr) override {
           gr.DrawFittedBitmap(b, mRECT.GetPadded(-10));
           gr.FillRoundRect(COLOR_ORANGE, IRECT(5, 5, 40, 30), 2.f, 4.f, 8.f, 12.f);
           gr.DrawRoundRect(COLOR_BLACK, IRECT(5, 5, 40, 30), 2.f, 4.f, 8.f, 12.f, nullptr, 1.5f);
           gr.FillEllipse(IColor(128, 0, 0, 255), IRECT(70, 50, 115, 85));
           gr.DrawGrid(COLOR_BLACK, IRECT(80, 5, 115, 40), 10.f, 2.f);
           gr.PathCircle(30, 65, 10);
           // The gradient is solid red up to 0.8 * 12 = 9.6 units and would reach transparent at
           // 12, but the circle ends at 10, so just the start of the fade shows at its rim.
           gr.PathFill(IPattern::CreateRadialGradient(30, 65, 12,
                                                      {{COLOR_RED, 0.f}, {COLOR_RED, 0.8f}, {COLOR_TRANSPARENT, 1.f}}));
         }
       };
       g.AttachControl(new Fitted(g.GetBounds(), g.LoadBitmap("Knob.png")));
     }},
    {"svg_button",
     [](IGraphics& g, ManualClock&) {
       ISVG s = g.LoadSVG("Help.svg");
       g.AttachControl(new ISVGButtonControl(IRECT(40, 25, 80, 65), nullptr, s, s));
     }},
    {"svg_button_fill_hover",
     [](IGraphics& g, ManualClock&) {
       ISVG s = g.LoadSVG("Help.svg");
       g.AttachControl(new ISVGButtonControl(IRECT(40, 25, 80, 65), nullptr, s, s,
                                             ISVGButtonControl::EColorReplacement::Stroke,
                                             {COLOR_BLACK, COLOR_BLACK, COLOR_RED, COLOR_RED}));
       // The centre of the button's 40 to 80 by 25 to 65 rectangle.
       g.OnMouseOver(60, 45, IMouseMod());
     }},
    {"text_entry",
     [](IGraphics& g, ManualClock&) {
       // The text entry has to be attached before the prompt below, which opens it over the knob;
       // the key press then goes to the open entry.
       g.AttachTextEntryControl();
       auto* k = g.AttachControl(new IVKnobControl(g.GetBounds(), 0, "Gain", Style(), true));
       k->PromptUserInput(IRECT(20, 35, 100, 55), 0);
       g.OnKeyDown(0, 0, IKeyPress("5", 0));
     }},
    {"corner_resizer",
     [](IGraphics& g, ManualClock&) {
       g.AttachControl(new ITextControl(g.GetBounds(), "", DEFAULT_TEXT, COLOR_WHITE));
       g.AttachCornerResizer(EUIResizerMode::Scale, false, COLOR_GRAY);
     }},
};

std::string GoldenPath(const char* scene, int scale) {
  return std::string(KIT_GOLDEN_DIR) + "/" + scene + "@" + std::to_string(scale) + "x.png";
}

// Draws a scene from scratch with its own delegate, clock and graphics object, so no state passes
// from one picture to the next. A shift other than 0 moves the controls right by that many units.
Image Render(const Scene& scene, int scale, float shift = 0.f) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock, kW, kH);
  // Set before build, so the resources a scene loads and the controls it attaches meet the final
  // scale.
  g->SetScreenScale(static_cast<float>(scale));
  scene.build(*g, clock);
  if (shift != 0.f)
    g->ForAllControlsFunc([shift](IControl* c) { c->SetTargetAndDrawRECTs(c->GetRECT().GetTranslated(shift, 0.f)); });
  // The clock stands still between the two frames, so a running animation is at the same point in
  // both.
  g->OnFrame();
  g->OnFrame();
  // A resource message, such as one about a failed load, fails the test even if the picture looks
  // right.
  EXPECT_TRUE(g->ResourceMessages().empty()) << scene.name;
  if (std::getenv("KIT_UPDATE_GOLDENS")) g->WritePNG(GoldenPath(scene.name, scale).c_str());
  return Capture(*g);
}

class Pictures : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(Pictures, MatchTheGolden) {
  const Scene& scene = kScenes[std::get<0>(GetParam())];
  const int scale = std::get<1>(GetParam());
  const Image got = Render(scene, scale);
  const Image want = ReadPNG(GoldenPath(scene.name, scale));
  // Checked first and fatally, so a golden of the wrong width ends the test with its path instead
  // of a pixel count.
  ASSERT_EQ(want.w, kW * scale) << "golden missing: " << GoldenPath(scene.name, scale);
  EXPECT_EQ(CountBadPixels(got, want), 0) << scene.name << " at scale " << scale;
}

// Runs each scene at both scales, with names such as knob_min_x1 and knob_min_x2.
INSTANTIATE_TEST_SUITE_P(Controls, Pictures,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kScenes))),
                                            ::testing::Values(1, 2)),
                         [](const auto& info) {
                           return std::string(kScenes[std::get<0>(info.param)].name) + "_x" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Tests the comparison itself from both sides: it must notice a shift of one pixel, yet accept
// channel differences of 2.
TEST(PictureComparison, OnePixelShiftFailsAndRoundingPasses) {
  for (const char* name : {"knob_mid_hover", "label", "meter_minus35"}) {
    const Scene* scene = nullptr;
    for (const Scene& s : kScenes)
      if (std::strcmp(s.name, name) == 0) scene = &s;
    // Stops here if a scene in the list above was renamed or removed, before the pointer is used.
    ASSERT_NE(scene, nullptr);
    const Image base = Render(*scene, 1);
    const Image shifted = Render(*scene, 1, 1.f);
    EXPECT_GT(CountBadPixels(base, shifted), 0) << name << ": a one-pixel shift must fail";
    Image rounded = base;
    for (std::size_t i = 0; i < rounded.px.size(); ++i) {
      std::uint32_t p = rounded.px[i];
      std::uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        // Changes each of the four 8-bit channels by 2, up in every third pixel and down in the
        // others.
        int c = static_cast<int>((p >> shift) & 0xff) + ((i % 3 == 0) ? 2 : -2);
        // Keeps the channel within its byte: 1 - 2 becomes 0. A negative value would set the bits
        // of the higher channels when shifted back.
        c = std::clamp(c, 0, 255);
        out |= static_cast<std::uint32_t>(c) << shift;
      }
      rounded.px[i] = out;
    }
    EXPECT_EQ(CountBadPixels(base, rounded), 0) << name << ": rounding must pass";
  }
}

// Lays the goldens out on one page: per scene the 1x and the 2x picture.
TEST(PictureComparison, ContactSheet) {
  const char* out = std::getenv("KIT_CONTACT_SHEET");
  if (!out) GTEST_SKIP() << "set KIT_CONTACT_SHEET to write the sheet";
  const int columns = 3;
  // A cell has room for the 120-wide and the 240-wide picture with a gap of 10, and for a caption
  // line above them: 390 x 204.
  const int cellW = 3 * kW + 30, cellH = 2 * kH + 24;
  const int n = static_cast<int>(std::size(kScenes));
  // Rounds up, so a partly filled last row still gets its space: 4 scenes need (4 + 2) / 3 = 2
  // rows.
  const int rows = (n + columns - 1) / columns;
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock, columns * cellW, rows * cellH);
  // The grey background is attached first so that it lies under the pictures and captions.
  g->AttachControl(new ITextControl(g->GetBounds(), "", DEFAULT_TEXT, IColor(255, 128, 128, 128)));
  for (int i = 0; i < n; ++i) {
    // Scenes fill the sheet row by row. Index 4 is column 1, row 1, which gives x = 395 and y =
    // 209.
    const float x = static_cast<float>((i % columns) * cellW + 5), y = static_cast<float>((i / columns) * cellH + 5);
    for (int scale = 1; scale <= 2; ++scale) {
      const std::vector<unsigned char> bytes = ReadFile(GoldenPath(kScenes[i].name, scale));
      IBitmap b = g->LoadBitmapFromMemory(kScenes[i].name, bytes.data(), bytes.size(), 1);
      // The 2x picture starts 10 units to the right of the 1x picture: with x = 395 that is 525.
      const float bx = scale == 1 ? x : x + kW + 10;
      g->AttachControl(new IBitmapControl(IRECT(bx, y + 18, bx + b.W(), y + 18 + b.H()), b));
    }
    g->AttachControl(new ITextControl(IRECT(x, y, x + 3 * kW, y + 16), kScenes[i].name, IText(13.f, EAlign::Near)));
  }
  g->OnFrame();
  ASSERT_TRUE(g->WritePNG(out));
}

}  // namespace
}  // namespace kit_test
