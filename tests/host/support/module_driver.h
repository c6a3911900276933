#pragma once

#include "tests/host/harness/plugin_module.h"

#include <string>

namespace host_test {

// Bundle under test: $VELKOR_VST3_BUNDLE, else the path the build gives.
std::string bundlePathUnderTest();

// The bundle under test, opened once per test process; null (with a test
// failure recorded) when it cannot be loaded.
vst3_host::PluginModule* module();

}  // namespace host_test
