// A small VST3 module built with the kit's module support, for the loader test.

#include "tests/kit/vst3sdk/test_effect.h"

#include "kit/vst3sdk/include/vst3kit/class_id.h"
#include "kit/vst3sdk/include/vst3kit/create_instance_lock.h"
#include "kit/vst3sdk/include/vst3kit/factory_entry.h"
#include "kit/vst3sdk/include/vst3kit/module_entry.h"

#include <atomic>

namespace {

// Set by InitModule and cleared by DeinitModule; createEffect reads it to refuse instances outside
// that span.
std::atomic<bool> entered{false};

Steinberg::FUnknown* createEffect(void*) {
  // Only usable between the module's entry and exit.
  if (!entered) return nullptr;
  // Takes the shared creation lock for the length of the constructor.
  auto* effect = vst3kit::constructUnderCreateLock<vst3sdk_test::TestEffect>();
  // The FUnknown handed back is the one reached through IAudioProcessor.
  return static_cast<Steinberg::Vst::IAudioProcessor*>(effect);
}

}  // namespace

bool InitModule() {
  entered = true;
  return true;
}

bool DeinitModule() {
  entered = false;
  return true;
}

VST3KIT_EXPORT Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory() {
  using namespace Steinberg;
  static const PFactoryInfo info("Kit Test", "https://example.org", "mailto:kit@example.org", PFactoryInfo::kUnicode);
  // The callback registers the module's single class, pairing its description with createEffect.
  // Asking for the factory does not check entered; only creating an effect does.
  return vst3kit::sharedPluginFactory(info, [](CPluginFactory& factory) {
    // A static local, so the id bytes and description are built once and the address passed to
    // registerClass stays valid.
    static PClassInfo2 classInfo = [] {
      TUID cid;
      vst3kit::toTUID(vst3kit::classIdBytes(0x0A0B0C0D, 0x01020304, 0x05060708, 0x090A0B0C), cid);
      return PClassInfo2(cid, PClassInfo::kManyInstances, kVstAudioEffectClass, "Kit Test Effect",
                         Vst::kSimpleModeSupported, "Fx", "", "1.0.0", kVstVersionString);
    }();
    factory.registerClass(&classInfo, &createEffect);
  });
}
