#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/kit/igraphics_platform/test_run_loop.h"

namespace test_host {

class X11TestDisplay;
class XvfbServer;

// Base of the fixtures whose tests open editor windows: one private Xvfb
// server for the suite; for each test the host's side of it: a connection
// with a parent window (mX), a run loop and a plug-in frame.
//
// A derived SetUp calls XvfbFixture::SetUp() first and returns when the test
// was skipped (no Xvfb) or failed; a derived TearDown lets go of its views
// first and calls XvfbFixture::TearDown() last.
class XvfbFixture : public ::testing::Test {
 protected:
  XvfbFixture();
  ~XvfbFixture() override;

  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }
  // The one window a view put into the parent, else 0 (an X11 Window id).
  unsigned long Child() const;

  std::unique_ptr<X11TestDisplay> mX;
  TestRunLoop mLoop;
  TestPlugFrame mFrame{&mLoop};

 private:
  static XvfbServer* sServer;
};

}  // namespace test_host
