/*
 * Builds plug-in instances for the host tests, runs audio through them and converts parameter
 * values and saved state to and from bytes. Set-up goes in stages, from factory to initialised to
 * prepared instance, and a stage that fails records a test failure and hands back null or an empty
 * result, which callers have to check. Rendering sits on top of this and uses a new instance for
 * each call, so no audio state passes from one render to the next.
 */
#include "tests/host/support/loaded_plugin.h"

#include <gtest/gtest.h>

#include <cstring>

namespace host_test {

using namespace Steinberg;
using namespace Steinberg::Vst;

std::unique_ptr<PluginInstance> newInstance(const std::string& hostName) {
  auto* factory = factoryUnderTest();
  // Nothing is recorded here because factoryUnderTest has already reported the failure.
  if (!factory) return nullptr;
  std::string error;
  auto instance = PluginInstance::create(*factory, error);
  if (!instance) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  if (instance->initialize(hostName) != kResultOk) {
    ADD_FAILURE() << "initialize failed";
    return nullptr;
  }
  return instance;
}

std::unique_ptr<PluginInstance> newProcessingInstance(const ProcessConfig& config) {
  auto instance = newInstance();
  if (!instance) return nullptr;
  if (instance->prepare(config) != kResultOk) {
    ADD_FAILURE() << "prepare failed at " << config.sampleRate << " Hz";
    return nullptr;
  }
  return instance;
}

// Shifts the bit pattern out low byte first, whatever the machine's byte order: 1.0 becomes six
// zero bytes, then 0xF0 and 0x3F.
std::vector<std::uint8_t> littleEndian(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, 8);
  std::vector<std::uint8_t> out(8);
  for (int i = 0; i < 8; ++i) out[static_cast<size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
  return out;
}

std::vector<std::uint8_t> littleEndian(std::int32_t value) {
  // Going through the unsigned type keeps the shifts free of sign extension; -1 gives four bytes
  // of 0xFF.
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16),
          static_cast<std::uint8_t>(bits >> 24)};
}

std::vector<std::uint8_t> encodeValues(const std::vector<double>& values) {
  std::vector<std::uint8_t> out;
  for (double v : values) {
    const auto bytes = littleEndian(v);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

// Six doubles of 8 bytes and a 4-byte flag make 52 bytes; decodeState reads the same order back.
std::vector<std::uint8_t> encodeState(const State& state) {
  auto out = encodeValues({state.values.begin(), state.values.end()});
  const auto flag = littleEndian(state.bypass);
  out.insert(out.end(), flag.begin(), flag.end());
  return out;
}

// Fewer than 52 bytes record a failure and give a default State; bytes after the 52nd are ignored.
State decodeState(const std::vector<std::uint8_t>& bytes) {
  State state;
  if (bytes.size() < 52) {
    ADD_FAILURE() << "state of " << bytes.size() << " bytes";
    return state;
  }
  for (size_t i = 0; i < 6; ++i) {
    std::uint64_t bits = 0;
    for (size_t b = 0; b < 8; ++b) bits |= static_cast<std::uint64_t>(bytes[i * 8 + b]) << (8 * b);
    std::memcpy(&state.values[i], &bits, 8);
  }
  std::uint32_t flag = 0;
  for (size_t b = 0; b < 4; ++b) flag |= static_cast<std::uint32_t>(bytes[48 + b]) << (8 * b);
  state.bypass = static_cast<std::int32_t>(flag);
  return state;
}

// Linear mapping: Input at -7.5 in -20..20 gives 12.5 / 40 = 0.3125. The id doubles as index into
// kRanges, so kParamBypass (0x10000) makes at() throw.
double toNormalized(ParamID id, double plain) {
  const Range r = kRanges.at(id);
  return (plain - r.minimum) / (r.maximum - r.minimum);
}

Signal render(const ProcessConfig& config, const Signal& input, int blockSize,
              const std::vector<std::pair<ParamID, double>>& normalizedSettings) {
  auto instance = newProcessingInstance(config);
  if (!instance) return {};
  vst3_host::AudioRunner runner(*instance->processor(), config.sampleSize, config.inputChannels, config.outputChannels,
                                blockSize);
  return runner.run(
      input, [blockSize](int) { return blockSize; },
      [&](int block, int, int, vst3_host::ParameterChanges& changes) {
        // Settings go in at offset 0 of the first block, so they arrive together with the first
        // samples.
        if (block == 0)
          for (const auto& [id, value] : normalizedSettings) changes.add(id, 0, value);
      });
}

// 0.6 seconds: 28800 frames at 48 kHz, well past the 8192-frame fade-in, which leaves time for the
// recurrent state to settle.
int fadeInFrames(double sampleRate) { return static_cast<int>(sampleRate * 0.6); }

double partitionTolerance(double) { return 1e-6; }

Signal guitarInput(int channels, int frames, double sampleRate, double amplitude) {
  const auto mono = vst3_host::plucks(frames, sampleRate, amplitude);
  // The material is computed once and copied, so the channels are bit-identical; tests that
  // compare output channels exactly depend on it.
  return Signal(static_cast<size_t>(channels), mono);
}

}  // namespace host_test
