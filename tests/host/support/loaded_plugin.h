#pragma once

#include "tests/host/harness/audio_runner.h"
#include "tests/host/harness/memory_stream.h"
#include "tests/host/harness/plugin_instance.h"
#include "tests/host/harness/plugin_module.h"
#include "tests/host/harness/signals.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host_test {

using Steinberg::Vst::ParamID;
using vst3_host::PluginInstance;
using vst3_host::ProcessConfig;
using vst3_host::Signal;

// VST3 ids of the effect's parameters.
constexpr ParamID kParamInput = 0;
constexpr ParamID kParamTone = 1;
constexpr ParamID kParamDrive = 2;
constexpr ParamID kParamTight = 3;
constexpr ParamID kParamClipping = 4;
constexpr ParamID kParamOutput = 5;
constexpr ParamID kParamBypass = 0x10000;
constexpr int kParameterCount = 6;

// The factory under test. Each driver defines it: the loaded bundle's
// (module_driver.cpp) or the effect's own, linked in-process
// (tests/contract/in_process_driver.cpp). Null, with a test failure
// recorded, when there is none.
Steinberg::IPluginFactory* factoryUnderTest();

// A new instance, initialised with a host of the given name.
std::unique_ptr<PluginInstance> newInstance(const std::string& hostName = "Velkor Test Host");
// A new instance, initialised and prepared for processing.
std::unique_ptr<PluginInstance> newProcessingInstance(const ProcessConfig& config);

// The 52-byte state: six little-endian doubles and a little-endian int32.
struct State {
  std::array<double, 6> values{};
  std::int32_t bypass = 0;
};
std::vector<std::uint8_t> encodeState(const State& state);
std::vector<std::uint8_t> encodeValues(const std::vector<double>& values);  // doubles only
State decodeState(const std::vector<std::uint8_t>& bytes);                  // needs 52 bytes
std::vector<std::uint8_t> littleEndian(double value);
std::vector<std::uint8_t> littleEndian(std::int32_t value);

// Plain range of each effect parameter.
struct Range {
  double minimum, maximum;
};
constexpr std::array<Range, 6> kRanges{{{-20, 20}, {0, 10}, {0, 10}, {0, 1}, {0, 1}, {0, 10}}};
constexpr std::array<double, 6> kDefaults{0.0, 5.0, 1.0, 0.0, 0.0, 5.0};
double toNormalized(ParamID id, double plain);

// Processes `input` through a freshly prepared instance in fixed blocks.
Signal render(const ProcessConfig& config, const Signal& input, int blockSize,
              const std::vector<std::pair<ParamID, double>>& normalizedSettings = {});

// Frames after a reset until block boundaries stop showing: the network's
// fade-in scales each block by its first sample's weight (8192 frames at
// 48 kHz), and the recurrent state takes a while to forget that.
int fadeInFrames(double sampleRate);
// Largest difference that two block partitions of the same audio may show
// after that: single-precision rounding of the head's products (which depend
// on the block length) and of the resampler's phases.
double partitionTolerance(double sampleRate);

// Input for `channels` channels: the same guitar-like material on each.
Signal guitarInput(int channels, int frames, double sampleRate, double amplitude = 0.3);

}  // namespace host_test
