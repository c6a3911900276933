#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "kit/iplug/iplug_constants.h"
#include "kit/iplug/wdl_string.h"

namespace iplug {

// One parameter: its range, step, shape, texts and its current plain value.
// The value is stored and read atomically; everything else is set once at
// initialisation.
class IParam {
 public:
  enum EParamType { kTypeNone, kTypeBool, kTypeDouble };

  // The value's unit, by the code hosts know it; kUnitCustom is the default.
  enum EParamUnit { kUnitDB = 4, kUnitCustom = 21 };

  enum EFlags {
    kFlagsNone = 0,
    kFlagCannotAutomate = 0x1,
    kFlagStepped = 0x2,
  };

  // Maps between a normalised position (0 to 1) and the plain range.
  class Shape {
   public:
    virtual ~Shape() = default;
    virtual std::unique_ptr<Shape> Clone() const = 0;
    virtual double NormalizedToValue(double normalized, const IParam& param) const = 0;
    virtual double ValueToNormalized(double value, const IParam& param) const = 0;
  };

  class ShapeLinear final : public Shape {
   public:
    std::unique_ptr<Shape> Clone() const override { return std::make_unique<ShapeLinear>(*this); }
    double NormalizedToValue(double normalized, const IParam& param) const override;
    double ValueToNormalized(double value, const IParam& param) const override;
  };

  IParam();
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  void InitBool(const char* name, bool defaultValue, const char* label = "", int flags = 0, const char* group = "",
                const char* offText = "off", const char* onText = "on");
  void InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                  const char* label = "", int flags = 0, const char* group = "", const Shape& shape = ShapeLinear(),
                  EParamUnit unit = kUnitCustom);
  void InitGain(const char* name, double defaultValue = 0.0, double minVal = -70.0, double maxVal = 24.0,
                double step = 0.5, int flags = 0, const char* group = "");

  // Plain value. Set() constrains; SetNormalized() maps then constrains.
  double Value() const { return mValue.load(std::memory_order_relaxed); }
  double GetNormalized() const { return ToNormalized(Value()); }
  void Set(double value) { mValue.store(Constrain(value), std::memory_order_relaxed); }
  void SetNormalized(double normalized) { Set(FromNormalized(normalized)); }

  // Stepped values go to the nearest multiple of the step (halves away from
  // zero), then every value is clamped to the range. NaN passes through.
  double Constrain(double value) const;
  double ToNormalized(double value) const;
  double FromNormalized(double normalized) const;

  void SetDisplayText(double value, const char* text);
  // The display text for exactly this value, or null.
  const char* GetDisplayText(double value) const;
  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }

  // Text of the current value, or of `value` (plain, or normalised when
  // `normalized`). Display texts take precedence when `withDisplayText`.
  void GetDisplay(WDL_String& display, bool withDisplayText = true) const;
  void GetDisplay(double value, bool normalized, WDL_String& display, bool withDisplayText = true) const;
  // Plain value of a text typed by the user or sent by a host: a display
  // text's value, or the number; false when the text is neither.
  bool ParseText(const char* text, double* value) const;

  const char* GetName() const { return mName.c_str(); }
  const char* GetLabel() const { return mLabel.c_str(); }
  const char* GetGroup() const { return mGroup.c_str(); }
  EParamType Type() const { return mType; }
  EParamUnit Unit() const { return mUnit; }
  int GetFlags() const { return mFlags; }
  bool GetStepped() const { return (mFlags & kFlagStepped) != 0; }
  bool GetCanAutomate() const { return (mFlags & kFlagCannotAutomate) == 0; }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetRange() const { return mMax - mMin; }
  double GetStep() const { return mStep; }
  double GetDefault(bool normalized = false) const { return normalized ? ToNormalized(mDefault) : mDefault; }
  // Number of steps a host sees: 0 for continuous values.
  int GetStepCount() const;

 private:
  struct DisplayText {
    double value;
    std::string text;
  };

  void InitCommon(EParamType type, const char* name, double defaultVal, double minVal, double maxVal, double step,
                  const char* label, int flags, const char* group, const Shape& shape, EParamUnit unit);

  EParamType mType = kTypeNone;
  EParamUnit mUnit = kUnitCustom;
  int mFlags = 0;
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mDefault = 0.0;
  int mDisplayPrecision = 0;
  std::atomic<double> mValue{0.0};
  std::string mName;
  std::string mLabel;
  std::string mGroup;
  std::unique_ptr<Shape> mShape;
  std::vector<DisplayText> mDisplayTexts;
};

}  // namespace iplug
