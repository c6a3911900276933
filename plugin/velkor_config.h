#pragma once

#include <cstdint>

#include "kit/iplug/iplug_structs.h"
#include "kit/vst3sdk/include/vst3kit/class_id.h"

namespace velkor {

// Parameter indices (and VST3 ids).
enum EParams {
  kParamInput = 0,
  kParamTone = 1,
  kParamDrive = 2,
  kParamTight = 3,
  kParamClipping = 4,
  kParamOutput = 5,
  kNumParams
};

// Tags of the editor's controls that others address.
enum EControlTags {
  kCtrlTagInputMeter = 1,
  kCtrlTagOutputMeter = 2,
  kCtrlTagAboutBox = 3,
  kCtrlTagSampleRateNotice = 4,
};

// Message tag of a colour code text sent to the effect.
constexpr int kMsgTagColorCode = 1;

constexpr const char* kPluginName = "Velkor";
constexpr const char* kMfrName = "Brenholt";
constexpr const char* kChannelIO = "1-1 1-2 2-2";
constexpr int kVersion = 0x103;
constexpr const char* kVersionText = "0.1.3";
constexpr std::uint32_t kUniqueCode = vst3kit::fourCharCode("5Z8c");
constexpr std::uint32_t kMfrCode = vst3kit::fourCharCode("Qvjm");
static_assert(kUniqueCode == 0x355A3863u);
static_assert(kMfrCode == 0x51766A6Du);

constexpr int kEditorWidth = 600;
constexpr int kEditorHeight = 400;

#if defined(__APPLE__)
constexpr const char* kBundleID = "com.Brenholt.vst3.Velkor";
#else
constexpr const char* kBundleID = "";
#endif

// The configuration record handed to the framework at construction.
iplug::Config MakePluginConfig();

}  // namespace velkor
