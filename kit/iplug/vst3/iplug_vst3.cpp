/*
 * Presents the plug-in to a VST3 host as one object that is both audio processor and edit
 * controller. initialize records the host, adds the buses and registers the parameters; the
 * processing calls then set up audio, and process applies parameter changes before it renders.
 * Parameter values live in IParam and again in the SDK's parameter objects, so edits and state
 * restoring have to update both. Many entry points run their body through a guard that is given a
 * fallback result.
 */
#include "kit/iplug/vst3/iplug_vst3.h"

#include <cstdint>
#include <cmath>
#include <cstring>

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "kit/iplug/vst3/vst3_strings.h"
#if defined(KIT_IPLUG_EDITOR_VIEW)
#include "kit/iplug/vst3/iplug_vst3_view.h"
#endif
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "kit/vst3sdk/include/vst3kit/boundary_guard.h"

namespace iplug {

using namespace Steinberg;
using namespace Steinberg::Vst;
using vst3kit::guardedResult;
using vst3kit::guardedValue;

namespace {

constexpr int32 kStateReadPiece = 128;

SpeakerArrangement ArrangementFor(int channels) { return channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo; }

}  // namespace

IPlugVST3::IPlugVST3(const InstanceInfo& info, const Config& config)
    : IPlugAPIBase(config, info), IPlugVST3ProcessorBase(config, *this) {}

IPlugVST3::~IPlugVST3() = default;

void IPlugVST3::AddDefaultBuses() {
  int best = -1;
  for (int i = 0; i < NIOConfigs(); ++i) {
    const IOConfig& c = GetIOConfig(i);
    // The largest total channel count wins, and the strict comparison keeps the earlier entry on a
    // tie: 1 in and 2 out stays ahead of a later 2 in and 1 out.
    if (best < 0 || c.nIn + c.nOut > GetIOConfig(best).nIn + GetIOConfig(best).nOut) best = i;
  }
  if (best < 0) return;
  const IOConfig& config = GetIOConfig(best);
  // A side with no channels gets no bus, so a layout of 0 in and 2 out has just the output.
  if (config.nIn > 0) addAudioInput(STR16("Input"), ArrangementFor(config.nIn));
  if (config.nOut > 0) addAudioOutput(STR16("Output"), ArrangementFor(config.nOut));
}

tresult PLUGIN_API IPlugVST3::initialize(FUnknown* context) {
  return guardedResult(
      [&]() -> tresult {
        // A repeated call returns early, otherwise buses and parameters would be added twice.
        if (isInitialized()) return kResultOk;
        const tresult result = SingleComponentEffect::initialize(context);
        if (result != kResultOk) return result;

        FUnknownPtr<IHostApplication> app(context);
        // The pointer is null when the context does not offer this interface; the host name then
        // stays empty.
        if (app) {
          String128 name{};
          // The interface reports a name but no version, hence the 0. The name matters later,
          // because setState reads differently for one host.
          if (app->getName(name) == kResultOk) SetHost(UTF16ToUTF8(name).c_str(), 0);
        }
        AddDefaultBuses();
        InitializeParameters(*this, parameters, true);
        OnParamReset(kReset);
        return kResultOk;
      },
      kResultFalse);
}

tresult PLUGIN_API IPlugVST3::terminate() {
  // Goes first because the SDK's terminate empties the parameter container.
  ForgetParameters();
  return SingleComponentEffect::terminate();
}

tresult PLUGIN_API IPlugVST3::setActive(TBool state) { return SingleComponentEffect::setActive(state); }

tresult PLUGIN_API IPlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                                 int32 numOuts) {
  return guardedResult(
      [&]() -> tresult {
        // Checked before the base call, so a refused layout leaves the current buses as they are.
        if (!IsLegalBusArrangement(inputs, numIns, outputs, numOuts)) return kResultFalse;
        return SingleComponentEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
      },
      kResultFalse);
}

tresult PLUGIN_API IPlugVST3::canProcessSampleSize(int32 symbolicSampleSize) {
  return CanProcessSampleSize(symbolicSampleSize) ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API IPlugVST3::getLatencySamples() { return static_cast<uint32>(GetLatency()); }

uint32 PLUGIN_API IPlugVST3::getTailSamples() { return static_cast<uint32>(GetTailSize()); }

tresult PLUGIN_API IPlugVST3::setupProcessing(ProcessSetup& setup) {
  return guardedResult(
      [&]() -> tresult {
        const tresult result = SingleComponentEffect::setupProcessing(setup);
        if (result != kResultOk) return kResultFalse;
        // Reached once the SDK has accepted the set-up, so a rejected one does not alter the
        // plug-in's own settings.
        ApplyProcessSetup(setup);
        return kResultOk;
      },
      kResultFalse);
}

tresult PLUGIN_API IPlugVST3::setProcessing(TBool state) {
  return guardedResult(
      [&]() -> tresult {
        ApplyProcessing(state != 0);
        return kResultOk;
      },
      kResultFalse);
}

tresult PLUGIN_API IPlugVST3::process(ProcessData& data) {
  try {
    // Parameter changes come first so that this block is rendered with them.
    ProcessParameterChanges(data.inputParameterChanges);
    ProcessAudio(data);
    return kResultOk;
  } catch (...) {
    // An exception must not travel into the host, so the block goes to SilenceOutputs and is
    // reported as failed.
    SilenceOutputs(data);
    return kResultFalse;
  }
}

tresult PLUGIN_API IPlugVST3::getState(IBStream* state) {
  return guardedResult(
      [&]() -> tresult {
        if (!state) return kInvalidArgument;
        IByteChunk chunk;
        if (!SerializeState(chunk)) return kResultFalse;
        if (chunk.Size() > 0) state->write(chunk.GetData(), chunk.Size());
        // The stream holds the serialised state followed by this 32-bit flag. setState reads them
        // in the same order, so both methods have to change together.
        std::int32_t bypassed = GetBypassed() ? 1 : 0;
        state->write(&bypassed, static_cast<int32>(sizeof(bypassed)));
        return kResultOk;
      },
      kResultFalse);
}

tresult PLUGIN_API IPlugVST3::setState(IBStream* state) {
  return guardedResult(
      [&]() -> tresult {
        if (!state) return kInvalidArgument;
        int64 start = 0;
        // The host may hand over a stream that is not at its beginning, so the seek below is made
        // relative to this position. If it is unknown, 0 is assumed.
        if (state->tell(&start) != kResultOk || start < 0) start = 0;
        IByteChunk chunk;
        // For this host, bytes delivered together with an error status are still kept; for others
        // such a status ends the reading.
        const bool readPastErrors = GetHost() == kHostWaveLab;
        std::uint8_t piece[kStateReadPiece];
        for (;;) {
          int32 delivered = 0;
          const tresult status = state->read(piece, kStateReadPiece, &delivered);
          if (delivered <= 0) break;
          if (status != kResultOk && !readPastErrors) break;
          // Caps the reported count at the buffer size, so PutBytes cannot read past piece.
          if (delivered > kStateReadPiece) delivered = kStateReadPiece;
          chunk.PutBytes(piece, delivered);
        }

        const int pos = UnserializeState(chunk, 0);
        if (pos < 0) return kResultFalse;

        // The loop has read on past the parameter data, so the stream goes back to where the flag
        // starts. A start of 16 and a pos of 80 seek to 96.
        state->seek(start + pos, IBStream::kIBSeekSet, nullptr);
        std::int32_t bypassed = 0;
        if (state->read(&bypassed, static_cast<int32>(sizeof(bypassed)), nullptr) != kResultOk) return kResultFalse;

        for (int i = 0; i < NParams(); ++i) {
          const IParam* param = GetParam(i);
          // The qualified call updates the SDK's copy alone. This class's override would also
          // write IParam again and send the value on through the delegate.
          SingleComponentEffect::setParamNormalized(static_cast<ParamID>(i), param->ToNormalized(param->Value()));
        }
        if (BypassParameter())
          SingleComponentEffect::setParamNormalized(kBypassParamId, static_cast<ParamValue>(bypassed));
        OnRestoreState();
        return kResultOk;
      },
      kResultFalse);
}

// Processor and controller are the same object, so setState has already restored what this call
// would deliver.
tresult PLUGIN_API IPlugVST3::setComponentState(IBStream*) { return kResultOk; }

ParamValue PLUGIN_API IPlugVST3::getParamNormalized(ParamID tag) {
  return guardedValue<ParamValue>(
      [&]() -> ParamValue {
        // The plug-in's own parameters are answered from IParam; other ids, such as the bypass
        // parameter, come from the SDK's objects.
        if (tag < static_cast<ParamID>(NParams())) return GetParam(static_cast<int>(tag))->GetNormalized();
        return SingleComponentEffect::getParamNormalized(tag);
      },
      0.0);
}

tresult PLUGIN_API IPlugVST3::setParamNormalized(ParamID tag, ParamValue value) {
  return guardedResult(
      [&]() -> tresult {
        // Clamping and Constrain let NaN through, so it has to be stopped before it reaches the
        // parameter.
        if (!std::isfinite(value)) return kResultFalse;
        if (tag < static_cast<ParamID>(NParams())) {
          const int idx = static_cast<int>(tag);
          GetParam(idx)->SetNormalized(value);
          SendParameterValueFromDelegate(idx, value, true);
        }
        // Runs for the plug-in's own parameters too, which keeps the SDK's copy in step with
        // IParam.
        return SingleComponentEffect::setParamNormalized(tag, value);
      },
      kResultFalse);
}

IPlugView* PLUGIN_API IPlugVST3::createView(FIDString name) {
  return guardedValue<IPlugView*>(
      [&]() -> IPlugView* {
        // The null test has to precede strcmp, which cannot take a null pointer.
        if (!name || std::strcmp(name, ViewType::kEditor) != 0) return nullptr;
#if defined(KIT_IPLUG_EDITOR_VIEW)
        return CreateEditorView(*this, static_cast<IEditController*>(this));
#else
        return nullptr;  // no native views in this build
#endif
      },
      nullptr);
}

void IPlugVST3::BeginInformHostOfParamChangeFromUI(int paramIdx) {
  // Hosts expect beginEdit, then any number of performEdit calls, then endEdit, which lets them
  // treat a drag as one gesture.
  if (ValidParamIndex(paramIdx)) beginEdit(static_cast<ParamID>(paramIdx));
}

void IPlugVST3::SendParameterValueFromUI(int paramIdx, double normalizedValue) {
  if (!ValidParamIndex(paramIdx) || !std::isfinite(normalizedValue)) return;
  IPlugAPIBase::SendParameterValueFromUI(paramIdx, normalizedValue);
  // Read back from IParam after the base call, so the host is told what the parameter holds and
  // not the raw control position. A bool set to 0.7, for example, holds 1.0.
  const ParamValue value = GetParam(paramIdx)->GetNormalized();
  // performEdit just notifies the host, so the SDK's copy is updated separately and beforehand.
  SingleComponentEffect::setParamNormalized(static_cast<ParamID>(paramIdx), value);
  performEdit(static_cast<ParamID>(paramIdx), value);
}

void IPlugVST3::EndInformHostOfParamChangeFromUI(int paramIdx) {
  if (ValidParamIndex(paramIdx)) endEdit(static_cast<ParamID>(paramIdx));
}

// Reports that no MIDI controller is mapped to a parameter.
tresult PLUGIN_API IPlugVST3::getMidiControllerAssignment(int32, int16, CtrlNumber, ParamID&) { return kResultFalse; }

// Channel details from the host are accepted and ignored.
tresult PLUGIN_API IPlugVST3::setChannelContextInfos(IAttributeList*) { return kResultOk; }

}  // namespace iplug
