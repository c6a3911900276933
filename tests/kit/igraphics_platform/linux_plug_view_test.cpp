// The Linux editor view in a host of the test's own: a private Xvfb server,
// a parent window, a run loop pumped by the test and a fake editor.

// GoogleTest before Xlib: Xlib's macros (None, Bool) break its headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "kit/igraphics/platform/linux/linux_plug_view.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "tests/kit/igraphics_platform/fake_view_client.h"
#include "tests/kit/igraphics_platform/test_run_loop.h"
#include "tests/kit/igraphics_platform/x11_test_display.h"
#include "tests/support/xvfb_fixture.h"
#include "tests/support/window_pixels.h"

namespace test_host {
namespace {

using namespace Steinberg;
using iplug::igraphics::CreateLinuxPlugView;
using iplug::igraphics::kPlatformButtonLeft;
using iplug::igraphics::LinuxPlugViewHooks;

// Gives each test a view whose hooks create FakeViewClients that count in mRecord. A test usually
// calls AttachAndSettle(), acts as user through mX or as host through mView and mFrame, pumps
// mLoop until the client has seen the effect, then compares the client's log, its pixels or the
// window's geometry.
class LinuxPlugViewTest : public XvfbFixture {
 protected:
  void SetUp() override {
    XvfbFixture::SetUp();
    // No view is made when the base fixture is not ready.
    if (!Ready()) return;
    UseView(CreateLinuxPlugView(Hooks()));
    ASSERT_NE(mView, nullptr);
  }

  LinuxPlugViewHooks Hooks() {
    LinuxPlugViewHooks hooks;
    // Takes only a scale and needs no client, which lets the view answer getSize() before it is
    // attached.
    hooks.size = [](float scale) { return FakeViewClient::SizeAt(scale); };
    // The hooks capture the fixture and write to mRecord, so the fixture must outlive the last
    // hook call.
    hooks.makeClient = [this](IPlatformViewHost& host) -> std::unique_ptr<IPlatformViewClient> {
      return std::make_unique<FakeViewClient>(host, mRecord);
    };
    hooks.opened = [this](IPlatformViewClient& client) {
      EXPECT_EQ(&client, mRecord.current);
      ++mRecord.opened;
    };
    // The client's destructor resets mRecord.current, so this comparison also fails if the view
    // reports a client as closed after destroying it.
    hooks.closed = [this](IPlatformViewClient& client) {
      EXPECT_EQ(&client, mRecord.current);
      ++mRecord.closed;
    };
    hooks.idle = [this] { ++mRecord.idleTicks; };
    return hooks;
  }

  // The ASSERTs return from this helper only; a calling test runs on after a failure here.
  void AttachAndSettle() {
    ASSERT_EQ(Attach(), kResultOk);
    ASSERT_NE(Child(), 0u);
    // Let the first frames and the window's first exposure go through.
    ASSERT_TRUE(mLoop.PumpUntil([&] { return Client().Frames() >= 5; }));
  }

  // Valid only between a successful attach and the removal, since mRecord.current is null
  // otherwise.
  FakeViewClient& Client() { return *mRecord.current; }

  // Mismatching pixels between the window and what the client's image holds
  // (or, with `expected`, what the test expects at each pixel).
  template <class Expected>
  long Mismatches(Expected expected) {
    // The area compared is the client's own size, which stays the same when the host gives the
    // window another one.
    const int w = Client().PixelSize().w, h = Client().PixelSize().h;
    return test_support::PixelMismatches(mX->Grab(Child(), w, h), w, h, expected);
  }
  long MismatchesWithClient() {
    return Mismatches([&](int x, int y) { return Client().PixelAt(x, y); });
  }
  // The view's requests travel on its own connection, so the server may
  // answer ours before it drew theirs: pixels that should appear are awaited.
  template <class Expected>
  long MismatchesOnceDrawn(Expected expected) {
    // Starts at -1 so that a 0 can only come from a real comparison. When the pump gives up, the
    // last count is returned and shows up in the failed expectation.
    long wrong = -1;
    mLoop.PumpUntil([&] { return (wrong = Mismatches(expected)) == 0; });
    return wrong;
  }
  long MismatchesWithClientOnceDrawn() {
    return MismatchesOnceDrawn([&](int x, int y) { return Client().PixelAt(x, y); });
  }

  // Pumps until the client logged an event of this kind (after `from`).
  bool AwaitEvent(ClientEvent::Kind kind, std::size_t from = 0) {
    // The log is searched from `from` on each pass, so an event that is already there ends the
    // wait at once. Pass an index or call ClearEvents() first to wait for a new one.
    return mLoop.PumpUntil([&] {
      const auto& events = Client().Events();
      // Clamping keeps the start iterator inside the vector: with `from` 8 and 5 logged events the
      // range is empty, not past the end.
      return std::any_of(events.begin() + static_cast<long>(std::min(from, events.size())), events.end(),
                         [&](const ClientEvent& e) { return e.kind == kind; });
    });
  }
  // Returns copies in order of arrival, which stay valid when further pumping makes the log grow.
  std::vector<ClientEvent> EventsOf(ClientEvent::Kind kind) {
    std::vector<ClientEvent> out;
    for (const auto& e : Client().Events())
      if (e.kind == kind) out.push_back(e);
    return out;
  }

  ClientRecord mRecord;
};

TEST_F(LinuxPlugViewTest, AnswersTheX11PlatformTypeOnly) {
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
  EXPECT_EQ(mView->isPlatformTypeSupported(nullptr), kResultFalse);
  // One call has a good parent with the wrong type, the next the right type with no parent.
  // Neither may leave a window or a client behind.
  EXPECT_NE(mView->attached(reinterpret_cast<void*>(mX->Parent()), kPlatformTypeHWND), kResultOk);
  EXPECT_NE(mView->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultOk);
  EXPECT_TRUE(mX->Children().empty());
  EXPECT_EQ(mRecord.made, 0);

  IPlugViewContentScaleSupport* scale = nullptr;
  ASSERT_EQ(mView->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)), kResultOk);
  ASSERT_NE(scale, nullptr);
  // queryInterface() hands out a reference of its own, which the test has to give back.
  scale->release();
}

TEST_F(LinuxPlugViewTest, SizeBeforeAttachFollowsTheScale) {
  ViewRect size;
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 600);
  EXPECT_EQ(size.getHeight(), 400);
  EXPECT_EQ(mView->canResize(), kResultFalse);
  EXPECT_EQ(mView->getSize(nullptr), kInvalidArgument);

  IPlugViewContentScaleSupport* scale = nullptr;
  ASSERT_EQ(mView->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)), kResultOk);
  // The scale goes through the size hook: 600 * 1.5 = 900 and 400 * 1.5 = 600.
  EXPECT_EQ(scale->setContentScaleFactor(1.5f), kResultTrue);
  scale->release();
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 900);
  EXPECT_EQ(size.getHeight(), 600);

  // A scale set while there was no client must be remembered and reach both the new window and the
  // client made with it.
  ASSERT_EQ(Attach(), kResultOk);
  int w = 0, h = 0;
  mX->Geometry(Child(), w, h);
  EXPECT_EQ(w, 900);
  EXPECT_EQ(h, 600);
  EXPECT_FLOAT_EQ(Client().Scale(), 1.5f);
}

TEST_F(LinuxPlugViewTest, SizeConstraintKeepsTheEditorsSize) {
  // A wish for 1000 x 50 at (10, 20) keeps its left edge at 10 and gets the width 600, so its
  // right edge moves from 1010 to 610.
  ViewRect wanted(10, 20, 10 + 1000, 20 + 50);
  ASSERT_EQ(mView->checkSizeConstraint(&wanted), kResultTrue);
  EXPECT_EQ(wanted.left, 10);
  EXPECT_EQ(wanted.getWidth(), 600);
  EXPECT_EQ(wanted.getHeight(), 400);
  EXPECT_EQ(mView->checkSizeConstraint(nullptr), kInvalidArgument);

  AttachAndSettle();
  EXPECT_EQ(mView->canResize(), kResultFalse);
  // Makes the window 700 x 450 while the client stays at 600 x 400; only then can the next check
  // tell which of the two sizes the view answers with.
  ASSERT_EQ(Client().Host().RequestResize(700, 450), true);
  ViewRect other(0, 0, 300, 300);
  ASSERT_EQ(mView->checkSizeConstraint(&other), kResultTrue);
  EXPECT_EQ(other.getWidth(), 600) << "the editor's own size, not the window's";
  EXPECT_EQ(other.getHeight(), 400);
  // An empty rectangle is refused with kResultFalse, a missing one with kInvalidArgument.
  ViewRect bad(0, 0, 0, 0);
  EXPECT_EQ(mView->onSize(&bad), kResultFalse);
  EXPECT_EQ(mView->onSize(nullptr), kInvalidArgument);
}

TEST_F(LinuxPlugViewTest, AttachFailsCleanlyWithoutAHostRunLoopOrParent) {
  TestPlugFrame bare(nullptr);  // a frame that offers no run loop
  mView->setFrame(&bare);
  EXPECT_NE(Attach(), kResultOk);
  mView->setFrame(nullptr);
  EXPECT_NE(Attach(), kResultOk);
  // With the good frame back in place, the parent is the only thing left that can make the next
  // attach fail.
  mView->setFrame(&mFrame);
  // A parent that is no window.
  EXPECT_NE(mView->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(0x7ffffff)), kPlatformTypeX11EmbedWindowID),
            kResultOk);
  EXPECT_TRUE(mX->Children().empty());
  // A failed attach may or may not get as far as making a client, so only the balance is checked.
  // The opened and closed hooks must not run at all.
  EXPECT_EQ(mRecord.made, mRecord.destroyed);
  EXPECT_EQ(mRecord.opened, 0);
  EXPECT_EQ(mRecord.closed, 0);
  EXPECT_EQ(mLoop.Timers(), 0u);
  EXPECT_EQ(mLoop.EventHandlers(), 0u);
  // There is nothing to remove after failed attaches, and the view has to say so.
  EXPECT_EQ(mView->removed(), kResultFalse);

  // And the view still works afterwards.
  AttachAndSettle();
  EXPECT_EQ(mRecord.opened, 1);
}

TEST_F(LinuxPlugViewTest, AttachedWindowShowsTheClientsPixels) {
  AttachAndSettle();
  EXPECT_EQ(mRecord.opened, 1);
  // Compares number and order of the timers as well as their intervals, so a timer added or
  // registered in another order in the view fails here.
  EXPECT_EQ(mLoop.TimerIntervals(), (std::vector<Linux::TimerInterval>{16, 20}));
  EXPECT_EQ(mLoop.EventHandlers(), 1u);
  // The second attach must be refused without disturbing the first, which the size and pixel
  // checks below go on to use.
  EXPECT_EQ(mView->attached(reinterpret_cast<void*>(mX->Parent()), kPlatformTypeX11EmbedWindowID), kResultFalse)
      << "attached twice";

  ViewRect size;
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 600);
  EXPECT_EQ(size.getHeight(), 400);
  EXPECT_EQ(MismatchesWithClientOnceDrawn(), 0);
}

TEST_F(LinuxPlugViewTest, ChildWindowSpeaksXembedAndMapsItself) {
  AttachAndSettle();
  const Window child = Child();
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(mX->Dpy(), child, &attributes));
  EXPECT_EQ(attributes.map_state, IsViewable);

  const Atom info = XInternAtom(mX->Dpy(), "_XEMBED_INFO", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // Asks for two 32-bit items and accepts any type. Format and count are checked before the values
  // are read, because a missing property also returns Success, with no data.
  ASSERT_EQ(
      XGetWindowProperty(mX->Dpy(), child, info, 0, 2, False, AnyPropertyType, &type, &format, &items, &after, &data),
      Success);
  ASSERT_EQ(format, 32);
  ASSERT_EQ(items, 2u);
  // Xlib returns format 32 data as an array of long, even where long has 64 bits; reading it as
  // 32-bit integers would give wrong values there.
  const long* values = reinterpret_cast<const long*>(data);
  EXPECT_EQ(values[0], 0);  // protocol version
  EXPECT_EQ(values[1], 1);  // mapped
  XFree(data);

  // As an embedder: announce ourselves, then a click asks us for the focus.
  const Atom xembed = XInternAtom(mX->Dpy(), "_XEMBED", False);
  XEvent notify{};
  notify.xclient.type = ClientMessage;
  notify.xclient.window = child;
  notify.xclient.message_type = xembed;
  notify.xclient.format = 32;
  notify.xclient.data.l[0] = CurrentTime;
  notify.xclient.data.l[1] = 0;  // embedded notify
  notify.xclient.data.l[3] = static_cast<long>(mX->Parent());
  // With an empty event mask the server delivers the event to the client that created the window.
  // That is how it reaches the view, which has a connection of its own.
  XSendEvent(mX->Dpy(), child, False, NoEventMask, &notify);
  XSync(mX->Dpy(), False);
  // Lets the view take in the embedder's message before the click that depends on it.
  mLoop.PumpFor(50);

  mX->MoveTo(child, 30, 30);
  mX->Click(Button1);
  ASSERT_TRUE(AwaitEvent(ClientEvent::kUp));
  bool focusRequested = false;
  // The request comes over the view's connection at a time the test can't know, so it looks up to
  // 100 times and pumps in between. XSync first brings in what the server has already sent.
  for (int i = 0; i < 100 && !focusRequested; ++i) {
    XSync(mX->Dpy(), False);
    XEvent event;
    // Takes out all waiting client messages, as others may come before the focus request, which is
    // message 3 in XEMBED.
    while (XCheckTypedWindowEvent(mX->Dpy(), mX->Parent(), ClientMessage, &event)) {
      if (event.xclient.message_type == xembed && event.xclient.data.l[1] == 3) focusRequested = true;
    }
    if (!focusRequested) mLoop.PumpFor(10);
  }
  EXPECT_TRUE(focusRequested);
}

TEST_F(LinuxPlugViewTest, FrameTimerRedrawsOnlyWhatTheClientReportsDirty) {
  AttachAndSettle();
  ASSERT_EQ(MismatchesWithClientOnceDrawn(), 0);

  // New pixels the client does not report: the window keeps the old ones.
  Client().Paint({0, 0, 600, 400}, 0xff204060u, false);
  // An unchanged window proves something only if frames were asked for meanwhile, hence the count
  // before and after.
  const int framesBefore = Client().Frames();
  mLoop.PumpFor(200);
  EXPECT_GT(Client().Frames(), framesBefore) << "the frame timer runs";
  // Compared with the pattern and not with the client, whose buffer now holds the flat colour.
  EXPECT_EQ(Mismatches(FakeViewClient::Pattern), 0);

  // Two reported rectangles go out in one frame, and only they: not the
  // pixels between them.
  const PlatformRect dirty{100, 50, 120, 80};
  const PlatformRect second{400, 250, 60, 40};
  Client().Paint(dirty, 0xff10e0a0u, true);
  Client().Paint(second, 0xff10e0a0u, true);
  // Nothing is pumped between the two Paint() calls and this line, so both rectangles are still
  // waiting and leave in the same Frame() call.
  const int dirtyBefore = Client().DirtyFrames();
  ASSERT_TRUE(mLoop.PumpUntil([&] { return Client().DirtyFrames() > dirtyBefore; }));
  const auto inside = [](const PlatformRect& r, int x, int y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
  };
  const auto inDirty = [&](int x, int y) { return inside(dirty, x, y) || inside(second, x, y); };
  // Outside both rectangles the buffer holds 0xff204060 but the window must still show the
  // pattern. If the view drew the bounding box, x 100 to 460 and y 50 to 290, the flat colour
  // would appear between them and count as mismatches.
  EXPECT_EQ(
      MismatchesOnceDrawn([&](int x, int y) { return inDirty(x, y) ? 0xff10e0a0u : FakeViewClient::Pattern(x, y); }),
      0);
}

TEST_F(LinuxPlugViewTest, IdleTicksFromTheRunLoopWhileAttached) {
  mLoop.PumpFor(100);
  EXPECT_EQ(mRecord.idleTicks, 0) << "no ticks before the view is attached";
  AttachAndSettle();
  // Counted from here because ticks may already have come while the view settled.
  const int before = mRecord.idleTicks;
  mLoop.PumpFor(200);
  EXPECT_GE(mRecord.idleTicks - before, 1);

  ASSERT_EQ(mView->removed(), kResultOk);
  EXPECT_EQ(mLoop.Timers(), 0u);
  EXPECT_EQ(mLoop.EventHandlers(), 0u);
  // From here on only mRecord can be read: the client is destroyed and Client() would dereference
  // null.
  const int atRemoval = mRecord.idleTicks;
  mLoop.PumpFor(100);
  EXPECT_EQ(mRecord.idleTicks, atRemoval);
  EXPECT_TRUE(mX->Children().empty());
  EXPECT_EQ(mRecord.closed, 1);
  EXPECT_EQ(mRecord.destroyed, 1);
}

TEST_F(LinuxPlugViewTest, DragReachesTheClientInWindowPixels) {
  AttachAndSettle();
  const Window child = Child();
  mX->MoveTo(child, 100, 50);
  // Makes sure a move without buttons is in the log before the press, so the hover loop below has
  // something to check.
  ASSERT_TRUE(AwaitEvent(ClientEvent::kMove));
  mX->Button(Button1, true);
  mX->MoveTo(child, 130, 90);
  mX->Button(Button1, false);
  ASSERT_TRUE(AwaitEvent(ClientEvent::kUp));

  const auto& events = Client().Events();
  // Each search starts where the one before ended, so finding all three events also proves the
  // order press, drag, release. The iterators stay valid because nothing is pumped after this
  // point.
  const auto down = std::find_if(events.begin(), events.end(), [](auto& e) { return e.kind == ClientEvent::kDown; });
  ASSERT_NE(down, events.end());
  EXPECT_FLOAT_EQ(down->pointer.x, 100.f);
  EXPECT_FLOAT_EQ(down->pointer.y, 50.f);
  EXPECT_EQ(down->pointer.button, kPlatformButtonLeft);
  // `button` is the one that changed and `buttons` the set held after the event. X reports the
  // state before the event, so a press has to be added to it and a release taken out.
  EXPECT_EQ(down->pointer.buttons, kPlatformButtonLeft);
  // Hover before the press, drag after it.
  for (auto it = events.begin(); it != down; ++it) {
    if (it->kind == ClientEvent::kMove) {
      EXPECT_EQ(it->pointer.buttons, 0u);
    }
  }
  const auto drag = std::find_if(down, events.end(), [](auto& e) { return e.kind == ClientEvent::kMove; });
  ASSERT_NE(drag, events.end());
  EXPECT_EQ(drag->pointer.buttons, kPlatformButtonLeft);
  EXPECT_FLOAT_EQ(drag->pointer.x, 130.f);
  EXPECT_FLOAT_EQ(drag->pointer.y, 90.f);
  const auto up = std::find_if(drag, events.end(), [](auto& e) { return e.kind == ClientEvent::kUp; });
  ASSERT_NE(up, events.end());
  EXPECT_FLOAT_EQ(up->pointer.x, 130.f);
  EXPECT_FLOAT_EQ(up->pointer.y, 90.f);
  EXPECT_EQ(up->pointer.button, kPlatformButtonLeft);
  EXPECT_EQ(up->pointer.buttons, 0u);
  EXPECT_TRUE(EventsOf(ClientEvent::kDoubleClick).empty());
}

TEST_F(LinuxPlugViewTest, WheelButtonsArriveAsSteps) {
  AttachAndSettle();
  mX->MoveTo(Child(), 200, 150);
  // X has no wheel event of its own and sends buttons 4 and 5 instead. They have to arrive as
  // deltas of +1 and -1, and not as presses or releases too.
  mX->Click(Button4);
  mX->Click(Button5);
  mX->Click(Button5);
  ASSERT_TRUE(mLoop.PumpUntil([&] { return EventsOf(ClientEvent::kWheel).size() >= 3; }));
  const auto wheel = EventsOf(ClientEvent::kWheel);
  ASSERT_EQ(wheel.size(), 3u);
  EXPECT_FLOAT_EQ(wheel[0].delta, 1.f);
  EXPECT_FLOAT_EQ(wheel[1].delta, -1.f);
  EXPECT_FLOAT_EQ(wheel[2].delta, -1.f);
  EXPECT_FLOAT_EQ(wheel[0].pointer.x, 200.f);
  EXPECT_FLOAT_EQ(wheel[0].pointer.y, 150.f);
  EXPECT_TRUE(EventsOf(ClientEvent::kDown).empty());
  EXPECT_TRUE(EventsOf(ClientEvent::kUp).empty());
}

// A pair of clicks and whether the second is to count as a double click. The cases lie on both
// sides of the limits: 3 pixels is near enough and 12 is not, and 700 ms is too late.
struct ClickPair {
  const char* name;
  int secondDx;                 // how far the second press is from the first
  unsigned long secondDelayMs;  // server time between the presses
  bool isDoubleClick;
};

// GoogleTest finds this by argument lookup and prints the name in place of the struct's bytes.
void PrintTo(const ClickPair& c, std::ostream* os) { *os << c.name; }

class DoubleClickTest : public LinuxPlugViewTest, public ::testing::WithParamInterface<ClickPair> {};

TEST_P(DoubleClickTest, SecondPressCloseInTimeAndPlaceIsADoubleClick) {
  const ClickPair c = GetParam();
  AttachAndSettle();
  // Three clicks in one go; the third is quick and at the second's place, so
  // it completes a double click unless the second already did.
  const Window child = Child();
  // The delay is given to the server together with the click, so the time between presses does not
  // depend on how fast the test pumps.
  mX->QueueClickAt(child, 300, 200, Button1);
  mX->QueueClickAt(child, 300 + c.secondDx, 200, Button1, c.secondDelayMs);
  mX->QueueClickAt(child, 300 + c.secondDx, 200, Button1);
  mX->Sync();
  // Each click ends with a release, so three releases mean that all presses are in the log.
  ASSERT_TRUE(mLoop.PumpUntil([&] { return EventsOf(ClientEvent::kUp).size() >= 3; }));

  std::vector<ClientEvent::Kind> presses;
  for (const auto& e : Client().Events())
    if (e.kind == ClientEvent::kDown || e.kind == ClientEvent::kDoubleClick) presses.push_back(e.kind);
  // At the same place the second press completes the double click and uses it up, so the third
  // counts as a plain press. With the second 12 pixels away, the second is plain and pairs with
  // the third.
  const auto expected = c.isDoubleClick
                            ? std::vector{ClientEvent::kDown, ClientEvent::kDoubleClick, ClientEvent::kDown}
                            : std::vector{ClientEvent::kDown, ClientEvent::kDown, ClientEvent::kDoubleClick};
  EXPECT_EQ(presses, expected);
  const auto dbl = EventsOf(ClientEvent::kDoubleClick);
  ASSERT_EQ(dbl.size(), 1u);
  // Holds for both outcomes, because the second and third clicks are at the same x: 312 in the far
  // case, whichever of them completed the pair.
  EXPECT_FLOAT_EQ(dbl[0].pointer.x, static_cast<float>(300 + c.secondDx));
  EXPECT_FLOAT_EQ(dbl[0].pointer.y, 200.f);
  EXPECT_EQ(dbl[0].pointer.button, kPlatformButtonLeft);
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Presses, DoubleClickTest,
                         ::testing::Values(ClickPair{"same_place", 0, 0, true}, ClickPair{"nearby", 3, 0, true},
                                           ClickPair{"too_far", 12, 0, false}, ClickPair{"too_late", 0, 700, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinuxPlugViewTest, DoubleClickTimeComesFromTheXResources) {
  // A desktop that asks for 100 ms: presses 250 ms apart are two clicks
  // (they would be a double click at the usual 400 ms).
  Display* dpy = mX->Dpy();
  const Window root = DefaultRootWindow(dpy);
  const char resources[] = "*multiClickTime:\t100\n";
  // Has to be set before the attach and is deleted right after it, so the view must have read it
  // by then. The length leaves out the terminating zero.
  XChangeProperty(dpy, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources), sizeof resources - 1);
  // The view asks over another connection, so the server must have processed the change first.
  XSync(dpy, False);
  AttachAndSettle();
  XDeleteProperty(dpy, root, XA_RESOURCE_MANAGER);  // the server outlives this test
  XSync(dpy, False);

  const Window child = Child();
  mX->QueueClickAt(child, 300, 200, Button1);
  // 250 ms lies between the 100 ms set here and the usual 400 ms, so a view that ignored the
  // resource would report a double click.
  mX->QueueClickAt(child, 300, 200, Button1, 250);
  mX->Sync();
  ASSERT_TRUE(mLoop.PumpUntil([&] { return EventsOf(ClientEvent::kUp).size() >= 2; }));
  EXPECT_TRUE(EventsOf(ClientEvent::kDoubleClick).empty());
  EXPECT_EQ(EventsOf(ClientEvent::kDown).size(), 2u);
}

TEST_F(LinuxPlugViewTest, LeaveWhenThePointerExitsButNotDuringADrag) {
  AttachAndSettle();
  const Window child = Child();
  mX->MoveTo(child, 580, 380);
  ASSERT_TRUE(AwaitEvent(ClientEvent::kMove));
  mX->MoveTo(mX->Parent(), 700, 500);  // beside the child, inside the parent
  ASSERT_TRUE(AwaitEvent(ClientEvent::kLeave));

  // Drops the first leave event; otherwise it would fail the check that none comes during the
  // drag.
  Client().ClearEvents();
  mX->MoveTo(child, 580, 380);
  mX->Button(Button1, true);
  mX->MoveTo(mX->Parent(), 700, 500);
  ASSERT_TRUE(mLoop.PumpUntil([&] {
    const auto moves = EventsOf(ClientEvent::kMove);
    // The client gets 700 although its window is 600 wide: during a drag the coordinates run on
    // past the edge instead of being clamped.
    return !moves.empty() && moves.back().pointer.x == 700.f;
  })) << "the drag follows the pointer outside the window";
  EXPECT_TRUE(EventsOf(ClientEvent::kLeave).empty());
  mX->Button(Button1, false);
  // The leave held back during the drag is delivered once the button is up.
  ASSERT_TRUE(AwaitEvent(ClientEvent::kLeave));
  const auto& events = Client().Events();
  ASSERT_GE(events.size(), 2u);
  // The release must come just before the leave, so the client ends its drag first. The size check
  // above keeps the unsigned subtraction from wrapping.
  EXPECT_EQ(events[events.size() - 2].kind, ClientEvent::kUp);
}

TEST_F(LinuxPlugViewTest, EscapeIsHandledAndOtherKeysGoToTheHost) {
  AttachAndSettle();
  mX->MoveTo(Child(), 50, 50);
  mX->Key(XK_Escape);
  ASSERT_TRUE(AwaitEvent(ClientEvent::kKey));
  const auto keys = EventsOf(ClientEvent::kKey);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key.code, PlatformKeyCode::kEscape);
  XEvent event;
  // Without a round trip to the server, an event it had already sent could be missing from the
  // queue and the check would pass wrongly.
  XSync(mX->Dpy(), False);
  EXPECT_FALSE(XCheckTypedWindowEvent(mX->Dpy(), mX->Parent(), KeyPress, &event)) << "Escape was used";

  mX->Key(XK_a);
  // The client logs this key too but returns false for it, and that answer is what makes the view
  // pass the key on to the parent.
  ASSERT_TRUE(mLoop.PumpUntil([&] { return EventsOf(ClientEvent::kKey).size() >= 2; }));
  EXPECT_EQ(EventsOf(ClientEvent::kKey)[1].key.character, U'a');
  bool forwarded = false;
  // Forwarding also goes over the view's own connection, so the parent's queue is looked at
  // repeatedly.
  for (int i = 0; i < 100 && !forwarded; ++i) {
    XSync(mX->Dpy(), False);
    forwarded = XCheckTypedWindowEvent(mX->Dpy(), mX->Parent(), KeyPress, &event);
    if (!forwarded) mLoop.PumpFor(10);
  }
  ASSERT_TRUE(forwarded) << "an unused key reaches the host's window";
  EXPECT_EQ(XLookupKeysym(&event.xkey, 0), static_cast<KeySym>(XK_a));
}

TEST_F(LinuxPlugViewTest, HostKeyEventsReachTheClient) {
  // The result is the client's answer, so without a client the same key that is used below counts
  // as not handled.
  EXPECT_EQ(mView->onKeyDown(0, 6, 0), kResultFalse) << "no editor yet";
  AttachAndSettle();
  EXPECT_EQ(mView->onKeyDown(0, 6, 0), kResultTrue);  // Escape
  EXPECT_EQ(mView->onKeyDown(u'x', 0, 0), kResultFalse);
  // Needs no pumping, as the host's call reaches the client directly. Both keys are logged,
  // including the one the client did not use.
  const auto keys = EventsOf(ClientEvent::kKey);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key.code, PlatformKeyCode::kEscape);
  EXPECT_EQ(keys[1].key.character, U'x');
}

TEST_F(LinuxPlugViewTest, ContentScaleChangesThePixelSize) {
  AttachAndSettle();
  IPlugViewContentScaleSupport* scale = nullptr;
  ASSERT_EQ(mView->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)), kResultOk);

  EXPECT_EQ(scale->setContentScaleFactor(2.f), kResultTrue);
  // The view must ask the host exactly once, with the scaled size: 600 * 2 = 1200 by 400 * 2 =
  // 800.
  ASSERT_EQ(mFrame.mResizeRequests.size(), 1u);
  EXPECT_EQ(mFrame.mResizeRequests[0].getWidth(), 1200);
  EXPECT_EQ(mFrame.mResizeRequests[0].getHeight(), 800);
  ViewRect size;
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 1200);
  EXPECT_EQ(size.getHeight(), 800);
  int w = 0, h = 0;
  // Read without pumping, so the window must have its new size by the time setContentScaleFactor()
  // returns.
  mX->Geometry(Child(), w, h);
  EXPECT_EQ(w, 1200);
  EXPECT_EQ(h, 800);
  EXPECT_EQ(Client().PixelSize().w, 1200);

  // The whole larger image is shown (the part inside the parent).
  long wrong = -1;
  // The new pixels arrive over the view's connection, so the comparison is repeated until they
  // match or the pump gives up.
  mLoop.PumpUntil([&] {
    wrong = test_support::PixelMismatches(mX->Grab(Child(), 800, 600), 800, 600, FakeViewClient::Pattern);
    return wrong == 0;
  });
  EXPECT_EQ(wrong, 0);

  // Going back to 1 shows that the window also shrinks. Zero and negative factors are refused,
  // since no size can be made from them.
  EXPECT_EQ(scale->setContentScaleFactor(1.f), kResultTrue);
  mX->Geometry(Child(), w, h);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(scale->setContentScaleFactor(0.f), kInvalidArgument);
  EXPECT_EQ(scale->setContentScaleFactor(-1.f), kInvalidArgument);
  scale->release();
}

// How the host replies to a resize request, and whether the client is told it was granted;
// `accepted` also decides which window size is expected.
struct ResizeCase {
  const char* name;
  TestPlugFrame::Resize host;
  bool accepted;
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class ResizeRequestTest : public LinuxPlugViewTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeRequestTest, ClientAsksTheHostForANewSize) {
  const ResizeCase c = GetParam();
  AttachAndSettle();
  // Set after the attach, so the reply mode affects only the request made below.
  mFrame.mResize = c.host;
  // A refusal must leave the window at 600 x 400. If the host agrees but never calls onSize(), the
  // view has to resize its window itself to reach 700 x 450.
  EXPECT_EQ(Client().Host().RequestResize(700, 450), c.accepted);
  ASSERT_EQ(mFrame.mResizeRequests.size(), 1u);
  EXPECT_EQ(mFrame.mResizeRequests[0].getWidth(), 700);
  EXPECT_EQ(mFrame.mResizeRequests[0].getHeight(), 450);
  int w = 0, h = 0;
  mX->Geometry(Child(), w, h);
  EXPECT_EQ(w, c.accepted ? 700 : 600);
  EXPECT_EQ(h, c.accepted ? 450 : 400);
  if (c.accepted) {
    // One resize may reach the client only once, also when the host calls onSize() from within the
    // request.
    ASSERT_EQ(Client().Resizes().size(), 1u);
    EXPECT_EQ(Client().Resizes()[0].w, 700);
  } else {
    EXPECT_TRUE(Client().Resizes().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, ResizeRequestTest,
                         ::testing::Values(ResizeCase{"sizes_the_view", TestPlugFrame::Resize::kAcceptAndSize, true},
                                           ResizeCase{"never_calls_on_size", TestPlugFrame::Resize::kAcceptWithoutSize,
                                                      true},
                                           ResizeCase{"refuses", TestPlugFrame::Resize::kRefuse, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinuxPlugViewTest, ReopeningManyTimesLeaksNothing) {
  constexpr int kCycles = 500;
  X11TestDisplay::ServerResources serverAfterWarmUp;
  // The server drops a closed connection when it gets to it.
  const int clientsWithoutView = mX->CountResources().clients;
  const auto settledServer = [&] {
    X11TestDisplay::ServerResources now;
    // The last count is kept even when the pump gives up, so the caller always gets a measurement
    // to compare.
    mLoop.PumpUntil([&] { return (now = mX->CountResources()).clients == clientsWithoutView; });
    return now;
  };
  ExpectNoGrowthOverReopenings(
      kCycles, 20, 1L << 20,
      [&] {
        ASSERT_EQ(mLoop.Timers(), 0u);
        ASSERT_EQ(mLoop.EventHandlers(), 0u);
      },
      [&] { serverAfterWarmUp = settledServer(); });
  // The ASSERTs inside the lambdas leave only the lambda, so the test has to stop here by itself;
  // after an early end the counts below would not reach 500.
  if (HasFatalFailure()) return;
  const auto server = settledServer();
  EXPECT_EQ(mRecord.made, kCycles);
  EXPECT_EQ(mRecord.destroyed, kCycles);
  EXPECT_EQ(mRecord.opened, kCycles);
  EXPECT_EQ(mRecord.closed, kCycles);
  EXPECT_EQ(server.clients, serverAfterWarmUp.clients);
  // Allows a little variation in the server, while a single resource lost per reopening would far
  // exceed 4 over the 500 cycles.
  EXPECT_LE(server.resources, serverAfterWarmUp.resources + 4);
}

TEST_F(LinuxPlugViewTest, ReleasingAnAttachedViewTakesItDown) {
  AttachAndSettle();
  // This is the last reference, so the release has to do all that removed() would: window, timers,
  // event handler and client go, and the closed hook runs once.
  mView->release();
  // The view is gone, so the fixture must not keep a pointer to it.
  mView = nullptr;
  EXPECT_TRUE(mX->Children().empty());
  EXPECT_EQ(mLoop.Timers(), 0u);
  EXPECT_EQ(mLoop.EventHandlers(), 0u);
  EXPECT_EQ(mRecord.closed, 1);
  EXPECT_EQ(mRecord.destroyed, 1);
}

TEST_F(LinuxPlugViewTest, SurvivesTheHostDestroyingTheParentFirst) {
  AttachAndSettle();
  // Destroying the parent destroys the child window with it. The view's later drawing and cleanup
  // then name a window that no longer exists, and Xlib's default handler ends the process on such
  // an error.
  mX->DestroyParent();
  mLoop.PumpFor(50);
  // Gives the view something to draw, so that the frame timer really tries to use the lost window.
  Client().Paint({0, 0, 50, 50}, 0xffff0000u, true);
  mLoop.PumpFor(50);
  EXPECT_EQ(mView->removed(), kResultOk);
  EXPECT_EQ(mRecord.closed, 1);
}

TEST_F(LinuxPlugViewTest, LateCallsFromAHostThatKeptTheHandlersDoNothing) {
  // Must come before the attach, so that the loop already keeps the handlers the view registers
  // then.
  mLoop.KeepHandlers();
  AttachAndSettle();
  ASSERT_EQ(mView->removed(), kResultOk);
  const int ticks = mRecord.idleTicks;
  mLoop.CallLate();
  EXPECT_EQ(mRecord.idleTicks, ticks);
  // Also once the view itself is gone.
  mView->setFrame(nullptr);
  mView->release();
  mView = nullptr;
  // The loop still holds the handlers here, so they have to outlive the view and notice that it is
  // gone instead of reaching into it.
  mLoop.CallLate();
  EXPECT_EQ(mRecord.idleTicks, ticks);
}

TEST(LinuxPlugViewFactory, NeedsTheSizeAndClientHooks) {
  // With no hooks at all, or with the size alone, the factory returns null, so a caller learns of
  // the missing hook before any attach.
  EXPECT_EQ(CreateLinuxPlugView({}), nullptr);
  LinuxPlugViewHooks onlySize;
  onlySize.size = [](float) { return PlatformSize{600, 400}; };
  EXPECT_EQ(CreateLinuxPlugView(onlySize), nullptr);
}

}  // namespace
}  // namespace test_host
