/*
 * Builds the description and the creation path through which a VST3 host finds and makes the
 * effect. The class identifier joins two fixed words with the maker and plug-in codes, the class
 * info embeds that identifier, and GetVelkorPluginFactory registers the info together with
 * CreateInstance. Identifier and info are function-local statics, so each is built on first use
 * and then shared.
 */
#include "plugin/velkor_factory.h"

#include "kit/vst3sdk/include/public.sdk/source/main/pluginfactory.h"
#include "kit/vst3sdk/include/public.sdk/source/vst/vstsinglecomponenteffect.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "plugin/velkor.h"
#include "plugin/velkor_config.h"
#include "kit/vst3sdk/include/vst3kit/class_id.h"
#include "kit/vst3sdk/include/vst3kit/create_instance_lock.h"
#include "kit/vst3sdk/include/vst3kit/factory_entry.h"

namespace velkor {

using namespace Steinberg;

const FUID& VelkorClassId() {
  static const FUID cid = vst3kit::classIdFromWords(kClassIdWord1, kClassIdWord2, kMfrCode, kUniqueCode);
  return cid;
}

PFactoryInfo VelkorFactoryInfo() { return PFactoryInfo(kMfrName, kFactoryUrl, kFactoryEmail, PFactoryInfo::kUnicode); }

const PClassInfo2& VelkorClassInfo() {
  static const PClassInfo2 info = [] {
    TUID cid;
    VelkorClassId().toTUID(cid);
    return PClassInfo2(cid, PClassInfo::kManyInstances, kVstAudioEffectClass, kPluginName, Vst::kSimpleModeSupported,
                       "Fx", "", kVersionText, kSdkVersionText);
  }();
  return info;
}

FUnknown* CreateInstance(void*) {
  Velkor* effect = vst3kit::constructUnderCreateLock<Velkor>(iplug::InstanceInfo{});
  // The effect reaches FUnknown through more than one interface, so the cast names the one to go
  // through.
  return static_cast<Vst::IAudioProcessor*>(effect);
}

IPluginFactory* GetVelkorPluginFactory() {
  return vst3kit::sharedPluginFactory(VelkorFactoryInfo(), [](CPluginFactory& factory) {
    factory.registerClass(&VelkorClassInfo(), &CreateInstance, nullptr);
  });
}

}  // namespace velkor
