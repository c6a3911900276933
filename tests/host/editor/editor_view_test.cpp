// The bundle's editor view in the test host: a private Xvfb server, a parent
// window and the host's run loop, all through VST3 only.
#include "tests/support/alloc_counter.h"
#include "tests/host/support/loaded_plugin.h"
#include "tests/host/support/module_driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "tests/kit/igraphics/golden_support.h"
#include "tests/kit/igraphics_platform/test_run_loop.h"
#include "tests/kit/igraphics_platform/xvfb_server.h"
// Xlib last: its macros clash with the headers above.
#include "tests/kit/igraphics_platform/x11_test_display.h"

using namespace Steinberg;
using namespace host_test;

namespace {

using test_host::TestPlugFrame;
using test_host::TestRunLoop;
using test_host::X11TestDisplay;
using test_host::XvfbServer;

// The files the editor loads by name, in the bundle's resource folder.
const char* const kBundleResources[] = {
    "Background.jpg",        "Background@2x.jpg",      "Background@3x.jpg",        "Lines.png",
    "Lines@2x.png",          "Lines@3x.png",           "KnobBackground.png",       "KnobBackground@2x.png",
    "KnobBackground@3x.png", "SlideSwitchHandle.png",  "SlideSwitchHandle@2x.png", "SlideSwitchHandle@3x.png",
    "MeterBackground.png",   "MeterBackground@2x.png", "MeterBackground@3x.png",   "Help.svg",
    "Roboto-Regular.ttf",    "Roboto-LICENSE.txt",     "Michroma-Regular.ttf",     "Michroma-LICENSE.txt",
};

TEST(EditorBundle, TheResourceFolderHoldsEveryNamedFile) {
  const std::filesystem::path folder = std::filesystem::path(bundlePathUnderTest()) / "Contents" / "Resources";
  for (const char* name : kBundleResources) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(std::filesystem::is_regular_file(folder / name));
    EXPECT_GT(std::filesystem::file_size(folder / name), 100u);
  }
}

class EditorHost : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!XvfbServer::Installed()) return;
    sServer = new XvfbServer;
    sServer->Start();
  }
  static void TearDownTestSuite() {
    delete sServer;
    sServer = nullptr;
  }

  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed (Debian xvfb; scripts/setup.sh core)";
    ASSERT_TRUE(sServer && !sServer->DisplayName().empty()) << (sServer ? sServer->Error() : "");
    mX = std::make_unique<X11TestDisplay>();
    ASSERT_TRUE(mX->Ok());
    ProcessConfig config;
    mInstance = newProcessingInstance(config);
    ASSERT_NE(mInstance, nullptr);
    mView = mInstance->controller()->createView(Vst::ViewType::kEditor);
    ASSERT_NE(mView, nullptr);
    mView->setFrame(&mFrame);
  }

  void TearDown() override {
    if (mView) {
      mView->removed();
      mView->setFrame(nullptr);
      mView->release();
    }
    if (mInstance) mInstance->stop();
    mInstance.reset();
    mX.reset();
  }

  tresult Attach() { return mView->attached(reinterpret_cast<void*>(mX->Parent()), kPlatformTypeX11EmbedWindowID); }
  Window Child() const {
    const auto children = mX->Children();
    return children.size() == 1 ? children[0] : 0;
  }

  static XvfbServer* sServer;
  std::unique_ptr<X11TestDisplay> mX;
  TestRunLoop mLoop;
  TestPlugFrame mFrame{&mLoop};
  std::unique_ptr<PluginInstance> mInstance;
  IPlugView* mView = nullptr;
};

XvfbServer* EditorHost::sServer = nullptr;

TEST_F(EditorHost, OnlyTheEditorViewIsMade) {
  IPlugView* other = mInstance->controller()->createView("not an editor");
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(mInstance->controller()->createView(nullptr), nullptr);
}

TEST_F(EditorHost, AttachesAtItsSizeAndDrawsWhatTheEditorHolds) {
  ViewRect size;
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 600);
  EXPECT_EQ(size.getHeight(), 400);
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
  FUnknownPtr<IPlugViewContentScaleSupport> scale(mView);
  EXPECT_TRUE(scale);
  ASSERT_EQ(Attach(), kResultOk);
  ASSERT_NE(Child(), 0u);
  int w = 0, h = 0;
  mX->Geometry(Child(), w, h);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 400);
  mLoop.PumpFor(100);
  // The window shows the editor as it opens, with the parameters at their
  // defaults: the committed picture of the layout.
  const auto grabbed = mX->Grab(Child(), 600, 400);
  ASSERT_EQ(grabbed.size(), 600u * 400u);
  kit_test::Image shown{600, 400, {}};
  for (auto p : grabbed) shown.px.push_back(0xff000000u | p);
  const kit_test::Image want = kit_test::ReadPNG(std::string(EDITOR_GOLDEN_DIR) + "/editor@1x.png");
  ASSERT_EQ(want.w, 600);
  EXPECT_EQ(kit_test::CountBadPixels(shown, want), 0);
  ASSERT_EQ(mView->removed(), kResultOk);
  EXPECT_TRUE(mX->Children().empty());
}

TEST_F(EditorHost, AudioOnAnotherThreadAllocatesNothingWithTheEditorOpen) {
  ASSERT_EQ(Attach(), kResultOk);
  vst3_host::AudioRunner runner(*mInstance->processor(), Vst::kSample32, 2, 2, 512);
  const Signal input = guitarInput(2, 512, 48000.0);
  Signal out = vst3_host::makeSignal(2, 512);
  runner.process(512, input, 0, out, nullptr);
  std::atomic<bool> done{false};
  std::size_t allocations = 0;
  std::thread audio([&] {
    test_support::AllocationScope scope;
    for (int i = 0; i < 400; ++i) runner.process(512, input, 0, out, nullptr);
    allocations = scope.allocations();
    done = true;
  });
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
        const std::size_t i = static_cast<std::size_t>(y * 600 + x);
        changed += (grabbed[i] & 0xffffffu) != (want.px[i] & 0xffffffu);
      }
    EXPECT_GT(changed, 100) << "the meter at x = " << left << " did not move";
  }
}

TEST_F(EditorHost, OpeningAndClosingFiveHundredTimesDoesNotGrow) {
  constexpr int kCycles = 500;
  constexpr int kWarmUp = 20;
  long rssAfterWarmUp = 0;
  for (int i = 0; i < kCycles; ++i) {
    ASSERT_EQ(Attach(), kResultOk) << "cycle " << i;
    mLoop.PumpFor(1);
    ASSERT_EQ(mView->removed(), kResultOk);
    ASSERT_EQ(mLoop.Timers(), 0u);
    if (i + 1 == kWarmUp) rssAfterWarmUp = test_host::ResidentBytes();
  }
  const long growth = test_host::ResidentBytes() - rssAfterWarmUp;
#ifndef __SANITIZE_ADDRESS__
  EXPECT_LT(growth, 2L << 20) << "resident memory grew by " << growth << " bytes";
#endif
  RecordProperty("rss_growth_bytes", std::to_string(growth));
}

TEST_F(EditorHost, TheViewKeepsThePlugInAliveUntilItIsReleased) {
  ASSERT_EQ(Attach(), kResultOk);
  mInstance->stop();
  mInstance.reset();  // the host lets go of the effect first
  mLoop.PumpFor(50);
  EXPECT_EQ(mView->removed(), kResultOk);
}

}  // namespace
