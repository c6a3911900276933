// The module driver: the tests reach the effect through the built bundle,
// loaded the way a host loads it.
#include "tests/host/support/module_driver.h"

#include "tests/host/support/loaded_plugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace host_test {

std::string bundlePathUnderTest() {
  if (const char* env = std::getenv("VELKOR_VST3_BUNDLE"); env && *env) return env;
  return VELKOR_VST3_BUNDLE_PATH;
}

vst3_host::PluginModule* module() {
  static std::string error;
  static std::unique_ptr<vst3_host::PluginModule> loaded = vst3_host::PluginModule::load(bundlePathUnderTest(), error);
  if (!loaded) ADD_FAILURE() << "cannot load the bundle: " << error;
  return loaded.get();
}

Steinberg::IPluginFactory* factoryUnderTest() {
  auto* m = module();
  return m ? m->factory() : nullptr;
}

}  // namespace host_test
