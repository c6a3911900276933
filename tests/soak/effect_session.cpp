/*
 * Takes one effect through a host's life cycle, from finding its class in a factory to the final
 * release. create() gathers the interfaces and initialises the component; start() configures it
 * and prepares buffers and block data; process() then changes only the per-block fields, so it
 * allocates nothing itself. The flags mInitialized, mActive and mProcessing record how far the
 * effect has come, and teardown undoes just those steps. setInput, output and process need a
 * successful start() first.
 */
#include "tests/soak/effect_session.h"

#include "plugin/velkor_factory.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

namespace reliability {

namespace {

Vst::SpeakerArrangement arrangementFor(int channels) {
  return channels == 1 ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo;
}

// Clearing the pointer makes a second call harmless, and null is accepted because create() can
// fail before all interfaces are held.
template <class T>
void releaseAndClear(T*& p) {
  if (p != nullptr) p->release();
  p = nullptr;
}

}  // namespace

IPluginFactory* linkedFactory() {
  // Fetched on the first call and kept for the rest of the run, so sessions share one factory.
  // Callers do not release it.
  static IPluginFactory* factory = velkor::GetVelkorPluginFactory();
  return factory;
}

std::unique_ptr<EffectSession> EffectSession::create(IPluginFactory* factory, std::string& error,
                                                     const std::string& hostName) {
  if (factory == nullptr) {
    error = "no factory";
    return nullptr;
  }
  // The constructor is private, so make_unique cannot be used. From here on, an early return
  // destroys the session, which releases whatever it already holds.
  std::unique_ptr<EffectSession> session(new EffectSession(hostName));
  PClassInfo info{};
  bool found = false;
  // The loop ends at the first match, before another getClassInfo call could overwrite `info`; its
  // cid is needed below.
  for (int32 i = 0; i < factory->countClasses() && !found; ++i) {
    if (factory->getClassInfo(i, &info) == kResultOk && std::strcmp(info.category, kVstAudioEffectClass) == 0)
      found = true;
  }
  if (!found) {
    error = "factory has no audio effect class";
    return nullptr;
  }
  void* obj = nullptr;
  if (factory->createInstance(info.cid, Vst::IComponent::iid, &obj) != kResultOk || obj == nullptr) {
    error = "createInstance failed";
    return nullptr;
  }
  session->mComponent = static_cast<Vst::IComponent*>(obj);
  // Reset so that the null check after the next query cannot pass on the old component pointer.
  obj = nullptr;
  if (session->mComponent->queryInterface(Vst::IAudioProcessor::iid, &obj) != kResultOk || obj == nullptr) {
    error = "no IAudioProcessor";
    return nullptr;
  }
  session->mProcessor = static_cast<Vst::IAudioProcessor*>(obj);
  obj = nullptr;
  // The controller is optional. Without one, mController stays null and creation still succeeds,
  // so users of controller() must allow for null.
  if (session->mComponent->queryInterface(Vst::IEditController::iid, &obj) == kResultOk && obj != nullptr)
    session->mController = static_cast<Vst::IEditController*>(obj);

  if (session->mComponent->initialize(&session->mHost) != kResultOk) {
    error = "initialize failed";
    return nullptr;
  }
  // Set only after initialize succeeded, so the destructor does not terminate a component that was
  // never initialised.
  session->mInitialized = true;
  return session;
}

// Processing stops before terminate, and terminate comes before the references are dropped. mHost
// is a member and outlives all of these calls.
EffectSession::~EffectSession() {
  stop();
  if (mInitialized && mComponent != nullptr) mComponent->terminate();
  releaseAndClear(mController);
  releaseAndClear(mProcessor);
  releaseAndClear(mComponent);
}

tresult EffectSession::start(const SessionConfig& config, int capacity) {
  // VST3 allows bus arrangements and processing set-up to change only while the effect is
  // inactive, so a restart has to deactivate it first.
  stop();
  mConfig = config;
  // A maxBlock of 512 with no capacity given yields 1024 frames. The 1 keeps the buffers from
  // being empty when both are zero.
  mCapacity = std::max({capacity, 2 * config.maxBlock, 1});
  const auto perChannel = static_cast<std::size_t>(mCapacity);
  // Each store is cut into four slices: input 0, input 1, output 0, output 1. With 1024 frames
  // they begin at 0, 1024, 2048 and 3072. assign may move the memory, so the channel pointers are
  // worked out again on every start.
  mStorage32.assign(perChannel * 4, 0.0f);
  mStorage64.assign(perChannel * 4, 0.0);
  for (int c = 0; c < 2; ++c) {
    mIn32[c] = mStorage32.data() + perChannel * static_cast<std::size_t>(c);
    mOut32[c] = mStorage32.data() + perChannel * static_cast<std::size_t>(2 + c);
    mIn64[c] = mStorage64.data() + perChannel * static_cast<std::size_t>(c);
    mOut64[c] = mStorage64.data() + perChannel * static_cast<std::size_t>(2 + c);
  }

  Vst::SpeakerArrangement in = arrangementFor(config.inputChannels);
  Vst::SpeakerArrangement out = arrangementFor(config.outputChannels);
  tresult r = mProcessor->setBusArrangements(&in, 1, &out, 1);
  if (r != kResultOk) return r;
  Vst::ProcessSetup setup{config.processMode, config.sampleSize, config.maxBlock, config.sampleRate};
  r = mProcessor->setupProcessing(setup);
  if (r != kResultOk) return r;
  mComponent->activateBus(Vst::kAudio, Vst::kInput, 0, true);
  mComponent->activateBus(Vst::kAudio, Vst::kOutput, 0, true);
  r = mComponent->setActive(true);
  if (r != kResultOk) return r;
  // Recorded at once, so that stop() still deactivates the effect if setProcessing fails next.
  mActive = true;
  r = mProcessor->setProcessing(true);
  // kNotImplemented counts as success because an effect may have nothing to do in this call.
  if (r != kResultOk && r != kNotImplemented) return r;
  mProcessing = true;

  mInBus.numChannels = config.inputChannels;
  mOutBus.numChannels = config.outputChannels;
  // The 32-bit and 64-bit buffer fields share storage in a union, so only the one for the chosen
  // sample size may be set.
  if (config.sampleSize == Vst::kSample64) {
    mInBus.channelBuffers64 = mIn64;
    mOutBus.channelBuffers64 = mOut64;
  } else {
    mInBus.channelBuffers32 = mIn32;
    mOutBus.channelBuffers32 = mOut32;
  }
  // Starting from a fresh ProcessData drops the parameter changes pointer left by an earlier
  // block. The new one points at this object's own buses.
  mData = Vst::ProcessData();
  mData.processMode = config.processMode;
  mData.symbolicSampleSize = config.sampleSize;
  mData.numInputs = 1;
  mData.numOutputs = 1;
  mData.inputs = &mInBus;
  mData.outputs = &mOutBus;
  return kResultOk;
}

// Reverses start(). The flags make repeated calls harmless and keep null interfaces untouched when
// creation failed early.
void EffectSession::stop() {
  if (mProcessing) mProcessor->setProcessing(false);
  mProcessing = false;
  if (mActive) mComponent->setActive(false);
  mActive = false;
}

// Nothing is range checked: `channel` must be 0 or 1 and `frame` below capacity().
void EffectSession::setInput(int channel, int frame, double value) {
  if (mConfig.sampleSize == Vst::kSample64)
    mIn64[channel][frame] = value;
  else
    mIn32[channel][frame] = static_cast<float>(value);
}

double EffectSession::output(int channel, int frame) const {
  return mConfig.sampleSize == Vst::kSample64 ? mOut64[channel][frame] : mOut32[channel][frame];
}

// `frames` must not exceed capacity(). The output flags are cleared first, so outputSilenceFlags()
// cannot report a value from an earlier block.
tresult EffectSession::process(int frames, Vst::IParameterChanges* changes, std::uint64_t inputSilenceFlags) {
  mInBus.silenceFlags = inputSilenceFlags;
  mOutBus.silenceFlags = 0;
  mData.numSamples = frames;
  mData.inputParameterChanges = changes;
  return mProcessor->process(mData);
}

// The bytes are returned even when getState fails; pass `result` to tell the two cases apart.
std::vector<std::uint8_t> EffectSession::saveState(tresult* result) {
  vst3_host::MemoryStream stream;
  tresult r = mComponent->getState(&stream);
  if (result) *result = r;
  return stream.bytes();
}

tresult EffectSession::loadState(vst3_host::MemoryStream& stream) { return mComponent->setState(&stream); }

}  // namespace reliability
