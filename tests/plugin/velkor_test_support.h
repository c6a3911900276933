/*
 * Gives plugin tests an initialised effect with a host behind it, along with a signal and state
 * bytes to feed it. An Instance owns both host and effect. Its effect(), component(), processor()
 * and controller() are views of one object, so a change made through one can be observed through
 * the others.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pluginterfaces/vst/ivsthostapplication.h"
#include "plugin/velkor.h"
#include "tests/kit/iplug/vst3_test_streams.h"

namespace velkor_test {

// A host application that only names itself.
class NamedHost : public Steinberg::Vst::IHostApplication {
 public:
  explicit NamedHost(std::string name) : mName(std::move(name)) {}
  Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
  // This host creates no objects for the effect; the output pointer is cleared so that no stale
  // value is left with the caller.
  Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID, void** obj) override {
    *obj = nullptr;
    return Steinberg::kNotImplemented;
  }
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  // The counts are constant and release() deletes nothing: whoever declares the host owns it and
  // must keep it alive longer than the effect.
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

 private:
  std::string mName;
};

// One initialised effect, driven through its VST3 interfaces.
class Instance {
 public:
  explicit Instance(const char* hostName = "Velkor Test Host");
  ~Instance();
  // A copy would hold the same mEffect, and the second destructor would terminate and release it
  // again.
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  Velkor& effect() { return *mEffect; }
  // These casts add no reference. Callers must not release the result or use it after the Instance
  // is gone.
  Steinberg::Vst::IComponent* component() { return static_cast<Steinberg::Vst::IComponent*>(mEffect); }
  Steinberg::Vst::IAudioProcessor* processor() { return static_cast<Steinberg::Vst::IAudioProcessor*>(mEffect); }
  Steinberg::Vst::IEditController* controller() { return static_cast<Steinberg::Vst::IEditController*>(mEffect); }

  // The sample size chosen here should match the Process overload used afterwards: double vectors
  // for kSample64, float vectors for kSample32.
  Steinberg::tresult Setup(double rate, int maxBlock, int sampleSize = Steinberg::Vst::kSample64);
  bool SetChannels(int nIn, int nOut);
  // Processes one 64-bit block in place of `out`; `changes` may be null.
  Steinberg::tresult Process(std::vector<std::vector<double>>& in, std::vector<std::vector<double>>& out, int frames,
                             Steinberg::Vst::IParameterChanges* changes = nullptr);
  Steinberg::tresult Process(std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out, int frames,
                             Steinberg::Vst::IParameterChanges* changes = nullptr);
  std::vector<std::uint8_t> SaveState();

 private:
  // Declared before mEffect so that it is constructed first.
  NamedHost mHost;
  Velkor* mEffect;
  // Channel pointer lists refilled for every block; they own no samples.
  std::vector<double*> mIn64, mOut64;
  std::vector<float*> mIn32, mOut32;
};

// Channels of `frames` samples of a guitar-like test signal.
std::vector<std::vector<double>> TestSignal(int channels, int frames, double rate, double amplitude = 0.3);

// The state stream of six values and a flag.
std::vector<std::uint8_t> StateBytes(const std::vector<double>& values, std::int32_t bypass);

iplug::InstanceInfo WithoutTimer();

}  // namespace velkor_test
