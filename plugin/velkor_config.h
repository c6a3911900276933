#pragma once

#include <cstdint>

#include "iplug_structs.h"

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

constexpr std::uint32_t FourCharCode(const char (&code)[5]) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

constexpr const char* kPluginName = "Velkor";
constexpr const char* kMfrName = "Brenholt";
constexpr const char* kChannelIO = "1-1 1-2 2-2";
constexpr int kVersion = 0x103;
constexpr const char* kVersionText = "0.1.3";
constexpr std::uint32_t kUniqueCode = FourCharCode("5Z8c");
constexpr std::uint32_t kMfrCode = FourCharCode("Qvjm");
static_assert(kUniqueCode == 0x355A3863u);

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
