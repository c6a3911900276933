// The module's exported factory and the entry hooks.
#include "pluginterfaces/base/fplatform.h"
#include "plugin/velkor_factory.h"
#include "kit/vst3sdk/include/vst3kit/module_entry.h"

bool InitModule() { return true; }
bool DeinitModule() { return true; }

extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory() {
  try {
    return velkor::GetVelkorPluginFactory();
  } catch (...) {
    return nullptr;
  }
}
