#pragma once

#include "kit/iplug/iplug_api_base.h"
#include "public.sdk/source/vst/vstparameters.h"

namespace iplug {

// The VST3 edit-controller glue: the host's parameter objects.
class IPlugVST3ControllerBase {
 public:
  IPlugVST3ControllerBase() = default;
  virtual ~IPlugVST3ControllerBase() = default;

  // One host parameter per kit parameter (ids = indices), then, when asked,
  // the bypass parameter (id kBypassParamId, "Bypass").
  void InitializeParameters(IPlugAPIBase& plug, Steinberg::Vst::ParameterContainer& parameters, bool addBypass);

  Steinberg::Vst::Parameter* BypassParameter() const { return mBypassParameter; }
  // After the host's parameter objects are gone (terminate).
  void ForgetParameters() { mBypassParameter = nullptr; }

 private:
  Steinberg::Vst::Parameter* mBypassParameter = nullptr;
};

}  // namespace iplug
