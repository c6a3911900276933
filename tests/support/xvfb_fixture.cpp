/*
 * Runs editor-window tests against one Xvfb server per suite, with a fresh display connection per
 * test. SetUp turns a missing server program into a skip and a failed start into a failure; the
 * view then goes through UseView, Attach and ReleaseView, which share mView.
 */
#include "tests/support/xvfb_fixture.h"

#include <string>

#include "tests/kit/igraphics_platform/xvfb_server.h"
// Xlib last: its macros clash with GoogleTest's headers.
#include "tests/kit/igraphics_platform/x11_test_display.h"

namespace test_host {

XvfbServer* XvfbFixture::sServer = nullptr;

XvfbFixture::XvfbFixture() = default;
// Defined here because destroying mX needs the complete X11TestDisplay, which the header just
// declares.
XvfbFixture::~XvfbFixture() = default;

void XvfbFixture::SetUpTestSuite() {
  if (!XvfbServer::Installed()) return;
  sServer = new XvfbServer;
  // A failed start is not reported here; SetUp notices it by the empty display name.
  sServer->Start();
}

void XvfbFixture::TearDownTestSuite() {
  delete sServer;
  sServer = nullptr;
}

void XvfbFixture::SetUp() {
  if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed (Debian xvfb; scripts/setup.sh core)";
  ASSERT_TRUE(sServer && !sServer->DisplayName().empty()) << (sServer ? sServer->Error() : "no server");
  mX = std::make_unique<X11TestDisplay>();
  ASSERT_TRUE(mX->Ok()) << "no connection to " << sServer->DisplayName();
}

void XvfbFixture::TearDown() {
  // The view goes first, while its parent window's connection is still open.
  ReleaseView();
  mX.reset();
}

void XvfbFixture::UseView(Steinberg::IPlugView* view) {
  // Takes over the caller's reference, which ReleaseView gives back; release an earlier view
  // before setting another.
  mView = view;
  if (mView) mView->setFrame(&mFrame);
}

Steinberg::tresult XvfbFixture::Attach() {
  return mView->attached(reinterpret_cast<void*>(mX->Parent()), Steinberg::kPlatformTypeX11EmbedWindowID);
}

void XvfbFixture::ReleaseView() {
  if (!mView) return;
  mView->removed();
  mView->setFrame(nullptr);
  mView->release();
  mView = nullptr;
}

void XvfbFixture::ExpectNoGrowthOverReopenings(int cycles, int warmUp, long limitBytes,
                                               const std::function<void()>& afterClose,
                                               const std::function<void()>& atWarmUp) {
  long rssAfterWarmUp = 0;
  for (int i = 0; i < cycles; ++i) {
    ASSERT_EQ(Attach(), Steinberg::kResultOk) << "cycle " << i;
    ASSERT_EQ(mX->Children().size(), 1u) << "cycle " << i;
    mLoop.PumpFor(1);
    ASSERT_EQ(mView->removed(), Steinberg::kResultOk) << "cycle " << i;
    ASSERT_TRUE(mX->Children().empty()) << "cycle " << i;
    afterClose();
    // An ASSERT inside afterClose leaves just the callback, so the loop has to stop itself.
    if (HasFatalFailure()) return;
    // With 50 cycles and a warmUp of 10 the baseline is read after i = 9, and growth covers the
    // last 40. Keep warmUp between 1 and cycles, or the baseline stays 0.
    if (i + 1 == warmUp) {
      rssAfterWarmUp = ResidentBytes();
      if (atWarmUp) atWarmUp();
    }
  }
  const long growth = ResidentBytes() - rssAfterWarmUp;
#ifndef __SANITIZE_ADDRESS__
  EXPECT_LT(growth, limitBytes) << "resident memory grew by " << growth << " bytes";
#else
  (void)limitBytes;
#endif
  RecordProperty("rss_growth_bytes", std::to_string(growth));
}

unsigned long XvfbFixture::Child() const {
  if (!mX) return 0;
  const auto children = mX->Children();
  return children.size() == 1 ? children[0] : 0;
}

}  // namespace test_host
