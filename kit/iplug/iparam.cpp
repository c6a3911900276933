/*
 * Converts parameter values between plain and normalised form, and between numbers and text. The
 * Init methods funnel into InitCommon, which sets range, step, flags, shape and precision before
 * it constrains the default and stores it as the current value. Later conversions go through the
 * cloned shape, with Constrain applied on the plain side. Display texts are matched by exact
 * value, so lookups for display constrain the value first.
 */
#include "kit/iplug/iparam.h"

#include <cmath>
#include <cstdlib>

namespace iplug {
namespace {

// Decimals needed to show multiples of `step` exactly (at most 6).
int PrecisionForStep(double step) {
  // Written as a negated test so that a NaN step also ends here.
  if (!(step > 0.0)) return 0;
  for (int d = 0; d < 6; ++d) {
    const double scaled = step * std::pow(10.0, d);
    // A step of 0.25 scales to 0.25, 2.5 and then 25, so it needs 2 decimals. The tolerance
    // absorbs binary rounding in steps such as 0.1.
    if (std::fabs(scaled - std::round(scaled)) < 1e-6) return d;
  }
  return 6;
}

const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

double IParam::ShapeLinear::NormalizedToValue(double normalized, const IParam& param) const {
  return param.GetMin() + normalized * param.GetRange();
}

double IParam::ShapeLinear::ValueToNormalized(double value, const IParam& param) const {
  const double range = param.GetRange();
  // An empty range maps to position 0 instead of dividing by zero.
  return range != 0.0 ? (value - param.GetMin()) / range : 0.0;
}

IParam::IParam() : mShape(std::make_unique<ShapeLinear>()) {}

void IParam::InitCommon(EParamType type, const char* name, double defaultVal, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* group, const Shape& shape, EParamUnit unit) {
  mType = type;
  mName = OrEmpty(name);
  mLabel = OrEmpty(label);
  mGroup = OrEmpty(group);
  mFlags = flags;
  // Bounds given in reverse are swapped, because Constrain tests against mMin first and relies on
  // their order.
  mMin = minVal < maxVal ? minVal : maxVal;
  mMax = minVal < maxVal ? maxVal : minVal;
  // A zero, negative or NaN step becomes 1, which keeps a zero divisor out of Constrain and
  // GetStepCount.
  mStep = step > 0.0 ? step : 1.0;
  mUnit = unit;
  mShape = shape.Clone();
  mDisplayPrecision = (type == kTypeDouble) ? PrecisionForStep(mStep) : 0;
  // Drops texts from an earlier initialisation; InitBool adds its own after this call.
  mDisplayTexts.clear();
  // Has to come after range, step and flags, since Constrain reads them.
  mDefault = Constrain(defaultVal);
  mValue.store(mDefault, std::memory_order_relaxed);
}

void IParam::InitBool(const char* name, bool defaultValue, const char* label, int flags, const char* group,
                      const char* offText, const char* onText) {
  InitCommon(kTypeBool, name, defaultValue ? 1.0 : 0.0, 0.0, 1.0, 1.0, label, flags | kFlagStepped, group,
             ShapeLinear(), kUnitCustom);
  SetDisplayText(0.0, offText);
  SetDisplayText(1.0, onText);
}

void IParam::InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* group, const Shape& shape, EParamUnit unit) {
  InitCommon(kTypeDouble, name, defaultVal, minVal, maxVal, step, label, flags, group, shape, unit);
}

void IParam::InitGain(const char* name, double defaultValue, double minVal, double maxVal, double step, int flags,
                      const char* group) {
  InitDouble(name, defaultValue, minVal, maxVal, step, "dB", flags, group, ShapeLinear(), kUnitDB);
}

double IParam::Constrain(double value) const {
  // Steps count from zero, not from mMin: with step 0.5, 3.3 becomes 6.6, rounds to 7 and gives
  // 3.5. Clamping follows because rounding can leave the range.
  if (GetStepped()) value = std::round(value / mStep) * mStep;
  if (value < mMin) return mMin;
  if (value > mMax) return mMax;
  return value;
}

double IParam::ToNormalized(double value) const {
  const double n = mShape->ValueToNormalized(Constrain(value), *this);
  if (n < 0.0) return 0.0;
  if (n > 1.0) return 1.0;
  return n;
}

double IParam::FromNormalized(double normalized) const {
  if (normalized < 0.0) normalized = 0.0;
  if (normalized > 1.0) normalized = 1.0;
  return Constrain(mShape->NormalizedToValue(normalized, *this));
}

void IParam::SetDisplayText(double value, const char* text) {
  for (DisplayText& entry : mDisplayTexts) {
    if (entry.value == value) {
      entry.text = OrEmpty(text);
      return;
    }
  }
  mDisplayTexts.push_back({value, OrEmpty(text)});
}

const char* IParam::GetDisplayText(double value) const {
  for (const DisplayText& entry : mDisplayTexts) {
    // The pointer refers to the stored string, so it holds until that text is replaced or the list
    // changes.
    if (entry.value == value) return entry.text.c_str();
  }
  return nullptr;
}

void IParam::GetDisplay(WDL_String& display, bool withDisplayText) const {
  GetDisplay(Value(), false, display, withDisplayText);
}

void IParam::GetDisplay(double value, bool normalized, WDL_String& display, bool withDisplayText) const {
  if (normalized) value = FromNormalized(value);
  if (withDisplayText) {
    // The lookup uses the constrained value, so 0.4 on a bool finds the text for 0.
    if (const char* text = GetDisplayText(Constrain(value))) {
      display.Set(text);
      return;
    }
  }
  // Half of the last shown digit: at precision 1 this is 0.05, so -0.04 prints as "0.0".
  const double smallest = 0.5 * std::pow(10.0, -mDisplayPrecision);
  if (std::fabs(value) < smallest) value = 0.0;  // no "-0.0"
  display.SetFormatted(MAX_PARAM_DISPLAY_LEN, "%.*f", mDisplayPrecision, value);
}

bool IParam::ParseText(const char* text, double* value) const {
  if (!text) return false;
  for (const DisplayText& entry : mDisplayTexts) {
    // Texts are tried before numbers, so a display text that looks like a number gives its own
    // value.
    if (entry.text == text) {
      *value = entry.value;
      return true;
    }
  }
  char* end = nullptr;
  const double parsed = std::strtod(text, &end);
  // A leading number is enough, so "-6 dB" yields -6. The result is not constrained here.
  if (end == text) return false;
  *value = parsed;
  return true;
}

int IParam::GetStepCount() const {
  if (!GetStepped()) return 0;
  // A bool gives 1, its range of 1 divided by its step of 1.
  return static_cast<int>(std::lround(GetRange() / mStep));
}

}  // namespace iplug
