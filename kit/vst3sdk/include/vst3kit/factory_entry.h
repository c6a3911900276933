#pragma once
// Helpers for the module's exported GetPluginFactory.
//
//   VST3KIT_EXPORT Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory ()
//   {
//       static const Steinberg::PFactoryInfo info ("Maker", "https://...", "mailto:...",
//                                                 Steinberg::PFactoryInfo::kUnicode);
//       return vst3kit::sharedPluginFactory (info, [] (Steinberg::CPluginFactory& f) {
//           f.registerClass (&classInfo, &createMyEffect);
//       });
//   }
//
// With hidden visibility (the module's build) only symbols marked
// VST3KIT_EXPORT, i.e. the entry points, are exported.

#include "kit/vst3sdk/include/public.sdk/source/main/pluginfactory.h"

#include "pluginterfaces/base/fplatform.h"

#include <utility>

#define VST3KIT_EXPORT extern "C" SMTG_EXPORT_SYMBOL

namespace vst3kit {

// Answers the module's factory (gPluginFactory) with one more reference when
// it exists; otherwise creates it with `info` and one reference, stores it,
// lets `registerClasses` register the classes and answers it. Once the host
// has released every reference the factory is destroyed and gPluginFactory
// cleared, so a later call builds a new one. Null when building fails.
template <typename RegisterClasses>
Steinberg::IPluginFactory* sharedPluginFactory(const Steinberg::PFactoryInfo& info,
                                               RegisterClasses&& registerClasses) noexcept {
  if (gPluginFactory) {
    gPluginFactory->addRef();
    return gPluginFactory;
  }
  Steinberg::CPluginFactory* factory = nullptr;
  try {
    factory = new Steinberg::CPluginFactory(info);
    std::forward<RegisterClasses>(registerClasses)(*factory);
  } catch (...) {
    if (factory) factory->release();
    return nullptr;
  }
  gPluginFactory = factory;
  return factory;
}

}  // namespace vst3kit
