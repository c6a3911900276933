/*
 * Checks what a MyModel looks like straight after construction and which weight tables it accepts.
 * The constructor already runs the settling, so settling passes, conditioning and history can be
 * inspected without processing a block. Tables made by table_with isolate single weights, and
 * pairs of models fed the same signal show whether two ways of building give the same network.
 */
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/kel/activations.h"
#include "engine/model/my_model.h"
#include "tests/engine/model/model_test_support.h"

namespace {

TEST(MyModelConstruction, StartsSettledWithDefaultConditioning) {
  MyModel model(shipped_weights(), 48000.0);
  const Eigen::Vector4f defaults(0.0f, 0.0f, 0.033333335f, 0.5f);
  // Current and target values agree, so conditioning has nothing to glide towards until a caller
  // sets a new target.
  EXPECT_EQ(model.current_params(), defaults);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(model.mTargetParams[j].load(), defaults(j));
  EXPECT_EQ(model.fade_counter(), 0);
  EXPECT_EQ(model.fade_length(), 8192);
  EXPECT_EQ(model.hidden_history().mStates.rows(), 12);
  // The column count is 32 times the default maximum block plus 8: 32 * 2048 + 8 = 65544.
  EXPECT_EQ(model.hidden_history().mStates.cols(), 65544);
  EXPECT_EQ(model.max_block(), 2048);
  EXPECT_EQ(model.smoothing_coeff(), static_cast<float>(4.8 / 48000.0));
  EXPECT_NEAR(model.smoothing_coeff(), 0.0001f, 1e-9f);
  EXPECT_EQ(model.get_expected_sample_rate(), 48000.0);
  EXPECT_FALSE(model.has_loudness());
  EXPECT_EQ(model.settling_passes(), 1);
  EXPECT_EQ(model.RequiredWeightCount(), 2545);
  ASSERT_EQ(model.layers().size(), 2u);
  EXPECT_EQ(model.layers()[0].input_size(), 13);
  EXPECT_EQ(model.layers()[1].input_size(), 12);
}

TEST(MyModelConstruction, RejectsShortWeightVectorsBeforeReadingThem) {
  // The sizes cover an empty table, a single value, exactly the 1272 values of the first 13-input
  // layer, and one value short of the full 2545.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{1272}, std::size_t{2544}}) {
    const std::vector<float> weights(size, 0.1f);
    try {
      MyModel model(weights, 48000.0);
      FAIL() << "accepted " << size << " weights";
    } catch (const std::invalid_argument& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("2545"), std::string::npos) << message;
      EXPECT_NE(message.find("got " + std::to_string(size)), std::string::npos) << message;
    }
  }
}

TEST(MyModelConstruction, IgnoresSurplusWeights) {
  std::vector<float> longer = shipped_weights();
  // The surplus is NaN because NaN spreads through arithmetic and never compares equal, so using
  // one of these values in the output would fail the comparison.
  longer.resize(3000, std::numeric_limits<float>::quiet_NaN());
  MyModel exact(shipped_weights(), 48000.0);
  MyModel padded(longer, 48000.0);
  std::vector<double> in = test_signal(10000, 1), out_a(in.size()), out_b(in.size());
  for (std::size_t at = 0; at < in.size(); at += 1000) {
    exact.process(in.data() + at, out_a.data() + at, 1000);
    padded.process(in.data() + at, out_b.data() + at, 1000);
  }
  EXPECT_EQ(out_a, out_b);
}

// A table that always yields NaN must not hang the settling.
TEST(MyModelConstruction, SettlingGivesUpOnATableThatAlwaysYieldsNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The second table is zero except for its last weight, so the NaN arises there alone and not in
  // the recurrent layers.
  for (const std::vector<float>& table : {std::vector<float>(2545, nan), table_with({{2544, nan}})}) {
    MyModel model(table, 48000.0);
    EXPECT_EQ(model.settling_passes(), MyModel::kMaxSettlingPasses);
    EXPECT_EQ(model.fade_counter(), 0);
    model.Reset(48000.0, 256);
    EXPECT_EQ(model.settling_passes(), MyModel::kMaxSettlingPasses);
    double sample = 0.0;
    model.process(&sample, &sample, 1);
    EXPECT_TRUE(std::isnan(sample));
  }
}

TEST(MyModelConstruction, FiniteTableSettlesInOnePass) {
  // Uses the same entry as the NaN case above but with a finite value, which shows that the extra
  // passes there come from the NaN.
  MyModel model(table_with({{2544, 0.25f}}), 48000.0);
  EXPECT_EQ(model.settling_passes(), 1);
}

TEST(MyModelConstruction, BuildMyModelUsesTheBuiltInTableWithFastTanh) {
  MyModel built = BuildMyModel();
  EXPECT_TRUE(kel::activations::fast_tanh_enabled.load());
  EXPECT_EQ(kel::activations::Registry.at("Tanh"), &kel::activations::fast_tanh_activation);
  EXPECT_EQ(built.get_expected_sample_rate(), 48000.0);

  // Built after BuildMyModel on purpose: the constructor runs the network to settle it, so the
  // switch must already be on for both models to start from the same state.
  MyModel direct(shipped_weights(), 48000.0);  // the switch is on now too
  std::vector<double> in = test_signal(12000, 2), out_a(in.size()), out_b(in.size());
  for (std::size_t at = 0; at < in.size(); at += 2000) {
    built.process(in.data() + at, out_a.data() + at, 2000);
    direct.process(in.data() + at, out_b.data() + at, 2000);
  }
  EXPECT_EQ(out_a, out_b);
  // Two equal infinities would pass the comparison above, so finiteness is checked separately.
  for (double y : out_a) ASSERT_TRUE(std::isfinite(y));
}

}  // namespace
