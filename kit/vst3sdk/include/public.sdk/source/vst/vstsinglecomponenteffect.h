#pragma once
// One object that is both the VST3 component (IComponent, IAudioProcessor,
// IProcessContextRequirements) and its edit controller (IEditController,
// IEditController2, IUnitInfo through EditControllerEx1), for plug-ins
// without a separate controller.
//
// Units: the root unit alone (kRootUnitId, no program list), which every
// parameter belongs to; plug-ins with programs add their own.
//
// Exceptions never leave its interface methods: a throw from derived code that
// they reach answers kInternalError (or the neutral value of the method).
// Derived classes that override interface methods guard their own code, e.g.
// with vst3kit::guardedResult (vst3kit/boundary_guard.h).
//
// Further interfaces (IMidiMapping, ChannelContext::IInfoListener, ...) are
// added by deriving from them too and extending queryInterface:
//
//   class MyEffect : public SingleComponentEffect, public IMidiMapping
//   {
//       OBJ_METHODS (MyEffect, SingleComponentEffect)
//       DEFINE_INTERFACES
//           DEF_INTERFACE (IMidiMapping)
//       END_DEFINE_INTERFACES (SingleComponentEffect)
//       REFCOUNT_METHODS (SingleComponentEffect)
//   };
//
// IConnectionPoint is not offered: component and controller are one object.

#include "public.sdk/source/vst/vstbus.h"
#include "public.sdk/source/vst/vsteditcontroller.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

namespace Steinberg {
namespace Vst {

class SingleComponentEffect : public EditControllerEx1,
                              public IComponent,
                              public IAudioProcessor,
                              public IProcessContextRequirements {
 public:
  SingleComponentEffect();
  ~SingleComponentEffect() override;

  //---Bus set-up (usually from initialize)
  AudioBus* addAudioInput(const TChar* name, SpeakerArrangement arr, BusType busType = kMain,
                          int32 flags = BusInfo::kDefaultActive);
  AudioBus* addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType = kMain,
                           int32 flags = BusInfo::kDefaultActive);
  EventBus* addEventInput(const TChar* name, int32 channels = 16, BusType busType = kMain,
                          int32 flags = BusInfo::kDefaultActive);
  EventBus* addEventOutput(const TChar* name, int32 channels = 16, BusType busType = kMain,
                           int32 flags = BusInfo::kDefaultActive);

  // Null when the index is out of range.
  AudioBus* getAudioInput(int32 index);
  AudioBus* getAudioOutput(int32 index);
  EventBus* getEventInput(int32 index);
  EventBus* getEventOutput(int32 index);

  tresult removeAudioBusses();
  tresult removeEventBusses();
  tresult removeAllBusses();
  tresult renameBus(MediaType type, BusDirection dir, int32 index, const String128 newName);

  // True between a successful initialize and terminate.
  bool isInitialized() const { return initialized; }

  //---from IPluginBase
  // A second initialize while initialised changes nothing and answers
  // kResultOk (some hosts initialise a single-component effect twice, once
  // as component and once as controller). Derived classes check
  // isInitialized() before their own set-up for the same reason.
  // Adds the root unit.
  tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE;
  // Removes every bus and parameter; may be followed by a new initialize.
  tresult PLUGIN_API terminate() SMTG_OVERRIDE;

  //---from IComponent
  tresult PLUGIN_API getControllerClassId(TUID classID) SMTG_OVERRIDE;
  tresult PLUGIN_API setIoMode(IoMode mode) SMTG_OVERRIDE;
  int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) SMTG_OVERRIDE;
  tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) SMTG_OVERRIDE;
  tresult PLUGIN_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) SMTG_OVERRIDE;
  tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) SMTG_OVERRIDE;
  tresult PLUGIN_API setActive(TBool state) SMTG_OVERRIDE;
  // Shared by IComponent and IEditController (same signature): one state.
  tresult PLUGIN_API setState(IBStream* state) SMTG_OVERRIDE;
  tresult PLUGIN_API getState(IBStream* state) SMTG_OVERRIDE;

  //---from IAudioProcessor
  // Takes the arrangements when there are no more of them than buses on
  // each side (missing ones keep theirs); otherwise kResultFalse, unchanged.
  tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                        int32 numOuts) SMTG_OVERRIDE;
  tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) SMTG_OVERRIDE;
  // kResultTrue for 32-bit samples; derived classes widen it.
  tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) SMTG_OVERRIDE;
  uint32 PLUGIN_API getLatencySamples() SMTG_OVERRIDE;
  // Stores the set-up when its sample size is processable, its sample rate
  // finite and positive and its maximum block at least 1; else kResultFalse
  // and nothing changes.
  tresult PLUGIN_API setupProcessing(ProcessSetup& setup) SMTG_OVERRIDE;
  tresult PLUGIN_API setProcessing(TBool state) SMTG_OVERRIDE;
  tresult PLUGIN_API process(ProcessData& data) SMTG_OVERRIDE;
  uint32 PLUGIN_API getTailSamples() SMTG_OVERRIDE;

  //---from IProcessContextRequirements
  // The ProcessContext fields the effect reads (IProcessContextRequirements
  // flags); none by default. Asked once between initialize and setActive.
  uint32 PLUGIN_API getProcessContextRequirements() SMTG_OVERRIDE;

  //---from IEditController (guarded forms of EditController's)
  tresult PLUGIN_API setComponentState(IBStream* state) SMTG_OVERRIDE;
  int32 PLUGIN_API getParameterCount() SMTG_OVERRIDE;
  tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) SMTG_OVERRIDE;
  tresult PLUGIN_API getParamStringByValue(ParamID tag, ParamValue valueNormalized, String128 string) SMTG_OVERRIDE;
  tresult PLUGIN_API getParamValueByString(ParamID tag, TChar* string, ParamValue& valueNormalized) SMTG_OVERRIDE;
  ParamValue PLUGIN_API normalizedParamToPlain(ParamID tag, ParamValue valueNormalized) SMTG_OVERRIDE;
  ParamValue PLUGIN_API plainParamToNormalized(ParamID tag, ParamValue plainValue) SMTG_OVERRIDE;
  ParamValue PLUGIN_API getParamNormalized(ParamID tag) SMTG_OVERRIDE;
  tresult PLUGIN_API setParamNormalized(ParamID tag, ParamValue value) SMTG_OVERRIDE;
  tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) SMTG_OVERRIDE;
  IPlugView* PLUGIN_API createView(FIDString name) SMTG_OVERRIDE;

  //---from IUnitInfo (guarded and range-checked forms of EditControllerEx1's)
  tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo& info) SMTG_OVERRIDE;
  tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) SMTG_OVERRIDE;
  tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) SMTG_OVERRIDE;
  tresult PLUGIN_API getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                    String128 attributeValue) SMTG_OVERRIDE;
  tresult PLUGIN_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) SMTG_OVERRIDE;
  tresult PLUGIN_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                         String128 name) SMTG_OVERRIDE;

  //---Interface
  OBJ_METHODS(SingleComponentEffect, EditControllerEx1)
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
  REFCOUNT_METHODS(EditControllerEx1)

  // The set-up of the last successful setupProcessing.
  const ProcessSetup& getProcessSetup() const { return processSetup; }

 protected:
  BusList* getBusList(MediaType type, BusDirection dir);

  ProcessSetup processSetup;
  BusList audioInputs;
  BusList audioOutputs;
  BusList eventInputs;
  BusList eventOutputs;

 private:
  bool initialized = false;
};

}  // namespace Vst
}  // namespace Steinberg
