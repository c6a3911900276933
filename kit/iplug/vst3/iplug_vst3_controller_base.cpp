/*
 * Rebuilds the host's parameter list from the kit's parameters, emptying the container first so
 * that a repeated call leaves no duplicate ids.
 */
#include "kit/iplug/vst3/iplug_vst3_controller_base.h"

#include "kit/iplug/vst3/vst3_parameter.h"

namespace iplug {

using namespace Steinberg;
using namespace Steinberg::Vst;

void IPlugVST3ControllerBase::InitializeParameters(IPlugAPIBase& plug, ParameterContainer& parameters, bool addBypass) {
  parameters.removeAll();
  // The container has just let go of the old bypass object, and addBypass may be false this time.
  mBypassParameter = nullptr;
  for (int i = 0; i < plug.NParams(); ++i) {
    parameters.addParameter(new VST3Parameter(*plug.GetParam(i), static_cast<ParamID>(i)));
  }
  if (addBypass) {
    mBypassParameter = parameters.addParameter(new VST3BypassParameter(kBypassParamId));
  }
}

}  // namespace iplug
