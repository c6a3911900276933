// Controls' tooltip texts in the Windows editor view: a graphics object with
// two patches (one with a tooltip) shown through IGraphicsViewClient, the
// pointer moved through the system, the tooltip control asked what it holds.

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/igraphics/igraphics.h"
#include "kit/igraphics/igraphics_view_client.h"
#include "kit/igraphics/platform/win/cairo_startup_win.h"
#include "kit/igraphics/platform/win/win_plug_view.h"
#include "kit/iplug/igeditor_delegate.h"
#include "pluginterfaces/gui/iplugview.h"
#include "tests/kit/igraphics_platform_win/win_test_host.h"

namespace test_host {
namespace {

using namespace Steinberg;
using namespace iplug::igraphics;

// The editor's size in points. The window is sized as these times the scale, so a scale of 2 gives
// 600 by 400 pixels.
constexpr int kWidth = 300;
constexpr int kHeight = 200;
// The two patches leave a gap between x = 120 and x = 180, and nothing lies below y = 120. The
// tests use that space as a place over no control.
const IRECT kTipped(20, 20, 120, 120);     // has a tooltip
const IRECT kUntipped(180, 20, 280, 120);  // has none
// "Drive – Ω" in UTF-8: the text reaches the control as UTF-16.
const char* const kTipUtf8 = "Drive \xE2\x80\x93 \xCE\xA9";
const wchar_t* const kTipWide = L"Drive \u2013 \u03A9";

// A control that fills its rectangle with one colour, so that the tests have something to hit
// without other behaviour in the way.
class Patch : public IControl {
 public:
  Patch(const IRECT& r, IColor color) : IControl(r), mColor(color) {}
  void Draw(IGraphics& g) override { g.FillRect(mColor, mRECT); }

 private:
  IColor mColor;
};

class WinTooltipTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartCairo(); }
  static void TearDownTestSuite() { sHost.reset(); }

  void SetUp() override {
    // The host window is shared by the tests of the suite through sHost and is built again only
    // when it is absent or no longer reports Ok.
    if (!sHost || !sHost->Ok()) sHost = std::make_unique<WinTestHost>();
    mHost = sHost.get();
    ASSERT_TRUE(mHost->Ok());
    // The pointer is parked outside the editor before the view exists, so a position left by the
    // previous test does not count as hovering.
    mHost->MoveTo(mHost->Parent(), 790, 590);
    mHost->PumpFor(5);
    mGraphics = std::make_unique<IGraphics>(mDelegate, kWidth, kHeight, 60, 1.f);
    mGraphics->EnableMouseOver(true);
    mGraphics->EnableTooltips(true);
    mTipped = mGraphics->AttachControl(new Patch(kTipped, IColor(255, 200, 40, 40)));
    mTipped->SetTooltip(kTipUtf8);
    mGraphics->AttachControl(new Patch(kUntipped, IColor(255, 40, 40, 200)));

    WinPlugViewHooks hooks;
    hooks.module = GetModuleHandleW(nullptr);
    hooks.size = [](float scale) {
      return PlatformSize{static_cast<int>(kWidth * scale), static_cast<int>(kHeight * scale)};
    };
    hooks.makeClient = [this](IPlatformViewHost& host) -> std::unique_ptr<IPlatformViewClient> {
      auto client = std::make_unique<IGraphicsViewClient>(*mGraphics, host);
      // mClient is a plain pointer taken before ownership moves to the caller of the hook. It is
      // usable only while the view keeps its client.
      mClient = client.get();
      return client;
    };
    hooks.tooltips = [this](IPlatformViewClient&) { return mGraphics->TooltipsEnabled(); };
    mView = CreateWinPlugView(hooks);
    ASSERT_NE(mView, nullptr);
    ASSERT_EQ(mView->attached(mHost->Parent(), kPlatformTypeHWND), kResultOk);
    mHost->PumpFor(50);
  }

  void TearDown() override {
    // The view goes before mGraphics, because its client was made from *mGraphics and its hooks
    // capture this fixture. mView is still null when SetUp stopped at an earlier assertion.
    if (mView) {
      mView->removed();
      mView->release();
    }
    mGraphics.reset();
    if (mHost) mHost->PumpFor(1);
  }

  // Finds the tooltip control by its window class among the host's other top-level windows, since
  // a tooltip is a popup and not a child of the editor. Answers null when there is none.
  HWND Tooltip() const {
    for (HWND w : mHost->OtherTopLevelWindows()) {
      wchar_t name[64] = {};
      GetClassNameW(w, name, 64);
      if (std::wstring(name) == L"tooltips_class32") return w;
    }
    return nullptr;
  }

  // The text of the tooltip control's one tool (on the editor window).
  std::wstring ToolText() const {
    HWND tip = Tooltip();
    if (!tip) return L"<no tooltip window>";
    wchar_t text[256] = {};
    TTTOOLINFOW tool = {};
    // The V2 size leaves out the structure's last field, so common controls older than version 6
    // accept it too.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = mHost->Child();
    // The owner window and this id together name the tool, so both must match what the view
    // registered.
    tool.uId = 1;
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, static_cast<WPARAM>(std::size(text)), reinterpret_cast<LPARAM>(&tool));
    return text;
  }

  // Pumps messages until the text matches or three seconds pass. Pointer moves arrive as window
  // messages, so reading the text straight after a move would be too early.
  bool AwaitText(const std::wstring& want) {
    return mHost->PumpUntil([&] { return ToolText() == want; }, 3000);
  }

  static std::unique_ptr<WinTestHost> sHost;
  WinTestHost* mHost = nullptr;
  IGEditorDelegate mDelegate{0};
  std::unique_ptr<IGraphics> mGraphics;
  IControl* mTipped = nullptr;
  IGraphicsViewClient* mClient = nullptr;
  IPlugView* mView = nullptr;
};

std::unique_ptr<WinTestHost> WinTooltipTest::sHost;

TEST_F(WinTooltipTest, HoveringAControlShowsItsTooltipAndLeavingItTakesItAway) {
  ASSERT_NE(Tooltip(), nullptr);
  EXPECT_EQ(ToolText(), L"") << "nothing before the pointer comes";

  mHost->MoveTo(mHost->Child(), 70, 70);
  EXPECT_TRUE(AwaitText(kTipWide)) << "over the control with a tooltip";
  // The tooltip control pops up by itself after its delay.
  EXPECT_TRUE(mHost->PumpUntil([&] { return IsWindowVisible(Tooltip()) != FALSE; }, 5000)) << "shown";

  mHost->MoveTo(mHost->Child(), 230, 70);
  EXPECT_TRUE(AwaitText(L"")) << "over the control without one";
  EXPECT_TRUE(mHost->PumpUntil([&] { return IsWindowVisible(Tooltip()) == FALSE; }, 3000)) << "hidden";
  mHost->MoveTo(mHost->Child(), 70, 70);
  EXPECT_TRUE(AwaitText(kTipWide)) << "back again";
  // x = 150 lies between the patches (120 to 180) and y = 170 lies below both.
  mHost->MoveTo(mHost->Child(), 150, 170);
  EXPECT_TRUE(AwaitText(L"")) << "over no control";

  // Returns to the tipped patch first. Otherwise the text would already be empty and the wait
  // after leaving the editor would prove nothing.
  mHost->MoveTo(mHost->Child(), 60, 60);
  ASSERT_TRUE(AwaitText(kTipWide));
  mHost->MoveTo(mHost->Parent(), 790, 590);
  EXPECT_TRUE(AwaitText(L"")) << "outside the editor";
}

TEST_F(WinTooltipTest, NoTooltipWhileDraggingOrForAHiddenControl) {
  mHost->MoveTo(mHost->Child(), 70, 70);
  ASSERT_TRUE(AwaitText(kTipWide));
  mHost->Button(true, true);
  mHost->MoveTo(mHost->Child(), 75, 75);
  EXPECT_TRUE(AwaitText(L"")) << "a button is held";
  mHost->Button(true, false);
  // The pointer moves again after the release, from (75, 75) to (71, 71), still inside the same
  // patch, so the editor gets a fresh move to answer.
  mHost->MoveTo(mHost->Child(), 71, 71);
  EXPECT_TRUE(AwaitText(kTipWide)) << "released";

  mTipped->Hide(true);
  mHost->MoveTo(mHost->Child(), 72, 72);
  EXPECT_TRUE(AwaitText(L"")) << "a hidden control has no tooltip";
}

TEST_F(WinTooltipTest, TheClientAnswersInPointsAndOnlyWithTooltipsOn) {
  ASSERT_NE(mClient, nullptr);
  EXPECT_STREQ(mClient->TooltipAt(70.f, 70.f), kTipUtf8);
  EXPECT_STREQ(mClient->TooltipAt(230.f, 70.f), "");
  EXPECT_STREQ(mClient->TooltipAt(30.f, 30.f), kTipUtf8);
  // From here the client divides incoming pixels by 2: (30, 30) becomes (15, 15), short of the
  // patch's edge at 20, while (140, 140) becomes (70, 70), its centre.
  mClient->SetScreenScale(2.f);
  EXPECT_STREQ(mClient->TooltipAt(30.f, 30.f), "") << "(15, 15) points: outside both";
  EXPECT_STREQ(mClient->TooltipAt(140.f, 140.f), kTipUtf8);
  // The same point answered with text just before, so the empty answer comes from the switch
  // alone.
  mGraphics->EnableTooltips(false);
  EXPECT_STREQ(mClient->TooltipAt(140.f, 140.f), "");
}

}  // namespace
}  // namespace test_host
