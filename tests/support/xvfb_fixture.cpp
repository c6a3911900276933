#include "tests/support/xvfb_fixture.h"

#include "tests/kit/igraphics_platform/xvfb_server.h"
// Xlib last: its macros clash with GoogleTest's headers.
#include "tests/kit/igraphics_platform/x11_test_display.h"

namespace test_host {

XvfbServer* XvfbFixture::sServer = nullptr;

XvfbFixture::XvfbFixture() = default;
XvfbFixture::~XvfbFixture() = default;

void XvfbFixture::SetUpTestSuite() {
  if (!XvfbServer::Installed()) return;
  sServer = new XvfbServer;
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

void XvfbFixture::TearDown() { mX.reset(); }

unsigned long XvfbFixture::Child() const {
  if (!mX) return 0;
  const auto children = mX->Children();
  return children.size() == 1 ? children[0] : 0;
}

}  // namespace test_host
