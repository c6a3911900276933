#pragma once

// Shared names and constants of the plug-in kit.
namespace iplug {

using sample = double;

// Who changed a parameter.
enum EParamSource { kReset, kHost, kPresetRecall, kUI, kDelegate, kUnknown };

// Direction of a channel or bus.
enum ERoute { kInput = 0, kOutput = 1 };

// Host-visible bypass parameter id of the VST3 wrapper.
constexpr unsigned kBypassParamId = 0x10000;

// Period of the idle timer.
constexpr int IDLE_TIMER_RATE = 20;

// A control with no tag, a control bound to no parameter.
constexpr int kNoTag = -1;
constexpr int kNoParameter = -1;

// Longest text of a parameter value.
constexpr int MAX_PARAM_DISPLAY_LEN = 32;

}  // namespace iplug
