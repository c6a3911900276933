#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/kit/igraphics_platform/test_run_loop.h"

namespace test_host {

class X11TestDisplay;
class XvfbServer;

// Base of the fixtures whose tests open editor windows: one private Xvfb
// server for the suite; for each test the host's side of it: a connection
// with a parent window (mX), a run loop, a plug-in frame and the view under
// test (mView).
//
// A derived SetUp calls XvfbFixture::SetUp() first and returns when the test
// was skipped (no Xvfb) or failed. XvfbFixture::TearDown() releases the view
// and drops the connection; a derived TearDown that must let go of more
// after the view calls ReleaseView() first.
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

  // Takes the view under test (null: none) and gives it the frame.
  void UseView(Steinberg::IPlugView* view);
  // Attaches the view to the parent window.
  Steinberg::tresult Attach();
  // Removes the view, clears its frame and releases it (once).
  void ReleaseView();
  // Attaches and removes the view `cycles` times, each time checking that
  // its one window came and went and then calling `afterClose`. Expects
  // resident memory to grow by less than `limitBytes` after the first
  // `warmUp` cycles (not under AddressSanitizer, which holds freed memory
  // back) and records the growth; `atWarmUp` runs when the warm-up ends.
  void ExpectNoGrowthOverReopenings(int cycles, int warmUp, long limitBytes, const std::function<void()>& afterClose,
                                    const std::function<void()>& atWarmUp = {});

  std::unique_ptr<X11TestDisplay> mX;
  TestRunLoop mLoop;
  TestPlugFrame mFrame{&mLoop};
  Steinberg::IPlugView* mView = nullptr;

 private:
  static XvfbServer* sServer;
};

}  // namespace test_host
