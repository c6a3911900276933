// The bundle's editor view under wine: a parent window and a message pump of
// the test's own, the module's resources looked up through its handle, input
// through the system on the laid-out editor.
#include "tests/host/support/loaded_plugin.h"
#include "tests/host/support/module_driver.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "tests/kit/igraphics/golden_support.h"
#include "tests/kit/igraphics_platform_win/win_test_host.h"
#include "tests/host/editor/editor_resource_files.h"
#include "tests/support/edit_recorder.h"

using namespace Steinberg;
using namespace host_test;

namespace {

using test_host::WinTestHost;
using test_host::WinTestPlugFrame;

HMODULE HandleOf(vst3_host::PluginModule& module) {
  HMODULE handle = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<LPCWSTR>(module.symbol("GetPluginFactory")), &handle);
  return handle;
}

// Every named resource is in the module, as RCDATA under its upper-cased name.
void ExpectResources(HMODULE module) {
  for (const char* name : editor_resources::kLoadedByName) {
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    HRSRC found = FindResourceA(module, upper.c_str(), MAKEINTRESOURCEA(10));  // RT_RCDATA
    ASSERT_NE(found, nullptr) << upper;
    EXPECT_GT(SizeofResource(module, found), 100u) << upper;
  }
}

TEST(EditorModule, TheModuleHoldsEveryResourceByItsUpperCasedName) {
  ASSERT_NE(module(), nullptr);
  HMODULE handle = HandleOf(*module());
  ASSERT_NE(handle, nullptr);
  ExpectResources(handle);
}

TEST(EditorModule, ACopyInAnotherFolderFindsItsOwnResources) {
  namespace fs = std::filesystem;
  ASSERT_NE(module(), nullptr);
  const fs::path elsewhere = fs::temp_directory_path() / ("velkor-elsewhere-" + std::to_string(GetCurrentProcessId()));
  fs::remove_all(elsewhere);
  fs::create_directories(elsewhere);
  fs::copy(bundlePathUnderTest(), elsewhere / "Velkor.vst3", fs::copy_options::recursive);
  std::string error;
  {
    auto copy = vst3_host::PluginModule::load((elsewhere / "Velkor.vst3").string(), error);
    ASSERT_NE(copy, nullptr) << error;
    HMODULE handle = HandleOf(*copy);
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(handle, HandleOf(*module())) << "the copy is a module of its own";
    ExpectResources(handle);
  }
  std::error_code ignored;
  fs::remove_all(elsewhere, ignored);
}

// Window pixels (0x00RRGGBB) that differ from a picture of the Linux build
// by more than the golden tolerance in a colour channel; -1 when the picture
// is missing or of another size.
long BadPixels(const std::vector<std::uint32_t>& window, const std::string& png) {
  const kit_test::Image want = kit_test::ReadPNG(png);
  if (want.w <= 0 || want.px.size() != window.size()) return -1;
  long bad = 0;
  for (std::size_t i = 0; i < window.size(); ++i)
    for (int shift = 0; shift < 24; shift += 8) {
      const int d = static_cast<int>((window[i] >> shift) & 0xff) - static_cast<int>((want.px[i] >> shift) & 0xff);
      if (d > kit_test::kGoldenTolerance || d < -kit_test::kGoldenTolerance) {
        ++bad;
        break;
      }
    }
  return bad;
}

// The VST3 virtual key code of Escape, as a host hands it to onKeyDown.
constexpr int16 kVst3KeyEscape = 6;

// Where the editor's controls are, in window pixels at scale 1.
constexpr int kDriveX = 258, kDriveY = 165;
constexpr int kHelpX = 555, kHelpY = 45;
constexpr int kEmptyX = 150, kEmptyY = 385;  // the background only

class EditorHostWin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mHost.Ok());
    // The pointer starts beside where the editor will be.
    mHost.MoveTo(mHost.Parent(), 790, 590);
    mHost.PumpFor(5);
    mInstance = newInstance();
    ASSERT_NE(mInstance, nullptr);
    mInstance->controller()->setComponentHandler(&mHandler);
    mView = mInstance->controller()->createView(Vst::ViewType::kEditor);
    ASSERT_NE(mView, nullptr);
    mView->setFrame(&mFrame);
  }
  void TearDown() override {
    test_host::CloseView(mView);
    mInstance.reset();
  }
  tresult Attach() { return mView->attached(mHost.Parent(), kPlatformTypeHWND); }

  // Attached, and drawn as it opens.
  void AttachAndDraw() {
    ASSERT_EQ(Attach(), kResultOk);
    ASSERT_NE(mHost.Child(), nullptr);
    ASSERT_TRUE(AwaitPicture(std::string(EDITOR_GOLDEN_DIR) + "/editor@1x.png"))
        << "the window as it opens: " << mLastBad << " pixels off the committed picture";
  }
  // Pumps until the window equals the picture within the tolerance.
  bool AwaitPicture(const std::string& png) {
    return mHost.PumpUntil(
        [&] {
          mLastBad = BadPixels(mHost.Print(mHost.Child(), 600, 400), png);
          return mLastBad == 0;
        },
        3000);
  }
  static std::string Reference(const char* name) { return std::string(VELKOR_LINUX_REFERENCE) + "/" + name; }

  WinTestHost mHost;
  test_support::EditRecorder mHandler;
  long mLastBad = -1;
  WinTestPlugFrame mFrame;
  std::unique_ptr<PluginInstance> mInstance;
  IPlugView* mView = nullptr;
};

TEST_F(EditorHostWin, AttachesAChildWindowAtItsSize) {
  ViewRect size;
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 600);
  EXPECT_EQ(size.getHeight(), 400);
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
  ASSERT_EQ(Attach(), kResultOk);
  HWND child = mHost.Child();
  ASSERT_NE(child, nullptr);
  RECT r{};
  GetClientRect(child, &r);
  EXPECT_EQ(r.right - r.left, 600);
  EXPECT_EQ(r.bottom - r.top, 400);
  mHost.PumpFor(100);
  // The editor is drawn: its dark artwork leaves hardly a pixel black.
  const auto pixels = mHost.Print(child, 600, 400);
  ASSERT_EQ(pixels.size(), 600u * 400u);
  EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p & 0xffffff) != 0; }),
            600 * 400 * 9 / 10);
  ASSERT_EQ(mView->removed(), kResultOk);
  EXPECT_EQ(mHost.Child(), nullptr);
}

TEST_F(EditorHostWin, OpeningAndClosingTwoHundredTimesDoesNotGrow) {
  constexpr int kCycles = 200;
  constexpr int kWarmUp = 10;
  long gdi = 0, user = 0, bytes = 0;
  for (int i = 0; i < kCycles; ++i) {
    ASSERT_EQ(Attach(), kResultOk) << "cycle " << i;
    mHost.PumpFor(1);
    ASSERT_EQ(mView->removed(), kResultOk);
    if (i + 1 == kWarmUp) {
      gdi = WinTestHost::GdiObjects();
      user = WinTestHost::UserObjects(mHost);
      bytes = WinTestHost::PrivateBytes();
    }
  }
  EXPECT_LE(WinTestHost::GdiObjects(), gdi + 2);
  EXPECT_LE(WinTestHost::UserObjects(mHost), user + 2);
  EXPECT_LT(WinTestHost::PrivateBytes() - bytes, 4L << 20);
}

TEST_F(EditorHostWin, DraggingTheDriveKnobIsOneHostGesture) {
  AttachAndDraw();
  const double before = mInstance->controller()->getParamNormalized(kParamDrive);
  mHost.MoveTo(mHost.Child(), kDriveX, kDriveY);
  mHost.PumpFor(20);
  mHost.Button(true, true);
  mHost.PumpFor(20);
  for (int step = 1; step <= 4; ++step) {
    mHost.MoveTo(mHost.Child(), kDriveX, kDriveY - 10 * step);
    mHost.PumpFor(20);
  }
  mHost.Button(true, false);
  ASSERT_TRUE(mHost.PumpUntil([&] { return mHandler.Ended(); })) << "the drag ends";
  EXPECT_TRUE(test_support::IsOneGesture(mHandler, kParamDrive));
  EXPECT_GT(mInstance->controller()->getParamNormalized(kParamDrive), before + 0.05) << "dragged up: more drive";
  // The window shows the new setting: no longer the editor as it opened.
  mHost.PumpFor(100);
  EXPECT_GT(BadPixels(mHost.Print(mHost.Child(), 600, 400), std::string(EDITOR_GOLDEN_DIR) + "/editor@1x.png"), 100);
}

TEST_F(EditorHostWin, TheHelpButtonOpensTheAboutBoxAndEscapeClosesIt) {
  if (std::string(VELKOR_LINUX_REFERENCE).empty())
    GTEST_SKIP() << "no Linux reference pictures in this build (scripts/test-windows.sh makes them)";
  AttachAndDraw();
  mHost.Click(mHost.Child(), kHelpX, kHelpY);
  EXPECT_TRUE(AwaitPicture(Reference("editor-about@1x.png")))
      << "the about box as the Linux build draws it: " << mLastBad << " pixels off";
  mHost.MoveTo(mHost.Child(), kEmptyX, kEmptyY);
  mHost.PumpFor(50);
  EXPECT_TRUE(AwaitPicture(Reference("editor-about@1x.png"))) << "the pointer over the open box changes nothing";

  mHost.ClearReceived();
  mHost.Key(VK_ESCAPE);
  EXPECT_TRUE(AwaitPicture(std::string(EDITOR_GOLDEN_DIR) + "/editor@1x.png"))
      << "closed: the editor as it opened, " << mLastBad << " pixels off";
  EXPECT_TRUE(std::find(mHost.ParentKeyDowns().begin(), mHost.ParentKeyDowns().end(), VK_ESCAPE) ==
              mHost.ParentKeyDowns().end())
      << "the about box used the key";
  EXPECT_TRUE(mHandler.kinds.empty()) << "no edit on the way";

  // With the box closed the editor has no use for Escape: the host gets it.
  mHost.Key(VK_ESCAPE);
  EXPECT_TRUE(mHost.PumpUntil([&] {
    return std::find(mHost.ParentKeyDowns().begin(), mHost.ParentKeyDowns().end(), VK_ESCAPE) !=
           mHost.ParentKeyDowns().end();
  }));
}

TEST_F(EditorHostWin, EscapeFromTheHostClosesTheAboutBox) {
  if (std::string(VELKOR_LINUX_REFERENCE).empty())
    GTEST_SKIP() << "no Linux reference pictures in this build (scripts/test-windows.sh makes them)";
  AttachAndDraw();
  EXPECT_EQ(mView->onKeyDown(0, kVst3KeyEscape, 0), kResultFalse) << "nothing to close yet";
  mHost.Click(mHost.Child(), kHelpX, kHelpY);
  ASSERT_TRUE(AwaitPicture(Reference("editor-about@1x.png")));
  mHost.MoveTo(mHost.Child(), kEmptyX, kEmptyY);
  mHost.PumpFor(50);
  EXPECT_EQ(mView->onKeyDown(0, kVst3KeyEscape, 0), kResultTrue);
  EXPECT_TRUE(AwaitPicture(std::string(EDITOR_GOLDEN_DIR) + "/editor@1x.png")) << mLastBad << " pixels off";
}

TEST_F(EditorHostWin, TheLayoutsControlsHaveNoTooltipsToShow) {
  // The layout turns tooltips on, so the window has its tooltip control;
  // none of its controls sets a text, so hovering them shows nothing.
  AttachAndDraw();
  HWND tip = nullptr;
  for (HWND w : mHost.OtherTopLevelWindows()) {
    wchar_t name[64] = {};
    GetClassNameW(w, name, 64);
    if (std::wstring(name) == L"tooltips_class32") tip = w;
  }
  ASSERT_NE(tip, nullptr);
  mHost.MoveTo(mHost.Child(), kDriveX, kDriveY);
  mHost.PumpFor(1000);
  EXPECT_FALSE(IsWindowVisible(tip));
}

}  // namespace
