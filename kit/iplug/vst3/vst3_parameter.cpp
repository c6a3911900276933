#include "vst3_parameter.h"

#include "vst3_strings.h"

namespace iplug {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

ParameterInfo MakeInfo(const IParam& param, ParamID id) {
  ParameterInfo info{};
  info.id = id;
  UTF8ToUTF16(param.GetName(), info.title, 128);
  UTF8ToUTF16(param.GetName(), info.shortTitle, 128);
  UTF8ToUTF16(param.GetLabel(), info.units, 128);
  info.stepCount = param.GetStepCount();
  info.defaultNormalizedValue = param.GetDefault(true);
  info.unitId = kRootUnitId;
  info.flags = param.GetCanAutomate() ? ParameterInfo::kCanAutomate : 0;
  if (param.Type() == IParam::kTypeBool || param.Type() == IParam::kTypeEnum) info.flags |= ParameterInfo::kIsList;
  return info;
}

}  // namespace

VST3Parameter::VST3Parameter(IParam& param, ParamID id) : Parameter(MakeInfo(param, id)), mParam(param) {
  setNormalized(param.GetNormalized());
}

void VST3Parameter::toString(ParamValue valueNormalized, String128 string) const {
  WDL_String display;
  mParam.GetDisplay(valueNormalized, true, display);
  UTF8ToUTF16(display.Get(), string, 128);
}

bool VST3Parameter::fromString(const TChar* string, ParamValue& valueNormalized) const {
  if (!string) return false;
  const std::string text = UTF16ToUTF8(string);
  double plain = 0.0;
  if (!mParam.ParseText(text.c_str(), &plain)) return false;
  valueNormalized = mParam.ToNormalized(plain);
  return true;
}

ParamValue VST3Parameter::toPlain(ParamValue valueNormalized) const { return mParam.FromNormalized(valueNormalized); }

ParamValue VST3Parameter::toNormalized(ParamValue plainValue) const { return mParam.ToNormalized(plainValue); }

}  // namespace iplug
