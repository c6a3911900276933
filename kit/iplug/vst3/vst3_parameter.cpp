/*
 * Gives the host its parameter objects: one wraps a kit IParam, the other is a fixed on/off bypass
 * switch. Names, unit, step count and default are copied once into the SDK's ParameterInfo, while
 * display, parsing and range mapping ask the IParam at each call. The wrapper holds the IParam by
 * reference, so the IParam has to outlive it.
 */
#include "kit/iplug/vst3/vst3_parameter.h"

#include <cctype>
#include <cstdlib>

#include "kit/iplug/vst3/vst3_strings.h"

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
  if (param.Type() == IParam::kTypeBool) info.flags |= ParameterInfo::kIsList;
  return info;
}

}  // namespace

VST3Parameter::VST3Parameter(IParam& param, ParamID id) : Parameter(MakeInfo(param, id)), mParam(param) {
  // The SDK base starts at the default value; this brings the object to the parameter's current
  // value.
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
  // On text that does not parse, valueNormalized is left as it was.
  if (!mParam.ParseText(text.c_str(), &plain)) return false;
  valueNormalized = mParam.ToNormalized(plain);
  return true;
}

ParamValue VST3Parameter::toPlain(ParamValue valueNormalized) const { return mParam.FromNormalized(valueNormalized); }

ParamValue VST3Parameter::toNormalized(ParamValue plainValue) const { return mParam.ToNormalized(plainValue); }

}  // namespace iplug

namespace iplug {

VST3BypassParameter::VST3BypassParameter(ParamID id)
    : Parameter(STR16("Bypass"), id, nullptr, 0.0, 1,
                ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass | ParameterInfo::kIsList) {}

bool VST3BypassParameter::fromString(const TChar* string, ParamValue& valueNormalized) const {
  if (!string) return false;
  std::string text = UTF16ToUTF8(string);
  // tolower() is undefined for negative values, which bytes of non-ASCII text can be where char is
  // signed; hence the cast.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (text == "on") {
    valueNormalized = 1.0;
    return true;
  }
  if (text == "off") {
    valueNormalized = 0.0;
    return true;
  }
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  // No number at the start means failure. Text after a number is ignored, so "1 x" reads as on,
  // while "0.5" reads as off because the test is strictly above 0.5.
  if (end == text.c_str()) return false;
  valueNormalized = parsed > 0.5 ? 1.0 : 0.0;
  return true;
}

}  // namespace iplug
