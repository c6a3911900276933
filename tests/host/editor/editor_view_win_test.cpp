// The bundle's editor view under wine: a parent window and a message pump of
// the test's own, the module's resources looked up through its handle.
#include "tests/host/support/loaded_plugin.h"
#include "tests/host/support/module_driver.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include "pluginterfaces/gui/iplugview.h"
#include "tests/kit/igraphics_platform_win/win_test_host.h"

using namespace Steinberg;
using namespace host_test;

namespace {

using test_host::WinTestHost;
using test_host::WinTestPlugFrame;

const char* const kResources[] = {
    "Background.jpg",        "Background@2x.jpg",      "Background@3x.jpg",        "Lines.png",
    "Lines@2x.png",          "Lines@3x.png",           "KnobBackground.png",       "KnobBackground@2x.png",
    "KnobBackground@3x.png", "SlideSwitchHandle.png",  "SlideSwitchHandle@2x.png", "SlideSwitchHandle@3x.png",
    "MeterBackground.png",   "MeterBackground@2x.png", "MeterBackground@3x.png",   "Help.svg",
    "Roboto-Regular.ttf",    "Michroma-Regular.ttf",
};

HMODULE HandleOf(vst3_host::PluginModule& module) {
  HMODULE handle = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<LPCWSTR>(module.symbol("GetPluginFactory")), &handle);
  return handle;
}

// Every named resource is in the module, as RCDATA under its upper-cased name.
void ExpectResources(HMODULE module) {
  for (const char* name : kResources) {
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

class EditorHostWin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mHost.Ok());
    mInstance = newInstance();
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
    mInstance.reset();
  }
  tresult Attach() { return mView->attached(mHost.Parent(), kPlatformTypeHWND); }

  WinTestHost mHost;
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

}  // namespace
