/*
 * Fills the record that the framework is constructed from: parameter count, channel layouts,
 * names, version and editor size, with zero latency declared and resizing by the host turned off.
 */
#include "plugin/velkor_config.h"

namespace velkor {

iplug::Config MakePluginConfig() {
  iplug::Config config;
  config.nParams = kNumParams;
  config.channelIOStr = kChannelIO;
  config.pluginName = kPluginName;
  config.productName = kPluginName;
  config.mfrName = kMfrName;
  config.vendorVersion = kVersion;
  config.latency = 0;
  config.plugHasUI = true;
  config.plugWidth = kEditorWidth;
  config.plugHeight = kEditorHeight;
  config.plugMinWidth = 300;
  config.plugMaxWidth = 2400;
  config.plugMinHeight = 200;
  config.plugMaxHeight = 1600;
  config.plugHostResize = false;
  config.bundleID = kBundleID;
  return config;
}

}  // namespace velkor
