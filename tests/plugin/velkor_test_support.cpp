/*
 * Carries a test's calls to a Velkor object through its VST3 interfaces. The constructor
 * initialises the effect with the fixture's host, Setup and SetChannels configure it, and the
 * destructor terminates and releases it. Both Process overloads end in one template that builds
 * the bus and block structures for their sample type. Nothing here calls setActive or
 * setProcessing; a test that needs them goes through component() or processor(). TestSignal and
 * StateBytes make repeatable input.
 */
#include "tests/plugin/velkor_test_support.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "pluginterfaces/vst/vstspeaker.h"
#include "kit/iplug/vst3/vst3_strings.h"

namespace velkor_test {

using namespace Steinberg;
using namespace Steinberg::Vst;

// String128 holds 128 UTF-16 units, which is the limit passed to the conversion.
tresult PLUGIN_API NamedHost::getName(String128 name) {
  iplug::UTF8ToUTF16(mName.c_str(), name, 128);
  return kResultOk;
}

tresult PLUGIN_API NamedHost::queryInterface(const TUID iid, void** obj) {
  // One pointer serves both ids, because IHostApplication derives from FUnknown. Any other id gets
  // null and kNoInterface.
  if (FUnknownPrivate::iidEqual(iid, IHostApplication::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
    *obj = static_cast<IHostApplication*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

iplug::InstanceInfo WithoutTimer() {
  iplug::InstanceInfo info;
  info.startIdleTimer = false;
  return info;
}

// The effect receives the address of mHost, so the host has to be complete before this body runs.
// Member order in the class ensures that.
Instance::Instance(const char* hostName) : mHost(hostName), mEffect(new Velkor(WithoutTimer())) {
  mEffect->initialize(&mHost);
  // Room for eight channel pointers per list means that gathering them in ProcessWith does not
  // allocate for mono or stereo blocks.
  mIn64.reserve(8);
  mOut64.reserve(8);
  mIn32.reserve(8);
  mOut32.reserve(8);
}

// The effect is reference counted, so it is released, not deleted. mHost is still alive here,
// since members are destroyed after this body.
Instance::~Instance() {
  mEffect->terminate();
  mEffect->release();
}

tresult Instance::Setup(double rate, int maxBlock, int sampleSize) {
  // ProcessSetup takes mode, sample size, block size and rate in that order, which differs from
  // the order of this method's arguments.
  ProcessSetup setup{kRealtime, sampleSize, maxBlock, rate};
  return processor()->setupProcessing(setup);
}

// Any count other than 1 asks for stereo: SetChannels(1, 2) requests mono in and stereo out. False
// means that the effect did not accept the pair.
bool Instance::SetChannels(int nIn, int nOut) {
  SpeakerArrangement in = nIn == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
  SpeakerArrangement out = nOut == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
  return processor()->setBusArrangements(&in, 1, &out, 1) == kResultTrue;
}

namespace {

// Channel counts come from the outer vectors, and each inner vector must hold at least `frames`
// samples, as no length is checked here. The pointer lists belong to the caller so that their
// capacity survives from block to block.
template <class T>
tresult ProcessWith(IAudioProcessor* processor, std::vector<std::vector<T>>& in, std::vector<std::vector<T>>& out,
                    std::vector<T*>& inPtrs, std::vector<T*>& outPtrs, int frames, IParameterChanges* changes) {
  inPtrs.clear();
  outPtrs.clear();
  for (auto& ch : in) inPtrs.push_back(ch.data());
  for (auto& ch : out) outPtrs.push_back(ch.data());
  AudioBusBuffers inBus{};
  AudioBusBuffers outBus{};
  inBus.numChannels = static_cast<int32>(in.size());
  outBus.numChannels = static_cast<int32>(out.size());
  ProcessData data{};
  // The branch is chosen at compile time because the other one would not compile: a list of double
  // pointers cannot be assigned to the 32-bit buffer field, nor the reverse.
  if constexpr (sizeof(T) == 8) {
    inBus.channelBuffers64 = inPtrs.data();
    outBus.channelBuffers64 = outPtrs.data();
    data.symbolicSampleSize = kSample64;
  } else {
    inBus.channelBuffers32 = inPtrs.data();
    outBus.channelBuffers32 = outPtrs.data();
    data.symbolicSampleSize = kSample32;
  }
  data.processMode = kRealtime;
  data.numSamples = frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  data.inputParameterChanges = changes;
  return processor->process(data);
}

}  // namespace

tresult Instance::Process(std::vector<std::vector<double>>& in, std::vector<std::vector<double>>& out, int frames,
                          IParameterChanges* changes) {
  return ProcessWith(processor(), in, out, mIn64, mOut64, frames, changes);
}

tresult Instance::Process(std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out, int frames,
                          IParameterChanges* changes) {
  return ProcessWith(processor(), in, out, mIn32, mOut32, frames, changes);
}

std::vector<std::uint8_t> Instance::SaveState() {
  kit_test::TestStream stream;
  component()->getState(&stream);
  return stream.Bytes();
}

// The partials' weights add up to 1 and the envelope is at most 1, so no sample exceeds
// `amplitude` in magnitude.
std::vector<std::vector<double>> TestSignal(int channels, int frames, double rate, double amplitude) {
  std::vector<std::vector<double>> out(static_cast<std::size_t>(channels),
                                       std::vector<double>(static_cast<std::size_t>(frames)));
  for (int c = 0; c < channels; ++c) {
    for (int s = 0; s < frames; ++s) {
      const double t = s / rate;
      // The decay restarts every half second: it falls from 1 to about exp(-1.5) = 0.22, then
      // jumps back to 1 like a new note.
      const double env = std::exp(-3.0 * std::fmod(t, 0.5));
      // The channel number shifts the phase of the 110 and 330 Hz partials, so left and right
      // differ and swapped or merged channels can be told apart.
      out[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)] =
          amplitude * env *
          (0.6 * std::sin(2.0 * std::numbers::pi * 110.0 * t + c) + 0.3 * std::sin(2.0 * std::numbers::pi * 220.0 * t) +
           0.1 * std::sin(2.0 * std::numbers::pi * 330.0 * t + 0.5 * c));
    }
  }
  return out;
}

// Values are copied in the machine's own byte order with no header or count. Six values and the
// flag give 52 bytes, with the flag at offset 48.
std::vector<std::uint8_t> StateBytes(const std::vector<double>& values, std::int32_t bypass) {
  std::vector<std::uint8_t> bytes(values.size() * 8 + 4);
  std::memcpy(bytes.data(), values.data(), values.size() * 8);
  std::memcpy(bytes.data() + values.size() * 8, &bypass, 4);
  return bytes;
}

}  // namespace velkor_test
