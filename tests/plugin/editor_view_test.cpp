// The effect's editor view in a host of the test's own: a private Xvfb
// server, a parent window and a run loop pumped by the test. Most tests
// attach a background and a stock knob through a layout of their own; the
// redraw test uses the editor's own layout.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/alloc_counter.h"
#include "editor/velkor_layout.h"
#include "kit/igraphics/folder_resource_locator.h"
#include "kit/igraphics/icontrols.h"
#include "kit/igraphics/igraphics.h"
#include "kit/igraphics/igraphics_linux.h"
#include "pluginterfaces/gui/iplugview.h"
#include "plugin/velkor_config.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "tests/support/edit_recorder.h"
#include "tests/support/xvfb_fixture.h"
#include "tests/support/window_pixels.h"
#include "tests/plugin/velkor_test_support.h"
#include "tests/kit/iplug/vst3_test_streams.h"
// Xlib last: its macros (None, Success) clash with the headers above.
#include "tests/kit/igraphics_platform/x11_test_display.h"

namespace {

using namespace Steinberg;
using namespace iplug::igraphics;
using test_host::TestPlugFrame;

// The tests use this number both as the effect's parameter index and as the controller's parameter
// ID, so the two must agree.
constexpr int kDriveParam = 2;
const IRECT kKnobBounds(214.67f, 103.f, 302.f, 227.f);

// CPU time of the calling thread so far, in milliseconds.
double ThreadCpuMs() {
  // RUSAGE_THREAD leaves out other threads, so a UI measurement does not include the audio thread
  // running beside it. User and system time are added: 1 s and 500000 us in total give 1000 + 500
  // = 1500 ms.
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

std::string SourceImages() { return std::string(VELKOR_SOURCE_DIR) + "/resources/img"; }

// Every resource file of the editor: the artwork and the fonts.
std::vector<std::filesystem::path> ResourceFiles() {
  std::vector<std::filesystem::path> all;
  for (const auto& e : std::filesystem::directory_iterator(SourceImages())) all.push_back(e.path());
  for (const char* font : {"Roboto-Regular.ttf", "Michroma-Regular.ttf"})
    all.push_back(std::filesystem::path(VELKOR_FONT_DIR) / font);
  // A directory iterator promises no order; sorting makes the order of the runs that leave out one
  // file repeatable.
  std::sort(all.begin(), all.end());
  return all;
}

// This process's scratch folder of resources, made anew by each test.
std::filesystem::path ResourceFolderPath() {
  // The process id keeps test programs running side by side out of each other's folder. Within one
  // process the path is the same at each call, so a new ResourceFolder replaces the one before it.
  return std::filesystem::temp_directory_path() / ("velkor-editor-res-" + std::to_string(::getpid()));
}

// A fresh folder holding every resource but `left out` (none: all of them).
std::string ResourceFolder(const std::string& leftOut = "") {
  namespace fs = std::filesystem;
  const fs::path folder = ResourceFolderPath();
  // Without this, a file copied by an earlier call would still be found although it is now to be
  // left out, and copy_file would throw on the files that already exist.
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const fs::path& f : ResourceFiles())
    if (f.filename() != leftOut) fs::copy_file(f, folder / f.filename());
  return folder.string();
}

// Adds the effect to the Xvfb fixture: an instance, a recorder for the edits it reports, and a
// layout function. SetUp creates the view but does not attach it, so a test can still change
// parameters or the layout before it calls Attach.
class EditorViewTest : public test_host::XvfbFixture {
 protected:
  void SetUp() override {
    XvfbFixture::SetUp();
    // When the base is not ready, mInst stays null. TearDown copes with that, since resetting an
    // empty unique_ptr does nothing.
    if (!Ready()) return;
    mInst = std::make_unique<velkor_test::Instance>();
    mInst->controller()->setComponentHandler(&mHandler);
    // The layout function is read when the editor opens, not when the view is created. That is why
    // tests may replace it later, as long as they do so before Attach.
    UseLayout(ResourceFolder());
    UseView(mInst->controller()->createView(Vst::ViewType::kEditor));
    ASSERT_NE(mView, nullptr);
  }

  void TearDown() override {
    // The view came from the instance's controller, so it is released while the instance still
    // exists. The folder goes last, and the error code keeps a failed removal from throwing.
    ReleaseView();
    mInst.reset();
    XvfbFixture::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(ResourceFolderPath(), ignored);
  }

  // A stand-in layout: resources from `folder`, the background and a knob.
  void UseLayout(const std::string& folder) {
    // The folder is captured by value: callers pass a temporary string, and the function runs long
    // after that string is gone.
    mInst->effect().mLayoutFunc = [folder](IGraphics* g) {
      g->SetResourceLocator(std::make_shared<FolderResourceLocator>(folder));
      g->AttachCornerResizer(EUIResizerMode::Scale, false);
      g->LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
      g->LoadFont("Michroma-Regular", "Michroma-Regular.ttf");
      // No control uses the help drawing or most of these bitmaps. They are loaded so that leaving
      // out any one file produces a message for AMissingResourceIsNamedOnceAndTheEditorStillOpens.
      g->LoadSVG("Help.svg");
      for (const char* name :
           {"Background.jpg", "Lines.png", "KnobBackground.png", "SlideSwitchHandle.png", "MeterBackground.png"})
        g->LoadBitmap(name);
      // The order of attachment matters: the background becomes control 0 and the knob control 1,
      // the index by which the tests fetch it.
      g->AttachBackground("Background.jpg");
      g->AttachControl(new IVKnobControl(kKnobBounds, kDriveParam, ""));
    };
  }

  // The editor's own layout over the resources in `folder`.
  void UseTheEditorsLayout(const std::string& folder) {
    mInst->effect().mLayoutFunc = [folder](IGraphics* g) {
      // The locator has to be set first, because the loads inside LayoutEditor look their files up
      // through it.
      g->SetResourceLocator(std::make_shared<FolderResourceLocator>(folder));
      velkor::LayoutEditor(g);
    };
  }

  // Attaches and waits for the first drawn frame.
  tresult Attach() {
    const tresult result = XvfbFixture::Attach();
    // Waits only if there is something to draw; with no controls the draw count would never rise
    // and the pump would run until it gave up. The wait's outcome is not returned, only the attach
    // result.
    if (result == kResultOk && UI() && UI()->NControls() > 0)
      mLoop.PumpUntil([&] { return UI()->ControlDrawCount() > 0; });
    return result;
  }
  // Null while the editor is closed. Closing deletes the graphics object, so fetch the pointer,
  // and any control taken from it, anew after each Attach.
  IGraphics* UI() { return mInst->effect().GetUI(); }

  // Window pixels that differ from the offscreen image of the same editor.
  long Mismatches() {
    IGraphics* g = UI();
    // -1 cannot be mistaken for 0, which means that the window matches.
    if (!g) return -1;
    // The sizes are in window pixels, not layout units: at scale 1.5 a layout of 600 x 400 is
    // compared over 900 x 600.
    const int w = g->WindowWidth(), h = g->WindowHeight();
    return test_support::PixelMismatches(mX->Grab(Child(), w, h), w, h, g->GetPixels(), g->GetPixelStride());
  }
  // Painting reaches the window only as the loop is pumped, so one comparison right after a change
  // could see the old picture. This compares again until nothing differs; if the pump gives up,
  // the last count is returned and shows how far off the window was.
  long MismatchesOnceDrawn() {
    long wrong = -1;
    mLoop.PumpUntil([&] { return (wrong = Mismatches()) == 0; });
    return wrong;
  }

  // Declared before mInst, so it is destroyed after it; the controller has been given its address.
  test_support::EditRecorder mHandler;
  std::unique_ptr<velkor_test::Instance> mInst;
};

TEST_F(EditorViewTest, OpensAtItsSizeAndShowsTheOffscreenImage) {
  ViewRect size;
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 600);
  EXPECT_EQ(size.getHeight(), 400);
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  ASSERT_EQ(Attach(), kResultOk);
  ASSERT_NE(Child(), 0u);
  ASSERT_NE(UI(), nullptr);
  EXPECT_EQ(UI()->NControls(), 2);
  // The streamed text is evaluated only when the check fails, that is when the list has an entry,
  // so front() is not called on an empty list.
  EXPECT_TRUE(UI()->ResourceMessages().empty()) << UI()->ResourceMessages().front();
  EXPECT_EQ(MismatchesOnceDrawn(), 0);
  // Not a blank window: the background has bright and dark parts.
  const auto grabbed = mX->Grab(Child(), 600, 400);
  // The mask drops the top byte, so a black pixel does not count as lit merely because that byte
  // is set. More than 120000 of the 240000 pixels must be lit.
  const auto lit = std::count_if(grabbed.begin(), grabbed.end(), [](std::uint32_t p) { return (p & 0xffffff) != 0; });
  EXPECT_GT(lit, 600 * 400 / 2);
  ASSERT_EQ(mView->removed(), kResultOk);
  EXPECT_EQ(UI(), nullptr) << "closing deletes the graphics object";
}

TEST_F(EditorViewTest, HostChangesReachTheOpenEditorsControls) {
  ASSERT_EQ(Attach(), kResultOk);
  IControl* knob = UI()->GetControl(1);
  ASSERT_EQ(knob->GetParamIdx(), kDriveParam);
  ASSERT_EQ(mInst->controller()->setParamNormalized(kDriveParam, 0.75), kResultOk);
  // There is no pumping between the call and this check, so the value has to arrive within
  // setParamNormalized itself and not at a later idle tick.
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.75);
  ASSERT_EQ(mInst->controller()->setParamNormalized(kDriveParam, 0.1), kResultOk);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.1);
  EXPECT_EQ(MismatchesOnceDrawn(), 0) << "the window shows the new value";
}

TEST_F(EditorViewTest, AStateLoadReachesTheOpenEditor) {
  ASSERT_EQ(mInst->controller()->setParamNormalized(kDriveParam, 0.6), kResultOk);
  // The controller and the effect's own parameter are set separately, here and before the opening
  // below, so that neither still holds an older value. Saving at 0.6 and opening at 0.2 makes the
  // later load a visible change.
  mInst->effect().GetParam(kDriveParam)->SetNormalized(0.6);
  const auto saved = mInst->SaveState();
  ASSERT_EQ(mInst->controller()->setParamNormalized(kDriveParam, 0.2), kResultOk);
  mInst->effect().GetParam(kDriveParam)->SetNormalized(0.2);
  ASSERT_EQ(Attach(), kResultOk);
  IControl* knob = UI()->GetControl(1);
  EXPECT_NEAR(knob->GetValue(), 0.2, 1e-9) << "the opening sends the current values";
  kit_test::TestStream stream(saved);
  ASSERT_EQ(mInst->component()->setState(&stream), kResultOk);
  EXPECT_NEAR(knob->GetValue(), 0.6, 1e-9);
  EXPECT_EQ(MismatchesOnceDrawn(), 0);
}

TEST_F(EditorViewTest, AColourMessageWithTheEditorOpenIsBoundedByItsSize) {
  ASSERT_EQ(Attach(), kResultOk);
  // The array has no terminating zero, so the text must be cut by the length of 4; treating it as
  // a C string would read past its end.
  const char unterminated[4] = {'#', '1', '2', '3'};
  EXPECT_TRUE(mInst->effect().OnMessage(1, -1, 4, unterminated));
  EXPECT_STREQ(mInst->effect().ColorCodeText(), "#123");
  // Zero length with a null pointer is a valid message and clears the text, while the other
  // message tag below is refused.
  EXPECT_TRUE(mInst->effect().OnMessage(1, -1, 0, nullptr));
  EXPECT_STREQ(mInst->effect().ColorCodeText(), "");
  EXPECT_FALSE(mInst->effect().OnMessage(2, -1, 4, unterminated));
  EXPECT_EQ(MismatchesOnceDrawn(), 0);
}

TEST_F(EditorViewTest, ADragOnAStockKnobIsOneGestureForTheHost) {
  ASSERT_EQ(Attach(), kResultOk);
  ASSERT_EQ(MismatchesOnceDrawn(), 0);
  const double before = mInst->controller()->getParamNormalized(kDriveParam);
  // The knob's centre at scale 1: (214.67 + 302) / 2 = 258.3 becomes 258, and (103 + 227) / 2 =
  // 165.
  const int cx = static_cast<int>(kKnobBounds.MW()), cy = static_cast<int>(kKnobBounds.MH());
  mX->MoveTo(Child(), cx, cy);
  mX->Button(1, true);
  // Window y grows downwards, so these moves go up, from y = 160 to y = 125. Several small steps
  // test that all the changes fall between one begin and one end.
  for (int step = 1; step <= 8; ++step) mX->MoveTo(Child(), cx, cy - 5 * step);
  mX->Button(1, false);
  mX->Sync();
  // The input travels through the X server and the run loop, so the end of the gesture has to be
  // waited for before the record is judged.
  ASSERT_TRUE(mLoop.PumpUntil([&] { return mHandler.Ended(); })) << "edits seen: " << mHandler.kinds;
  EXPECT_TRUE(test_support::IsOneGesture(mHandler, kDriveParam));
  EXPECT_GT(mInst->controller()->getParamNormalized(kDriveParam), before) << "dragging up raises the value";
}

TEST_F(EditorViewTest, MetersReachTheOpenEditorAndAreDroppedWhileClosed) {
  mInst->Setup(48000.0, 512);
  auto in = velkor_test::TestSignal(2, 512, 48000.0);
  std::vector<std::vector<double>> out(2, std::vector<double>(512));
  for (int i = 0; i < 4; ++i) mInst->Process(in, out, 512);
  EXPECT_GT(mInst->effect().InputSender().NumWaiting(), 0);
  // Read before the editor opens, so messages delivered during the opening itself count as well.
  const unsigned long before = mInst->effect().DeliveredControlMessages();
  EXPECT_EQ(before, 0u) << "nothing reaches a closed editor";
  ASSERT_EQ(Attach(), kResultOk);
  ASSERT_TRUE(mLoop.PumpUntil([&] { return mInst->effect().DeliveredControlMessages() > before; }))
      << "the view's idle tick drains the meters to the editor";
  EXPECT_EQ(mInst->effect().InputSender().NumWaiting(), 0);
  EXPECT_FALSE(mInst->effect().NoticeCheckPending()) << "an idle tick with an editor clears the notice flag";
}

TEST_F(EditorViewTest, AudioOnAnotherThreadAllocatesNothingWhileTheEditorIsOpen) {
  ASSERT_EQ(mInst->Setup(48000.0, 512), kResultOk);
  ASSERT_EQ(Attach(), kResultOk);
  auto in = velkor_test::TestSignal(2, 512, 48000.0);
  std::vector<std::vector<double>> out(2, std::vector<double>(512));
  mInst->Process(in, out, 512);  // the first block may set up
  std::atomic<bool> done{false};
  std::size_t allocations = 0;
  // The count is a plain variable: the audio thread writes it and this thread reads it only after
  // join, so the two never touch it at once.
  std::thread audio([&] {
    test_support::AllocationScope scope;
    for (int i = 0; i < 400; ++i) mInst->Process(in, out, 512);
    allocations = scope.allocations();
    done = true;
  });
  // Pumping here keeps the editor running on this thread while audio is processed on the other.
  // The join below follows even if the wait gives up, because destroying a thread that is still
  // joinable would end the program.
  mLoop.PumpUntil([&] { return done.load(); }, 60000);
  audio.join();
  EXPECT_EQ(allocations, 0u);
  mLoop.PumpFor(50);
}

TEST_F(EditorViewTest, ReopeningFiveHundredTimesDoesNotGrow) {
  // The fixture does the reopening; the lambda supplies the check that needs the effect, that no
  // graphics object is left behind.
  ExpectNoGrowthOverReopenings(500, 20, 2L << 20, [&] { ASSERT_EQ(UI(), nullptr); });
}

TEST_F(EditorViewTest, TheScaleOfAClosedEditorIsKeptForTheNextOne) {
  ASSERT_EQ(Attach(), kResultOk);
  // The layout size stays 600 x 400 and only the scale changes. The closed view must then report
  // 600 * 1.5 = 900 by 400 * 1.5 = 600, and the next editor must again have a layout width of 600.
  UI()->Resize(600, 400, 1.5f);
  ASSERT_EQ(mView->removed(), kResultOk);
  ViewRect size;
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 900);
  EXPECT_EQ(size.getHeight(), 600);
  ASSERT_EQ(Attach(), kResultOk);
  EXPECT_EQ(UI()->GetDrawScale(), 1.5f);
  EXPECT_EQ(UI()->Width(), 600);
}

TEST_F(EditorViewTest, TheCornerAsksTheHostAndARefusalIsUndone) {
  ASSERT_EQ(Attach(), kResultOk);
  ASSERT_EQ(MismatchesOnceDrawn(), 0);
  mFrame.mResize = TestPlugFrame::Resize::kRefuse;
  // Five pixels in from the right and bottom edges of the 600 x 400 window, where the corner
  // resizer takes the press.
  mX->MoveTo(Child(), 595, 395);
  mX->Button(1, true);
  mX->MoveTo(Child(), 700, 480);
  mX->Button(1, false);
  mX->Sync();
  ASSERT_TRUE(mLoop.PumpUntil([&] { return !mFrame.mResizeRequests.empty(); }));
  // The request is recorded before the refusal has necessarily been dealt with; the extra pumping
  // gives the scale time to go back.
  mLoop.PumpFor(50);
  EXPECT_EQ(UI()->GetDrawScale(), 1.f) << "the host refused: the scale goes back";
  mFrame.mResize = TestPlugFrame::Resize::kAcceptAndSize;
  mLoop.PumpFor(1000);  // not a double click
  mX->MoveTo(Child(), 595, 395);
  mX->Button(1, true);
  mX->MoveTo(Child(), 700, 480);
  mX->Button(1, false);
  mX->Sync();
  ASSERT_TRUE(mLoop.PumpUntil([&] { return UI()->GetDrawScale() > 1.f; }));
  EXPECT_EQ(MismatchesOnceDrawn(), 0);
}

TEST_F(EditorViewTest, ADoubleClickOnTheCornerGoesBackToTheFirstSizeAtScaleOne) {
  ASSERT_EQ(Attach(), kResultOk);
  mX->MoveTo(Child(), 595, 395);
  mX->Button(1, true);
  mX->MoveTo(Child(), 700, 480);
  mX->Button(1, false);
  mX->Sync();
  ASSERT_TRUE(mLoop.PumpUntil([&] { return UI()->GetDrawScale() > 1.f; }));
  // The drag has moved the corner, so the clicks are aimed from the window's present size, not
  // from 600 x 400.
  const int w = UI()->WindowWidth(), h = UI()->WindowHeight();
  mLoop.PumpFor(1000);  // the drag's press is not the first click of the double click
  // Both clicks are queued before the loop is pumped again, so no waiting in between can pull them
  // too far apart for a double click.
  mX->QueueClickAt(Child(), w - 4, h - 4, 1);
  mX->QueueClickAt(Child(), w - 4, h - 4, 1);
  mX->Sync();
  ASSERT_TRUE(mLoop.PumpUntil([&] { return UI()->GetDrawScale() == 1.f; }));
  ASSERT_FALSE(mFrame.mResizeRequests.empty());
  EXPECT_EQ(mFrame.mResizeRequests.back().getWidth(), 600);
  EXPECT_EQ(mFrame.mResizeRequests.back().getHeight(), 400);
  EXPECT_EQ(UI()->Width(), 600);
  EXPECT_EQ(MismatchesOnceDrawn(), 0);
}

// Each resource missing in turn: the editor still opens and draws, and one
// message names the file.
TEST_F(EditorViewTest, AMissingResourceIsNamedOnceAndTheEditorStillOpens) {
  for (const auto& missing : ResourceFiles()) {
    const std::string name = missing.filename().string();
    if (name.find('@') != std::string::npos) continue;  // at scale 1 only the 1x files are loaded
    SCOPED_TRACE(name);
    // The folder is rebuilt without this one file and the layout set again before the view is
    // reattached. Each turn ends with removed(), so the next one starts from a closed editor.
    UseLayout(ResourceFolder(name));
    ASSERT_EQ(Attach(), kResultOk);
    ASSERT_NE(UI(), nullptr);
    const auto& messages = UI()->ResourceMessages();
    const auto naming = std::count_if(messages.begin(), messages.end(),
                                      [&](const std::string& m) { return m.find(name) != std::string::npos; });
    EXPECT_GE(naming, 1) << "no message names " << name;
    EXPECT_TRUE(mLoop.PumpUntil([&] { return Mismatches() == 0; })) << "the editor draws what it can";
    ASSERT_EQ(mView->removed(), kResultOk);
  }
}

// Idle with the editor open and nothing changing: no control is drawn.
TEST_F(EditorViewTest, AnIdleEditorDrawsNothing) {
  ASSERT_EQ(Attach(), kResultOk);
  ASSERT_EQ(MismatchesOnceDrawn(), 0);
  // Lets redraws caused by the opening finish; otherwise they would be counted against the idle
  // period.
  mLoop.PumpFor(200);
  const unsigned long draws = UI()->ControlDrawCount();
  double start = ThreadCpuMs();
  mLoop.PumpFor(2000);
  const double cpuMs = ThreadCpuMs() - start;
  EXPECT_EQ(UI()->ControlDrawCount(), draws) << "nothing changed, nothing redrawn";
  // The same pumping with no view attached: the test loop's own share.
  ASSERT_EQ(mView->removed(), kResultOk);
  start = ThreadCpuMs();
  mLoop.PumpFor(2000);
  const double baseMs = ThreadCpuMs() - start;
  // Both runs pump for two seconds, so halving gives a rate: 10 ms of CPU time would be recorded
  // as 5 ms per second. The times are only reported, since they depend on the machine; the draw
  // count is what the test judges.
  RecordProperty("idle_ui_cpu_ms_per_s", std::to_string(cpuMs / 2.0));
  RecordProperty("loop_without_view_cpu_ms_per_s", std::to_string(baseMs / 2.0));
  std::printf("idle UI thread: %.2f ms CPU per second with the editor open, %.2f without a view\n", cpuMs / 2.0,
              baseMs / 2.0);
}

// The editor's own layout: with nothing changing nothing is redrawn; while
// audio plays in real time on another thread only the two meters are.
TEST_F(EditorViewTest, WithTheEditorsLayoutOnlyTheMetersRedrawAndOnlyWhileAudioPlays) {
  ASSERT_EQ(mInst->Setup(48000.0, 512), kResultOk);
  UseTheEditorsLayout(ResourceFolder());
  mX->MoveTo(mX->Parent(), 790, 590);  // the pointer off the editor: no hover
  ASSERT_EQ(Attach(), kResultOk);
  ASSERT_TRUE(UI()->ResourceMessages().empty()) << UI()->ResourceMessages().front();
  ASSERT_EQ(MismatchesOnceDrawn(), 0);
  mLoop.PumpFor(200);  // what the opening itself redraws is done
  const IRECT meters[] = {UI()->GetControlWithTag(velkor::kCtrlTagInputMeter)->GetRECT(),
                          UI()->GetControlWithTag(velkor::kCtrlTagOutputMeter)->GetRECT()};
  std::vector<IRECT> drawn;
  long frames = 0;
  // The observer holds references to local variables, so it must be cleared before this function
  // returns. Only EXPECT checks stand between here and that reset, because a failing ASSERT would
  // return with the observer still set.
  UI()->SetDrawObserver([&](const IRECTList& rects) {
    ++frames;
    for (const IRECT& r : rects) drawn.push_back(r);
  });

  double start = ThreadCpuMs();
  mLoop.PumpFor(1000);
  const double idleMs = ThreadCpuMs() - start;
  EXPECT_EQ(frames, 0) << "nothing changed, yet " << drawn.size() << " areas were redrawn";

  // Two seconds of audio, block by block at the real-time pace.
  constexpr int kBlocks = 188;
  auto in = velkor_test::TestSignal(2, 512, 48000.0);
  std::vector<std::vector<double>> out(2, std::vector<double>(512));
  std::atomic<bool> done{false};
  const unsigned long controlDraws = UI()->ControlDrawCount();
  start = ThreadCpuMs();
  const auto wallStart = std::chrono::steady_clock::now();
  std::thread audio([&] {
    auto next = std::chrono::steady_clock::now();
    // 188 blocks of 512 samples are 96256 samples, about 2.005 s at 48 kHz.
    for (int i = 0; i < kBlocks; ++i) {
      mInst->Process(in, out, 512);
      // 512000000 fits in an int, and the division gives 10666 us for each block. Adding to the
      // previous deadline, not to the current time, keeps the processing time from lengthening the
      // period.
      next += std::chrono::microseconds(512 * 1000000 / 48000);
      std::this_thread::sleep_until(next);
    }
    done = true;
  });
  mLoop.PumpUntil([&] { return done.load(); }, 60000);
  // Taken on the UI thread, so the cost of Process on the audio thread is not in it.
  const double audioMs = ThreadCpuMs() - start;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  audio.join();
  const long framesWithAudio = frames;
  const unsigned long controlsDrawn = UI()->ControlDrawCount() - controlDraws;
  UI()->SetDrawObserver({});

  // This stops the test, because the frame count is a divisor in the figures printed below.
  ASSERT_GT(framesWithAudio, 0) << "the meters never moved";
  int perMeter[2] = {0, 0};
  // An area counts only if it lies wholly inside one meter; one that covers both meters or reaches
  // past an edge fails the check.
  for (const IRECT& r : drawn) {
    bool inside = false;
    for (int m = 0; m < 2; ++m)
      if (meters[m].Contains(r)) {
        ++perMeter[m];
        inside = true;
      }
    EXPECT_TRUE(inside) << "an area off the meters was redrawn: " << r.L << ", " << r.T << ", " << r.R << ", " << r.B;
  }
  EXPECT_GT(perMeter[0], 0) << "the input meter was never redrawn";
  EXPECT_GT(perMeter[1], 0) << "the output meter was never redrawn";

  // The idle run lasted one second, so its time is already a rate; the audio run is divided by its
  // measured length.
  RecordProperty("idle_ui_cpu_ms_per_s", std::to_string(idleMs));
  RecordProperty("audio_ui_cpu_ms_per_s", std::to_string(audioMs / seconds));
  RecordProperty("audio_frames_per_s", std::to_string(framesWithAudio / seconds));
  std::printf(
      "editor's layout, UI thread: %.2f ms CPU per second idle (no frame); with audio %.2f ms CPU per second, "
      "%.1f frames per second, %.1f areas and %.1f control draws per frame\n",
      idleMs, audioMs / seconds, framesWithAudio / seconds, static_cast<double>(drawn.size()) / framesWithAudio,
      static_cast<double>(controlsDrawn) / framesWithAudio);
}

}  // namespace

namespace {

TEST(EditorResources, TheFolderIsFoundBesideTheModuleInItsBundle) {
  // Only the path's text matters here, as the folder need not exist: Resources sits next to the
  // architecture folder that holds the module.
  EXPECT_EQ(iplug::igraphics::IGraphicsLinux::ResourceFolderForModule("/x/Velkor.vst3/Contents/x86_64-linux/Velkor.so"),
            "/x/Velkor.vst3/Contents/Resources");
  EXPECT_EQ(iplug::igraphics::IGraphicsLinux::ResourceFolderForModule(""), "");
  EXPECT_FALSE(iplug::igraphics::IGraphicsLinux::ModuleResourceFolder().empty()) << "this program's own file";
}

}  // namespace
