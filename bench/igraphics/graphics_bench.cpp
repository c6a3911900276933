// Redraw cost of a 600 x 400 editor with fifteen stock controls: a full
// redraw at scales 1 and 2, a frame where two meters changed, and a frame
// where nothing changed.
#include <benchmark/benchmark.h>

#include <cstring>

#include "tests/kit/igraphics/graphics_test_support.h"

namespace {

using namespace iplug::igraphics;
using namespace kit_test;

// The display fixture that the benchmarks below share. Members are destroyed in reverse order, so
// g goes before the delegate and clock it was made with; keep g declared after them.
struct Editor {
  RecordingDelegate dlg;
  ManualClock clock;
  std::unique_ptr<IGraphics> g;
  IControl* meters[2] = {};

  explicit Editor(float scale) {
    g = MakeGraphics(dlg, clock, 600, 400);
    auto loc = MakeLocator();
    loc->Add("Background.png", MakePNG(600, 400, IColor(255, 30, 34, 40)));
    // Same picture at twice the size, 1200 x 800 for 600 x 400, so scale 2 has its own bitmap. The
    // locator and scale are set before the first control is attached.
    loc->Add("Background@2x.png", MakePNG(1200, 800, IColor(255, 30, 34, 40)));
    g->SetResourceLocator(loc);
    g->SetScreenScale(scale);
    const IVStyle style = DEFAULT_STYLE.WithColor(kFG, IColor(255, 23, 190, 187)).WithDrawShadows(false);
    g->AttachBackground("Background.png");
    g->AttachControl(new IVLabelControl(IRECT(30, 30, 570, 80), "KIT EDITOR",
                                        DEFAULT_STYLE.WithValueText(IText(30.f, COLOR_WHITE)).WithDrawFrame(false)));
    // Left edges run from 60 to 460 in steps of 80, so the last knob ends at 540. Knobs 1 and 4
    // take parameter 2, the others parameter 0.
    for (int i = 0; i < 6; ++i) {
      const float x = 60.f + 80.f * i;
      g->AttachControl(new IVKnobControl(IRECT(x, 103, x + 80, 227), i % 3 == 1 ? 2 : 0, "Knob", style));
    }
    g->AttachControl(new IVSlideSwitchControl(IRECT(215, 305, 302, 365), 1, "Tight", style));
    g->AttachControl(new IVSlideSwitchControl(IRECT(298, 305, 385, 365), 1, "Clip", style));
    meters[0] = g->AttachControl(new IVPeakAvgMeterControl<1>(IRECT(10, 75, 40, 275), "", style.WithShowValue(false),
                                                              EDirection::Vertical, {}, 0, -70.f, -0.01f, {}),
                                 1);
    meters[1] = g->AttachControl(new IVPeakAvgMeterControl<1>(IRECT(560, 75, 590, 275), "", style.WithShowValue(false),
                                                              EDirection::Vertical, {}, 0, -70.f, -0.01f, {}),
                                 2);
    g->AttachControl(
        new ITextControl(IRECT(22, 275, 322, 291), "[INFO] Resampling to 48000 Hz", IText(14.f, EAlign::Near)));
    ISVG help = g->LoadSVG("Help.svg");
    g->AttachControl(new ISVGButtonControl(IRECT(545, 35, 565, 55), nullptr, help, help));
    g->AttachControl(
        new IURLControl(IRECT(30, 370, 300, 390), "example.org", "https://example.org", IText(14.f, COLOR_WHITE)));
    // Runs the first frame here, so its cost stays out of the timed loops and a benchmark starts
    // from an editor that has already had a frame.
    g->OnFrame();
  }

  // Sends one 20-byte record to each meter: three 32-bit integers in bytes 0-11, the tag first,
  // then two floats in bytes 12-19. Tags 1 and 2 must match those given when the meters were
  // attached.
  void SendMeters(float level) {
    for (int tag = 1; tag <= 2; ++tag) {
      unsigned char rec[20];
      const std::int32_t head[3] = {tag, 1, 0};
      const float vals[2] = {level, level};
      std::memcpy(rec, head, 12);
      std::memcpy(rec + 12, vals, 8);
      dlg.SendControlMsgFromDelegate(tag, 0, 20, rec);
    }
  }
};

void BM_FullRedraw(benchmark::State& state) {
  Editor e(static_cast<float>(state.range(0)));
  for (auto _ : state) {
    // Without this the second and later iterations would time frames with nothing to redraw.
    e.g->SetAllControlsDirty();
    benchmark::DoNotOptimize(e.g->OnFrame());
  }
  state.counters["controls"] = e.g->NControls();
}
BENCHMARK(BM_FullRedraw)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_TwoMeterFrame(benchmark::State& state) {
  Editor e(static_cast<float>(state.range(0)));
  float level = 0.1f;
  for (auto _ : state) {
    // The level changes on every frame: 0.13, 0.169 and so on up to about 0.627, which is above
    // 0.5, so the next is 0.1 and the cycle of eight repeats.
    level = level > 0.5f ? 0.1f : level * 1.3f;
    e.SendMeters(level);
    benchmark::DoNotOptimize(e.g->OnFrame());
  }
}
BENCHMARK(BM_TwoMeterFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_CleanFrame(benchmark::State& state) {
  Editor e(2.f);
  // Taken after the constructor's frame, so only draws made inside the loop can raise the count.
  // One drawn control in any iteration turns the result into an error.
  const unsigned long before = e.g->ControlDrawCount();
  for (auto _ : state) benchmark::DoNotOptimize(e.g->OnFrame());
  if (e.g->ControlDrawCount() != before) state.SkipWithError("a clean frame drew controls");
}
BENCHMARK(BM_CleanFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
