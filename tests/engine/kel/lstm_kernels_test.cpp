/*
 * Checks vectorised kernels that step two stacked LSTM layers against the portable layers and a
 * double-precision model. Weight tables and inputs are made from seeds; run_stack packs the tables
 * for one path and feeds the frames in blocks, while run_layers steps two layer objects one frame
 * at a time. Weights with one term per gate row allow a bit-for-bit comparison, dense weights only
 * a bound on the difference. Other tests cover path names, the choice of path, rejected layer
 * shapes and empty blocks.
 */
#include "engine/kel/lstm_kernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/kel/double_gate_layer.h"
#if defined(VELKOR_SIXTEEN_LANE_TEST)
#include "tests/engine/kel/lstm_stack_sixteen_lanes.h"
#endif
#include "engine/kel/activations.h"
#include "engine/kel/lstm_layer.h"
#include "tests/engine/kel/vector_path_guard.h"

namespace {

namespace lk = kel::lstm_kernels;
namespace act = kel::activations;

// kRows counts the four gate sums of each unit, 48 for 12 units. Each frame has 13 inputs: a
// sliding window of 9 stream samples, then 4 steady values.
constexpr int kUnits = lk::kUnits;
constexpr int kRows = 4 * kUnits;
constexpr int kWindow = 9;
constexpr int kSteady = 4;
constexpr int kInputs = kWindow + kSteady;

// The portable path is left out because PackStack rejects it; its results come from the layer
// objects.
constexpr lk::Path kStackPaths[] = {lk::Path::kSse2, lk::Path::kAvx2Fma, lk::Path::kAvx512};

std::vector<float> random_values(std::size_t count, unsigned seed, float scale) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(-scale, scale);
  std::vector<float> v(count);
  for (auto& x : v) x = d(rng);
  return v;
}

// Bit patterns, with every NaN as one pattern: which NaN an operation passes
// on depends on operand order, not on the maths.
std::uint32_t bits(float v) { return std::isnan(v) ? 0x7fc00000u : std::bit_cast<std::uint32_t>(v); }

// A weight table for two layers (13 and 12 inputs, 12 units) in the layer's
// reading order: W row by row, bias, initial h, initial c.
struct Table {
  std::vector<float> first, second;
};

// The first layer's table has 48 * 25 weights, 48 biases and 24 state values, 1272 in all; the
// second layer's has 1224. The count is checked here because the layer reads through an iterator
// with no end to stop at.
std::vector<float> layer_table(int inputs, std::vector<float> w, std::vector<float> b, unsigned seed) {
  auto state = random_values(2 * kUnits, seed, 0.5f);
  std::vector<float> t = std::move(w);
  t.insert(t.end(), b.begin(), b.end());
  t.insert(t.end(), state.begin(), state.end());
  EXPECT_EQ(t.size(), static_cast<std::size_t>(kRows * (inputs + kUnits) + 6 * kUnits));
  return t;
}

kel::LSTMLayer make_layer(int inputs, const std::vector<float>& table) {
  auto pos = std::vector<float>::const_iterator(table.begin());
  return kel::LSTMLayer(inputs, kUnits, pos);
}

// Dense random weights.
Table dense_table(unsigned seed, float scale) {
  // Weights, biases and states use separate seeds, from seed to seed + 5, so that none repeats the
  // random sequence of another.
  Table t;
  t.first = layer_table(kInputs, random_values(kRows * (kInputs + kUnits), seed, scale),
                        random_values(kRows, seed + 1, 0.5f), seed + 2);
  t.second = layer_table(kUnits, random_values(kRows * 2 * kUnits, seed + 3, scale),
                         random_values(kRows, seed + 4, 0.5f), seed + 5);
  return t;
}

// Every gate row has one non-zero term (an input, conditioning or hidden
// column, or the bias alone), so its sum is exact in any order and with or
// without FMA: the kernels must then agree with the layer bit for bit.
Table single_term_table(unsigned seed) {
  std::mt19937 rng(seed);
  auto one_term = [&](int inputs) {
    const int cols = inputs + kUnits;
    std::vector<float> w(static_cast<std::size_t>(kRows * cols), 0.0f), b(kRows, 0.0f);
    std::uniform_int_distribution<int> col(-1, cols - 1);
    std::uniform_real_distribution<float> v(-3.0f, 3.0f);
    for (int r = 0; r < kRows; ++r) {
      // Column -1 picks the bias alone. Otherwise columns below the input count are inputs and the
      // rest hidden units: with 13 inputs, column 14 is hidden unit 1.
      const int c = col(rng);
      if (c < 0)
        b[static_cast<std::size_t>(r)] = v(rng);
      else
        w[static_cast<std::size_t>(r * cols + c)] = v(rng);
    }
    return std::pair{w, b};
  };
  Table t;
  auto [w1, b1] = one_term(kInputs);
  auto [w2, b2] = one_term(kUnits);
  t.first = layer_table(kInputs, w1, b1, seed + 1);
  t.second = layer_table(kUnits, w2, b2, seed + 2);
  return t;
}

// Frame t reads stream[t] to stream[t + 8], so neighbouring windows share 8 samples and 500 frames
// need 508.
struct Inputs {
  std::vector<float> stream;  // frames + window - 1
  std::vector<float> steady;  // 4 per frame
};

Inputs random_inputs(int frames, unsigned seed, bool specials) {
  Inputs in;
  in.stream = random_values(static_cast<std::size_t>(frames + kWindow - 1), seed, 2.0f);
  in.steady.resize(static_cast<std::size_t>(frames * kSteady));
  std::mt19937 rng(seed + 1);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  float now[kSteady] = {0.1f, -0.2f, 0.3f, 0.5f};
  for (int t = 0; t < frames; ++t) {
    if (t % 37 == 0 || (t > 200 && t < 260))  // held, and moving step by step
      for (float& v : now) v = d(rng);
    std::copy(now, now + kSteady, in.steady.begin() + kSteady * t);
  }
  if (specials) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float values[] = {0.0f, -0.0f, 1e-40f, -1e-40f, 1e-8f, 40.0f, -45.0f, 1e4f, -1e20f, 1e30f};
    for (std::size_t i = 0; i < in.stream.size(); i += 7) in.stream[i] = values[(i / 7) % std::size(values)];
    // The infinities are 40 samples apart, too far for one window of 9 to hold both. The NaN is
    // third from the end, so only the windows of the last three frames contain it.
    in.stream[in.stream.size() / 2] = inf;
    in.stream[in.stream.size() / 2 + 40] = -inf;
    in.stream[in.stream.size() - 3] = std::numeric_limits<float>::quiet_NaN();
  }
  return in;
}

// Zeroes the whole struct first, so that anything beyond the 12 units copied from each layer has a
// defined value; the empty-block test compares the struct byte by byte.
void load_state(const kel::LSTMLayer& first, const kel::LSTMLayer& second, lk::StackState& s) {
  std::memset(&s, 0, sizeof s);
  for (int j = 0; j < kUnits; ++j) {
    s.h1[j] = first.hidden_state()(j);
    s.c1[j] = first.cell_state()(j);
    s.h2[j] = second.hidden_state()(j);
    s.c2[j] = second.cell_state()(j);
  }
}

// The stack kernel's second-layer hidden states for a run of blocks.
std::vector<float> run_stack(lk::Path path, const Table& t, const Inputs& in, const std::vector<int>& blocks,
                             lk::StackState& state, lk::StackFunction run = nullptr) {
  const kel::LSTMLayer first = make_layer(kInputs, t.first);
  const kel::LSTMLayer second = make_layer(kUnits, t.second);
  const lk::StackWeights w = lk::PackStack(path, first, second, kWindow);
  EXPECT_EQ(w.path, path);
  // The packed weights must start on a 64-byte boundary, the width of one AVX-512 register.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w.first.data()) % 64, 0u);
  load_state(first, second, state);
  const int frames = static_cast<int>(in.steady.size()) / kSteady;
  std::vector<float> out(static_cast<std::size_t>(frames * kUnits));
  int at = 0;
  for (std::size_t b = 0; at < frames; ++b) {
    // The list of lengths repeats until the frames run out, and the last block is cut to fit: with
    // {64, 1, 300, 7} and 500 frames the blocks are 64, 1, 300, 7, 64, 1 and 63.
    const int n = std::min(blocks[b % blocks.size()], frames - at);
    // The stream pointer moves one sample per frame because windows overlap; the steady and output
    // pointers move 4 and 12. Only the state argument links one block to the next.
    const lk::StackBlock piece{in.stream.data() + at, in.steady.data() + kSteady * at, out.data() + kUnits * at, n};
    // A kernel passed in by the caller is run directly, which lets a test pair packed weights with
    // a function of its own choice.
    if (run != nullptr)
      run(w, state, piece);
    else
      lk::RunStack(w, state, piece);
    at += n;
  }
  return out;
}

// Works for types with process and hidden_state, here LSTMLayer and DoubleGateLayer. The layers
// are taken by reference and keep their final state, which the bit-for-bit tests read afterwards.
template <class Layer>
std::vector<float> run_layers(Layer& first, Layer& second, const Inputs& in) {
  const int frames = static_cast<int>(in.steady.size()) / kSteady;
  std::vector<float> out(static_cast<std::size_t>(frames * kUnits));
  float x[kInputs];
  for (int t = 0; t < frames; ++t) {
    std::copy(in.stream.begin() + t, in.stream.begin() + t + kWindow, x);
    std::copy(in.steady.begin() + kSteady * t, in.steady.begin() + kSteady * (t + 1), x + kWindow);
    // The first layer has to step before the second, which takes this frame's hidden state and not
    // the previous one.
    first.process(x);
    Eigen::VectorXf h1 = first.hidden_state();
    second.process(h1.data());
    for (int j = 0; j < kUnits; ++j) out[static_cast<std::size_t>(kUnits * t + j)] = second.hidden_state()(j);
  }
  return out;
}

// Sets only the flag and puts the old value back on destruction, which also happens when a failed
// ASSERT returns early from the test. EnableFastTanh would change the activation registry as well.
class FastTanhOn {
 public:
  FastTanhOn() : mOld(act::fast_tanh_enabled.load()) { act::fast_tanh_enabled.store(true); }
  ~FastTanhOn() { act::fast_tanh_enabled.store(mOld); }

 private:
  bool mOld;
};

TEST(LSTMPaths, NamesRoundTripAndOnlyTheBuiltPathsCanBeForced) {
  test_support::VectorPathGuard guard;
  for (lk::Path p : lk::kAllPaths) {
    lk::Path parsed = lk::Path::kPortable;
    ASSERT_TRUE(lk::ParsePath(lk::PathName(p), parsed));
    EXPECT_EQ(parsed, p);
  }
  lk::Path untouched = lk::Path::kAvx2Fma;
  EXPECT_FALSE(lk::ParsePath("avx", untouched));
  EXPECT_FALSE(lk::ParsePath(nullptr, untouched));
  EXPECT_EQ(untouched, lk::Path::kAvx2Fma);

  EXPECT_TRUE(lk::Supported(lk::Path::kPortable));
  for (lk::Path p : lk::kAllPaths) {
    // Going back to the portable path first makes a refusal visible: the active path must then
    // still be portable.
    ASSERT_TRUE(lk::ForcePath(lk::Path::kPortable));
    EXPECT_EQ(lk::ForcePath(p), lk::Supported(p));
    EXPECT_EQ(lk::ActivePath(), lk::Supported(p) ? p : lk::Path::kPortable);
  }
#if defined(_WIN32)
  // On Windows both wide paths must report unsupported, whatever the processor offers.
  EXPECT_FALSE(lk::Supported(lk::Path::kAvx2Fma));
  EXPECT_FALSE(lk::Supported(lk::Path::kAvx512));
#endif
}

// Run by CTest once per path with VELKOR_LSTM_PATH set; without it, the
// widest FMA kernel the CPU has, else the portable path.
TEST(LSTMPaths, StartsOnThePathTheEnvironmentNames) {
  const char* name = std::getenv("VELKOR_LSTM_PATH");
  lk::Path named = lk::Path::kPortable;
  // An unset or unknown name falls to the default below, where SSE2 is not a candidate even if the
  // machine supports it.
  if (name != nullptr && lk::ParsePath(name, named)) {
    if (!lk::Supported(named)) GTEST_SKIP() << name << " is not supported on this machine";
    EXPECT_EQ(lk::ActivePath(), named);
  } else {
    const lk::Path expected = lk::Supported(lk::Path::kAvx512)    ? lk::Path::kAvx512
                              : lk::Supported(lk::Path::kAvx2Fma) ? lk::Path::kAvx2Fma
                                                                  : lk::Path::kPortable;
    EXPECT_EQ(lk::ActivePath(), expected);
  }
}

TEST(LSTMPaths, PackingRejectsLayersTheKernelsCannotStep) {
  const Table t = dense_table(1, 0.3f);
  const kel::LSTMLayer first = make_layer(kInputs, t.first);
  const kel::LSTMLayer second = make_layer(kUnits, t.second);
  // Rejected in turn: the portable path; the layers swapped, so that the first has 12 inputs and
  // the second 13; and a window of 14, longer than the first layer's 13 inputs.
  EXPECT_THROW(lk::PackStack(lk::Path::kPortable, first, second, kWindow), std::invalid_argument);
  EXPECT_THROW(lk::PackStack(lk::Path::kSse2, second, first, kWindow), std::invalid_argument);
  EXPECT_THROW(lk::PackStack(lk::Path::kSse2, first, second, kInputs + 1), std::invalid_argument);
}

// Activations and cell update are fixed bit for bit: with exact gate sums
// every path gives the portable layers' bits, special values included.
TEST(LSTMPaths, StackMatchesThePortableLayersBitForBitWhenTheGateSumsAreExact) {
  FastTanhOn fast;
  for (lk::Path path : kStackPaths) {
    if (!lk::Supported(path)) {
      std::printf("%s: not supported on this machine, not run\n", lk::PathName(path));
      continue;
    }
    for (unsigned seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(testing::Message() << lk::PathName(path) << " seed " << seed);
      const Table t = single_term_table(seed * 10);
      // Even seeds mix in the special values, odd seeds stay with ordinary numbers.
      const Inputs in = random_inputs(500, seed, seed % 2 == 0);
      lk::StackState state;
      const auto stack = run_stack(path, t, in, {64, 1, 300, 7}, state);
      // The layers are built anew from the same table, so that both runs start from the same
      // weights and state.
      kel::LSTMLayer first = make_layer(kInputs, t.first);
      kel::LSTMLayer second = make_layer(kUnits, t.second);
      const auto layers = run_layers(first, second, in);
      for (std::size_t i = 0; i < stack.size(); ++i) ASSERT_EQ(bits(stack[i]), bits(layers[i])) << "value " << i;
      // The outputs compared above are the second layer's hidden states; these are the three
      // states that do not appear in them.
      for (int j = 0; j < kUnits; ++j) {
        EXPECT_EQ(bits(state.h1[j]), bits(first.hidden_state()(j))) << j;
        EXPECT_EQ(bits(state.c1[j]), bits(first.cell_state()(j))) << j;
        EXPECT_EQ(bits(state.c2[j]), bits(second.cell_state()(j))) << j;
      }
    }
  }
}

// With dense weights the gate sums of every path, the portable one
// included, stay close to the sums taken in double precision. The gates
// round to 2^-24 relative, and a contracting cell does not let that grow: a
// hidden state in [-1, 1] stays within 2e-6 of the reference.
TEST(LSTMPaths, EveryPathStaysCloseToTheDoublePrecisionReference) {
  FastTanhOn fast;
  for (unsigned seed = 1; seed <= 3; ++seed) {
    const Table t = dense_table(seed * 100, 0.45f);
    // No special values here: a largest difference says something only for finite numbers.
    const Inputs in = random_inputs(3000, seed, false);
    test_support::DoubleGateLayer ref_first(make_layer(kInputs, t.first));
    test_support::DoubleGateLayer ref_second(make_layer(kUnits, t.second));
    const auto reference = run_layers(ref_first, ref_second, in);
    double level = 0.0;
    for (float v : reference) level = std::max(level, std::fabs(static_cast<double>(v)));
    EXPECT_GT(level, 0.2);  // the network is not idle
    for (lk::Path path : lk::kAllPaths) {
      if (!lk::Supported(path)) continue;
      SCOPED_TRACE(testing::Message() << lk::PathName(path) << " seed " << seed);
      std::vector<float> got;
      // PackStack does not accept this path, so its case steps the layer objects themselves.
      if (path == lk::Path::kPortable) {
        kel::LSTMLayer first = make_layer(kInputs, t.first);
        kel::LSTMLayer second = make_layer(kUnits, t.second);
        got = run_layers(first, second, in);
      } else {
        lk::StackState state;
        got = run_stack(path, t, in, {512, 3, 129}, state);
      }
      double worst = 0.0;
      for (std::size_t i = 0; i < got.size(); ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(got[i]) - reference[i]));
      EXPECT_LT(worst, 2e-6);
      std::printf("%-8s seed %u: largest hidden-state difference %.3g\n", lk::PathName(path), seed, worst);
    }
  }
}

TEST(LSTMPaths, AnEmptyBlockChangesNothing) {
  for (lk::Path path : kStackPaths) {
    if (!lk::Supported(path)) continue;
    const Table t = dense_table(5, 0.3f);
    const kel::LSTMLayer first = make_layer(kInputs, t.first);
    const kel::LSTMLayer second = make_layer(kUnits, t.second);
    const lk::StackWeights w = lk::PackStack(path, first, second, kWindow);
    lk::StackState state;
    load_state(first, second, state);
    const lk::StackState before = state;
    float out[kUnits] = {};
    // With a length of 0 the input pointers are null, so the kernel must not read through them.
    lk::RunStack(w, state, lk::StackBlock{nullptr, nullptr, out, 0});
    EXPECT_EQ(std::memcmp(&before, &state, sizeof state), 0) << lk::PathName(path);
  }
}

#if defined(VELKOR_SIXTEEN_LANE_TEST)
// The AVX-512 path's layout (two blocks of 8 units, 4 of them padding),
// run on AVX2: bit for bit with exact sums, close to the reference with
// dense weights.
TEST(LSTMPaths, TheSixteenLaneLayoutMatchesThePortableLayers) {
  if (!lk::Supported(lk::Path::kAvx2Fma)) GTEST_SKIP() << "needs AVX2 and FMA";
  FastTanhOn fast;
  // The weights are packed in the AVX-512 layout but run by this function instead of RunStack, so
  // the processor needs only AVX2 and FMA.
  const lk::StackFunction sixteen = lk::SixteenLaneStackOnAvx2();
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    const Table t = single_term_table(seed * 10);
    const Inputs in = random_inputs(500, seed, seed % 2 == 0);
    lk::StackState state;
    const auto stack = run_stack(lk::Path::kAvx512, t, in, {64, 1, 300, 7}, state, sixteen);
    kel::LSTMLayer first = make_layer(kInputs, t.first);
    kel::LSTMLayer second = make_layer(kUnits, t.second);
    const auto layers = run_layers(first, second, in);
    for (std::size_t i = 0; i < stack.size(); ++i) ASSERT_EQ(bits(stack[i]), bits(layers[i])) << "value " << i;
    for (int j = 0; j < kUnits; ++j) {
      EXPECT_EQ(bits(state.h1[j]), bits(first.hidden_state()(j))) << j;
      EXPECT_EQ(bits(state.c1[j]), bits(first.cell_state()(j))) << j;
      EXPECT_EQ(bits(state.c2[j]), bits(second.cell_state()(j))) << j;
    }
  }
  // Dense sums round differently when their terms are added in another order, so from here on only
  // closeness is asked for, with the same 2e-6 bound as the other paths.
  const Table dense = dense_table(700, 0.45f);
  const Inputs in = random_inputs(3000, 7, false);
  test_support::DoubleGateLayer ref_first(make_layer(kInputs, dense.first));
  test_support::DoubleGateLayer ref_second(make_layer(kUnits, dense.second));
  const auto reference = run_layers(ref_first, ref_second, in);
  lk::StackState state;
  const auto got = run_stack(lk::Path::kAvx512, dense, in, {512, 3, 129}, state, sixteen);
  double worst = 0.0;
  for (std::size_t i = 0; i < got.size(); ++i)
    worst = std::max(worst, std::fabs(static_cast<double>(got[i]) - reference[i]));
  EXPECT_LT(worst, 2e-6);
}
#endif

}  // namespace
