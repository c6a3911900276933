#pragma once

#include "tests/host/harness/host_application.h"
#include "tests/host/harness/memory_stream.h"
#include "tests/host/harness/parameter_changes.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace reliability {

struct SessionConfig {
  double sampleRate = 44100.0;
  int maxBlock = 512;
  int sampleSize = Steinberg::Vst::kSample32;
  int inputChannels = 2;   // 1 or 2
  int outputChannels = 2;  // 1 or 2
  int processMode = Steinberg::Vst::kRealtime;
};

// The effect's factory from its static library, linked into this
// executable; the same object the module's GetPluginFactory answers.
Steinberg::IPluginFactory* linkedFactory();

// One effect instance driven through its VST3 interfaces only: created from
// a factory linked into the executable (so that counters and sanitizers see
// the effect's code as their own), initialised with a host context, set up
// and processed from buffers the session owns. Processing never allocates on
// the host side. The host objects are the host harness's.
class EffectSession {
 public:
  // Empty on failure; `error` says why.
  static std::unique_ptr<EffectSession> create(Steinberg::IPluginFactory* factory, std::string& error,
                                               const std::string& hostName = "Velkor Reliability Host");
  ~EffectSession();
  EffectSession(const EffectSession&) = delete;
  EffectSession& operator=(const EffectSession&) = delete;

  Steinberg::Vst::IComponent* component() const { return mComponent; }
  Steinberg::Vst::IAudioProcessor* processor() const { return mProcessor; }
  Steinberg::Vst::IEditController* controller() const { return mController; }

  // Bus arrangements, processing set-up, bus activation, setActive(true) and
  // setProcessing(true), in a host's order. Buffers hold `capacity` frames
  // per channel (at least twice the maximum block). Answers the first
  // failing result (setProcessing may answer kNotImplemented).
  Steinberg::tresult start(const SessionConfig& config, int capacity = 0);
  // setProcessing(false) and setActive(false), each only when started.
  void stop();
  bool started() const { return mActive; }
  const SessionConfig& config() const { return mConfig; }
  int capacity() const { return mCapacity; }

  // Input samples of the next block; 32-bit sessions store them as float.
  void setInput(int channel, int frame, double value);
  double output(int channel, int frame) const;
  // Processes `frames` frames from the input buffers to the output buffers.
  Steinberg::tresult process(int frames, Steinberg::Vst::IParameterChanges* changes = nullptr,
                             std::uint64_t inputSilenceFlags = 0);
  // The output bus's silence flags after the last process call.
  std::uint64_t outputSilenceFlags() const { return mOutBus.silenceFlags; }

  std::vector<std::uint8_t> saveState(Steinberg::tresult* result = nullptr);
  Steinberg::tresult loadState(vst3_host::MemoryStream& stream);

 private:
  explicit EffectSession(const std::string& hostName) : mHost(hostName) {}

  vst3_host::HostApplication mHost;
  Steinberg::Vst::IComponent* mComponent = nullptr;
  Steinberg::Vst::IAudioProcessor* mProcessor = nullptr;
  Steinberg::Vst::IEditController* mController = nullptr;
  bool mInitialized = false;
  bool mActive = false;
  bool mProcessing = false;
  SessionConfig mConfig;
  int mCapacity = 0;

  std::vector<float> mStorage32;
  std::vector<double> mStorage64;
  float* mIn32[2] = {};
  float* mOut32[2] = {};
  double* mIn64[2] = {};
  double* mOut64[2] = {};
  Steinberg::Vst::AudioBusBuffers mInBus;
  Steinberg::Vst::AudioBusBuffers mOutBus;
  Steinberg::Vst::ProcessData mData;
};

}  // namespace reliability
