#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/kel/double_gate_layer.h"
#include "engine/kel/activations.h"
#include "engine/kel/lstm_kernels.h"
#include "engine/model/my_model.h"
#include "tests/engine/model/model_test_support.h"
#include "tests/engine/model/reference_network.h"
#include "tests/engine/kel/vector_path_guard.h"

namespace {

namespace lk = kel::lstm_kernels;

// The guitar clip (16-bit mono WAV) as samples in [-1, 1).
std::vector<double> guitar_clip() {
  std::ifstream file(VELKOR_GUITAR_CLIP, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  auto u32 = [&](std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
  };
  std::vector<double> samples;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = u32(at + 4);
    if (std::string(bytes.begin() + at, bytes.begin() + at + 4) == "data") {
      for (std::size_t i = at + 8; i + 1 < at + 8 + size && i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8) / 32768.0);
      break;
    }
    at += 8 + size + (size & 1);
  }
  return samples;
}

// A minute of guitar: the clip again and again, a little louder each time.
std::vector<double> minute_of_guitar() {
  const std::vector<double> clip = guitar_clip();
  EXPECT_GT(clip.size(), 48000u);
  std::vector<double> in;
  for (int round = 0; in.size() < 60 * 48000; ++round)
    for (double v : clip) in.push_back(v * (0.5 + 0.05 * (round % 10)));
  in.resize(60 * 48000);
  return in;
}

// Knob moves at fixed samples, all four conditioning inputs.
struct Move {
  std::size_t at;
  Conditioning input;
  float value;
};
const Move kMoves[] = {{200000, Conditioning::kDrive, 0.3f},    {700000, Conditioning::kTight, 0.5f},
                       {700000, Conditioning::kClipping, 0.1f}, {1100000, Conditioning::kTone, 0.9f},
                       {1600000, Conditioning::kDrive, 0.0f},   {2000000, Conditioning::kTone, 0.1f},
                       {2400000, Conditioning::kClipping, 0.0f}};

template <class Model, class Process>
std::vector<double> run(Model& model, const std::vector<double>& in, Process process) {
  std::vector<double> out(in.size());
  const int blocks[] = {512, 1, 77, 300, 512, 5, 2048};
  std::size_t at = 0;
  for (int b = 0; at < in.size(); ++b) {
    std::size_t n = std::min<std::size_t>(blocks[b % 7], in.size() - at);
    for (const Move& m : kMoves) {
      if (m.at == at) model.mTargets[Index(m.input)] = m.value;
      if (m.at > at && m.at < at + n) n = m.at - at;  // moves land on block starts
    }
    process(model, in.data() + at, out.data() + at, static_cast<int>(n));
    at += n;
  }
  return out;
}

// MyModel with the reference's name for the targets.
struct ModelOnPath {
  explicit ModelOnPath(lk::Path path) : model(build(path)), mTargets{model.mTargetParams} {}
  static MyModel build(lk::Path path) {
    test_support::VectorPathGuard guard;
    EXPECT_TRUE(lk::ForcePath(path));
    MyModel m = BuildMyModel();
    m.Reset(48000.0, 2048);
    EXPECT_EQ(m.stack_path(), path);
    return m;
  }
  MyModel model;
  AtomicFloatArray& mTargets;
};

const std::vector<double>& reference_output(const std::vector<double>& in) {
  static const std::vector<double> out = [&] {
    kel::activations::EnableFastTanh();
    BasicReferenceNetwork<test_support::DoubleGateLayer> ref(shipped_weights(), 48000.0);
    return run(ref, in, [](auto& r, const double* x, double* y, int n) { r.block(x, y, n); });
  }();
  return out;
}

// Every path against a reference whose gate sums are taken in double
// precision. The bound, 1e-6 of full scale (-120 dB), is far below
// audibility and below the 16-bit step (3e-5). Single-precision sums alone
// (the portable path, the layers' own order) measure 4.5e-7 here; the
// stack kernels 5.4e-7 (AVX2) and 5.9e-7 (SSE2).
TEST(MyModelVectorPath, EveryPathStaysWithin1e6OfTheDoublePrecisionReferenceOverAMinuteOfGuitar) {
  const std::vector<double> in = minute_of_guitar();
  const std::vector<double>& reference = reference_output(in);
  double peak = 0.0;
  for (double v : reference) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.05);  // not a silent run
  for (lk::Path path : lk::kAllPaths) {
    if (!lk::Supported(path)) {
      std::printf("%s: not supported on this machine, not run\n", lk::PathName(path));
      continue;
    }
    ModelOnPath m(path);
    const auto out = run(m, in, [](ModelOnPath& mp, const double* x, double* y, int n) {
      mp.model.process(const_cast<double*>(x), y, n);
      mp.model.finalize_(n);
    });
    double worst = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) worst = std::max(worst, std::fabs(out[i] - reference[i]));
    std::printf("%-8s largest output difference %.3g (peak %.3g)\n", lk::PathName(path), worst, peak);
    EXPECT_LT(worst, 1e-6) << lk::PathName(path);
  }
}

// The portable path is what runs without the fast tanh: the stack kernels
// compute the fast forms only.
TEST(MyModelVectorPath, WithoutTheFastTanhTheModelStepsItsLayersOneByOne) {
  const bool old = kel::activations::fast_tanh_enabled.load();
  kel::activations::fast_tanh_enabled.store(false);
  test_support::VectorPathGuard guard;
  lk::ForcePath(lk::Path::kSse2);
  MyModel model(shipped_weights(), 48000.0);
  EXPECT_EQ(model.stack_path(), lk::Path::kPortable);
  kel::activations::fast_tanh_enabled.store(old);
}

}  // namespace
