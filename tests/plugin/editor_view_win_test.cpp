// The effect's editor view as an HWND child window under wine, with a layout
// of the test's own (the product's attaches nothing yet): the window's
// pixels against the offscreen image, and a knob drag as one host gesture.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/igraphics/folder_resource_locator.h"
#include "kit/igraphics/icontrols.h"
#include "kit/igraphics/igraphics.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "tests/kit/igraphics_platform_win/win_test_host.h"
#include "tests/plugin/velkor_test_support.h"
#include "tests/support/edit_recorder.h"
#include "tests/support/window_pixels.h"

namespace {

using namespace Steinberg;
using namespace iplug::igraphics;
using test_host::WinTestHost;
using test_host::WinTestPlugFrame;

constexpr int kDriveParam = 2;
const IRECT kKnobBounds(214.67f, 103.f, 302.f, 227.f);

// Gives each test an effect with a small layout and a view that is not yet attached; the tests
// attach it to the host's window themselves. Window messages are handled only while mHost is
// pumped, so results are waited for.
class EditorViewWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mHost.Ok());
    mInst = std::make_unique<velkor_test::Instance>();
    mInst->controller()->setComponentHandler(&mHandler);
    mInst->effect().mLayoutFunc = [](IGraphics* g) {
      // Fonts and images lie in different folders and one locator serves at a time, so the font is
      // loaded before the switch and the background after it.
      g->SetResourceLocator(std::make_shared<FolderResourceLocator>(VELKOR_FONT_DIR));
      g->LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
      g->SetResourceLocator(std::make_shared<FolderResourceLocator>(VELKOR_IMAGE_DIR));
      g->AttachBackground("Background.jpg");
      g->AttachControl(new IVKnobControl(kKnobBounds, kDriveParam, ""));
    };
    mView = mInst->controller()->createView(Vst::ViewType::kEditor);
    ASSERT_NE(mView, nullptr);
    // Set before attaching, so the view already has its host frame when the window opens.
    mView->setFrame(&mFrame);
  }
  void TearDown() override {
    // The view goes first, since it was created by the instance's controller.
    test_host::CloseView(mView);
    mInst.reset();
  }
  IGraphics* UI() { return mInst->effect().GetUI(); }

  long Mismatches() {
    IGraphics* g = UI();
    HWND child = mHost.Child();
    // Without a graphics object or a child window there is nothing to compare; -1 keeps that apart
    // from a match.
    if (!g || !child) return -1;
    const int w = g->WindowWidth(), h = g->WindowHeight();
    return test_support::PixelMismatches(mHost.Print(child, w, h), w, h, g->GetPixels(), g->GetPixelStride());
  }

  WinTestHost mHost;
  WinTestPlugFrame mFrame;
  test_support::EditRecorder mHandler;
  std::unique_ptr<velkor_test::Instance> mInst;
  IPlugView* mView = nullptr;
};

TEST_F(EditorViewWinTest, TheWindowShowsTheOffscreenImage) {
  ASSERT_EQ(mView->attached(mHost.Parent(), kPlatformTypeHWND), kResultOk);
  ASSERT_NE(UI(), nullptr);
  EXPECT_TRUE(UI()->ResourceMessages().empty()) << UI()->ResourceMessages().front();
  ASSERT_TRUE(mHost.PumpUntil([&] { return UI()->ControlDrawCount() > 0; }));
  long wrong = -1;
  // The wait's own result is not used: wrong keeps the last count, so a failure below reports how
  // many pixels differed.
  mHost.PumpUntil([&] { return (wrong = Mismatches()) == 0; });
  EXPECT_EQ(wrong, 0);
  const auto shown = mHost.Print(mHost.Child(), 600, 400);
  EXPECT_GT(std::count_if(shown.begin(), shown.end(), [](std::uint32_t p) { return (p & 0xffffff) != 0; }),
            600 * 400 / 2)
      << "not a blank window";
}

TEST_F(EditorViewWinTest, AKnobDragIsOneGestureForTheHost) {
  ASSERT_EQ(mView->attached(mHost.Parent(), kPlatformTypeHWND), kResultOk);
  ASSERT_TRUE(mHost.PumpUntil([&] { return UI()->ControlDrawCount() > 0; }));
  const double before = mInst->controller()->getParamNormalized(kDriveParam);
  HWND child = mHost.Child();
  const int cx = static_cast<int>(kKnobBounds.MW()), cy = static_cast<int>(kKnobBounds.MH());
  mHost.MoveTo(child, cx, cy);
  // Lets the pointer's move be handled before the press, so that the press lands on the knob.
  mHost.PumpFor(50);
  mHost.Button(true, true);
  // Waits until the press has been recorded as an edit, so the moves that follow belong to a
  // gesture already begun.
  ASSERT_TRUE(mHost.PumpUntil([&] { return !mHandler.kinds.empty(); }));
  for (int step = 1; step <= 4; ++step) {
    // From the centre at y = 165 the pointer goes up to 155, 145, 135 and 125, with pumping after
    // each step so that the moves are handled one by one.
    mHost.MoveTo(child, cx, cy - 10 * step);
    mHost.PumpFor(30);
  }
  mHost.Button(true, false);
  ASSERT_TRUE(mHost.PumpUntil([&] { return mHandler.Ended(); })) << mHandler.kinds;
  EXPECT_TRUE(test_support::IsOneGesture(mHandler, kDriveParam));
  EXPECT_GT(mInst->controller()->getParamNormalized(kDriveParam), before);
}

}  // namespace
