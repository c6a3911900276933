/*
 * Declares the single object a VST3 host talks to, joining the kit's plug-in base and the two glue
 * bases with the SDK's SingleComponentEffect. Host calls come in through the VST3 overrides, for
 * which the glue bases offer helpers: sample size and bus checks, parameter queues and audio
 * blocks in one, the host's parameter objects in the other. Editor gestures travel the opposite
 * way, through the three calls that inform the host. Audio and control sides share one object, and
 * with it the same kit parameters.
 */
#pragma once

#include "kit/iplug/iplug_api_base.h"
#include "kit/iplug/vst3/iplug_vst3_controller_base.h"
#include "kit/iplug/vst3/iplug_vst3_processor_base.h"
#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "kit/vst3sdk/include/public.sdk/source/vst/vstsinglecomponenteffect.h"

namespace iplug {

// Base of a VST3 plug-in built on the kit: one object that is the host's
// component, audio processor and edit controller. No exception leaves its
// VST3 methods.
class IPlugVST3 : public IPlugAPIBase,
                  public IPlugVST3ProcessorBase,
                  public IPlugVST3ControllerBase,
                  public Steinberg::Vst::SingleComponentEffect,
                  public Steinberg::Vst::IMidiMapping,
                  public Steinberg::Vst::ChannelContext::IInfoListener {
 public:
  // Bases are constructed in the order they are listed, so the IPlugAPIBase part exists before the
  // processor glue, whose constructor stores a reference to an IPlugAPIBase.
  IPlugVST3(const InstanceInfo& info, const Config& config);
  ~IPlugVST3() override;

  // IPluginBase
  Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
  // The parameter objects go away on termination; the plain bypass pointer in
  // IPlugVST3ControllerBase has to be cleared with ForgetParameters() after that, or it dangles.
  Steinberg::tresult PLUGIN_API terminate() override;

  // IComponent
  Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
  Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;

  // IAudioProcessor
  Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                                   Steinberg::Vst::SpeakerArrangement* outputs,
                                                   Steinberg::int32 numOuts) override;
  Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
  Steinberg::uint32 PLUGIN_API getLatencySamples() override;
  Steinberg::uint32 PLUGIN_API getTailSamples() override;
  // ApplyProcessSetup() stores what it is given without checking it, so a set-up has to be checked
  // before it is passed on.
  Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
  Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;

  // IEditController: the controller keeps no state of its own.
  Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
  Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID tag) override;
  Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID tag,
                                                   Steinberg::Vst::ParamValue value) override;
  Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;

  // Edits from the editor reach the host: begin, perform (per value), end.
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override;
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
  void EndInformHostOfParamChangeFromUI(int paramIdx) override;

  // IMidiMapping: no controller is mapped.
  Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                            Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                            Steinberg::Vst::ParamID& id) override;
  // ChannelContext::IInfoListener
  Steinberg::tresult PLUGIN_API setChannelContextInfos(Steinberg::Vst::IAttributeList* list) override;

  // An interface added to the base list also needs a DEF_INTERFACE line here, or queryInterface()
  // will not find it; requests not matched here go on to SingleComponentEffect. REFCOUNT_METHODS
  // sends addRef() and release() to that same base, so the interfaces, which each derive from
  // FUnknown, share one count.
  OBJ_METHODS(IPlugVST3, SingleComponentEffect)
  DEFINE_INTERFACES
  DEF_INTERFACE(Steinberg::Vst::IMidiMapping)
  DEF_INTERFACE(Steinberg::Vst::ChannelContext::IInfoListener)
  END_DEFINE_INTERFACES(SingleComponentEffect)
  REFCOUNT_METHODS(SingleComponentEffect)

 private:
  void AddDefaultBuses();
};

}  // namespace iplug
