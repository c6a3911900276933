// The in-process driver: the tests reach the effect through the factory of
// the linked effect library, with no module loading in between.
#include "tests/host/support/loaded_plugin.h"
#include "plugin/velkor_factory.h"

#include <gtest/gtest.h>

namespace host_test {

namespace {

// One reference to the factory for the test process, handed back at exit.
struct LinkedFactory {
  Steinberg::IPluginFactory* factory = velkor::GetVelkorPluginFactory();
  ~LinkedFactory() {
    if (factory) factory->release();
  }
};

}  // namespace

Steinberg::IPluginFactory* factoryUnderTest() {
  static LinkedFactory linked;
  if (!linked.factory) ADD_FAILURE() << "the linked effect offers no factory";
  return linked.factory;
}

}  // namespace host_test
