#pragma once

// Shared names and constants of the plug-in kit.
namespace iplug {

using sample = double;

// Who changed a parameter.
enum EParamSource {
  kReset = 0,
  kHost = 1,
  kPresetRecall = 2,
  kUI = 3,
  kDelegate = 4,
  kRecompile = 5,
  kUnknown = 6,
  kNumParamSources
};

inline const char* ParamSourceName(EParamSource source) {
  switch (source) {
    case kReset: return "Reset";
    case kHost: return "Host";
    case kPresetRecall: return "Preset";
    case kUI: return "UI";
    case kDelegate: return "Delegate";
    case kRecompile: return "Recompile";
    default: return "Unknown";
  }
}

// Direction of a channel or bus.
enum ERoute { kInput = 0, kOutput = 1 };

enum EIPlugPluginType { kEffect = 0, kInstrument = 1, kMIDIEffect = 2 };

// Control tag meaning "no tag".
constexpr int kNoTag = -1;
constexpr int kNoParameter = -1;

// Host-visible bypass parameter id of the VST3 wrapper.
constexpr unsigned kBypassParamId = 0x10000;

// Period of the idle timer.
constexpr int IDLE_TIMER_RATE = 20;

constexpr int MAX_PARAM_NAME_LEN = 32;
constexpr int MAX_PARAM_LABEL_LEN = 32;
constexpr int MAX_PARAM_GROUP_LEN = 32;
constexpr int MAX_PARAM_DISPLAY_LEN = 32;

}  // namespace iplug
