// A whole IAudioProcessor::process call of the bundle, as a host makes it:
// 512 frames, stereo in and out, guitar-like input.
#include "tests/host/harness/audio_runner.h"
#include "tests/host/harness/plugin_instance.h"
#include "tests/host/harness/plugin_module.h"
#include "tests/host/harness/signals.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int kFrames = 512;

vst3_host::PluginModule* module() {
  static std::string error;
  static std::unique_ptr<vst3_host::PluginModule> loaded = [] {
    const char* env = std::getenv("VELKOR_VST3_BUNDLE");
    return vst3_host::PluginModule::load(env && *env ? env : VELKOR_VST3_BUNDLE_PATH, error);
  }();
  return loaded.get();
}

void BM_PluginProcess(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0));
  const int sampleSize = state.range(1) == 64 ? kSample64 : kSample32;
  std::string error;
  auto* m = module();
  auto instance = m ? vst3_host::PluginInstance::create(*m, error) : nullptr;
  if (!instance || instance->initialize() != kResultOk) {
    state.SkipWithError("cannot load the bundle");
    return;
  }
  vst3_host::ProcessConfig config;
  config.sampleRate = rate;
  config.sampleSize = sampleSize;
  config.maxBlock = kFrames;
  if (instance->prepare(config) != kResultOk) {
    state.SkipWithError("set-up refused");
    return;
  }
  vst3_host::AudioRunner runner(*instance->processor(), sampleSize, 2, 2, kFrames);
  // A second of input, fed block by block in a loop.
  const auto mono = vst3_host::plucks(static_cast<int>(rate), rate, 0.3);
  const int blocks = static_cast<int>(mono.size()) / kFrames;
  int block = 0;
  for (auto _ : state) {
    // New input each call, as from a real track (copy cost is the host's).
    state.PauseTiming();
    const size_t offset = static_cast<size_t>(block % blocks) * kFrames;
    for (int c = 0; c < 2; ++c)
      for (int s = 0; s < kFrames; ++s) {
        runner.input32(c)[s] = static_cast<float>(mono[offset + static_cast<size_t>(s)]);
        runner.input64(c)[s] = mono[offset + static_cast<size_t>(s)];
      }
    ++block;
    state.ResumeTiming();
    benchmark::DoNotOptimize(runner.processRaw(kFrames, nullptr));
    benchmark::ClobberMemory();
  }
  // Audio seconds per wall-clock second: the real-time factor on one core.
  state.counters["realtime_factor"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / rate, benchmark::Counter::kIsRate);
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_PluginProcess)
    ->ArgNames({"rate", "bits"})
    ->Args({44100, 32})
    ->Args({48000, 32})
    ->Args({44100, 64})
    ->Args({48000, 64})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

BENCHMARK_MAIN();
