/*
 * Checks the base class of a plug-in without any host format around it: what it copies from its
 * configuration, how it names its host and how its idle timer reaches OnIdle. CountingPlugin is
 * built from one fixed configuration and counts the idle calls. Two tests switch the timer off
 * through InstanceInfo, and the last keeps the default and drives the timer by hand.
 */
#include "kit/iplug/iplug_api_base.h"

#include <gtest/gtest.h>

namespace {

iplug::Config NamedConfig() {
  iplug::Config config;
  config.nParams = 1;
  config.pluginName = "Name";
  config.productName = "Product";
  config.mfrName = "Maker";
  // One byte for each part of the version: 0x02, 0x0A and 0x03 read as "2.10.3".
  config.vendorVersion = 0x020A03;
  config.plugWidth = 640;
  config.plugHeight = 480;
  config.bundleID = "com.example.name";
  return config;
}

class CountingPlugin : public iplug::IPlugAPIBase {
 public:
  explicit CountingPlugin(const iplug::InstanceInfo& info) : IPlugAPIBase(NamedConfig(), info) {}
  void OnIdle() override { ++idles; }
  int idles = 0;
};

TEST(APIBase, CopiesTheConfiguration) {
  iplug::InstanceInfo info;
  info.startIdleTimer = false;
  CountingPlugin p(info);
  EXPECT_STREQ(p.GetPluginName(), "Name");
  EXPECT_STREQ(p.GetProductName(), "Product");
  EXPECT_STREQ(p.GetMfrName(), "Maker");
  EXPECT_STREQ(p.GetBundleID(), "com.example.name");
  EXPECT_EQ(p.GetPluginVersionStr(), "2.10.3");
  EXPECT_EQ(p.GetEditorWidth(), 640);
  EXPECT_EQ(p.NParams(), 1);
  EXPECT_EQ(p.GetIdleTimer(), nullptr);
  EXPECT_FALSE(p.OnHostRequestingSupportedViewConfiguration(600, 400));
  EXPECT_TRUE(p.OnHostRequestingSupportedViewConfiguration(0, 0));
}

TEST(APIBase, IdentifiesItsHost) {
  iplug::InstanceInfo info;
  info.startIdleTimer = false;
  CountingPlugin p(info);
  // The host stays uninitialised until SetHost is called, which is a different answer from an
  // unknown host.
  EXPECT_EQ(p.GetHost(), iplug::kHostUninit);
  p.SetHost("WaveLab Elements 12", 12);
  EXPECT_EQ(p.GetHost(), iplug::kHostWaveLabElements);
  EXPECT_STREQ(p.GetHostName(), "WaveLab Elements 12");
  EXPECT_EQ(p.GetHostVersion(), 12);
}

TEST(APIBase, TheIdleTimerTicksEvery20MsIntoOnIdle) {
  CountingPlugin p{iplug::InstanceInfo{}};
  iplug::Timer* timer = p.GetIdleTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->IntervalMs(), 20u);
  // Fire is called directly, so the count of 2 does not depend on waiting for real time.
  timer->Fire();
  timer->Fire();
  EXPECT_EQ(p.idles, 2);
  timer->Stop();
  timer->Fire();
  EXPECT_EQ(p.idles, 2) << "a stopped timer no longer ticks";
}

}  // namespace
