#pragma once

#include <vector>

namespace iplug {

// What the host side hands to a new plug-in instance. Empty for VST3; the
// idle timer can be left off where a test drives OnIdle itself.
struct InstanceInfo {
  bool startIdleTimer = true;
};

// The plug-in's identity and shape, copied by the base at construction.
struct Config {
  int nParams = 0;
  const char* channelIOStr = "";
  const char* pluginName = "";
  const char* productName = "";
  const char* mfrName = "";
  int vendorVersion = 0;
  int latency = 0;
  bool plugHasUI = false;
  int plugWidth = 0;
  int plugHeight = 0;
  int plugMinWidth = 0;
  int plugMaxWidth = 0;
  int plugMinHeight = 0;
  int plugMaxHeight = 0;
  bool plugHostResize = false;
  const char* bundleID = "";
};

// One supported pair of main input and output channel counts.
struct IOConfig {
  int nIn = 0;
  int nOut = 0;
  bool operator==(const IOConfig&) const = default;
};

}  // namespace iplug
