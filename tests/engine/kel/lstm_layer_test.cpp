/*
 * Checks kel::LSTMLayer against hand-worked numbers and against ReferenceCell, a plain loop that
 * reads the same flat weight vector. A layer takes its weights through an iterator that it
 * advances, and process then moves the hidden and cell state on by one step per call. The
 * fast-tanh switch is shared global state, so the comparisons that depend on it hold a SwitchGuard
 * while the layer is built and run, and pass the same setting to ReferenceCell::step. Comparisons
 * are exact where rounding cannot differ and use a small tolerance where the order of summation
 * may.
 */
#include "engine/kel/lstm_layer.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/kel/activations.h"

namespace {

namespace act = kel::activations;

// Sets the fast-tanh switch for one test and puts the old value back.
class SwitchGuard {
 public:
  // The old value is read in the initializer list, before the body stores the new one. The other
  // way round, the destructor would put back the test's own setting.
  explicit SwitchGuard(bool on) : mOld(act::fast_tanh_enabled.load()) { act::fast_tanh_enabled.store(on); }
  ~SwitchGuard() { act::fast_tanh_enabled.store(mOld); }

 private:
  bool mOld;
};

// The generator is seeded by the caller, so a failure repeats with the same weights on the next
// run. Values lie within plus or minus scale.
std::vector<float> random_values(std::size_t count, unsigned seed, float scale = 0.4f) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(-scale, scale);
  std::vector<float> v(count);
  for (auto& x : v) x = d(rng);
  return v;
}

// Each hidden unit has four gate rows of inputs + hidden weights, four biases, one initial hidden
// value and one initial cell value. For 3 inputs and 2 units that is 4 * 2 * 5 + 6 * 2 = 52.
std::size_t weight_count(int inputs, int hidden) {
  return static_cast<std::size_t>(4 * hidden * (inputs + hidden) + 6 * hidden);
}

// Straightforward scalar cell with the same storage layout, for comparison.
struct ReferenceCell {
  int I, H;
  std::vector<float> W, b, h, c;

  // Cuts w in storage order: matrix, biases, hidden state, cell state, with p as the running
  // offset. w must hold at least weight_count(inputs, hidden) values; anything after them is
  // ignored.
  ReferenceCell(int inputs, int hidden, const std::vector<float>& w) : I(inputs), H(hidden) {
    std::size_t p = 0;
    W.assign(w.begin(), w.begin() + 4 * H * (I + H));
    p += W.size();
    b.assign(w.begin() + p, w.begin() + p + 4 * H);
    p += b.size();
    h.assign(w.begin() + p, w.begin() + p + H);
    p += H;
    c.assign(w.begin() + p, w.begin() + p + H);
  }

  // One time step. z stacks four groups of H values: input gate, forget gate, candidate and output
  // gate, in that order. The caller must pass the same setting the layer runs with, because the
  // global switch is not read here.
  void step(const std::vector<float>& x, bool fast) {
    auto tau = [&](float v) { return fast ? act::fast_tanh(v) : tanhf(v); };
    auto sigma = [&](float v) { return fast ? act::fast_sigmoid(v) : 1.0f / (expf(-v) + 1.0f); };
    // The previous hidden state is copied in behind the input, so the matrix product sees the old
    // h even though h is overwritten further down.
    std::vector<double> xh(x.begin(), x.begin() + I);
    xh.insert(xh.end(), h.begin(), h.end());
    std::vector<float> z(4 * H);
    for (int r = 0; r < 4 * H; ++r) {
      // Summing in double keeps the reference's own rounding well below the test tolerances. The
      // sum is narrowed to float before the bias is added, so with a zero matrix z equals b bit
      // for bit.
      double sum = 0.0;
      for (int j = 0; j < I + H; ++j) sum += double(W[r * (I + H) + j]) * xh[j];
      z[r] = static_cast<float>(sum) + b[r];
    }
    // The new cell state has to be complete before the hidden state is formed, since h uses tau of
    // the updated c.
    for (int j = 0; j < H; ++j) c[j] = sigma(z[j]) * tau(z[2 * H + j]) + sigma(z[H + j]) * c[j];
    for (int j = 0; j < H; ++j) h[j] = sigma(z[3 * H + j]) * tau(c[j]);
  }
};

TEST(LSTMLayer, ReadsItsValuesInOrderAndAdvancesExactly) {
  std::vector<float> w(20);
  for (std::size_t i = 0; i < w.size(); ++i) w[i] = static_cast<float>(i + 1);
  auto pos = std::vector<float>::const_iterator(w.begin());
  kel::LSTMLayer layer(1, 1, pos);

  // Eight matrix values, four biases and two states make 14, so the iterator must rest on the
  // fifteenth value, which is 15.
  EXPECT_EQ(pos - w.cbegin(), 14);
  EXPECT_EQ(*pos, 15.0f);
  Eigen::MatrixXf expected_w(4, 2);
  // Eigen's comma initializer fills row by row, so this fixes the order in the vector: one gate
  // row after another, the input weight first and the recurrent weight second.
  expected_w << 1, 2, 3, 4, 5, 6, 7, 8;
  EXPECT_EQ(layer.weight_matrix(), expected_w);
  EXPECT_EQ(layer.bias(), Eigen::Vector4f(9, 10, 11, 12));
  EXPECT_EQ(layer.GetHiddenState(), Eigen::VectorXf::Constant(1, 13.0f));
  EXPECT_EQ(layer.cell_state(), Eigen::VectorXf::Constant(1, 14.0f));
  EXPECT_EQ(layer.input_size(), 1);
  EXPECT_EQ(layer.hidden_size(), 1);
}

TEST(LSTMLayer, ReadCountsOfTheNetworkShapes) {
  struct Case {
    int I, H;
    long expected;
  };
  for (const Case c : {Case{13, 12, 1272}, Case{12, 12, 1224}, Case{3, 2, 52}}) {
    // Five spare values keep the end of the vector away from the expected position, so the count
    // must come from the shape alone.
    std::vector<float> w(weight_count(c.I, c.H) + 5, 0.0f);
    auto pos = std::vector<float>::const_iterator(w.begin());
    kel::LSTMLayer layer(c.I, c.H, pos);
    EXPECT_EQ(pos - w.cbegin(), c.expected) << c.I << "x" << c.H;
  }
}

TEST(LSTMLayer, ZeroWeightsHalveTheCellState) {
  struct Case {
    bool fast;
    float expected_h;
  };
  // With zero weights each gate is sigma(0) = 0.5 and the candidate is tanh(0) = 0. The cell
  // becomes 0.5 * 0 + 0.5 * 1 = 0.5 and the hidden value 0.5 * tanh(0.5) = 0.231059; the fast
  // approximation gives 0.230867, far enough away to tell which function ran.
  for (const Case c : {Case{false, 0.231059f}, Case{true, 0.230867f}}) {
    SwitchGuard guard(c.fast);
    std::vector<float> w(14, 0.0f);
    w[13] = 1.0f;  // initial cell state
    auto pos = std::vector<float>::const_iterator(w.begin());
    kel::LSTMLayer layer(1, 1, pos);
    layer.process(Eigen::VectorXf::Constant(1, 0.3f));
    EXPECT_FLOAT_EQ(layer.cell_state()(0), 0.5f);
    EXPECT_NEAR(layer.GetHiddenState()(0), c.expected_h, 1e-6f) << "fast " << c.fast;
    const float tau_half = c.fast ? act::fast_tanh(0.5f) : tanhf(0.5f);
    // Multiplying by 0.5 is exact here, so equality holds only if the layer calls the very same
    // tanh function.
    EXPECT_EQ(layer.GetHiddenState()(0), 0.5f * tau_half);
  }
}

// With W = 0 the gates are the biases exactly, so the cell update itself
// can be checked bit for bit against the written-out float formula.
TEST(LSTMLayer, CellUpdateIsExactForGivenGates) {
  for (const auto& shape : {std::pair{13, 12}, std::pair{2, 3}}) {
    const auto [I, H] = shape;
    for (bool fast : {false, true}) {
      SwitchGuard guard(fast);
      std::vector<float> w(weight_count(I, H), 0.0f);
      // The range of 3 is wider than the default, so the gates come close to open and closed
      // instead of staying near one half.
      const std::vector<float> tail = random_values(static_cast<std::size_t>(6 * H), 41, 3.0f);
      std::copy(tail.begin(), tail.end(), w.end() - 6 * H);  // biases and initial states
      auto pos = w.cbegin();
      kel::LSTMLayer layer(I, H, pos);
      ReferenceCell ref(I, H, w);
      const std::vector<float> x(I, 0.5f);
      for (int step = 0; step < 5; ++step) {
        layer.process(Eigen::Map<const Eigen::VectorXf>(x.data(), I));
        ref.step(x, fast);
        for (int j = 0; j < H; ++j) {
          ASSERT_EQ(layer.cell_state()(j), ref.c[j]) << "step " << step << " unit " << j;
          ASSERT_EQ(layer.GetHiddenState()(j), ref.h[j]) << "step " << step << " unit " << j;
        }
      }
    }
  }
}

TEST(LSTMLayer, IgnoresInputEntriesBeyondItsSize) {
  const std::vector<float> w = random_values(weight_count(2, 3), 11);
  auto p1 = w.cbegin(), p2 = w.cbegin();
  kel::LSTMLayer exact(2, 3, p1), padded(2, 3, p2);
  // The three surplus entries are large, so reading even one of them would shift the gates
  // visibly.
  Eigen::VectorXf x2(2), x5(5);
  x2 << 0.2f, -0.7f;
  x5 << 0.2f, -0.7f, 100.0f, -100.0f, 3.0f;
  for (int step = 0; step < 4; ++step) {
    exact.process(x2);
    padded.process(x5);
  }
  EXPECT_EQ(exact.GetHiddenState(), padded.GetHiddenState());
  EXPECT_EQ(exact.cell_state(), padded.cell_state());
}

// The 13/12 and 12/12 shapes take a compile-time-sized path; 3/2 the
// general one. All must agree with the scalar cell over many steps.
TEST(LSTMLayer, MatchesScalarCellForAllShapesAndBothSwitchStates) {
  struct Case {
    int I, H;
  };
  for (const Case shape : {Case{13, 12}, Case{12, 12}, Case{3, 2}, Case{1, 1}}) {
    for (bool fast : {false, true}) {
      SwitchGuard guard(fast);
      const std::vector<float> w = random_values(weight_count(shape.I, shape.H), 100 + shape.I);
      auto pos = w.cbegin();
      kel::LSTMLayer layer(shape.I, shape.H, pos);
      ReferenceCell ref(shape.I, shape.H, w);
      std::mt19937 rng(5);
      std::uniform_real_distribution<float> d(-1.0f, 1.0f);
      for (int step = 0; step < 200; ++step) {
        std::vector<float> x(shape.I);
        for (auto& v : x) v = d(rng);
        layer.process(Eigen::Map<const Eigen::VectorXf>(x.data(), shape.I));
        ref.step(x, fast);
      }
      // Compared only after the last step: an error made early is fed back through the recurrent
      // weights, and the tolerance has to hold for what is left of it after 200 steps.
      for (int j = 0; j < shape.H; ++j) {
        ASSERT_NEAR(layer.GetHiddenState()(j), ref.h[j], 1e-5f) << shape.I << "x" << shape.H << " fast " << fast;
        ASSERT_NEAR(layer.cell_state()(j), ref.c[j], 1e-5f);
      }
      EXPECT_EQ(layer.hidden_state(), layer.GetHiddenState());
    }
  }
}

// Inputs marked steady keep their product between steps; it must follow
// every change of them and not depend on when it was last made.
TEST(LSTMLayer, SteadyInputsFollowChangesAndMatchTheFullProduct) {
  for (const auto& shape : {std::pair{13, 12}, std::pair{5, 3}}) {
    const auto [I, H] = shape;
    for (bool fast : {false, true}) {
      SwitchGuard guard(fast);
      const std::vector<float> w = random_values(weight_count(I, H), 21);
      auto p1 = w.cbegin(), p2 = w.cbegin();
      kel::LSTMLayer steady(I, H, p1), plain(I, H, p2);
      // The steady inputs are the last four of the vector, which is why the loop below moves the
      // first I - 4 at every step. With 5 inputs only one is left to move.
      steady.SetSteadyInputs(4);
      ReferenceCell ref(I, H, w);
      std::mt19937 rng(3);
      std::uniform_real_distribution<float> d(-1.0f, 1.0f);
      std::vector<float> x(I);
      for (int step = 0; step < 300; ++step) {
        for (int i = 0; i < I - 4; ++i) x[i] = d(rng);
        // Step 0 gives the tail its first values, and multiples of 37 change it after long pauses.
        // Steps 201 to 209 change it on consecutive calls, where a product kept one step too long
        // would show.
        if (step % 37 == 0 || (step > 200 && step < 210))  // the steady tail moves now and then
          for (int i = I - 4; i < I; ++i) x[i] = d(rng);
        if (step == 150) {  // a copy re-armed mid-run must continue bit for bit
          // The tail last moved at step 148, so at step 150 it has already been constant for a
          // while. Both copies are taken before steady sees this input, and steady itself is not
          // advanced by them.
          kel::LSTMLayer rearmed(steady);
          rearmed.SetSteadyInputs(4);
          kel::LSTMLayer kept(steady);
          const auto view = Eigen::Map<const Eigen::VectorXf>(x.data(), I);
          rearmed.process(view);
          kept.process(view);
          ASSERT_EQ(rearmed.GetHiddenState(), kept.GetHiddenState());
        }
        const auto view = Eigen::Map<const Eigen::VectorXf>(x.data(), I);
        steady.process(view);
        plain.process(view);
        ref.step(x, fast);
        for (int j = 0; j < H; ++j) {
          ASSERT_NEAR(steady.GetHiddenState()(j), ref.h[j], 1e-5f) << "step " << step;
          ASSERT_NEAR(steady.GetHiddenState()(j), plain.GetHiddenState()(j), 1e-5f) << "step " << step;
        }
      }
    }
  }
}

TEST(LSTMLayer, GetHiddenStateIsAnIndependentCopy) {
  const std::vector<float> w = random_values(weight_count(2, 2), 3);
  auto pos = w.cbegin();
  kel::LSTMLayer layer(2, 2, pos);
  const Eigen::VectorXf before = layer.GetHiddenState();
  layer.process(Eigen::Vector2f(0.9f, -0.9f));
  EXPECT_NE(layer.GetHiddenState(), before);
  // The vector ends with two hidden and two cell values, so the initial hidden state sits at size
  // - 4 and size - 3.
  EXPECT_EQ(before, Eigen::Vector2f(w[w.size() - 4], w[w.size() - 3]));
}

TEST(LSTMLayer, CopyIsDeep) {
  const std::vector<float> w = random_values(weight_count(13, 12), 9);
  auto pos = w.cbegin();
  kel::LSTMLayer a(13, 12, pos);
  kel::LSTMLayer b(a);
  const Eigen::VectorXf x = Eigen::VectorXf::Constant(13, 0.25f);
  // Only a is stepped first. Shared storage would move b along with it; independent storage lets b
  // catch up exactly once it gets the same input.
  a.process(x);
  EXPECT_NE(a.GetHiddenState(), b.GetHiddenState());
  b.process(x);
  EXPECT_EQ(a.GetHiddenState(), b.GetHiddenState());
  EXPECT_EQ(a.cell_state(), b.cell_state());
}

}  // namespace
