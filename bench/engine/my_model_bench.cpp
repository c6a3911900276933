#include <optional>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/kel/lstm_kernels.h"
#include "engine/kel/lstm_layer.h"
#include "engine/model/my_model.h"

namespace {

constexpr int kBlock = 512;
constexpr double kRate = 48000.0;

std::vector<double> guitar_level_noise(std::size_t n) {
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> d(-0.3, 0.3);
  std::vector<double> v(n);
  for (auto& x : v) x = d(rng);
  return v;
}

// MyModel::process on 512-sample blocks. rt_factor is audio seconds
// processed per second of one core at 48 kHz. Runs on the widest vector path
// the CPU has, or on the one given.
void run_process(benchmark::State& state, std::optional<kel::lstm_kernels::Path> path) {
  namespace lk = kel::lstm_kernels;
  const lk::Path old_path = lk::ActivePath();
  if (path && !lk::ForcePath(*path)) {
    state.SkipWithError("vector path not supported here");
    return;
  }
  // Layers take the path when they are made, at construction and at Reset.
  MyModel model = BuildMyModel();
  model.Reset(kRate, kBlock);
  lk::ForcePath(old_path);
  std::vector<double> in = guitar_level_noise(kBlock), out(kBlock);
  for (auto _ : state) {
    model.process(in.data(), out.data(), kBlock);
    model.finalize_(kBlock);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  const double samples = static_cast<double>(state.iterations()) * kBlock;
  state.SetItemsProcessed(static_cast<int64_t>(samples));
  state.counters["samples_per_s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
  state.counters["rt_factor"] = benchmark::Counter(samples / kRate, benchmark::Counter::kIsRate);
}
void BM_MyModelProcess(benchmark::State& state) { run_process(state, std::nullopt); }
BENCHMARK(BM_MyModelProcess)->Unit(benchmark::kMicrosecond);

// Each path forced; a path the CPU lacks reports an error.
void BM_MyModelProcessPortable(benchmark::State& state) { run_process(state, kel::lstm_kernels::Path::kPortable); }
BENCHMARK(BM_MyModelProcessPortable)->Unit(benchmark::kMicrosecond);
void BM_MyModelProcessSse2(benchmark::State& state) { run_process(state, kel::lstm_kernels::Path::kSse2); }
BENCHMARK(BM_MyModelProcessSse2)->Unit(benchmark::kMicrosecond);
void BM_MyModelProcessAvx2Fma(benchmark::State& state) { run_process(state, kel::lstm_kernels::Path::kAvx2Fma); }
BENCHMARK(BM_MyModelProcessAvx2Fma)->Unit(benchmark::kMicrosecond);
void BM_MyModelProcessAvx512(benchmark::State& state) { run_process(state, kel::lstm_kernels::Path::kAvx512); }
BENCHMARK(BM_MyModelProcessAvx512)->Unit(benchmark::kMicrosecond);

// One recurrent step of each network shape, for profiling the cell.
void BM_LSTMStep(benchmark::State& state) {
  const int inputs = static_cast<int>(state.range(0));
  std::vector<float> w(static_cast<std::size_t>(4 * 12 * (inputs + 12) + 72), 0.01f);
  auto pos = std::vector<float>::const_iterator(w.begin());
  kel::LSTMLayer layer(inputs, 12, pos);
  Eigen::VectorXf x = Eigen::VectorXf::Constant(inputs, 0.1f);
  for (auto _ : state) {
    layer.process(x);
    benchmark::DoNotOptimize(layer.hidden_state().data());
  }
}
BENCHMARK(BM_LSTMStep)->Arg(13)->Arg(12);

}  // namespace

namespace {

// The stack kernel alone (both layers, 512 steps), per path: the network
// without the model's glue and head.
void BM_StackKernel(benchmark::State& state) {
  namespace lk = kel::lstm_kernels;
  const auto path = static_cast<lk::Path>(state.range(0));
  if (!lk::Supported(path) || path == lk::Path::kPortable) {
    state.SkipWithError("path not supported here");
    return;
  }
  MyModel model = BuildMyModel();
  const lk::StackWeights w = lk::PackStack(path, model.layers()[0], model.layers()[1], 9);
  lk::StackState s{};
  std::vector<float> stream(kBlock + 8), steady(4 * kBlock, 0.25f), out(12 * kBlock);
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> d(-0.3f, 0.3f);
  for (auto& x : stream) x = d(rng);
  for (auto _ : state) {
    lk::RunStack(w, s, lk::StackBlock{stream.data(), steady.data(), out.data(), kBlock});
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StackKernel)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
