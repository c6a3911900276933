#pragma once

#include "kit/iplug/iplug_api_base.h"
#include "kit/iplug/iplug_processor.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace iplug {

// The VST3 processing glue: set-up, bus layouts, parameter queues and the
// host's sample buffers.
class IPlugVST3ProcessorBase : public IPlugProcessor {
 public:
  IPlugVST3ProcessorBase(const Config& config, IPlugAPIBase& plug);

  // Symbolic sample sizes 32 and 64 bit.
  static bool CanProcessSampleSize(Steinberg::int32 symbolicSampleSize);
  // True when the two arrangements form one of the channel configurations
  // (one main bus each way, mono or stereo).
  bool IsLegalBusArrangement(const Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                             const Steinberg::Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts) const;
  // Stores a set-up already checked by the caller and resets the plug-in.
  void ApplyProcessSetup(const Steinberg::Vst::ProcessSetup& setup);
  // Processing switched on or off; off resets the plug-in.
  void ApplyProcessing(bool processing);

  // Only the last point of each queue counts: the bypass id sets the bypass
  // flag (above 0.5), a parameter id sets that parameter and runs its change
  // hook with the host as source.
  void ProcessParameterChanges(Steinberg::Vst::IParameterChanges* changes);
  // One host block after its parameter changes. Sets the output bus's
  // silence flags: one bit per channel whose block is exactly zero; a
  // bypassed block passes the input's flags on.
  void ProcessAudio(Steinberg::Vst::ProcessData& data);
  // Zeroes every output channel of the block and flags it silent (after a
  // failure).
  static void SilenceOutputs(Steinberg::Vst::ProcessData& data);

 private:
  template <class T>
  void ProcessBus(Steinberg::Vst::AudioBusBuffers* in, Steinberg::Vst::AudioBusBuffers* out, Steinberg::int32 nFrames);

  IPlugAPIBase& mPlug;
};

}  // namespace iplug
