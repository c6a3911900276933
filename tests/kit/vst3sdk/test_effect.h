#pragma once
// A minimal single-component effect for the kit's tests; counts live objects.

#include "kit/vst3sdk/include/public.sdk/source/vst/vstsinglecomponenteffect.h"

#include <atomic>

namespace vst3sdk_test {

class TestEffect : public Steinberg::Vst::SingleComponentEffect {
 public:
  TestEffect() { ++liveCount; }
  ~TestEffect() override { --liveCount; }

  // Adds one stereo input and one stereo output, once per initialisation.
  Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override {
    if (isInitialized()) return Steinberg::kResultOk;
    const Steinberg::tresult result = SingleComponentEffect::initialize(context);
    if (result != Steinberg::kResultOk) return result;
    addAudioInput(STR16("In"), Steinberg::Vst::SpeakerArr::kStereo);
    addAudioOutput(STR16("Out"), Steinberg::Vst::SpeakerArr::kStereo);
    ++setUpCount;
    return result;
  }

  Steinberg::Vst::ParameterContainer& parameterContainer() { return parameters; }

  int setUpCount = 0;
  static inline std::atomic<int> liveCount{0};
};

// The reference count after adding and dropping one reference.
template <typename T>
Steinberg::uint32 referenceCount(T* object) {
  object->addRef();
  return object->release();
}

}  // namespace vst3sdk_test
