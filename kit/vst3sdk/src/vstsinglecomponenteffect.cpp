/*
 * Joins the VST 3 component, audio processor and edit controller roles in one base class on top of
 * EditControllerEx1. Four bus lists, one for each pairing of audio or event with input or output,
 * are filled through the add methods; calls that name a bus by type, direction and index go
 * through getBusList and busAt, which turn a bad value into a null pointer. Controller and unit
 * calls are forwarded to EditControllerEx1 inside guardedResult or guardedValue, some after a
 * check of their arguments. Processing and state storage answer kNotImplemented, so a derived
 * class has to override them.
 */
#include "kit/vst3sdk/include/public.sdk/source/vst/vstsinglecomponenteffect.h"

#include "kit/vst3sdk/include/vst3kit/boundary_guard.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <cmath>
#include <cstring>

namespace Steinberg {
namespace Vst {

using vst3kit::guardedResult;
using vst3kit::guardedValue;

namespace {

// Returns a borrowed pointer, or null for a null list or an index outside 0 to size - 1. Because a
// null list is accepted, callers pass the result of getBusList straight in and test once.
Bus* busAt(BusList* list, int32 index) {
  if (!list || index < 0 || index >= static_cast<int32>(list->size())) return nullptr;
  return list->at(static_cast<size_t>(index));
}

template <typename BusType, typename... Args>
BusType* appendBus(BusList& list, Args&&... args) {
  auto* bus = new BusType(std::forward<Args>(args)...);
  // The new object starts with one reference, and owned takes that one over without adding
  // another, so the list alone keeps the bus alive. The raw pointer handed back is borrowed: it
  // dangles once the list drops the bus, unless the caller has added a reference.
  list.emplace_back(owned(bus));
  return bus;
}

}  // namespace

SingleComponentEffect::SingleComponentEffect()
    : audioInputs(kAudio, kInput),
      audioOutputs(kAudio, kOutput),
      eventInputs(kEvent, kInput),
      eventOutputs(kEvent, kOutput) {
  // These values stand until setupProcessing accepts a setup from the host, so code that reads
  // processSetup earlier finds a usable rate and block size. The sample size matches the one
  // canProcessSampleSize accepts.
  processSetup.processMode = kRealtime;
  processSetup.symbolicSampleSize = kSample32;
  processSetup.maxSamplesPerBlock = 1024;
  processSetup.sampleRate = 44100.0;
}

SingleComponentEffect::~SingleComponentEffect() = default;

//---Buses

AudioBus* SingleComponentEffect::addAudioInput(const TChar* name, SpeakerArrangement arr, BusType busType,
                                               int32 flags) {
  // The arrangement moves to the end because the AudioBus constructor takes it after the arguments
  // it shares with other buses. The new bus gets the next free index, so the order of these calls
  // fixes the indices the host sees.
  return appendBus<AudioBus>(audioInputs, name, busType, flags, arr);
}

AudioBus* SingleComponentEffect::addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType,
                                                int32 flags) {
  return appendBus<AudioBus>(audioOutputs, name, busType, flags, arr);
}

EventBus* SingleComponentEffect::addEventInput(const TChar* name, int32 channels, BusType busType, int32 flags) {
  // The channel count takes the last place here, where an audio bus has its speaker arrangement.
  return appendBus<EventBus>(eventInputs, name, busType, flags, channels);
}

EventBus* SingleComponentEffect::addEventOutput(const TChar* name, int32 channels, BusType busType, int32 flags) {
  return appendBus<EventBus>(eventOutputs, name, busType, flags, channels);
}

AudioBus* SingleComponentEffect::getAudioInput(int32 index) {
  // The downcast is unchecked and relies on this list holding nothing but AudioBus objects, which
  // is what addAudioInput appends. A null from busAt passes through as null.
  return static_cast<AudioBus*>(busAt(&audioInputs, index));
}

AudioBus* SingleComponentEffect::getAudioOutput(int32 index) {
  return static_cast<AudioBus*>(busAt(&audioOutputs, index));
}

EventBus* SingleComponentEffect::getEventInput(int32 index) {
  return static_cast<EventBus*>(busAt(&eventInputs, index));
}

EventBus* SingleComponentEffect::getEventOutput(int32 index) {
  return static_cast<EventBus*>(busAt(&eventOutputs, index));
}

tresult SingleComponentEffect::removeAudioBusses() {
  // Clearing drops the references held by the lists, so pointers obtained from the add or get
  // methods must not be used afterwards unless the caller holds a reference.
  audioInputs.clear();
  audioOutputs.clear();
  return kResultOk;
}

tresult SingleComponentEffect::removeEventBusses() {
  eventInputs.clear();
  eventOutputs.clear();
  return kResultOk;
}

tresult SingleComponentEffect::removeAllBusses() {
  removeAudioBusses();
  removeEventBusses();
  return kResultOk;
}

tresult SingleComponentEffect::renameBus(MediaType type, BusDirection dir, int32 index, const String128 newName) {
  Bus* bus = busAt(getBusList(type, dir), index);
  // An unknown bus and a null name give the same answer, and the old name stays in place.
  if (!bus || !newName) return kInvalidArgument;
  bus->setName(newName);
  return kResultTrue;
}

BusList* SingleComponentEffect::getBusList(MediaType type, BusDirection dir) {
  // A direction that is neither input nor output, or a media type other than audio and event,
  // gives null. The pointer refers to the member list itself, so changes made through it take
  // effect directly.
  if (type == kAudio) return dir == kInput ? &audioInputs : dir == kOutput ? &audioOutputs : nullptr;
  if (type == kEvent) return dir == kInput ? &eventInputs : dir == kOutput ? &eventOutputs : nullptr;
  return nullptr;
}

//---IPluginBase

tresult PLUGIN_API SingleComponentEffect::initialize(FUnknown* context) {
  return guardedResult([&]() -> tresult {
    // A repeated call succeeds without running the base again, which also keeps a second root unit
    // from being added. The flag is set only on kResultOk, so a failed attempt can be repeated.
    if (initialized) return kResultOk;
    const tresult result = EditControllerEx1::initialize(context);
    initialized = result == kResultOk;
    // The root unit has no parent and no program list. It is added after the base has initialized,
    // and ownership of the new Unit passes to the controller.
    if (initialized) addUnit(new Unit(STR16("Root"), kRootUnitId, kNoParentUnitId, kNoProgramListId));
    return result;
  });
}

tresult PLUGIN_API SingleComponentEffect::terminate() {
  return guardedResult([&]() -> tresult {
    // Clearing the flag lets a later initialize run in full again. The buses go as well, so a
    // derived class that wants them after such a cycle must add them during initialize; buses
    // added only in its constructor would not come back.
    initialized = false;
    removeAllBusses();
    return EditControllerEx1::terminate();
  });
}

//---IComponent

tresult PLUGIN_API SingleComponentEffect::getControllerClassId(TUID /*classID*/) { return kNotImplemented; }

tresult PLUGIN_API SingleComponentEffect::setIoMode(IoMode /*mode*/) { return kNotImplemented; }

int32 PLUGIN_API SingleComponentEffect::getBusCount(MediaType type, BusDirection dir) {
  BusList* list = getBusList(type, dir);
  // An unknown type or direction counts as having no buses, since this call has no way to report
  // an error.
  return list ? static_cast<int32>(list->size()) : 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info) {
  return guardedResult([&]() -> tresult {
    Bus* bus = busAt(getBusList(type, dir), index);
    if (!bus) return kInvalidArgument;
    // The media type and direction are known from the lookup and are filled in here, while the bus
    // supplies the remaining fields. With a bad index the method has already returned and info is
    // untouched.
    info.mediaType = type;
    info.direction = dir;
    return bus->getInfo(info) ? kResultTrue : kResultFalse;
  });
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/) {
  return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
  Bus* bus = busAt(getBusList(type, dir), index);
  if (!bus) return kInvalidArgument;
  // Only the flag on the bus changes; nothing is allocated or reset here.
  bus->setActive(state);
  return kResultTrue;
}

// Accepts the change without doing anything. A derived class that prepares or clears processing
// state on activation overrides this.
tresult PLUGIN_API SingleComponentEffect::setActive(TBool /*state*/) { return kResultOk; }

tresult PLUGIN_API SingleComponentEffect::setState(IBStream* /*state*/) { return kNotImplemented; }

tresult PLUGIN_API SingleComponentEffect::getState(IBStream* /*state*/) { return kNotImplemented; }

//---IAudioProcessor

tresult PLUGIN_API SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                             SpeakerArrangement* outputs, int32 numOuts) {
  // All checks come before the first setArrangement, so a refused request leaves every bus as it
  // was. A null array is accepted when its count is 0.
  if (numIns < 0 || numOuts < 0) return kInvalidArgument;
  if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs)) return kInvalidArgument;
  // Asking for more buses than exist is refused, but fewer is allowed. With two inputs and numIns
  // 1, input 0 is changed and input 1 keeps its arrangement.
  if (numIns > static_cast<int32>(audioInputs.size()) || numOuts > static_cast<int32>(audioOutputs.size()))
    return kResultFalse;
  for (int32 i = 0; i < numIns; ++i)
    static_cast<AudioBus*>(audioInputs.at(static_cast<size_t>(i)).get())->setArrangement(inputs[i]);
  for (int32 i = 0; i < numOuts; ++i)
    static_cast<AudioBus*>(audioOutputs.at(static_cast<size_t>(i)).get())->setArrangement(outputs[i]);
  return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
  // Fixing the type to kAudio is what makes the cast to AudioBus below valid, since event buses
  // live in other lists.
  BusList* list = getBusList(kAudio, dir);
  Bus* bus = busAt(list, index);
  if (!bus) return kInvalidArgument;
  arr = static_cast<AudioBus*>(bus)->getArrangement();
  return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API SingleComponentEffect::getLatencySamples() { return 0; }

tresult PLUGIN_API SingleComponentEffect::setupProcessing(ProcessSetup& setup) {
  return guardedResult([&]() -> tresult {
    // Going through canProcessSampleSize keeps both answers consistent: a derived class that
    // overrides it to accept another sample size changes what is accepted here too.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) return kResultFalse;
    // The finite test is needed beside the comparison, because NaN <= 0.0 is false and infinity is
    // positive, so both would pass the second test alone.
    if (!std::isfinite(setup.sampleRate) || setup.sampleRate <= 0.0) return kResultFalse;
    if (setup.maxSamplesPerBlock < 1) return kResultFalse;
    // The setup is stored only after all checks, so a refused one leaves the previous values in
    // force.
    processSetup = setup;
    return kResultOk;
  });
}

tresult PLUGIN_API SingleComponentEffect::setProcessing(TBool /*state*/) { return kNotImplemented; }

tresult PLUGIN_API SingleComponentEffect::process(ProcessData& /*data*/) { return kNotImplemented; }

uint32 PLUGIN_API SingleComponentEffect::getTailSamples() { return kNoTail; }

uint32 PLUGIN_API SingleComponentEffect::getProcessContextRequirements() { return 0; }

//---IEditController

tresult PLUGIN_API SingleComponentEffect::setComponentState(IBStream* state) {
  return guardedResult([&]() -> tresult { return EditControllerEx1::setComponentState(state); });
}

int32 PLUGIN_API SingleComponentEffect::getParameterCount() {
  return guardedValue<int32>([&] { return EditControllerEx1::getParameterCount(); }, 0);
}

tresult PLUGIN_API SingleComponentEffect::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  return guardedResult([&]() -> tresult {
    // The base is asked only for indices from 0 to count - 1. With no parameters registered, index
    // 0 is already refused.
    if (paramIndex < 0 || paramIndex >= parameters.getParameterCount()) return kInvalidArgument;
    return EditControllerEx1::getParameterInfo(paramIndex, info);
  });
}

tresult PLUGIN_API SingleComponentEffect::getParamStringByValue(ParamID tag, ParamValue valueNormalized,
                                                                String128 string) {
  // The output buffer arrives as a plain pointer, since an array parameter decays, so it can be
  // null and is tested before the base writes to it.
  if (!string) return kInvalidArgument;
  return guardedResult(
      [&]() -> tresult { return EditControllerEx1::getParamStringByValue(tag, valueNormalized, string); });
}

tresult PLUGIN_API SingleComponentEffect::getParamValueByString(ParamID tag, TChar* string,
                                                                ParamValue& valueNormalized) {
  if (!string) return kInvalidArgument;
  return guardedResult(
      [&]() -> tresult { return EditControllerEx1::getParamValueByString(tag, string, valueNormalized); });
}

ParamValue PLUGIN_API SingleComponentEffect::normalizedParamToPlain(ParamID tag, ParamValue valueNormalized) {
  return guardedValue<ParamValue>([&] { return EditControllerEx1::normalizedParamToPlain(tag, valueNormalized); },
                                  valueNormalized);
}

ParamValue PLUGIN_API SingleComponentEffect::plainParamToNormalized(ParamID tag, ParamValue plainValue) {
  return guardedValue<ParamValue>([&] { return EditControllerEx1::plainParamToNormalized(tag, plainValue); },
                                  plainValue);
}

ParamValue PLUGIN_API SingleComponentEffect::getParamNormalized(ParamID tag) {
  return guardedValue<ParamValue>([&] { return EditControllerEx1::getParamNormalized(tag); }, 0.0);
}

tresult PLUGIN_API SingleComponentEffect::setParamNormalized(ParamID tag, ParamValue value) {
  return guardedResult([&]() -> tresult { return EditControllerEx1::setParamNormalized(tag, value); });
}

tresult PLUGIN_API SingleComponentEffect::setComponentHandler(IComponentHandler* handler) {
  return guardedResult([&]() -> tresult { return EditControllerEx1::setComponentHandler(handler); });
}

IPlugView* PLUGIN_API SingleComponentEffect::createView(FIDString /*name*/) { return nullptr; }

//---IUnitInfo

tresult PLUGIN_API SingleComponentEffect::getUnitInfo(int32 unitIndex, UnitInfo& info) {
  return guardedResult([&]() -> tresult {
    // After initialize the list holds at least the root unit, so a unit count of 1 makes index 0
    // the only valid one.
    if (unitIndex < 0 || unitIndex >= static_cast<int32>(units.size())) return kInvalidArgument;
    return EditControllerEx1::getUnitInfo(unitIndex, info);
  });
}

tresult PLUGIN_API SingleComponentEffect::getProgramListInfo(int32 listIndex, ProgramListInfo& info) {
  return guardedResult([&]() -> tresult { return EditControllerEx1::getProgramListInfo(listIndex, info); });
}

tresult PLUGIN_API SingleComponentEffect::getProgramName(ProgramListID listId, int32 programIndex, String128 name) {
  if (!name) return kInvalidArgument;
  return guardedResult([&]() -> tresult { return EditControllerEx1::getProgramName(listId, programIndex, name); });
}

tresult PLUGIN_API SingleComponentEffect::getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                                         String128 attributeValue) {
  // Both pointers are needed, one to name the attribute and one to receive its text, so either
  // being null ends the call before the base sees it.
  if (!attributeId || !attributeValue) return kInvalidArgument;
  return guardedResult([&]() -> tresult {
    return EditControllerEx1::getProgramInfo(listId, programIndex, attributeId, attributeValue);
  });
}

tresult PLUGIN_API SingleComponentEffect::hasProgramPitchNames(ProgramListID listId, int32 programIndex) {
  return guardedResult([&]() -> tresult { return EditControllerEx1::hasProgramPitchNames(listId, programIndex); });
}

tresult PLUGIN_API SingleComponentEffect::getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                              String128 name) {
  if (!name) return kInvalidArgument;
  return guardedResult(
      [&]() -> tresult { return EditControllerEx1::getProgramPitchName(listId, programIndex, midiPitch, name); });
}

//---Interface

tresult PLUGIN_API SingleComponentEffect::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  // This refusal has to come before the base is asked, because EditControllerEx1 inherits
  // IConnectionPoint and would hand it out. Component and controller are one object here, so there
  // is no separate peer for the host to connect.
  if (FUnknownPrivate::iidEqual(iid, IConnectionPoint::iid)) {
    *obj = nullptr;
    return kNoInterface;
  }
  // These interfaces are added by this class, so the base cannot answer for them. On a match the
  // macro adds a reference, stores the pointer converted to that interface and returns. The
  // conversion matters because the object holds a separate base subobject for each interface.
  QUERY_INTERFACE(iid, obj, IComponent::iid, IComponent)
  QUERY_INTERFACE(iid, obj, IAudioProcessor::iid, IAudioProcessor)
  QUERY_INTERFACE(iid, obj, IProcessContextRequirements::iid, IProcessContextRequirements)
  return EditControllerEx1::queryInterface(iid, obj);
}

}  // namespace Vst
}  // namespace Steinberg
