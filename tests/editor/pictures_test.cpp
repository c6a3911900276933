// Pictures: each of the editor's own controls drawn offscreen over the real
// artwork, in its states, at scales 1 and 2, compared with the goldens in
// tests/fixtures/editor. EDITOR_UPDATE_GOLDENS=1 writes them instead;
// EDITOR_CONTACT_SHEET=<file.png> writes a contact sheet of the goldens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "editor/kel_about_box_control.h"
#include "editor/kel_knob_control.h"
#include "editor/kel_meter_control.h"
#include "editor/kel_notice_controls.h"
#include "editor/kel_recolor.h"
#include "editor/kel_style.h"
#include "editor/kel_switch_control.h"
#include "tests/editor/editor_test_support.h"
#include "tests/kit/igraphics/golden_support.h"

namespace editor_test {
namespace {

using namespace velkor;
using kit_test::Image;

// A part of the editor: controls are placed in editor coordinates and the
// picture shows the area from (ox, oy), w x h points, over the background
// and line art at their places.
struct Area {
  // Origin and size are in points. The size is whole so that multiplying by the scale gives exact
  // picture dimensions.
  float ox, oy;
  int w, h;
};

// Handed to a scene's build function to place controls and send them input. It borrows the
// graphics and clock from Render and must not outlive that call.
struct Stage {
  IGraphics& g;
  ManualClock& clock;
  Area area;
  // Moves editor coordinates to picture coordinates: with the knob area's origin at 121, a left
  // edge of 131.33 becomes 10.33.
  IRECT At(const IRECT& r) const { return r.GetTranslated(-area.ox, -area.oy); }
  IControl* Knob(double v) {
    IControl* k = g.AttachControl(new KELKnobControl(At(IRECT(131.33334f, 103.f, 218.66669f, 227.f)), 1, "",
                                                     CONTROL_STYLE, g.LoadBitmap("KnobBackground.png")));
    // Sets the value as the host would, so that no parameter edit is sent back.
    k->SetValueFromDelegate(v);
    return k;
  }
  IControl* Switch(double v) {
    IControl* s = g.AttachControl(new KELSwitchControl(At(IRECT(214.66667f, 305.f, 302.f, 365.f)), 3, "Tight",
                                                       CONTROL_STYLE, g.LoadBitmap("SlideSwitchHandle.png")));
    s->SetValueFromDelegate(v);
    return s;
  }
  void Meter(float average) {
    g.AttachControl(new KELMeterControl(At(IRECT(10, 75, 40, 275)), g.LoadBitmap("MeterBackground.png"), CONTROL_STYLE),
                    1);
    // The level goes in as both average and peak, under the tag the meter was attached with. A
    // linear 0.25118864 is -12 dB, which puts the bar at 58 / 69.99 = 0.83 of the track.
    const std::vector<unsigned char> rec = MeterRecord(1, average, average);
    g.GetDelegate()->SendControlMsgFromDelegate(1, 0, static_cast<int>(rec.size()), rec.data());
  }
  IControl* Help() {
    ISVG svg = g.LoadSVG("Help.svg");
    // The action is given tag 3, the tag of the about box in the about_open scene. The other help
    // scenes attach no box, and they hover without clicking.
    return g.AttachControl(new KELCircleButtonControl(At(IRECT(545, 35, 565, 55)), MakeHelpAction(g, 3), svg, svg));
  }
  // Takes editor coordinates like the rectangles above, so a scene can use one system throughout:
  // (175, 156) becomes (54, 61) in the knob picture.
  void Hover(float x, float y) { g.OnMouseOver(x - area.ox, y - area.oy, IMouseMod()); }
  void Click(float x, float y) {
    g.OnMouseDown(x - area.ox, y - area.oy, IMouseMod(true));
    g.OnMouseUp(x - area.ox, y - area.oy, IMouseMod(true));
  }
};

// Each control area leaves a margin round its control; the knob has about 10 points at the sides
// and 8 above and below.
constexpr Area kKnobArea{121, 95, 108, 140};
constexpr Area kSwitchArea{205, 298, 106, 75};
constexpr Area kMeterArea{0, 65, 50, 220};
constexpr Area kHelpArea{535, 25, 40, 40};
constexpr Area kNoticeArea{12, 268, 320, 30};
constexpr Area kEditorArea{0, 0, 600, 400};

struct Scene {
  // Serves as golden file name, lookup key and part of the test name, so it must be unique and
  // hold nothing but letters, digits and underscores.
  const char* name;
  Area area;
  std::function<void(Stage&)> build;
};

// Tests refer to these by index or by name. A new entry is picked up by the parameterised suite at
// both scales and needs a golden for each.
const Scene kScenes[] = {
    {"knob_v0", kKnobArea, [](Stage& s) { s.Knob(0.0); }},
    {"knob_v05", kKnobArea, [](Stage& s) { s.Knob(0.5); }},
    {"knob_v1", kKnobArea, [](Stage& s) { s.Knob(1.0); }},
    {"knob_v05_hover", kKnobArea,
     [](Stage& s) {
       s.Knob(0.5);
       s.Hover(175, 156);
     }},
    {"knob_recoloured", kKnobArea,
     [](Stage& s) {
       IControl* k = s.Knob(0.7);
       s.Hover(175, 156);
       // Recoloured after the hover, so the picture shows the new colour in the highlighted state.
       RecolorControl(k, "#FF8000");
     }},
    {"switch_off", kSwitchArea, [](Stage& s) { s.Switch(0.0); }},
    {"switch_on", kSwitchArea, [](Stage& s) { s.Switch(1.0); }},
    {"switch_off_hover", kSwitchArea,
     [](Stage& s) {
       s.Switch(0.0);
       s.Hover(258, 326);
     }},
    {"switch_on_hover", kSwitchArea,
     [](Stage& s) {
       s.Switch(1.0);
       s.Hover(258, 326);
     }},
    {"switch_mid_slide", kSwitchArea,
     [](Stage& s) {
       s.Switch(0.0);
       s.Click(258, 326);
       // Takes the pointer away so that the hover highlight does not mix with the slide.
       s.g.OnMouseOut();
       // The slide begins with the first frame after the click, so this frame must come before the
       // clock moves. The 50 ms that follow are half of the 100 ms slide, and the frames in Render
       // then draw the handle midway.
       s.g.OnFrame();
       s.clock.now += 50.0;
     }},
    {"switch_recoloured", kSwitchArea,
     [](Stage& s) {
       IControl* c = s.Switch(1.0);
       RecolorControl(c, "#FF8000");
     }},
    {"meter_silence", kMeterArea, [](Stage& s) { s.Meter(0.f); }},
    {"meter_minus35", kMeterArea, [](Stage& s) { s.Meter(0.017782794f); }},
    {"meter_minus12", kMeterArea, [](Stage& s) { s.Meter(0.25118864f); }},
    {"meter_0db", kMeterArea, [](Stage& s) { s.Meter(1.f); }},
    {"help_plain", kHelpArea, [](Stage& s) { s.Help(); }},
    {"help_hover", kHelpArea,
     [](Stage& s) {
       s.Help();
       s.Hover(555, 45);
     }},
    {"notice_enabled", kNoticeArea,
     [](Stage& s) {
       auto* n = new KELSampleRateWarningControl(s.At(IRECT(22, 275, 322, 291)));
       n->SetSampleRate(48000.0);
       s.g.AttachControl(n, 4);
     }},
    {"about_open", kEditorArea,
     [](Stage& s) {
       s.Knob(0.5);
       s.Help();
       IControl* box = s.g.AttachControl(
           new KELAboutBoxControl(s.g.GetBounds(), s.g.LoadBitmap("Background.jpg"), CONTROL_STYLE, 0x103), 3);
       // The box covers the whole editor and lies on top, so it has to be hidden for the click to
       // reach the help button, which then opens it.
       box->Hide(true);
       s.Click(555, 45);
       s.clock.now += 16.0;
     }},
};

std::string GoldenPath(const char* scene, int scale) {
  return std::string(EDITOR_GOLDEN_DIR) + "/" + scene + "@" + std::to_string(scale) + "x.png";
}

// Builds a new delegate, clock and graphics for each picture so that no state passes from one
// scene to the next. The scale is set before any image is loaded, so images are chosen for that
// scale.
Image Render(const Scene& scene, int scale) {
  EffectDelegate dlg;
  ManualClock clock;
  auto g = MakeEditorGraphics(dlg, clock, scene.area.w, scene.area.h);
  g->SetScreenScale(static_cast<float>(scale));
  // The negative offset brings the wanted part of the artwork to the picture's origin. Controls
  // are drawn in the order they are attached, so both backdrops must precede the scene's own.
  g->AttachControl(new IBitmapControl(-scene.area.ox, -scene.area.oy, g->LoadBitmap("Background.jpg")));
  g->AttachControl(new IBitmapControl(-scene.area.ox, -scene.area.oy, g->LoadBitmap("Lines.png")));
  Stage stage{*g, clock, scene.area};
  scene.build(stage);
  // The clock stands still between these two frames, so an animation keeps its position while
  // anything the first frame left dirty is painted by the second.
  g->OnFrame();
  g->OnFrame();
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used in
  // a function that returns an image.
  EXPECT_TRUE(g->ResourceMessages().empty()) << scene.name;
  // Any value of the variable turns writing on, even 0. The file is written before the caller
  // reads it, so an update run compares against the picture it has just saved.
  if (std::getenv("EDITOR_UPDATE_GOLDENS")) g->WritePNG(GoldenPath(scene.name, scale).c_str());
  return kit_test::Capture(*g);
}

// The parameters are an index into kScenes and a scale.
class EditorPictures : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(EditorPictures, MatchTheGolden) {
  const Scene& scene = kScenes[std::get<0>(GetParam())];
  const int scale = std::get<1>(GetParam());
  const Image got = Render(scene, scale);
  const Image want = kit_test::ReadPNG(GoldenPath(scene.name, scale));
  // Stops before the pixel comparison when the golden has the wrong width; the knob at scale 2,
  // for instance, needs 216 pixels.
  ASSERT_EQ(want.w, scene.area.w * scale) << "golden missing: " << GoldenPath(scene.name, scale);
  EXPECT_EQ(kit_test::CountBadPixels(got, want), 0) << scene.name << " at scale " << scale;
}

INSTANTIATE_TEST_SUITE_P(Controls, EditorPictures,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kScenes))),
                                            ::testing::Values(1, 2)),
                         [](const auto& info) {
                           // Gives names such as knob_v0_x1, since test names may not contain the
                           // @ of the file names.
                           return std::string(kScenes[std::get<0>(info.param)].name) + "_x" +
                                  std::to_string(std::get<1>(info.param));
                         });

// The states differ where they should: a picture equal to its neighbour's
// would mean a state is not drawn.
TEST(EditorPictureStates, DistinctStatesDrawDifferently) {
  const char* pairs[][2] = {{"knob_v0", "knob_v05"},
                            {"knob_v05", "knob_v1"},
                            {"knob_v05", "knob_v05_hover"},
                            {"switch_off", "switch_on"},
                            {"switch_off", "switch_off_hover"},
                            {"switch_off", "switch_mid_slide"},
                            {"switch_on", "switch_recoloured"},
                            {"meter_silence", "meter_minus35"},
                            {"meter_minus35", "meter_0db"},
                            {"help_plain", "help_hover"}};
  // An unknown name falls back to the first scene, so the names in the pairs must match the table
  // exactly.
  auto find = [](const char* name) -> const Scene& {
    for (const Scene& s : kScenes)
      if (std::string(s.name) == name) return s;
    return kScenes[0];
  };
  // Largest channel difference between two pictures of one size.
  auto maxDiff = [](const Image& a, const Image& b) {
    // Each pixel packs four 8-bit channels, alpha included. Channels of 0x20 and 0x28 differ by 8,
    // which is still too little for the check below.
    int most = 0;
    for (std::size_t i = 0; i < a.px.size() && i < b.px.size(); ++i)
      for (int shift = 0; shift < 32; shift += 8)
        most = std::max(
            most, std::abs(static_cast<int>((a.px[i] >> shift) & 0xff) - static_cast<int>((b.px[i] >> shift) & 0xff)));
    return most;
  };
  for (const auto& p : pairs) {
    // Both pictures are rendered afresh, so this test does not depend on the goldens.
    const Image a = Render(find(p[0]), 2), b = Render(find(p[1]), 2);
    ASSERT_EQ(a.px.size(), b.px.size());
    EXPECT_GT(maxDiff(a, b), 8) << p[0] << " / " << p[1];
  }
}

TEST(EditorPictureStates, ContactSheet) {
  const char* out = std::getenv("EDITOR_CONTACT_SHEET");
  if (!out) GTEST_SKIP() << "set EDITOR_CONTACT_SHEET to write the sheet";
  std::vector<kit_test::SheetEntry> entries;
  // Collects paths, not renders: the sheet shows the goldens as they are on disk.
  for (const Scene& s : kScenes) entries.push_back({s.name, GoldenPath(s.name, 1), GoldenPath(s.name, 2)});
  ASSERT_TRUE(kit_test::WriteContactSheet(entries, 1900, FontDir() + "/Roboto-Regular.ttf", out));
}

}  // namespace
}  // namespace editor_test
