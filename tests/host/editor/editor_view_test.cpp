// The bundle's editor view in the test host: a private Xvfb server, a parent
// window and the host's run loop, all through VST3 only.
#include "tests/support/alloc_counter.h"
#include "tests/host/support/loaded_plugin.h"
#include "tests/host/support/module_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/kel_about_box_control.h"
#include "editor/kel_knob_control.h"
#include "editor/kel_notice_controls.h"
#include "editor/kel_switch_control.h"
#include "editor/velkor_layout.h"
#include "plugin/velkor_config.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "tests/editor/editor_test_support.h"
#include "tests/kit/igraphics/golden_support.h"
#include "tests/host/editor/editor_resource_files.h"
#include "tests/support/edit_recorder.h"
#include "tests/support/xvfb_fixture.h"
// Xlib last: its macros clash with the headers above.
#include "tests/kit/igraphics_platform/x11_test_display.h"

#include <X11/keysym.h>

using namespace Steinberg;
using namespace host_test;

namespace {

using test_host::XvfbFixture;

// Checks the bundle's resource files on disk, then opens the plug-in's editor in a real X11 window
// and compares its pixels with a committed picture or with the same layout drawn offscreen.
// EditorHost makes the instance and its view and takes them down again; a test attaches the view
// before it asks for the child window. EditorInput builds on that: the offscreen copy tells where
// to click and what the window should then show, while a recorder notes the edits the host is told
// of. The window is followed by pumping the host's run loop, so waits are pumps and not sleeps.
TEST(EditorBundle, TheResourceFolderHoldsEveryNamedFile) {
  const std::filesystem::path folder = std::filesystem::path(bundlePathUnderTest()) / "Contents" / "Resources";
  auto expectFile = [&](const char* name) {
    SCOPED_TRACE(name);
    // A fatal failure leaves only this lambda, so the loops below still go through the remaining
    // names. It also has to come before file_size, which throws for a file that does not exist.
    ASSERT_TRUE(std::filesystem::is_regular_file(folder / name));
    EXPECT_GT(std::filesystem::file_size(folder / name), 100u);
  };
  for (const char* name : editor_resources::kLoadedByName) expectFile(name);
  for (const char* name : editor_resources::kFontLicences) expectFile(name);
}

class EditorHost : public XvfbFixture {
 protected:
  void SetUp() override {
    XvfbFixture::SetUp();
    // Without a usable display no instance or view is made, so a derived SetUp has to ask Ready()
    // again, and TearDown has to cope with a null instance.
    if (!Ready()) return;
    ProcessConfig config;
    mInstance = newProcessingInstance(config);
    ASSERT_NE(mInstance, nullptr);
    UseView(mInstance->controller()->createView(Vst::ViewType::kEditor));
    ASSERT_NE(mView, nullptr);
  }

  void TearDown() override {
    // The reverse of the order in SetUp: the view goes before the instance it came from, and both
    // go before the display. The instance may already be gone, as when a test has reset it itself.
    ReleaseView();
    if (mInstance) mInstance->stop();
    mInstance.reset();
    XvfbFixture::TearDown();
  }

  // The window's pixels as an image (opaque).
  kit_test::Image Shown() const {
    kit_test::Image shown{600, 400, {}};
    // The top byte is forced to full alpha so that a grabbed pixel can equal one from an opaque
    // picture; a grabbed 0x00102030 becomes 0xff102030.
    for (auto p : mX->Grab(Child(), 600, 400)) shown.px.push_back(0xff000000u | p);
    return shown;
  }
  // Pumps until the window shows `want`; answers the pixels still wrong.
  long BadPixelsOnceShown(const kit_test::Image& want) {
    long bad = -1;
    // The condition stores each count as it tests it, so after a timeout the caller gets the count
    // from the last grab, and not just the news that it failed.
    mLoop.PumpUntil([&] { return (bad = kit_test::CountBadPixels(Shown(), want)) == 0; });
    return bad;
  }

  std::unique_ptr<PluginInstance> mInstance;
};

TEST_F(EditorHost, OnlyTheEditorViewIsMade) {
  IPlugView* other = mInstance->controller()->createView("not an editor");
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(mInstance->controller()->createView(nullptr), nullptr);
}

TEST_F(EditorHost, AttachesAtItsSizeAndDrawsWhatTheEditorHolds) {
  // Asked before attaching: the view has to know its size while it has no window yet.
  ViewRect size;
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 600);
  EXPECT_EQ(size.getHeight(), 400);
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
  // Queries the view for the interface and releases the reference itself at the end of the scope;
  // it tests true only if the view implements it.
  FUnknownPtr<IPlugViewContentScaleSupport> scale(mView);
  EXPECT_TRUE(scale);
  ASSERT_EQ(Attach(), kResultOk);
  ASSERT_NE(Child(), 0u);
  int w = 0, h = 0;
  mX->Geometry(Child(), w, h);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 400);
  // The comparison below is made once and not retried, so the first drawing has to be finished by
  // the end of this pump.
  mLoop.PumpFor(100);
  // The window shows the editor as it opens, with the parameters at their
  // defaults: the committed picture of the layout.
  const kit_test::Image shown = Shown();
  const kit_test::Image want = kit_test::ReadPNG(std::string(EDITOR_GOLDEN_DIR) + "/editor@1x.png");
  // A picture that could not be read fails here, and not as a puzzling pixel count on the next
  // line.
  ASSERT_EQ(want.w, 600);
  EXPECT_EQ(kit_test::CountBadPixels(shown, want), 0);
  ASSERT_EQ(mView->removed(), kResultOk);
  // removed() must destroy the editor's window, not merely hide it.
  EXPECT_TRUE(mX->Children().empty());
}

TEST_F(EditorHost, AudioOnAnotherThreadAllocatesNothingWithTheEditorOpen) {
  ASSERT_EQ(Attach(), kResultOk);
  vst3_host::AudioRunner runner(*mInstance->processor(), Vst::kSample32, 2, 2, 512);
  const Signal input = guitarInput(2, 512, 48000.0);
  Signal out = vst3_host::makeSignal(2, 512);
  // One block goes through before counting starts, so whatever the first call sets up is not
  // counted. The loop in the thread then reuses the same input and output buffers.
  runner.process(512, input, 0, out, nullptr);
  std::atomic<bool> done{false};
  std::size_t allocations = 0;
  std::thread audio([&] {
    // Opened inside the thread, so starting the thread is not part of the count. The total is
    // copied out before done is set and is read only after the join.
    test_support::AllocationScope scope;
    for (int i = 0; i < 400; ++i) runner.process(512, input, 0, out, nullptr);
    allocations = scope.allocations();
    done = true;
  });
  // The editor keeps running on this thread while 400 blocks of 512 samples, 204800 in all, go
  // through on the other. The join follows even if the wait times out, since the thread uses
  // locals of this test.
  mLoop.PumpUntil([&] { return done.load(); }, 60000);
  audio.join();
  EXPECT_EQ(allocations, 0u);
  mLoop.PumpFor(60);  // the idle ticks drain what the audio thread sent
  // Both meters show the level: their areas no longer look as at opening.
  const auto grabbed = mX->Grab(Child(), 600, 400);
  ASSERT_EQ(grabbed.size(), 600u * 400u);
  const kit_test::Image want = kit_test::ReadPNG(std::string(EDITOR_GOLDEN_DIR) + "/editor@1x.png");
  ASSERT_EQ(want.w, 600);
  for (int left : {10, 560}) {
    long changed = 0;
    for (int y = 75; y < 275; ++y)
      for (int x = left; x < left + 30; ++x) {
        // Rows of 600 pixels lie one after another, so the first pixel looked at, x = 10 and y =
        // 75, has index 45010.
        const std::size_t i = static_cast<std::size_t>(y * 600 + x);
        // The mask leaves the top byte out, because these pixels come straight from Grab, without
        // the alpha that Shown() fills in.
        changed += (grabbed[i] & 0xffffffu) != (want.px[i] & 0xffffffu);
      }
    // Each area is 30 by 200, or 6000 pixels, so a few stray differences are not taken for a
    // moving meter.
    EXPECT_GT(changed, 100) << "the meter at x = " << left << " did not move";
  }
}

TEST_F(EditorHost, OpeningAndClosingFiveHundredTimesDoesNotGrow) {
  // The callback requires that the run loop holds no timer: one left behind by a closed editor
  // could still call into a view that is gone.
  ExpectNoGrowthOverReopenings(500, 20, 2L << 20, [&] { ASSERT_EQ(mLoop.Timers(), 0u); });
}

TEST_F(EditorHost, TheViewKeepsThePlugInAliveUntilItIsReleased) {
  ASSERT_EQ(Attach(), kResultOk);
  mInstance->stop();
  // From here on only the view's own references keep alive what it uses. Pumping the loop and
  // calling removed() would touch freed objects if it held none. TearDown then finds the instance
  // already null.
  mInstance.reset();  // the host lets go of the effect first
  mLoop.PumpFor(50);
  EXPECT_EQ(mView->removed(), kResultOk);
}

// The editor laid out offscreen by the same layout function over the bundle's
// resources: where its controls are, and how it looks in a given state.
class OffscreenEditor {
 public:
  OffscreenEditor() : mGraphics(editor_test::MakeEditorGraphics(mDelegate, mClock, 600, 400)) {
    velkor::LayoutEditor(mGraphics.get());
    // Hands the controls the parameters' current values, so that the first frame shows them as the
    // plug-in's own editor does when it opens.
    mDelegate.SendCurrentParamValuesFromDelegate();
    mGraphics->OnFrame();
  }

  iplug::igraphics::IGraphics& Graphics() { return *mGraphics; }
  // Answers the bounds of the first control that is of the given type and bound to the given
  // parameter; both must match, since several controls share a type. The default finds a control
  // without a parameter, such as the help button. When nothing matches, the test is marked failed
  // but goes on with an empty rectangle.
  template <class Control>
  iplug::igraphics::IRECT Find(int param = iplug::igraphics::kNoParameter) const {
    for (int i = 0; i < mGraphics->NControls(); ++i) {
      iplug::igraphics::IControl* c = mGraphics->GetControl(i);
      if (dynamic_cast<Control*>(c) && c->GetParamIdx() == param) return c->GetRECT();
    }
    ADD_FAILURE() << "no such control for parameter " << param;
    return {};
  }
  // Opens the about box as its button does, and lets the frames run.
  kit_test::Image WithTheAboutBoxOpen() {
    const iplug::igraphics::IRECT help = Find<velkor::KELCircleButtonControl>();
    mGraphics->OnMouseDown(help.MW(), help.MH(), iplug::igraphics::IMouseMod(true));
    mGraphics->OnMouseUp(help.MW(), help.MH(), iplug::igraphics::IMouseMod(true));
    // Takes the pointer off the button, so no hover state gets into the picture. The tests move
    // the real pointer out of the window for the same reason.
    mGraphics->OnMouseOut();
    mGraphics->OnFrame();
    // This clock moves only when told to. Without the step, both frames would fall at the same
    // instant and anything that depends on elapsed time would stand still.
    mClock.now += 16.0;
    mGraphics->OnFrame();
    return kit_test::Capture(*mGraphics);
  }
  // Where the open about box has the texts and links that take the mouse.
  iplug::igraphics::IRECT AboutBoxChildren() const {
    iplug::igraphics::IRECT all;
    const int box = mGraphics->GetControlIdx(mGraphics->GetControlWithTag(velkor::kCtrlTagAboutBox));
    // Controls with a higher index than the box count as its children, so a control attached after
    // the box for another purpose would be included too. The union starts empty and takes on the
    // bounds of the first control that accepts the mouse.
    for (int i = box + 1; i < mGraphics->NControls(); ++i) {
      const iplug::igraphics::IControl* c = mGraphics->GetControl(i);
      if (!c->GetIgnoreMouse()) all = all.Union(c->GetRECT());
    }
    return all;
  }

 private:
  // The delegate and the clock must stay declared before the graphics, which is built from them in
  // the initialiser list and has to be destroyed before them.
  editor_test::EffectDelegate mDelegate;
  editor_test::ManualClock mClock;
  std::unique_ptr<editor_test::RecordingGraphics> mGraphics;
};

// The editor driven with XTest input as a user would, the host listening.
class EditorInput : public EditorHost {
 protected:
  void SetUp() override {
    EditorHost::SetUp();
    // The early return in the base leaves only the base's SetUp, so the question has to be put
    // again here.
    if (!Ready()) return;
    ASSERT_EQ(mInstance->controller()->setComponentHandler(&mHandler), kResultOk);
    ASSERT_EQ(Attach(), kResultOk);
    ASSERT_NE(Child(), 0u);
    const kit_test::Image opened = kit_test::Capture(mOffscreen.Graphics());
    // The tests take their click positions from the offscreen layout. They hold for the real
    // window only if the two look the same, so a difference stops the test here.
    ASSERT_EQ(BadPixelsOnceShown(opened), 0) << "the window and the offscreen layout differ";
  }

  // A fixed quiet tone (-30 dBFS) through the effect: half a second to
  // settle (the edits the host heard go in with the first block), then half
  // a second measured.
  Signal Play(const std::vector<std::pair<ParamID, double>>& changes) {
    // One second at 48000 Hz. The measured half holds exactly 110 periods of the 220 Hz tone. The
    // amplitude of 0.03 is about -30.5 dBFS.
    const std::vector<double> tone = vst3_host::sine(2 * kHalfSecond, 48000.0, kToneHz, 0.03);
    const Signal input{tone, tone};
    // The runner is new on each call but the processor is not: settings and tails from an earlier
    // call carry over, and the unmeasured first half gives them time to fade.
    vst3_host::AudioRunner runner(*mInstance->processor(), Vst::kSample32, 2, 2, 512);
    return runner.run(
        input, [](int) { return 512; },
        [&](int block, int, int, vst3_host::ParameterChanges& queue) {
          if (block == 0)
            for (const auto& [id, value] : changes) queue.add(id, 0, value);
        });
  }
  // The point lies outside the 600 by 400 editor, so no control stays highlighted when pixels are
  // compared.
  void LeaveTheWindow() { mX->MoveTo(Child(), 700, 500); }

  static constexpr int kHalfSecond = 24000;
  static constexpr double kToneHz = 220.0;
  OffscreenEditor mOffscreen;
  // The controller is given this member's address. TearDown destroys the instance before the
  // fixture's members go, so the recorder outlives its user.
  test_support::EditRecorder mHandler;
};

TEST_F(EditorInput, DraggingDriveUpIsOneGestureForTheHostAndDrivesTheSoundHarder) {
  const Signal before = Play({});
  const double distortionBefore = vst3_host::offFundamentalRatio(before[0], 48000.0, kToneHz, kHalfSecond);
  const double levelBefore = vst3_host::rms(before[0], kHalfSecond);
  const double driveBefore = mInstance->controller()->getParamNormalized(kParamDrive);

  const iplug::igraphics::IRECT knob = mOffscreen.Find<velkor::KELKnobControl>(velkor::kParamDrive);
  const int x = static_cast<int>(knob.MW()), y = static_cast<int>(knob.MH());
  mX->MoveTo(Child(), x, y);
  mX->Button(1, true);
  // Ten separate moves of 15 pixels, so the knob has many chances to report a change, and all of
  // them must fall within one gesture.
  for (int step = 1; step <= 10; ++step) mX->MoveTo(Child(), x, y - 15 * step);
  mX->Button(1, false);
  ASSERT_TRUE(mLoop.PumpUntil([&] { return mHandler.Ended(); })) << "edits seen: " << mHandler.kinds;
  EXPECT_TRUE(test_support::IsOneGesture(mHandler, kParamDrive));
  const double driveAfter = mInstance->controller()->getParamNormalized(kParamDrive);
  EXPECT_DOUBLE_EQ(driveAfter, mHandler.lastValue) << "the controller holds what the host was told";
  EXPECT_GT(driveAfter, driveBefore + 0.2) << "150 pixels up turn the knob well up";

  // The host hands the performed value to the processor, as hosts do.
  const Signal after = Play({{kParamDrive, mHandler.lastValue}});
  const double distortionAfter = vst3_host::offFundamentalRatio(after[0], 48000.0, kToneHz, kHalfSecond);
  const double levelAfter = vst3_host::rms(after[0], kHalfSecond);
  RecordProperty("drive", std::to_string(driveBefore) + " -> " + std::to_string(driveAfter));
  RecordProperty("off_fundamental", std::to_string(distortionBefore) + " -> " + std::to_string(distortionAfter));
  RecordProperty("rms", std::to_string(levelBefore) + " -> " + std::to_string(levelAfter));
  // Both ratios are taken from the second half of the sound only, after the new setting has
  // settled.
  EXPECT_GT(distortionAfter, 2.0 * distortionBefore)
      << "more drive, more harmonics: " << distortionBefore << " -> " << distortionAfter;
  EXPECT_GT(levelAfter, levelBefore) << "more drive, louder: " << levelBefore << " -> " << levelAfter;
}

TEST_F(EditorInput, ClickingTightSwitchesItOnAndOffForTheHost) {
  const iplug::igraphics::IRECT tight = mOffscreen.Find<velkor::KELSwitchControl>(velkor::kParamTight);
  ASSERT_EQ(mInstance->controller()->getParamNormalized(kParamTight), 0.0);
  for (const double want : {1.0, 0.0}) {
    SCOPED_TRACE(want);
    // Without this, the second round would find the first click's edits still recorded, and
    // Ended() would be true before the new click arrived.
    mHandler.Clear();
    mLoop.PumpFor(600);  // apart in time: two clicks, not a double click
    mX->MoveTo(Child(), static_cast<int>(tight.MW()), static_cast<int>(tight.MH()));
    mX->Click(1);
    ASSERT_TRUE(mLoop.PumpUntil([&] { return mHandler.Ended(); })) << "edits seen: " << mHandler.kinds;
    // Exactly one begin, one perform and one end, in that order: a switch has no values in between
    // to report.
    EXPECT_EQ(mHandler.kinds, "bpe");
    for (auto id : mHandler.ids) EXPECT_EQ(id, kParamTight);
    EXPECT_EQ(mHandler.lastValue, want);
    EXPECT_EQ(mInstance->controller()->getParamNormalized(kParamTight), want);
  }
}

TEST_F(EditorInput, TheHelpButtonOpensTheAboutBoxAndAClickOrEscapeClosesIt) {
  // Has to be captured first: the next line opens the box in the offscreen editor, which then
  // stays open.
  const kit_test::Image closed = kit_test::Capture(mOffscreen.Graphics());
  const kit_test::Image open = mOffscreen.WithTheAboutBoxOpen();
  // More than 10000 of the 240000 pixels must differ, otherwise the waits below could hardly tell
  // open from closed.
  ASSERT_GT(kit_test::CountBadPixels(open, closed), 10000) << "the open box covers the controls";
  const iplug::igraphics::IRECT help = mOffscreen.Find<velkor::KELCircleButtonControl>();
  const iplug::igraphics::IRECT texts = mOffscreen.AboutBoxChildren();
  // The click at y = 390 must land on the box itself, since a text or link there would take it.
  // This limit keeps at least 10 pixels between them.
  ASSERT_LT(texts.B, 380.f) << "no room below the box's texts";
  const int freeX = 300, freeY = 390;  // on the box, below its texts and links

  enum class Close { kClick, kEscape };
  // The second round starts with the help button again, so it also shows that the box can be
  // reopened after the first close.
  for (const Close how : {Close::kClick, Close::kEscape}) {
    SCOPED_TRACE(how == Close::kClick ? "click" : "Escape");
    mLoop.PumpFor(600);  // apart in time from the last click
    mX->MoveTo(Child(), static_cast<int>(help.MW()), static_cast<int>(help.MH()));
    mX->Click(1);
    LeaveTheWindow();
    EXPECT_EQ(BadPixelsOnceShown(open), 0) << "the about box is shown";
    EXPECT_TRUE(mHandler.kinds.empty()) << "opening it is no edit: " << mHandler.kinds;

    mX->MoveTo(Child(), freeX, freeY);
    if (how == Close::kClick)
      mX->Click(1);
    else
      mX->Key(XK_Escape);
    LeaveTheWindow();
    // The whole window must match the picture taken before opening, so a control that was changed
    // on the way would show up here as well.
    EXPECT_EQ(BadPixelsOnceShown(closed), 0) << "the about box is gone";
    EXPECT_TRUE(mHandler.kinds.empty()) << "the click reached no control below: " << mHandler.kinds;
  }
}

}  // namespace
