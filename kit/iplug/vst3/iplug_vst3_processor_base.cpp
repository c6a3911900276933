/*
 * Carries host blocks into the kit's processor: parameter queues become kit parameter values, bus
 * buffers become channel pointers, and silence flags go back out. Set-up stores sample rate and
 * block size, then resets the plug-in. For each block ProcessParameterChanges() belongs before
 * ProcessAudio(), so that the samples are computed with the new values. ProcessAudio() takes the
 * first bus each way and hands it to ProcessBus() as float or double.
 */
#include "kit/iplug/vst3/iplug_vst3_processor_base.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pluginterfaces/vst/vstspeaker.h"

namespace iplug {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

int ChannelsOf(SpeakerArrangement arrangement) {
  if (arrangement == SpeakerArr::kMono) return 1;
  if (arrangement == SpeakerArr::kStereo) return 2;
  // Any other layout gives -1, which fails the nIn > 0 and nOut > 0 tests in
  // IsLegalBusArrangement().
  return -1;
}

template <class T>
T** BusChannels(AudioBusBuffers& bus);
template <>
float** BusChannels<float>(AudioBusBuffers& bus) {
  return bus.channelBuffers32;
}
template <>
double** BusChannels<double>(AudioBusBuffers& bus) {
  return bus.channelBuffers64;
}

// Channels of a bus buffer whose pointers are all there.
template <class T>
int UsableChannels(const AudioBusBuffers& bus, T** buffers) {
  // Counting stops at the first null pointer: with four channels and buffers[2] null the result is
  // 2, even if buffers[3] is set.
  if (!buffers || bus.numChannels <= 0) return 0;
  int n = 0;
  while (n < bus.numChannels && buffers[n]) ++n;
  return n;
}

// The flags have 64 bits and shifting by 64 or more is undefined, so channels from 64 up get no
// bit.
uint64 ChannelBit(int channel) { return channel < 64 ? uint64(1) << channel : 0; }

// One bit per channel whose first `nFrames` samples are all exactly zero.
template <class T>
uint64 ZeroChannels(T* const* buffers, int nChannels, int nFrames) {
  uint64 flags = 0;
  for (int c = 0; c < nChannels; ++c) {
    const T* x = buffers[c];
    int s = 0;
    while (s < nFrames && x[s] == T(0)) ++s;
    // The scan ends early at the first non-zero sample. With channel 0 sounding and channel 1 all
    // zero, the result is binary 10, that is 2.
    if (s == nFrames) flags |= ChannelBit(c);
  }
  return flags;
}

}  // namespace

IPlugVST3ProcessorBase::IPlugVST3ProcessorBase(const Config& config, IPlugAPIBase& plug)
    : IPlugProcessor(config), mPlug(plug) {}

bool IPlugVST3ProcessorBase::CanProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64;
}

bool IPlugVST3ProcessorBase::IsLegalBusArrangement(const SpeakerArrangement* inputs, int32 numIns,
                                                   const SpeakerArrangement* outputs, int32 numOuts) const {
  if (numIns != 1 || numOuts != 1 || !inputs || !outputs) return false;
  const int nIn = ChannelsOf(inputs[0]);
  const int nOut = ChannelsOf(outputs[0]);
  return nIn > 0 && nOut > 0 && LegalIO(nIn, nOut);
}

void IPlugVST3ProcessorBase::ApplyProcessSetup(const ProcessSetup& setup) {
  SetSampleRate(setup.sampleRate);
  SetHostBlockSize(setup.maxSamplesPerBlock);
  // Rate and block size are stored before the buffers are reserved, and the reset comes last so
  // that OnReset() runs with the new set-up in place.
  ReserveProcessingBuffers();
  OnReset();
}

void IPlugVST3ProcessorBase::ApplyProcessing(bool processing) {
  if (!processing) OnReset();
}

void IPlugVST3ProcessorBase::ProcessParameterChanges(IParameterChanges* changes) {
  if (!changes) return;
  const int32 nQueues = changes->getParameterCount();
  for (int32 i = 0; i < nQueues; ++i) {
    IParamValueQueue* queue = changes->getParameterData(i);
    if (!queue) continue;
    const int32 nPoints = queue->getPointCount();
    if (nPoints <= 0) continue;
    int32 offset = 0;
    ParamValue value = 0.0;
    // Points are in time order, so the last one holds the value at the end of the block. With
    // points 0.2 at sample 0 and 0.8 at sample 100, only 0.8 is applied, and 100 is the offset
    // given to the hook.
    if (queue->getPoint(nPoints - 1, offset, value) != kResultOk) continue;
    if (!std::isfinite(value)) continue;  // a value that is not a number changes nothing
    const ParamID id = queue->getParameterId();
    if (id == kBypassParamId) {
      SetBypassed(value > 0.5);
    } else if (id < static_cast<ParamID>(mPlug.NParams())) {
      const int idx = static_cast<int>(id);
      // The value is set before the hook runs, so OnParamChange() can read it from the parameter.
      // Ids that are neither the bypass nor an index below NParams() are ignored.
      mPlug.GetParam(idx)->SetNormalized(value);
      mPlug.OnParamChange(idx, kHost, offset);
    }
  }
}

template <class T>
void IPlugVST3ProcessorBase::ProcessBus(AudioBusBuffers* in, AudioBusBuffers* out, int32 nFrames) {
  T** inBuffers = in ? BusChannels<T>(*in) : nullptr;
  T** outBuffers = out ? BusChannels<T>(*out) : nullptr;
  const int nIn = in ? UsableChannels(*in, inBuffers) : 0;
  const int nOut = out ? UsableChannels(*out, outBuffers) : 0;
  // The connections are set for each block, because the host may pass a different number of usable
  // channels each time; the counts read below depend on it.
  SetChannelConnections(nIn, nOut);
  const bool bypassed = ProcessBuffers(nIn ? inBuffers : nullptr, nOut ? outBuffers : nullptr, nFrames);
  if (!out) return;
  // Silence flags: a bypassed block carries the input's flags on (channels
  // it zeroes are silent); a processed one is looked at.
  const int written = NChannelsConnected(kOutput);
  uint64 flags = 0;
  if (bypassed) {
    const int passed = std::min(NChannelsConnected(kInput), written);
    for (int c = 0; c < written; ++c) {
      // Bypassed mono to stereo: passed is 1 and written is 2, so channel 1 is flagged silent and
      // channel 0 copies the input's bit. Testing c >= passed first keeps `in` from being read for
      // channels without an input.
      if (c >= passed || (in->silenceFlags & ChannelBit(c))) flags |= ChannelBit(c);
    }
  } else {
    flags = ZeroChannels(outBuffers, written, nFrames);
  }
  out->silenceFlags = flags;
}

void IPlugVST3ProcessorBase::ProcessAudio(ProcessData& data) {
  // Hosts may send a block without samples just to deliver parameter changes; there is no audio to
  // handle then.
  if (data.numSamples <= 0) return;
  AudioBusBuffers* in = (data.numInputs > 0 && data.inputs) ? &data.inputs[0] : nullptr;
  AudioBusBuffers* out = (data.numOutputs > 0 && data.outputs) ? &data.outputs[0] : nullptr;
  if (data.symbolicSampleSize == kSample64)
    ProcessBus<double>(in, out, data.numSamples);
  else if (data.symbolicSampleSize == kSample32)
    ProcessBus<float>(in, out, data.numSamples);
}

void IPlugVST3ProcessorBase::SilenceOutputs(ProcessData& data) {
  if (data.numSamples <= 0 || !data.outputs) return;
  for (int32 b = 0; b < data.numOutputs; ++b) {
    AudioBusBuffers& bus = data.outputs[b];
    for (int32 c = 0; c < bus.numChannels; ++c) {
      if (data.symbolicSampleSize == kSample64) {
        if (bus.channelBuffers64 && bus.channelBuffers64[c])
          std::memset(bus.channelBuffers64[c], 0, sizeof(double) * static_cast<std::size_t>(data.numSamples));
      } else if (bus.channelBuffers32 && bus.channelBuffers32[c]) {
        std::memset(bus.channelBuffers32[c], 0, sizeof(float) * static_cast<std::size_t>(data.numSamples));
      }
    }
    // Two channels give (1 << 2) - 1 = 3. From 64 channels on, the shift would be undefined, so
    // all bits are set directly.
    bus.silenceFlags = bus.numChannels <= 0    ? 0
                       : bus.numChannels >= 64 ? ~uint64(0)
                                               : (uint64(1) << bus.numChannels) - 1;
  }
}

}  // namespace iplug
