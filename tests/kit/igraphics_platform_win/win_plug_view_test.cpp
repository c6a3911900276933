// The Windows editor view in a host of the test's own: a parent window, a
// message pump run by the test, input through SendInput and a fake editor.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "kit/igraphics/platform/win/win_plug_view.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "tests/kit/igraphics_platform/fake_view_client.h"
#include "tests/kit/igraphics_platform_win/win_test_host.h"
#include "tests/support/window_pixels.h"

namespace test_host {
namespace {

using namespace Steinberg;
using iplug::igraphics::CreateWinPlugView;
using iplug::igraphics::kPlatformButtonLeft;
using iplug::igraphics::WinPlugViewHooks;

// SetUp makes an unattached view with a fresh record and frame, and the test attaches it when it
// is ready. The parent window is shared by the tests, so each one has to leave it without
// children. Client() dereferences the record's current client and is for use only while a client
// exists, that is after a successful attach.
class WinPlugViewTest : public ::testing::Test {
 protected:
  // One parent window for the suite: without a window manager wine waits
  // about two seconds for every top-level window it takes down.
  static void TearDownTestSuite() { sHost.reset(); }

  void SetUp() override {
    // Makes the host for the first test, and again after a test that left the old one unusable,
    // such as one that destroyed the parent.
    if (!sHost || !sHost->Ok()) sHost = std::make_unique<WinTestHost>();
    mHost = sHost.get();
    ASSERT_TRUE(mHost->Ok());
    // A window left over from an earlier test would make Child() and the counts of children
    // meaningless.
    ASSERT_TRUE(mHost->Children().empty());
    mHost->ClearReceived();
    // The pointer starts beside where the editor will be.
    mHost->MoveTo(mHost->Parent(), 790, 590);
    mHost->PumpFor(5);
    mView = CreateWinPlugView(Hooks());
    ASSERT_NE(mView, nullptr);
    mView->setFrame(&mFrame);
  }

  void TearDown() override {
    test_host::CloseView(mView);
    if (mHost) mHost->PumpFor(1);
  }

  WinPlugViewHooks Hooks() { return HooksFor(mRecord); }
  // The hooks hold the record by pointer, so it has to outlive the view made from them. The opened
  // and closed hooks also check that the view names the client the record knows as current.
  WinPlugViewHooks HooksFor(ClientRecord& record) {
    ClientRecord* r = &record;
    WinPlugViewHooks hooks;
    hooks.module = GetModuleHandleW(nullptr);
    hooks.size = [](float scale) { return FakeViewClient::SizeAt(scale); };
    hooks.makeClient = [r](IPlatformViewHost& host) -> std::unique_ptr<IPlatformViewClient> {
      return std::make_unique<FakeViewClient>(host, *r);
    };
    hooks.opened = [r](IPlatformViewClient& client) {
      EXPECT_EQ(&client, r->current);
      ++r->opened;
    };
    hooks.closed = [r](IPlatformViewClient& client) {
      EXPECT_EQ(&client, r->current);
      ++r->closed;
    };
    hooks.idle = [r] { ++r->idleTicks; };
    // Reads mTooltips when the view asks, not when the hooks are made, so a test can still change
    // it after SetUp has created the view.
    hooks.tooltips = [this](IPlatformViewClient&) { return mTooltips; };
    return hooks;
  }

  tresult Attach() { return mView->attached(mHost->Parent(), kPlatformTypeHWND); }

  // A failed ASSERT in here ends this helper, not the test that called it.
  void AttachAndSettle() {
    ASSERT_EQ(Attach(), kResultOk);
    ASSERT_NE(Child(), nullptr);
    // Let the first frames and the window's first paint go through.
    ASSERT_TRUE(mHost->PumpUntil([&] { return Client().Frames() >= 5; }));
  }

  HWND Child() const { return mHost->Child(); }
  FakeViewClient& Client() { return *mRecord.current; }

  // Mismatching pixels between the window and what the test expects.
  template <class Expected>
  long Mismatches(const std::vector<std::uint32_t>& grabbed, int w, int h, Expected expected) {
    return test_support::PixelMismatches(grabbed, w, h, expected);
  }
  template <class Expected>
  long ScreenMismatches(Expected expected) {
    // The size is read at each call, so the comparison follows the client through a resize.
    const int w = Client().PixelSize().w, h = Client().PixelSize().h;
    return Mismatches(mHost->Grab(Child(), w, h), w, h, expected);
  }
  long ScreenMismatchesWithClient() {
    return ScreenMismatches([&](int x, int y) { return Client().PixelAt(x, y); });
  }

  // With `from` at 0 an event recorded earlier already satisfies the wait, so a test that wants a
  // new one clears the events first or passes the count so far. A `from` past the end, say 7 with
  // 3 events, gives an empty range and the wait goes on until a matching event lands at index 7 or
  // later.
  bool AwaitEvent(ClientEvent::Kind kind, std::size_t from = 0) {
    return mHost->PumpUntil([&] {
      const auto& events = Client().Events();
      return std::any_of(events.begin() + static_cast<long>(std::min(from, events.size())), events.end(),
                         [&](const ClientEvent& e) { return e.kind == kind; });
    });
  }
  std::vector<ClientEvent> EventsOf(ClientEvent::Kind kind) {
    std::vector<ClientEvent> out;
    for (const auto& e : Client().Events())
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  // A tooltip is a popup and not a child of the parent window, so it is looked for among the other
  // top-level windows by the class name of the system's tooltip control.
  std::vector<HWND> Tooltips() const {
    std::vector<HWND> out;
    for (HWND w : mHost->OtherTopLevelWindows()) {
      wchar_t name[64] = {};
      GetClassNameW(w, name, 64);
      if (std::wstring(name) == L"tooltips_class32") out.push_back(w);
    }
    return out;
  }

  static std::unique_ptr<WinTestHost> sHost;
  WinTestHost* mHost = nullptr;
  WinTestPlugFrame mFrame;
  // New for every test, so the counts of clients made, opened, closed and destroyed belong to that
  // test alone.
  ClientRecord mRecord;
  IPlugView* mView = nullptr;
  bool mTooltips = false;
};

std::unique_ptr<WinTestHost> WinPlugViewTest::sHost;

TEST_F(WinPlugViewTest, AnswersTheHwndPlatformTypeOnly) {
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultFalse);
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeNSView), kResultFalse);
  EXPECT_EQ(mView->isPlatformTypeSupported(nullptr), kResultFalse);
  // The refusal has to come before anything is created: no child window and no client may remain
  // from it.
  EXPECT_NE(mView->attached(mHost->Parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
  EXPECT_TRUE(mHost->Children().empty());
  EXPECT_EQ(mRecord.made, 0);

  IPlugViewContentScaleSupport* scale = nullptr;
  ASSERT_EQ(mView->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)), kResultOk);
  ASSERT_NE(scale, nullptr);
  // queryInterface handed out a reference of its own; without this release the view would outlive
  // the test.
  scale->release();
}

TEST_F(WinPlugViewTest, SizeBeforeAttachFollowsTheScale) {
  ViewRect size;
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 600);
  EXPECT_EQ(size.getHeight(), 400);
  EXPECT_EQ(mView->canResize(), kResultFalse);
  EXPECT_EQ(mView->getSize(nullptr), kInvalidArgument);

  IPlugViewContentScaleSupport* scale = nullptr;
  ASSERT_EQ(mView->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)), kResultOk);
  // The scale is set while there is no window yet: 600 x 400 at scale 1 becomes 900 x 600 at 1.5.
  // Attaching afterwards has to create the window and the client with that scale and not start
  // again from 1.
  EXPECT_EQ(scale->setContentScaleFactor(1.5f), kResultTrue);
  scale->release();
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 900);
  EXPECT_EQ(size.getHeight(), 600);

  ASSERT_EQ(Attach(), kResultOk);
  RECT client;
  ASSERT_TRUE(GetClientRect(Child(), &client));
  EXPECT_EQ(client.right, 900);
  EXPECT_EQ(client.bottom, 600);
  EXPECT_FLOAT_EQ(Client().Scale(), 1.5f);
}

TEST_F(WinPlugViewTest, ScaleFollowsTheWindowDpiWhereTheHostSaysNothing) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  // Looked up at run time because older systems lack the function. The fallback of 96 dpi is what
  // Windows calls 100 percent, so 96 gives scale 1 and 144 gives 1.5.
  const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  UINT dpi = getDpi ? getDpi(mHost->Parent()) : 96;
  if (dpi == 0) dpi = 96;
  AttachAndSettle();
  EXPECT_FLOAT_EQ(Client().Scale(), static_cast<float>(dpi) / 96.f);
  RecordProperty("dpi", std::to_string(dpi));
}

// Run with the system set to another DPI (the display entry sets wine's
// LogPixels and names it in VELKOR_TEST_DPI): a per-monitor aware parent
// reports it, and the editor takes that scale and asks the host for its size.
TEST_F(WinPlugViewTest, ScaleFollowsAPerMonitorAwareParentsDpi) {
  char wanted[16] = {};
  if (!GetEnvironmentVariableA("VELKOR_TEST_DPI", wanted, sizeof wanted))
    GTEST_SKIP() << "run by the entry that sets the system DPI";
  using SetContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto setContext =
      reinterpret_cast<SetContextFn>(reinterpret_cast<void*>(GetProcAddress(user32, "SetThreadDpiAwarenessContext")));
  const auto getDpi =
      reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
  ASSERT_TRUE(setContext && getDpi);
  // A window takes the DPI awareness of the thread that creates it, so the context is switched
  // before this second host is made. The fixture's own parent keeps the awareness it was created
  // with.
  const DPI_AWARENESS_CONTEXT old = setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
  ASSERT_NE(old, nullptr);
  auto aware = std::make_unique<WinTestHost>();
  ASSERT_TRUE(aware->Ok());
  const UINT dpi = getDpi(aware->Parent());
  // Makes sure that the system really runs at the announced DPI; otherwise the scale checks below
  // would prove nothing about it.
  ASSERT_EQ(dpi, static_cast<UINT>(std::atoi(wanted)));

  ASSERT_EQ(mView->attached(aware->Parent(), kPlatformTypeHWND), kResultOk);
  // At 120 dpi this is 1.25, at 192 dpi it is 2.
  const float scale = static_cast<float>(dpi) / 96.f;
  EXPECT_FLOAT_EQ(Client().Scale(), scale);
  const PlatformSize size = FakeViewClient::SizeAt(scale);
  ASSERT_EQ(mFrame.mResizeRequests.size(), 1u) << "the host sized its frame for 96 dpi";
  EXPECT_EQ(mFrame.mResizeRequests[0].getWidth(), size.w);
  EXPECT_EQ(mFrame.mResizeRequests[0].getHeight(), size.h);
  RECT client;
  ASSERT_TRUE(GetClientRect(aware->Child(), &client));
  EXPECT_EQ(client.right, size.w);
  EXPECT_EQ(client.bottom, size.h);

  // The host's word counts over the DPI from then on.
  IPlugViewContentScaleSupport* scaleSupport = nullptr;
  ASSERT_EQ(mView->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scaleSupport)),
            kResultOk);
  EXPECT_EQ(scaleSupport->setContentScaleFactor(1.f), kResultTrue);
  scaleSupport->release();
  // Tells the child that its parent's DPI has changed. A view that still went by the DPI would
  // return to the scale computed above; it has to stay at the 1.0 the host just set.
  SendMessageW(aware->Child(), 0x02E3 /* WM_DPICHANGED_AFTERPARENT */, 0, 0);
  EXPECT_FLOAT_EQ(Client().Scale(), 1.f);

  // Taken down by hand, as TearDown knows only the shared host: first the view leaves the window,
  // then the window goes, and last the thread gets its old context back so that later tests create
  // their windows as before.
  EXPECT_EQ(mView->removed(), kResultOk);
  aware.reset();
  setContext(old);
}

TEST_F(WinPlugViewTest, AttachFailsCleanlyWithoutAParentWindow) {
  EXPECT_NE(mView->attached(nullptr, kPlatformTypeHWND), kResultOk);
  // A handle that is no window.
  EXPECT_NE(mView->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x7ffff0)), kPlatformTypeHWND),
            kResultOk);
  EXPECT_TRUE(mHost->Children().empty());
  // The view may make a client before it finds out that there is no usable parent, but then it has
  // to destroy it again. The opened and closed hooks must stay silent, since no editor ever came
  // up.
  EXPECT_EQ(mRecord.made, mRecord.destroyed);
  EXPECT_EQ(mRecord.opened, 0);
  EXPECT_EQ(mRecord.closed, 0);
  // Nothing is attached after the two failures, so there is nothing to remove and the view says
  // so.
  EXPECT_EQ(mView->removed(), kResultFalse);

  // And the view still works afterwards, even without a frame.
  mView->setFrame(nullptr);
  AttachAndSettle();
  EXPECT_EQ(mRecord.opened, 1);
}

TEST_F(WinPlugViewTest, AttachedWindowShowsTheClientsPixels) {
  AttachAndSettle();
  EXPECT_EQ(mRecord.opened, 1);
  // The second attach must neither succeed nor leave a second window behind, hence the count of
  // children after it.
  EXPECT_EQ(Attach(), kResultFalse) << "attached twice";
  EXPECT_EQ(mHost->Children().size(), 1u);

  ViewRect size;
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 600);
  EXPECT_EQ(size.getHeight(), 400);
  EXPECT_EQ(ScreenMismatchesWithClient(), 0) << "read back from the screen";
  // PrintWindow has the window draw itself into another device context. That is a different way to
  // the pixels than reading the screen, and both have to give the client's image.
  EXPECT_EQ(Mismatches(mHost->Print(Child(), 600, 400), 600, 400, [&](int x, int y) { return Client().PixelAt(x, y); }),
            0)
      << "drawn by PrintWindow";
}

TEST_F(WinPlugViewTest, ChildWindowOfItsOwnModulesClass) {
  AttachAndSettle();
  const HWND child = Child();
  EXPECT_EQ(GetParent(child), mHost->Parent());
  EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(child));
  // The window must belong to the module passed in hooks.module, which is the test program here.
  // In a plug-in it is the DLL, whose window procedure must not be mixed up with the host's.
  EXPECT_EQ(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(child, GWLP_HINSTANCE)), GetModuleHandleW(nullptr));
  // Without this class style Windows sends a second WM_LBUTTONDOWN where the view expects
  // WM_LBUTTONDBLCLK.
  EXPECT_TRUE(GetClassLongPtrW(child, GCL_STYLE) & CS_DBLCLKS);
  wchar_t name[128] = {};
  ASSERT_GT(GetClassNameW(child, name, 128), 0);
  const std::wstring className = name;

  // A second view of the module shares the class; the class goes with the
  // last window.
  ClientRecord secondRecord;
  // Uses a record of its own, so the checks in its opened and closed hooks compare with its own
  // client and not with that of the first view.
  IPlugView* second = CreateWinPlugView(HooksFor(secondRecord));
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->attached(mHost->Parent(), kPlatformTypeHWND), kResultOk);
  ASSERT_EQ(mHost->Children().size(), 2u);
  wchar_t secondName[128] = {};
  // Picks the child that is not the first view's, so the test does not depend on the order in
  // which the windows are listed.
  GetClassNameW(mHost->Children()[0] == child ? mHost->Children()[1] : mHost->Children()[0], secondName, 128);
  EXPECT_EQ(className, secondName);
  WNDCLASSEXW info = {};
  // GetClassInfoExW wants the size of the structure filled in before the call.
  info.cbSize = sizeof info;
  // The view that registered the class goes first. Taking the class along at this point would pull
  // it from under the second window.
  ASSERT_EQ(mView->removed(), kResultOk);
  EXPECT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), className.c_str(), &info)) << "still used";
  EXPECT_EQ(second->removed(), kResultOk);
  second->release();
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), className.c_str(), &info)) << "unregistered";
  EXPECT_TRUE(mHost->Children().empty());

  // And registered again for the next window.
  AttachAndSettle();
  EXPECT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), className.c_str(), &info));
}

TEST_F(WinPlugViewTest, FrameTimerRedrawsOnlyWhatTheClientReportsDirty) {
  AttachAndSettle();
  ASSERT_EQ(ScreenMismatchesWithClient(), 0);

  // New pixels the client does not report: the window keeps the old ones.
  Client().Paint({0, 0, 600, 400}, 0xff204060u, false);
  const int framesBefore = Client().Frames();
  mHost->PumpFor(200);
  // Shows that the timer kept asking the client for frames. Without this check a timer that had
  // stopped would pass the next one too, as the old picture would also stay.
  EXPECT_GT(Client().Frames(), framesBefore) << "the frame timer runs";
  EXPECT_EQ(ScreenMismatches(FakeViewClient::Pattern), 0);

  // Two reported rectangles go out in one frame, and only they: not the
  // pixels between them.
  const PlatformRect dirty{100, 50, 120, 80};
  // One box around both rectangles would run from (100, 50) to (460, 290). The pixels in between
  // hold the unreported colour from above, so copying that box would bring it to the screen and
  // count as mismatches.
  const PlatformRect second{400, 250, 60, 40};
  Client().Paint(dirty, 0xff10e0a0u, true);
  Client().Paint(second, 0xff10e0a0u, true);
  const int dirtyBefore = Client().DirtyFrames();
  ASSERT_TRUE(mHost->PumpUntil([&] { return Client().DirtyFrames() > dirtyBefore; }));
  // The frame only marks what has to be drawn; this leaves time for the paint to reach the screen
  // before it is read back.
  mHost->PumpFor(20);
  const auto inside = [](const PlatformRect& r, int x, int y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
  };
  const auto inDirty = [&](int x, int y) { return inside(dirty, x, y) || inside(second, x, y); };
  EXPECT_EQ(ScreenMismatches([&](int x, int y) { return inDirty(x, y) ? 0xff10e0a0u : FakeViewClient::Pattern(x, y); }),
            0);
}

TEST_F(WinPlugViewTest, IdleTicksFromTheMessageLoopWhileAttached) {
  // The view exists during this time but has no window, so a tick could only come from a timer
  // started too early.
  mHost->PumpFor(100);
  EXPECT_EQ(mRecord.idleTicks, 0) << "no ticks before the view is attached";
  AttachAndSettle();
  const int before = mRecord.idleTicks;
  // Counts from the number already reached, so it proves that the ticks keep coming and not merely
  // that one came while the window settled.
  ASSERT_TRUE(mHost->PumpUntil([&] { return mRecord.idleTicks - before >= 3; }));

  ASSERT_EQ(mView->removed(), kResultOk);
  const int atRemoval = mRecord.idleTicks;
  // A timer that outlived the window would tick during this time and raise the count.
  mHost->PumpFor(100);
  EXPECT_EQ(mRecord.idleTicks, atRemoval);
  EXPECT_TRUE(mHost->Children().empty());
  EXPECT_EQ(mRecord.closed, 1);
  EXPECT_EQ(mRecord.destroyed, 1);
}

TEST_F(WinPlugViewTest, DragReachesTheClientInWindowPixelsAndFollowsOutside) {
  AttachAndSettle();
  const HWND child = Child();
  mHost->MoveTo(child, 100, 50);
  ASSERT_TRUE(AwaitEvent(ClientEvent::kMove));
  mHost->Button(true, true);
  ASSERT_TRUE(AwaitEvent(ClientEvent::kDown));
  EXPECT_EQ(GetCapture(), child) << "the window holds the mouse during the drag";
  mHost->MoveTo(child, 130, 90);
  // (Windows merges moves that wait in the queue: take this one first.)
  ASSERT_TRUE(mHost->PumpUntil([&] {
    const auto moves = EventsOf(ClientEvent::kMove);
    return !moves.empty() && moves.back().pointer.x == 130.f;
  }));
  mHost->MoveTo(child, 700, 450);  // past the window's right and bottom edge
  ASSERT_TRUE(mHost->PumpUntil([&] {
    const auto moves = EventsOf(ClientEvent::kMove);
    return !moves.empty() && moves.back().pointer.x == 700.f;
  }));
  mHost->Button(true, false);
  ASSERT_TRUE(AwaitEvent(ClientEvent::kUp));
  // The release of the button has to give the mouse back, or the host's other windows would stay
  // without it.
  EXPECT_NE(GetCapture(), child);

  const auto& events = Client().Events();
  const auto down = std::find_if(events.begin(), events.end(), [](auto& e) { return e.kind == ClientEvent::kDown; });
  ASSERT_NE(down, events.end());
  EXPECT_FLOAT_EQ(down->pointer.x, 100.f);
  EXPECT_FLOAT_EQ(down->pointer.y, 50.f);
  EXPECT_EQ(down->pointer.button, kPlatformButtonLeft);
  // `button` is the one that changed and `buttons` is the set still held after the event, so a
  // press of the left button has left in both and its release has left in the first and 0 in the
  // second.
  EXPECT_EQ(down->pointer.buttons, kPlatformButtonLeft);
  for (auto it = events.begin(); it != down; ++it) {
    if (it->kind == ClientEvent::kMove) {
      EXPECT_EQ(it->pointer.buttons, 0u) << "hover before the press";
    }
  }
  // Each search starts where the one before ended, so the press, the move to 130 and the release
  // have to come in exactly this order.
  const auto drag =
      std::find_if(down, events.end(), [](auto& e) { return e.kind == ClientEvent::kMove && e.pointer.x == 130.f; });
  ASSERT_NE(drag, events.end());
  EXPECT_EQ(drag->pointer.buttons, kPlatformButtonLeft);
  EXPECT_FLOAT_EQ(drag->pointer.y, 90.f);
  const auto up = std::find_if(drag, events.end(), [](auto& e) { return e.kind == ClientEvent::kUp; });
  ASSERT_NE(up, events.end());
  // The window is 600 x 400, so this point lies outside it: coordinates are not cut off at the
  // edge while the mouse is captured.
  EXPECT_FLOAT_EQ(up->pointer.x, 700.f);
  EXPECT_FLOAT_EQ(up->pointer.y, 450.f);
  EXPECT_EQ(up->pointer.button, kPlatformButtonLeft);
  EXPECT_EQ(up->pointer.buttons, 0u);
  EXPECT_TRUE(EventsOf(ClientEvent::kDoubleClick).empty());
  // Released outside: the pointer has left.
  ASSERT_TRUE(AwaitEvent(ClientEvent::kLeave));
}

TEST_F(WinPlugViewTest, LosingTheMouseMidDragEndsTheDrag) {
  AttachAndSettle();
  mHost->MoveTo(Child(), 200, 100);
  mHost->Button(true, true);
  ASSERT_TRUE(AwaitEvent(ClientEvent::kDown));
  ASSERT_EQ(GetCapture(), Child());
  // Windows sends WM_CAPTURECHANGED to the old holder before SetCapture returns, so the release is
  // already recorded and the next line needs no pumping.
  SetCapture(mHost->Parent());  // as a host's modal loop would
  const auto ups = EventsOf(ClientEvent::kUp);
  // Exactly one release is expected: the client must not be left believing that the button is
  // down, nor hear of its end twice.
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].pointer.button, kPlatformButtonLeft);
  EXPECT_EQ(ups[0].pointer.buttons, 0u);
  EXPECT_FLOAT_EQ(ups[0].pointer.x, 200.f);
  ReleaseCapture();
  // The injected button is physically still down as far as the system knows. It is let go and the
  // messages drained here, so that the next test starts with no button held.
  mHost->Button(true, false);
  mHost->PumpFor(50);
}

TEST_F(WinPlugViewTest, WheelArrivesAsStepsAtThePointer) {
  AttachAndSettle();
  mHost->MoveTo(Child(), 200, 150);
  ASSERT_TRUE(AwaitEvent(ClientEvent::kMove));
  mHost->Wheel(1);
  mHost->Wheel(-1);
  // Two notches in one turn: this has to arrive as a single event of -2 and not as two of -1.
  mHost->Wheel(-2);
  ASSERT_TRUE(mHost->PumpUntil([&] { return EventsOf(ClientEvent::kWheel).size() >= 3; }));
  const auto wheel = EventsOf(ClientEvent::kWheel);
  ASSERT_EQ(wheel.size(), 3u);
  EXPECT_FLOAT_EQ(wheel[0].delta, 1.f);
  EXPECT_FLOAT_EQ(wheel[1].delta, -1.f);
  EXPECT_FLOAT_EQ(wheel[2].delta, -2.f);
  // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages, so the view has to
  // convert them. Unconverted ones would be off by the window's place on the screen.
  EXPECT_FLOAT_EQ(wheel[0].pointer.x, 200.f);
  EXPECT_FLOAT_EQ(wheel[0].pointer.y, 150.f);
  EXPECT_TRUE(EventsOf(ClientEvent::kDown).empty());
}

struct ClickPair {
  const char* name;
  int secondDx;  // how far the second press is from the first
  bool isDoubleClick;
};

// Lets gtest print the name of a case where it would otherwise dump the bytes of the structure.
void PrintTo(const ClickPair& c, std::ostream* os) { *os << c.name; }

// Runs the whole fixture for each case, so every pair of clicks meets a new view and an empty list
// of events.
class WinDoubleClickTest : public WinPlugViewTest, public ::testing::WithParamInterface<ClickPair> {};

TEST_P(WinDoubleClickTest, SecondPressCloseInPlaceIsADoubleClick) {
  const ClickPair c = GetParam();
  AttachAndSettle();
  const HWND child = Child();
  mHost->Click(child, 300, 200);
  // Follows the first click at once, so that the distance between the two decides the outcome and
  // not the time.
  mHost->Click(child, 300 + c.secondDx, 200);
  ASSERT_TRUE(mHost->PumpUntil([&] { return EventsOf(ClientEvent::kUp).size() >= 2; }));

  std::vector<ClientEvent::Kind> presses;
  for (const auto& e : Client().Events())
    if (e.kind == ClientEvent::kDown || e.kind == ClientEvent::kDoubleClick) presses.push_back(e.kind);
  // The double click takes the place of the second press: the client hears down and double click,
  // never down, down and double click.
  const auto expected = c.isDoubleClick ? std::vector{ClientEvent::kDown, ClientEvent::kDoubleClick}
                                        : std::vector{ClientEvent::kDown, ClientEvent::kDown};
  EXPECT_EQ(presses, expected);
  if (c.isDoubleClick) {
    const auto dbl = EventsOf(ClientEvent::kDoubleClick);
    ASSERT_EQ(dbl.size(), 1u);
    EXPECT_FLOAT_EQ(dbl[0].pointer.x, static_cast<float>(300 + c.secondDx));
    EXPECT_FLOAT_EQ(dbl[0].pointer.y, 200.f);
    EXPECT_EQ(dbl[0].pointer.button, kPlatformButtonLeft);
  }
}

// Windows takes two presses for a double click only within a small rectangle around the first, 4
// pixels wide by default. One pixel off is inside it, twelve are well outside.
INSTANTIATE_TEST_SUITE_P(Presses, WinDoubleClickTest,
                         ::testing::Values(ClickPair{"same_place", 0, true}, ClickPair{"nearby", 1, true},
                                           ClickPair{"too_far", 12, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WinPlugViewTest, LeaveWhenThePointerExitsButNotDuringADrag) {
  AttachAndSettle();
  const HWND child = Child();
  mHost->MoveTo(child, 580, 380);
  ASSERT_TRUE(AwaitEvent(ClientEvent::kMove));
  mHost->MoveTo(mHost->Parent(), 700, 500);  // beside the child, inside the parent
  ASSERT_TRUE(AwaitEvent(ClientEvent::kLeave));

  // Forgets the first move and leave; otherwise the waits below would be satisfied by them at
  // once.
  Client().ClearEvents();
  mHost->MoveTo(child, 580, 380);
  ASSERT_TRUE(AwaitEvent(ClientEvent::kMove));
  mHost->Button(true, true);
  // The editor sits at the parent's origin, so x = 700 in the parent is also 700 for the client,
  // past its width of 600.
  mHost->MoveTo(mHost->Parent(), 700, 500);
  ASSERT_TRUE(mHost->PumpUntil([&] {
    const auto moves = EventsOf(ClientEvent::kMove);
    return !moves.empty() && moves.back().pointer.x == 700.f;
  })) << "the drag follows the pointer outside the window";
  // Gives a leave that was wrongly sent during the drag the time to arrive before its absence is
  // checked.
  mHost->PumpFor(50);
  EXPECT_TRUE(EventsOf(ClientEvent::kLeave).empty());
  mHost->Button(true, false);
  ASSERT_TRUE(AwaitEvent(ClientEvent::kLeave));
  // A second leave, for instance one from the system's mouse tracking on top of the view's own,
  // would show up here and break the count below.
  mHost->PumpFor(50);
  EXPECT_EQ(EventsOf(ClientEvent::kLeave).size(), 1u);
  const auto& events = Client().Events();
  const auto up = std::find_if(events.begin(), events.end(), [](auto& e) { return e.kind == ClientEvent::kUp; });
  const auto leave = std::find_if(events.begin(), events.end(), [](auto& e) { return e.kind == ClientEvent::kLeave; });
  // The order matters to a client that forgets its drag on a leave: it has to see the release
  // first.
  EXPECT_LT(up - events.begin(), leave - events.begin()) << "the leave follows the release";
}

TEST_F(WinPlugViewTest, EscapeIsHandledAndOtherKeysGoToTheHost) {
  AttachAndSettle();
  mHost->Click(Child(), 50, 50);  // the click gives the window the keyboard
  ASSERT_TRUE(AwaitEvent(ClientEvent::kUp));
  ASSERT_EQ(GetFocus(), Child());

  mHost->Key(VK_ESCAPE);
  ASSERT_TRUE(AwaitEvent(ClientEvent::kKey));
  // The system also makes a WM_CHAR out of Escape. The pause lets it arrive, so that the count of
  // one proves the view did not pass it on as a second key.
  mHost->PumpFor(30);
  auto keys = EventsOf(ClientEvent::kKey);
  ASSERT_EQ(keys.size(), 1u) << "Escape once, no character for it";
  EXPECT_EQ(keys[0].key.code, PlatformKeyCode::kEscape);
  EXPECT_TRUE(mHost->ParentKeyDowns().empty()) << "Escape was used";

  // Being heard and being used are two things: the client gets this key as an event as well, but
  // as it does not use it the host's window has to receive it too.
  mHost->Key(VK_LEFT);
  ASSERT_TRUE(mHost->PumpUntil([&] { return !mHost->ParentKeyDowns().empty(); }))
      << "an unused key reaches the host's window";
  EXPECT_EQ(mHost->ParentKeyDowns()[0], static_cast<unsigned>(VK_LEFT));
  keys = EventsOf(ClientEvent::kKey);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[1].key.code, PlatformKeyCode::kLeft);

  // The key goes down without Shift, so the character is a small 'a'. The client gets it as a
  // character with no key code, and the host's window gets the character as well.
  mHost->Key('A');
  ASSERT_TRUE(mHost->PumpUntil([&] { return !mHost->ParentChars().empty(); }));
  EXPECT_EQ(mHost->ParentChars()[0], static_cast<unsigned>('a'));
  keys = EventsOf(ClientEvent::kKey);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[2].key.code, PlatformKeyCode::kNone);
  EXPECT_EQ(keys[2].key.character, U'a');
}

// One press, move and release with the messages that Windows would send, and what the client
// should make of them.
struct ButtonCase {
  const char* name;
  unsigned down, up;  // the messages
  WPARAM held;        // MK_ flags with the press (the button and modifiers)
  unsigned button;    // what the client hears
  unsigned modifiers;
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class WinButtonTest : public WinPlugViewTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(WinButtonTest, ButtonsAndModifiersArriveAsTheyWere) {
  const ButtonCase c = GetParam();
  AttachAndSettle();
  const HWND child = Child();
  // The flags of a release describe what is held after it: MK_RBUTTON | MK_SHIFT for the press
  // leaves MK_SHIFT alone here.
  const WPARAM modifiersOnly = c.held & (MK_SHIFT | MK_CONTROL);
  // Sent straight to the window, so the flags are exactly those of the case without any real key
  // or button held. SendMessageW returns after the window has handled the message, which is why
  // the checks need no pumping.
  SendMessageW(child, c.down, c.held, MAKELPARAM(40, 30));
  EXPECT_EQ(GetCapture(), child);
  SendMessageW(child, WM_MOUSEMOVE, c.held, MAKELPARAM(45, 33));
  SendMessageW(child, c.up, modifiersOnly, MAKELPARAM(45, 33));
  // The only button held has gone up, so the capture has to end with it.
  EXPECT_NE(GetCapture(), child);
  const auto downs = EventsOf(ClientEvent::kDown);
  const auto moves = EventsOf(ClientEvent::kMove);
  const auto ups = EventsOf(ClientEvent::kUp);
  ASSERT_EQ(downs.size(), 1u);
  ASSERT_FALSE(moves.empty());
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(downs[0].pointer.button, c.button);
  EXPECT_EQ(downs[0].pointer.buttons, c.button);
  EXPECT_EQ(downs[0].pointer.modifiers, c.modifiers);
  EXPECT_FLOAT_EQ(downs[0].pointer.x, 40.f);
  EXPECT_FLOAT_EQ(downs[0].pointer.y, 30.f);
  // The last move is taken because the system may add moves of its own before it.
  EXPECT_EQ(moves.back().pointer.buttons, c.button);
  EXPECT_EQ(moves.back().pointer.modifiers, c.modifiers);
  EXPECT_EQ(ups[0].pointer.button, c.button);
  EXPECT_EQ(ups[0].pointer.buttons, 0u);
  EXPECT_FLOAT_EQ(ups[0].pointer.x, 45.f);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, WinButtonTest,
    ::testing::Values(ButtonCase{"left", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON,
                                 iplug::igraphics::kPlatformButtonLeft, 0},
                      ButtonCase{"right_with_shift", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON | MK_SHIFT,
                                 iplug::igraphics::kPlatformButtonRight, iplug::igraphics::kPlatformModShift},
                      ButtonCase{"middle_with_control", WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON | MK_CONTROL,
                                 iplug::igraphics::kPlatformButtonMiddle, iplug::igraphics::kPlatformModControl}),
    [](const auto& info) { return std::string(info.param.name); });

// A key as Windows numbers it and the code the client should get for it.
struct KeyCase {
  WPARAM virtualKey;
  PlatformKeyCode code;
};

TEST_F(WinPlugViewTest, EditingAndNavigationKeysMapToTheirCodes) {
  const KeyCase cases[] = {
      {VK_ESCAPE, PlatformKeyCode::kEscape}, {VK_RETURN, PlatformKeyCode::kReturn},
      {VK_TAB, PlatformKeyCode::kTab},       {VK_BACK, PlatformKeyCode::kBackspace},
      {VK_DELETE, PlatformKeyCode::kDelete}, {VK_LEFT, PlatformKeyCode::kLeft},
      {VK_RIGHT, PlatformKeyCode::kRight},   {VK_UP, PlatformKeyCode::kUp},
      {VK_DOWN, PlatformKeyCode::kDown},     {VK_HOME, PlatformKeyCode::kHome},
      {VK_END, PlatformKeyCode::kEnd},       {VK_PRIOR, PlatformKeyCode::kPageUp},
      {VK_NEXT, PlatformKeyCode::kPageDown},
  };
  AttachAndSettle();
  for (const KeyCase& c : cases) SendMessageW(Child(), WM_KEYDOWN, c.virtualKey, 1);
  SendMessageW(Child(), WM_KEYDOWN, 'Q', 1);  // a character key: its WM_CHAR carries it
  // SendMessageW goes past the message loop, so no WM_CHAR is made for 'Q'. It must therefore
  // leave no trace here, and the list has the length of the table.
  const auto keys = EventsOf(ClientEvent::kKey);
  ASSERT_EQ(keys.size(), std::size(cases));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].key.code, cases[i].code) << "virtual key " << cases[i].virtualKey;
    EXPECT_EQ(keys[i].key.character, 0u);
  }
  // All but Escape unused: the host gets them, in order.
  mHost->PumpFor(20);
  // Of the 13 keys in the table Escape is used by the client, which leaves 12 for the host. The
  // 'Q' sent last is not among them, so the last one is still Page Down.
  ASSERT_EQ(mHost->ParentKeyDowns().size(), std::size(cases) - 1);
  EXPECT_EQ(mHost->ParentKeyDowns().front(), static_cast<unsigned>(VK_RETURN));
  EXPECT_EQ(mHost->ParentKeyDowns().back(), static_cast<unsigned>(VK_NEXT));
}

TEST_F(WinPlugViewTest, CharactersOutsideTheBasicPlaneArriveWhole) {
  AttachAndSettle();
  // U+1F3B8 as the system sends it: two UTF-16 units.
  SendMessageW(Child(), WM_CHAR, 0xD83C, 1);
  // The first unit alone means nothing and must not produce an event. Together they give 0x10000 +
  // (0xD83C - 0xD800) * 0x400 + (0xDFB8 - 0xDC00) = 0x1F3B8.
  SendMessageW(Child(), WM_CHAR, 0xDFB8, 1);
  const auto keys = EventsOf(ClientEvent::kKey);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key.character, U'\U0001F3B8');
}

TEST_F(WinPlugViewTest, HostKeyEventsReachTheClient) {
  // Hosts may send keys to a view that is not attached; without a client the answer has to be that
  // the key was not used.
  EXPECT_EQ(mView->onKeyDown(0, 6, 0), kResultFalse) << "no editor yet";
  AttachAndSettle();
  EXPECT_EQ(mView->onKeyDown(0, 6, 0), kResultTrue);  // Escape
  // The client hears this key but does not use it. The answer tells the host to go on with it,
  // while the event still counts among the two below.
  EXPECT_EQ(mView->onKeyDown(u'x', 0, 0), kResultFalse);
  const auto keys = EventsOf(ClientEvent::kKey);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key.code, PlatformKeyCode::kEscape);
  EXPECT_EQ(keys[1].key.character, U'x');
}

TEST_F(WinPlugViewTest, ContentScaleChangesThePixelSize) {
  AttachAndSettle();
  IPlugViewContentScaleSupport* scale = nullptr;
  ASSERT_EQ(mView->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)), kResultOk);

  // Everything has to follow before the call returns: the request to the frame, the size the view
  // reports, the window and the client's pixels, all at 600 x 400 times 2.
  EXPECT_EQ(scale->setContentScaleFactor(2.f), kResultTrue);
  ASSERT_EQ(mFrame.mResizeRequests.size(), 1u);
  EXPECT_EQ(mFrame.mResizeRequests[0].getWidth(), 1200);
  EXPECT_EQ(mFrame.mResizeRequests[0].getHeight(), 800);
  ViewRect size;
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 1200);
  EXPECT_EQ(size.getHeight(), 800);
  RECT client;
  ASSERT_TRUE(GetClientRect(Child(), &client));
  EXPECT_EQ(client.right, 1200);
  EXPECT_EQ(client.bottom, 800);
  EXPECT_EQ(Client().PixelSize().w, 1200);

  // The whole larger image is shown (the part inside the parent).
  const int dirtyBefore = Client().DirtyFrames();
  // The result is left unchecked on purpose: the new image may have gone out before dirtyBefore
  // was read, and then no further dirty frame comes. The limit of 500 ms keeps that case short,
  // and the comparison below decides.
  mHost->PumpUntil([&] { return Client().DirtyFrames() > dirtyBefore; }, 500);
  mHost->PumpFor(50);
  EXPECT_EQ(Mismatches(mHost->Grab(Child(), 800, 600), 800, 600, FakeViewClient::Pattern), 0);

  // Back to the first size, which shows that the window shrinks as well as grows.
  EXPECT_EQ(scale->setContentScaleFactor(1.f), kResultTrue);
  ASSERT_TRUE(GetClientRect(Child(), &client));
  EXPECT_EQ(client.right, 600);
  EXPECT_EQ(client.bottom, 400);
  // A factor has to be greater than 0, since it multiplies the size of the window.
  EXPECT_EQ(scale->setContentScaleFactor(0.f), kInvalidArgument);
  EXPECT_EQ(scale->setContentScaleFactor(-1.f), kInvalidArgument);
  scale->release();
}

// A way for the host to answer a resize request and whether the client should be told that it was
// accepted.
struct ResizeCase {
  const char* name;
  WinTestPlugFrame::Resize host;
  bool accepted;
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class WinResizeRequestTest : public WinPlugViewTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(WinResizeRequestTest, ClientAsksTheHostForANewSize) {
  const ResizeCase c = GetParam();
  AttachAndSettle();
  mFrame.mResize = c.host;
  // The client's request goes through the view to the frame, and the frame's answer comes back as
  // the result.
  EXPECT_EQ(Client().Host().RequestResize(700, 450), c.accepted);
  ASSERT_EQ(mFrame.mResizeRequests.size(), 1u);
  EXPECT_EQ(mFrame.mResizeRequests[0].getWidth(), 700);
  EXPECT_EQ(mFrame.mResizeRequests[0].getHeight(), 450);
  RECT client;
  ASSERT_TRUE(GetClientRect(Child(), &client));
  // A host that accepts but never calls onSize still counts as accepted, so the view has to size
  // its own window to 700 x 450 in that case. After a refusal the window stays at 600 x 400.
  EXPECT_EQ(client.right, c.accepted ? 700 : 600);
  EXPECT_EQ(client.bottom, c.accepted ? 450 : 400);
  if (c.accepted) {
    // Just one resize, even where the host calls onSize from within the request: the view must not
    // apply the same size a second time when the host's answer returns.
    ASSERT_EQ(Client().Resizes().size(), 1u);
    EXPECT_EQ(Client().Resizes()[0].w, 700);
  } else {
    EXPECT_TRUE(Client().Resizes().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, WinResizeRequestTest,
                         ::testing::Values(ResizeCase{"sizes_the_view", WinTestPlugFrame::Resize::kAcceptAndSize, true},
                                           ResizeCase{"never_calls_on_size",
                                                      WinTestPlugFrame::Resize::kAcceptWithoutSize, true},
                                           ResizeCase{"refuses", WinTestPlugFrame::Resize::kRefuse, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WinPlugViewTest, TooltipWindowOnlyWhenTheEditorTurnsThemOn) {
  AttachAndSettle();
  EXPECT_TRUE(Tooltips().empty());
  ASSERT_EQ(mView->removed(), kResultOk);

  // Set while the view is detached, so that the same view decides anew about tooltips when it is
  // attached again.
  mTooltips = true;
  AttachAndSettle();
  const auto tips = Tooltips();
  ASSERT_EQ(tips.size(), 1u);
  // A child window cannot own another window, so Windows makes the top-level window above it the
  // owner. The tooltip would therefore outlive the child, and the view has to destroy it itself.
  EXPECT_EQ(GetWindow(tips[0], GW_OWNER), mHost->Parent()) << "Windows hands it to the top-level window";
  ASSERT_EQ(mView->removed(), kResultOk);
  EXPECT_TRUE(Tooltips().empty()) << "removed with the view";
}

TEST_F(WinPlugViewTest, ReopeningManyTimesLeaksNothing) {
  constexpr int kCycles = 200;
  // The first cycles may fill caches and load things once for good. The counts taken after cycle
  // 20 are the base, so one object lost per cycle would show as 180 more at the end.
  constexpr int kWarmUp = 20;
  mTooltips = true;  // everything the window can make
  long gdiAfterWarmUp = 0, userAfterWarmUp = 0, bytesAfterWarmUp = 0;
  for (int i = 0; i < kCycles; ++i) {
    ASSERT_EQ(Attach(), kResultOk) << "cycle " << i;
    ASSERT_EQ(mHost->Children().size(), 1u);
    // Pumps once with the window up and once after it is gone, so that posted messages and timers
    // are handled in both states.
    mHost->PumpFor(1);
    ASSERT_EQ(mView->removed(), kResultOk);
    ASSERT_TRUE(mHost->Children().empty()) << "cycle " << i;
    mHost->PumpFor(1);
    // True once, at i = 19, when 20 cycles are complete.
    if (i + 1 == kWarmUp) {
      gdiAfterWarmUp = WinTestHost::GdiObjects();
      userAfterWarmUp = WinTestHost::UserObjects(*mHost);
      bytesAfterWarmUp = WinTestHost::PrivateBytes();
    }
  }
  const long gdi = WinTestHost::GdiObjects();
  const long user = WinTestHost::UserObjects(*mHost);
  const long bytesGrowth = WinTestHost::PrivateBytes() - bytesAfterWarmUp;
  EXPECT_EQ(mRecord.made, kCycles);
  EXPECT_EQ(mRecord.destroyed, kCycles);
  EXPECT_EQ(mRecord.opened, kCycles);
  EXPECT_EQ(mRecord.closed, kCycles);
  // A count of 0 would mean that the system does not report it, and comparing 0 with 0 would then
  // pass without testing anything.
  ASSERT_GT(gdiAfterWarmUp, 0) << "GDI objects cannot be counted here";
  EXPECT_LE(gdi, gdiAfterWarmUp) << "GDI objects";
  EXPECT_LE(user, userAfterWarmUp) << "USER objects";
  ASSERT_GT(bytesAfterWarmUp, 0) << "memory cannot be measured here";
  // Memory is noisier than object counts and gets a margin: 1 MiB over the 180 cycles after the
  // warm-up is about 5.8 KB for each.
  EXPECT_LT(bytesGrowth, 1L << 20) << "private memory grew by " << bytesGrowth << " bytes";
  RecordProperty("gdi_objects", std::to_string(gdi));
  RecordProperty("user_objects", std::to_string(user));
  RecordProperty("private_bytes_growth", std::to_string(bytesGrowth));
}

TEST_F(WinPlugViewTest, ReleasingAnAttachedViewTakesItDown) {
  mTooltips = true;
  AttachAndSettle();
  // Drops the last reference without a call to removed() before it, so the view has to do the same
  // work from its own destruction: close the client, destroy the window and the tooltip.
  mView->release();
  // The view is gone; TearDown must not get the old pointer to close it again.
  mView = nullptr;
  EXPECT_TRUE(mHost->Children().empty());
  EXPECT_TRUE(Tooltips().empty());
  EXPECT_EQ(mRecord.closed, 1);
  EXPECT_EQ(mRecord.destroyed, 1);
}

TEST_F(WinPlugViewTest, SurvivesTheHostDestroyingTheParentFirst) {
  mTooltips = true;
  AttachAndSettle();
  wchar_t name[128] = {};
  // The name is read while the window still exists, as there is nothing left to ask for it
  // afterwards.
  ASSERT_GT(GetClassNameW(Child(), name, 128), 0);
  // Windows destroys the children along with their parent, so the view loses its window without
  // having been asked. The tooltip belongs to the same top-level window and goes too.
  mHost->DestroyParent();
  EXPECT_TRUE(Tooltips().empty());
  // Messages or timers still under way for the lost window get their chance to arrive here and
  // must do no harm.
  mHost->PumpFor(50);
  // The host still makes its usual call, and the view has to accept it although the window is
  // gone. The client must hear of the closing once in all, not once for the window and again for
  // this call.
  EXPECT_EQ(mView->removed(), kResultOk);
  EXPECT_EQ(mRecord.closed, 1);
  WNDCLASSEXW info = {};
  info.cbSize = sizeof info;
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), name, &info)) << "the class went with the last window";
}

TEST(WinPlugViewFactory, NeedsTheSizeAndClientHooks) {
  // Without a size the view could not answer getSize, and without makeClient it would have nothing
  // to show, so the factory returns null when either is missing. The other hooks may be left out.
  EXPECT_EQ(CreateWinPlugView({}), nullptr);
  WinPlugViewHooks onlySize;
  onlySize.size = [](float) { return PlatformSize{600, 400}; };
  EXPECT_EQ(CreateWinPlugView(onlySize), nullptr);
}

}  // namespace
}  // namespace test_host
