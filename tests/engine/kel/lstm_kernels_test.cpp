#include "kel/lstm_kernels.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "kel/activations.h"
#include "kel/lstm_layer.h"
#include "vector_path_guard.h"

namespace {

namespace lk = kel::lstm_kernels;
namespace act = kel::activations;
using test_support::VectorPathGuard;

constexpr int kRows = 4 * lk::kUnits;

std::vector<float> random_values(std::size_t count, unsigned seed, float scale) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(-scale, scale);
  std::vector<float> v(count);
  for (auto& x : v) x = d(rng);
  return v;
}

// Bit patterns, with every NaN as one pattern: which NaN (sign, payload) an
// operation passes on depends on the compiler's operand order, not the maths.
std::vector<std::uint32_t> bits(const float* data, std::size_t n) {
  std::vector<std::uint32_t> out(n);
  for (std::size_t i = 0; i < n; ++i)
    out[i] = std::isnan(data[i]) ? 0x7fc00000u : std::bit_cast<std::uint32_t>(data[i]);
  return out;
}

const lk::Kernels* avx_or_skip() {
  return lk::Supported(lk::Path::kAvx) ? lk::KernelsFor(lk::Path::kAvx) : nullptr;
}

TEST(LSTMKernels, BaselineIsAlwaysSupportedAndForcingAnUnsupportedPathChangesNothing) {
  VectorPathGuard guard;
  EXPECT_TRUE(lk::Supported(lk::Path::kSse2));
  EXPECT_EQ(lk::KernelsFor(lk::Path::kSse2), nullptr);
  ASSERT_TRUE(lk::ForcePath(lk::Path::kSse2));
  EXPECT_EQ(lk::ActivePath(), lk::Path::kSse2);
  EXPECT_EQ(lk::ForcePath(lk::Path::kAvx), lk::Supported(lk::Path::kAvx));
  EXPECT_EQ(lk::ActivePath(), lk::Supported(lk::Path::kAvx) ? lk::Path::kAvx : lk::Path::kSse2);
  EXPECT_EQ(lk::KernelsFor(lk::Path::kAvx) != nullptr, lk::Supported(lk::Path::kAvx));
}

// Sums in the layer's order, one row at a time: hidden columns, varying
// input columns, the steady sums, the bias.
std::vector<float> scalar_gate_sums(const lk::GateSums& a) {
  std::vector<float> z(kRows);
  for (int r = 0; r < kRows; ++r) {
    float acc = a.w[kRows * a.inputs + r] * a.xh[a.inputs];
    for (int j = a.inputs + 1; j < a.inputs + lk::kUnits; ++j) acc = acc + a.w[kRows * j + r] * a.xh[j];
    for (int j = 0; j < a.varying; ++j) acc = acc + a.w[kRows * j + r] * a.xh[j];
    if (a.steady != nullptr) acc = acc + a.steady[r];
    z[r] = acc + a.bias[r];
  }
  return z;
}

TEST(LSTMKernels, AvxGateSumsMatchTheScalarOrderBitForBit) {
  const lk::Kernels* avx = avx_or_skip();
  if (avx == nullptr) GTEST_SKIP() << "no AVX on this machine";
  struct Case {
    int inputs, varying;
    bool steady;
  };
  const Case cases[] = {{13, 13, false}, {13, 9, true}, {12, 12, false}, {12, 0, true}, {1, 1, false}};
  unsigned seed = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "inputs " << c.inputs << " varying " << c.varying);
    const auto w = random_values(static_cast<std::size_t>(kRows * (c.inputs + lk::kUnits)), ++seed, 1.5f);
    // Wide range of magnitudes so that the rounding of every step matters.
    auto xh = random_values(static_cast<std::size_t>(c.inputs + lk::kUnits), ++seed, 3.0f);
    for (std::size_t i = 0; i < xh.size(); i += 3) xh[i] *= 1e-3f;
    const auto steady = random_values(kRows, ++seed, 2.0f);
    const auto bias = random_values(kRows, ++seed, 0.5f);
    const lk::GateSums args{w.data(), xh.data(), c.inputs, c.varying, c.steady ? steady.data() : nullptr,
                            bias.data()};
    std::vector<float> z(kRows);
    avx->gate_sums(args, z.data());
    EXPECT_EQ(bits(z.data(), z.size()), bits(scalar_gate_sums(args).data(), kRows));
  }
}

TEST(LSTMKernels, AvxFastCellMatchesTheScalarActivationsBitForBit) {
  const lk::Kernels* avx = avx_or_skip();
  if (avx == nullptr) GTEST_SKIP() << "no AVX on this machine";
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float specials[] = {0.0f, -0.0f, 1e-40f, -1e-40f, 1e-8f, 0.5f, -0.5f, 3.0f, -7.0f, 20.0f,
                            -45.0f, 1e4f, -1e20f, inf, -inf, std::numeric_limits<float>::quiet_NaN()};
  for (unsigned round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    auto z = random_values(kRows, 100 + round, round < 20 ? 4.0f : 60.0f);
    auto c = random_values(lk::kUnits, 200 + round, 3.0f);
    // Special values walk through every gate lane and cell entry.
    for (int k = 0; k < 4; ++k) z[(round * 5 + k * 13) % kRows] = specials[(round + k) % std::size(specials)];
    c[round % lk::kUnits] = specials[(round * 3) % std::size(specials)];

    std::vector<float> c_ref = c, h_ref(lk::kUnits);
    constexpr int H = lk::kUnits;
    for (int j = 0; j < H; ++j) {
      const float input_term = act::fast_sigmoid(z[j]) * act::fast_tanh(z[2 * H + j]);
      const float forget_term = act::fast_sigmoid(z[H + j]) * c_ref[j];
      c_ref[j] = input_term + forget_term;
      h_ref[j] = act::fast_sigmoid(z[3 * H + j]) * act::fast_tanh(c_ref[j]);
    }
    std::vector<float> h(lk::kUnits);
    avx->fast_cell(z.data(), c.data(), h.data());
    EXPECT_EQ(bits(c.data(), H), bits(c_ref.data(), H));
    EXPECT_EQ(bits(h.data(), H), bits(h_ref.data(), H));
  }
}

// Two layers made from one table, one per path, stepped on the same inputs.
TEST(LSTMKernels, LayersOnBothPathsStayBitIdentical) {
  if (!lk::Supported(lk::Path::kAvx)) GTEST_SKIP() << "no AVX on this machine";
  struct Case {
    int inputs, steady;
    bool fast;
  };
  const Case cases[] = {{13, 4, true}, {13, 0, true}, {12, 0, true}, {13, 4, false}, {12, 0, false}, {3, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "inputs " << c.inputs << " steady " << c.steady << " fast " << c.fast);
    const bool old_switch = act::fast_tanh_enabled.load();
    act::fast_tanh_enabled.store(c.fast);
    const auto table = random_values(static_cast<std::size_t>(kRows * (c.inputs + 12) + 72), 7, 0.6f);
    VectorPathGuard guard;
    auto read = [&](lk::Path path) {
      lk::ForcePath(path);
      auto pos = std::vector<float>::const_iterator(table.begin());
      kel::LSTMLayer layer(c.inputs, 12, pos);
      layer.SetSteadyInputs(c.steady);
      return layer;
    };
    kel::LSTMLayer baseline = read(lk::Path::kSse2);
    kel::LSTMLayer avx = read(lk::Path::kAvx);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    std::vector<float> x(static_cast<std::size_t>(c.inputs));
    for (int step = 0; step < 300; ++step) {
      for (int i = 0; i < c.inputs - c.steady; ++i) x[static_cast<std::size_t>(i)] = d(rng);
      if (step % 50 == 0)  // the steady inputs change now and then
        for (int i = c.inputs - c.steady; i < c.inputs; ++i) x[static_cast<std::size_t>(i)] = d(rng);
      baseline.process(x.data());
      avx.process(x.data());
      ASSERT_EQ(bits(avx.hidden_state().data(), 12), bits(baseline.hidden_state().data(), 12)) << "step " << step;
      ASSERT_EQ(bits(avx.cell_state().data(), 12), bits(baseline.cell_state().data(), 12)) << "step " << step;
    }
    act::fast_tanh_enabled.store(old_switch);
  }
}

}  // namespace
