/*
 * Takes a plug-in object from the factory through its whole life: creation, initialization,
 * activation, processing, state and shutdown. Three flags record how far it has come, so that
 * stopping and destruction undo just the steps that were taken. The usual order is create,
 * initialize, prepare, then stop or a new prepare. The host objects passed to the plug-in are
 * members, so they live as long as its interface pointers are held.
 */
#include "tests/host/harness/plugin_instance.h"

#include "tests/host/harness/memory_stream.h"
#include "tests/host/harness/plugin_module.h"

namespace vst3_host {

using namespace Steinberg;
using namespace Steinberg::Vst;

SpeakerArrangement arrangementFor(int channels) {
  switch (channels) {
    case 0:
      return SpeakerArr::kEmpty;
    case 1:
      return SpeakerArr::kMono;
    case 2:
      return SpeakerArr::kStereo;
    case 6:
      return SpeakerArr::k51;
    // Other counts set one speaker bit per channel from bit 0 up: 4 channels give binary 1111.
    default: {
      SpeakerArrangement arr = 0;
      for (int i = 0; i < channels; ++i) arr |= SpeakerArrangement(1) << i;
      return arr;
    }
  }
}

std::unique_ptr<PluginInstance> PluginInstance::create(PluginModule& module, std::string& error) {
  return create(*module.factory(), error);
}

std::unique_ptr<PluginInstance> PluginInstance::create(IPluginFactory& factoryRef, std::string& error) {
  IPluginFactory* factory = &factoryRef;
  PClassInfo info{};
  if (factory->countClasses() < 1 || factory->getClassInfo(0, &info) != kResultOk) {
    error = "factory offers no class";
    return nullptr;
  }
  std::unique_ptr<PluginInstance> instance(new PluginInstance());
  void* object = nullptr;
  if (factory->createInstance(info.cid, IComponent::iid, &object) != kResultOk || !object) {
    error = "createInstance for IComponent failed";
    return nullptr;
  }
  // createInstance and each successful queryInterface hand over a reference, which the destructor
  // releases. The early returns below therefore clean up through the unique_ptr, without
  // terminate() because mInitialized is still false.
  instance->mComponent = static_cast<IComponent*>(object);
  if (instance->mComponent->queryInterface(IAudioProcessor::iid, &object) == kResultOk)
    instance->mProcessor = static_cast<IAudioProcessor*>(object);
  if (instance->mComponent->queryInterface(IEditController::iid, &object) == kResultOk)
    instance->mController = static_cast<IEditController*>(object);
  if (!instance->mProcessor || !instance->mController) {
    error = "instance lacks IAudioProcessor or IEditController";
    return nullptr;
  }
  return instance;
}

// Shuts down before releasing, since terminate() still uses the component and controller. The null
// checks cover an instance that create() gave up on.
PluginInstance::~PluginInstance() {
  stop();
  if (mInitialized) terminate();
  if (mController) mController->release();
  if (mProcessor) mProcessor->release();
  if (mComponent) mComponent->release();
}

tresult PluginInstance::initialize(const std::string& hostName) {
  // Assigns into the member, so the address given to the plug-in stays that of mHost.
  mHost = HostApplication(hostName);
  const tresult result = mComponent->initialize(&mHost);
  if (result == kResultOk) {
    mInitialized = true;
    mController->setComponentHandler(&mHandler);
  }
  return result;
}

tresult PluginInstance::terminate() {
  stop();
  // Detaches the handler first, so the controller no longer holds a pointer to mHandler once it is
  // terminated.
  mController->setComponentHandler(nullptr);
  mInitialized = false;
  return mComponent->terminate();
}

// Can be called again to change the configuration: stop() comes first because arrangements and
// setup may change only while the component is inactive.
tresult PluginInstance::prepare(const ProcessConfig& config) {
  stop();
  mConfig = config;
  SpeakerArrangement in = arrangementFor(config.inputChannels);
  SpeakerArrangement out = arrangementFor(config.outputChannels);
  if (tresult r = mProcessor->setBusArrangements(&in, 1, &out, 1); r != kResultOk) return r;
  ProcessSetup setup{config.processMode, config.sampleSize, config.maxBlock, config.sampleRate};
  if (tresult r = mProcessor->setupProcessing(setup); r != kResultOk) return r;
  if (tresult r = mComponent->setActive(true); r != kResultOk) return r;
  // Set before processing is started, so if setProcessing fails, stop() still deactivates the
  // component.
  mActive = true;
  const tresult r = mProcessor->setProcessing(true);
  if (r != kResultOk && r != kNotImplemented) return r;
  mProcessing = true;
  return kResultOk;
}

// Undoes prepare() in reverse order. The flags make repeated calls harmless, which terminate() and
// the destructor rely on.
void PluginInstance::stop() {
  if (mProcessing) mProcessor->setProcessing(false);
  mProcessing = false;
  if (mActive) mComponent->setActive(false);
  mActive = false;
}

// Returns whatever was written even when getState fails, so callers that care must look at
// `result`.
std::vector<std::uint8_t> PluginInstance::saveState(tresult* result) {
  MemoryStream stream;
  const tresult r = mComponent->getState(&stream);
  if (result) *result = r;
  return stream.bytes();
}

tresult PluginInstance::loadState(const std::vector<std::uint8_t>& bytes) {
  MemoryStream stream(bytes);
  return mComponent->setState(&stream);
}

double PluginInstance::normalized(ParamID id) const { return mController->getParamNormalized(id); }

double PluginInstance::plain(ParamID id) const {
  // The controller stores normalized values, so the current one is read and then converted by the
  // same controller.
  return mController->normalizedParamToPlain(id, mController->getParamNormalized(id));
}

std::string PluginInstance::valueText(ParamID id, double value) const {
  String128 text{};
  if (mController->getParamStringByValue(id, value, text) != kResultOk) return "<error>";
  return toUtf8(text);
}

}  // namespace vst3_host
