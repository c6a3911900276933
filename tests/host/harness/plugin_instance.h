#pragma once

#include "tests/host/harness/host_application.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vst3_host {

class PluginModule;

struct ProcessConfig {
  double sampleRate = 48000.0;
  int maxBlock = 512;
  int sampleSize = Steinberg::Vst::kSample32;  // kSample32 or kSample64
  int inputChannels = 2;
  int outputChannels = 2;
  int processMode = Steinberg::Vst::kRealtime;
};

Steinberg::Vst::SpeakerArrangement arrangementFor(int channels);

// One effect instance created through the factory, seen through its
// component, processor and controller interfaces (one object for a
// single-component effect).
class PluginInstance {
 public:
  // Creates the first class of the module's factory; null with `error` set.
  static std::unique_ptr<PluginInstance> create(PluginModule& module, std::string& error);
  static std::unique_ptr<PluginInstance> create(Steinberg::IPluginFactory& factory, std::string& error);
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  Steinberg::Vst::IComponent* component() const { return mComponent; }
  Steinberg::Vst::IAudioProcessor* processor() const { return mProcessor; }
  Steinberg::Vst::IEditController* controller() const { return mController; }
  HostApplication& host() { return mHost; }

  // Initialises with a host of the given name (component, and the controller
  // when it is a separate interface pointer on the same object only once).
  Steinberg::tresult initialize(const std::string& hostName = "Velkor Test Host");
  Steinberg::tresult terminate();

  // Arrangement, setup, activation and processing start, in the host's order.
  // Answers the first result that is not kResultOk (setProcessing's answer is
  // allowed to be kNotImplemented).
  Steinberg::tresult prepare(const ProcessConfig& config);
  // Stops processing and deactivates (each only if started).
  void stop();
  const ProcessConfig& config() const { return mConfig; }

  // Component state.
  std::vector<std::uint8_t> saveState(Steinberg::tresult* result = nullptr);
  Steinberg::tresult loadState(const std::vector<std::uint8_t>& bytes);

  // Controller helpers.
  double normalized(Steinberg::Vst::ParamID id) const;
  double plain(Steinberg::Vst::ParamID id) const;
  std::string valueText(Steinberg::Vst::ParamID id, double normalized) const;

 private:
  PluginInstance() = default;

  HostApplication mHost;
  ComponentHandler mHandler;
  Steinberg::Vst::IComponent* mComponent = nullptr;
  Steinberg::Vst::IAudioProcessor* mProcessor = nullptr;
  Steinberg::Vst::IEditController* mController = nullptr;
  bool mInitialized = false;
  bool mActive = false;
  bool mProcessing = false;
  ProcessConfig mConfig;
};

}  // namespace vst3_host
