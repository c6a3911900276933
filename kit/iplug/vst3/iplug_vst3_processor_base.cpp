#include "iplug_vst3_processor_base.h"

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
  return -1;
}

// Channels of a bus buffer whose pointers are all there.
template <class T>
int UsableChannels(const AudioBusBuffers& bus, T** buffers) {
  if (!buffers || bus.numChannels <= 0) return 0;
  int n = 0;
  while (n < bus.numChannels && buffers[n]) ++n;
  return n;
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
    if (queue->getPoint(nPoints - 1, offset, value) != kResultOk) continue;
    if (!std::isfinite(value)) continue;  // a value that is not a number changes nothing
    const ParamID id = queue->getParameterId();
    if (id == kBypassParamId) {
      SetBypassed(value > 0.5);
    } else if (id < static_cast<ParamID>(mPlug.NParams())) {
      const int idx = static_cast<int>(id);
      mPlug.GetParam(idx)->SetNormalized(value);
      mPlug.OnParamChange(idx, kHost, offset);
    }
  }
}

void IPlugVST3ProcessorBase::ProcessAudio(ProcessData& data) {
  if (data.numSamples <= 0) return;
  AudioBusBuffers* in = (data.numInputs > 0 && data.inputs) ? &data.inputs[0] : nullptr;
  AudioBusBuffers* out = (data.numOutputs > 0 && data.outputs) ? &data.outputs[0] : nullptr;

  if (data.symbolicSampleSize == kSample64) {
    const int nIn = in ? UsableChannels(*in, in->channelBuffers64) : 0;
    const int nOut = out ? UsableChannels(*out, out->channelBuffers64) : 0;
    SetChannelConnections(nIn, nOut);
    ProcessBuffers(nIn ? in->channelBuffers64 : nullptr, nOut ? out->channelBuffers64 : nullptr, data.numSamples);
  } else if (data.symbolicSampleSize == kSample32) {
    const int nIn = in ? UsableChannels(*in, in->channelBuffers32) : 0;
    const int nOut = out ? UsableChannels(*out, out->channelBuffers32) : 0;
    SetChannelConnections(nIn, nOut);
    ProcessBuffers(nIn ? in->channelBuffers32 : nullptr, nOut ? out->channelBuffers32 : nullptr, data.numSamples);
  } else {
    return;
  }
  if (out) out->silenceFlags = 0;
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
  }
}

}  // namespace iplug
