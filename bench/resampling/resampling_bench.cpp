// Real-time factor of the resampled network, and the resampling's own cost
// per frame beside the network's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/model/my_model.h"
#include "engine/resampling/lanczos_resampler.h"
#include "engine/resampling/resampling_adapter.h"
#include "engine/resampling/resampling_kel.h"

namespace {

constexpr int kBlock = 512;

// A 196 Hz sine of amplitude 0.3, starting at phase zero. Callers feed the same block again on
// each iteration, and 512 frames at 48 kHz hold about 2.09 cycles, so the signal jumps where one
// block meets the next.
std::vector<double> Signal(int n, double rate) {
  std::vector<double> v(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) v[k] = 0.3 * std::sin(2.0 * 3.141592653589793 * 196.0 * k / rate);
  return v;
}

// Whole wrapper over the real network: 512-frame host blocks.
void BM_ResamplingKEL(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0));
  ResamplingKEL wrapper(std::make_unique<MyModel>(BuildMyModel()));
  // The host rate and the largest block are set before the first process call; the loop then
  // passes exactly that block size.
  wrapper.Reset(rate, kBlock);
  auto input = Signal(kBlock, rate);
  std::vector<double> output(kBlock);
  for (auto _ : state) {
    wrapper.process(input.data(), output.data(), kBlock);
    benchmark::DoNotOptimize(output.data());
  }
  const double frames = static_cast<double>(state.iterations()) * kBlock;
  state.counters["host_frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  // Frames over rate is seconds of audio, and kIsRate divides by elapsed time: 48000 frames at 48
  // kHz done in 0.01 s give 100.
  state.counters["realtime_x"] = benchmark::Counter(frames / rate, benchmark::Counter::kIsRate);
  // kIsRate with kInvert reports elapsed seconds over the value, so the factor 1e-9 turns the
  // result into nanoseconds. A million frames in 0.05 s give 0.05 / 0.001 = 50.
  state.counters["ns_per_host_frame"] =
      benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResamplingKEL)->Arg(44100)->Arg(48000)->Arg(96000)->Unit(benchmark::kMicrosecond);

// The network alone at its own rate, per frame.
void BM_Network(benchmark::State& state) {
  MyModel model = BuildMyModel();
  model.Reset(48000.0, kBlock);
  auto input = Signal(kBlock, 48000.0);
  std::vector<double> output(kBlock);
  for (auto _ : state) {
    model.process(input.data(), output.data(), kBlock);
    // Follows each process call with the same frame count, and its time is part of the reported
    // cost.
    model.finalize_(kBlock);
    benchmark::DoNotOptimize(output.data());
  }
  const double frames = static_cast<double>(state.iterations()) * kBlock;
  state.counters["ns_per_frame"] =
      benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Network)->Unit(benchmark::kMicrosecond);

// The container with a copying block function: both resampling directions,
// per host frame, without the network.
void BM_ResamplingOnly(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0));
  // The inner rate is the one BM_Network runs at. This result is per host frame and that one per
  // network frame, so scale by the rate ratio before adding them: at 96 kHz there are two host
  // frames to one network frame.
  ResamplingAdapter adapter(48000.0);
  adapter.Reset(rate, kBlock);
  auto input = Signal(kBlock, rate);
  std::vector<double> output(kBlock);
  // Stands in for the network: copies channel 0 only, with the frame count n chosen by the
  // adapter.
  const ResamplingAdapter::BlockFunction copy = [](double** in, double** out, int n) {
    std::copy(in[0], in[0] + n, out[0]);
  };
  // ProcessBlock takes an array of channel pointers; the address of a single pointer serves as an
  // array of one channel.
  double* ip = input.data();
  double* op = output.data();
  for (auto _ : state) {
    adapter.ProcessBlock(&ip, &op, kBlock, copy);
    benchmark::DoNotOptimize(output.data());
  }
  const double frames = static_cast<double>(state.iterations()) * kBlock;
  state.counters["ns_per_host_frame"] =
      benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResamplingOnly)->Arg(44100)->Arg(96000)->Unit(benchmark::kMicrosecond);

// One resampler's pop, per output frame.
void BM_LanczosPop(benchmark::State& state) {
  LanczosResampler r(44100.0, 48000.0);
  // 512 frames at 44.1 kHz make about 557.3 at 48 kHz, so room for 1024 leaves a wide margin over
  // what one push yields.
  std::vector<double> input = Signal(kBlock, 44100.0), output(kBlock * 2);
  double* ip = input.data();
  double* op = output.data();
  std::size_t popped = 0;
  for (auto _ : state) {
    r.PushSamples(&ip, kBlock);
    // The yield per push is not a whole number of frames, so the counts actually returned are
    // summed and the cost is divided by that sum, not by a fixed block size.
    popped += r.PopSamples(&op, output.size());
    // Timed together with the push and the pop, so the reported cost includes it.
    r.RebasePhases();
    benchmark::DoNotOptimize(output.data());
  }
  state.counters["ns_per_output_frame"] =
      benchmark::Counter(static_cast<double>(popped) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LanczosPop)->Unit(benchmark::kMicrosecond);

}  // namespace
