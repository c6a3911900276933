#pragma once

#include "kit/iplug/iparam.h"
#include "public.sdk/source/vst/vstparameters.h"

namespace iplug {

// The host's view of one kit parameter: its texts and mappings come from the
// IParam.
class VST3Parameter : public Steinberg::Vst::Parameter {
 public:
  VST3Parameter(IParam& param, Steinberg::Vst::ParamID id);

  void toString(Steinberg::Vst::ParamValue valueNormalized, Steinberg::Vst::String128 string) const override;
  bool fromString(const Steinberg::Vst::TChar* string, Steinberg::Vst::ParamValue& valueNormalized) const override;
  Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue valueNormalized) const override;
  Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plainValue) const override;

 private:
  IParam& mParam;
};

}  // namespace iplug

namespace iplug {

// The host-visible bypass switch: texts "Off" and "On", read back either way.
class VST3BypassParameter : public Steinberg::Vst::Parameter {
 public:
  explicit VST3BypassParameter(Steinberg::Vst::ParamID id);
  bool fromString(const Steinberg::Vst::TChar* string, Steinberg::Vst::ParamValue& valueNormalized) const override;
};

}  // namespace iplug
