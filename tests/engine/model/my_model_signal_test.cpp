/*
 * Runs MyModel on generated signals and checks the start-up fades, the input history and the
 * smoothing of the conditioning parameters. Some tests compare against closed-form values, others
 * against ReferenceNetwork, which must be fed the same samples in the same block sizes. Each test
 * builds its own models, and fade position, history and smoothed parameters carry over from one
 * process call to the next, so the order of calls within a test matters.
 */
#include <cmath>
#include <thread>
#include <atomic>

#include <gtest/gtest.h>

#include "engine/kel/activations.h"
#include "engine/model/my_model.h"
#include "tests/engine/model/model_test_support.h"
#include "tests/engine/model/reference_network.h"

namespace {

class MyModelSignal : public ::testing::Test {
 protected:
  // Runs before each test body, so the fast tanh is already on when the test constructs its
  // models.
  void SetUp() override { kel::activations::EnableFastTanh(); }
};

// Cuts both runs at the same places because the input fade weight is taken once per block: a
// different split would give different samples, not just different rounding. block must be
// positive or the loop never advances.
void run_blocks(MyModel& model, ReferenceNetwork& ref, const std::vector<double>& in, int block,
                std::vector<double>& out, std::vector<double>& ref_out) {
  out.assign(in.size(), 0.0);
  ref_out.assign(in.size(), 0.0);
  for (std::size_t at = 0; at < in.size(); at += block) {
    // The last block may be short: 10240 samples in blocks of 300 end with one of 40.
    const int n = static_cast<int>(std::min<std::size_t>(block, in.size() - at));
    model.process(const_cast<double*>(in.data() + at), out.data() + at, n);
    model.finalize_(n);
    ref.block(in.data() + at, ref_out.data() + at, n);
  }
}

// A failed ASSERT returns from this helper only; the calling test carries on. The size check comes
// first so that b is not read past its end.
void expect_close(const std::vector<double>& a, const std::vector<double>& b, double tol = 2e-6) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], tol) << "sample " << i;
}

// The output fade alone: an all-zero network with a head bias outputs
// exactly bias x i / 8192 for the first 8,192 samples, then the bias.
TEST_F(MyModelSignal, OutputFadeCoversExactlyTheFirst8192Samples) {
  const float bias = 0.25f;
  // Weight 2544 is where the head sum starts in the reference network, so with all others zero the
  // output before the fade is 0.25 whatever the input.
  MyModel model(table_with({{2544, bias}}), 48000.0);
  std::vector<double> buf = test_signal(512 * 20, 3);
  for (std::size_t at = 0; at < buf.size(); at += 512) model.process(buf.data() + at, buf.data() + at, 512);
  for (std::size_t i = 0; i < buf.size(); ++i) {
    // Dividing by 8192, a power of two, is exact in float, which allows ASSERT_EQ. Sample 4096
    // gives 0.25 x 0.5 = 0.125.
    const double expected = i < 8192 ? double(bias) * double(static_cast<float>(i) / 8192.0f) : double(bias);
    ASSERT_EQ(buf[i], expected) << "sample " << i;
  }
  EXPECT_EQ(buf[0], 0.0);
  // 10240 samples went through, but the counter stops at the fade length.
  EXPECT_EQ(model.fade_counter(), 8192);
}

TEST_F(MyModelSignal, FirstBlockAfterResetIgnoresItsInput) {
  MyModel a(shipped_weights(), 48000.0);
  // Copied before any processing, so both start from the same state. The first block's input
  // weight is 0, which turns noise and silence alike into zeros.
  MyModel b(a);
  std::vector<double> in = test_signal(512, 4), silence(512, 0.0), out_a(512), out_b(512);
  a.process(in.data(), out_a.data(), 512);
  b.process(silence.data(), out_b.data(), 512);
  EXPECT_EQ(out_a, out_b);
  EXPECT_EQ(out_a[0], 0.0);
}

// The input history holds the faded samples, so a block of ones leaves the
// block's input weight there: 0, 0.0625, 0.125, 0.1875, ... 0.9375, then 1.
TEST_F(MyModelSignal, InputFadeUsesTheBlockStartWeight) {
  MyModel model(shipped_weights(), 48000.0);
  EXPECT_TRUE(model.input_history().isZero(0.0f));
  std::vector<double> ones(512, 1.0);
  for (int block = 0; block < 18; ++block) {
    // Processing is in place and overwrites the ones, so each block needs a fresh copy.
    std::vector<double> buf = ones;
    model.process(buf.data(), buf.data(), 512);
    // Block 3 starts at sample 1536, and 1536 / 8192 = 0.1875. Blocks 16 and 17 lie past the fade.
    const float expected = block < 16 ? static_cast<float>(block) / 16.0f : 1.0f;
    EXPECT_EQ(model.input_history(), Eigen::VectorXf::Constant(8, expected)) << "block " << block;
  }
  model.Reset(48000.0, 512);
  EXPECT_TRUE(model.input_history().isZero(0.0f));
}

// Input weights per 512-sample block: 0, 0.0625, 0.125, ... 0.9375, then 1;
// the reference applies them from explicit sample indices.
TEST_F(MyModelSignal, MatchesReferenceThroughTheFadeForSeveralBlockSizes) {
  // 300 does not divide 8192: the block starting at sample 8100 keeps input weight 8100 / 8192 to
  // its end, while the output fade reaches 1 inside it.
  for (int block : {512, 300, 1, 2048}) {
    MyModel model(shipped_weights(), 48000.0);
    ReferenceNetwork ref(shipped_weights(), 48000.0);
    const std::size_t length = block == 1 ? 9000 : 20 * 512;
    std::vector<double> in = test_signal(length, 5), out, ref_out;
    run_blocks(model, ref, in, block, out, ref_out);
    expect_close(out, ref_out);
    EXPECT_EQ(model.fade_counter(), 8192);
  }
}

TEST_F(MyModelSignal, SmoothingApproachesTargetAndStopsWithin1e5) {
  MyModel model(shipped_weights(), 48000.0);
  model.mTargetParams[0] = 0.5f;
  double sample = 0.0;
  model.process(&sample, &sample, 1);
  const float coeff = static_cast<float>(4.8 / 48000.0);
  // One sample moves the parameter by coeff times the gap: 0.5 x 1e-4 = 5e-5.
  EXPECT_EQ(model.current_params()(0), 0.0f + 0.5f * coeff);
  EXPECT_NEAR(model.current_params()(0), 0.00005f, 1e-9f);
  EXPECT_EQ(model.current_params()(2), 0.033333335f);  // untouched ones stay

  std::vector<double> buf(2048, 0.0);
  // 163840 samples are over 16 time constants of 10000 samples, enough to settle.
  for (int i = 0; i < 80; ++i) model.process(buf.data(), buf.data(), 2048);
  // It stops where the step is below 1e-5 or too small to change a float:
  // at 0.5 with a coefficient of 1e-4 that is about 1.5e-4 short of the target.
  const float settled = model.current_params()(0);
  const float d = 0.5f - settled;
  EXPECT_TRUE(std::fabs(double(d)) <= 1e-5 || settled + d * coeff == settled) << "d = " << d;
  EXPECT_LT(std::fabs(double(d)), 2e-4);
  EXPECT_GT(settled, 0.49f);
  for (int i = 0; i < 5; ++i) model.process(buf.data(), buf.data(), 2048);
  EXPECT_EQ(model.current_params()(0), settled);  // it never jumps to the target
}

TEST_F(MyModelSignal, SmoothingTimeConstantDoesNotDependOnRate) {
  for (double rate : {44100.0, 96000.0}) {
    MyModel model(shipped_weights(), rate);
    EXPECT_EQ(model.smoothing_coeff(), static_cast<float>(4.8 / rate));
    model.mTargetParams[3] = 1.0f;
    // Truncated to whole samples: 9187 at 44.1 kHz.
    std::vector<double> buf(static_cast<std::size_t>(rate / 4.8), 0.0);  // one time constant
    for (std::size_t at = 0; at < buf.size(); at += 1000) {
      const int n = static_cast<int>(std::min<std::size_t>(1000, buf.size() - at));
      model.process(buf.data() + at, buf.data() + at, n);
    }
    // The parameter starts at 0.5, so the gap of 0.5 shrinks to 0.5 / e, about 0.184.
    EXPECT_NEAR(1.0f - model.current_params()(3), 0.5 * std::exp(-1.0), 2e-3) << rate;
  }
}

TEST_F(MyModelSignal, TargetChangedBetweenSamplesIsFollowedFromTheNextSample) {
  MyModel model(shipped_weights(), 48000.0);
  ReferenceNetwork ref(shipped_weights(), 48000.0);
  std::vector<double> in = test_signal(9000, 6), out, ref_out;
  // 9000 samples take both networks past the fade, so the split at 37 below does not affect the
  // input weight.
  run_blocks(model, ref, in, 1000, out, ref_out);

  std::vector<double> tail = test_signal(100, 7), a(100), b(100);
  model.process(tail.data(), a.data(), 37);
  ref.block(tail.data(), b.data(), 37);
  // Both targets change between the same two calls, so sample 37 is the first to move towards 0.3.
  model.mTargetParams[2] = 0.3f;
  ref.mTargets[2] = 0.3f;
  model.process(tail.data() + 37, a.data() + 37, 63);
  ref.block(tail.data() + 37, b.data() + 37, 63);
  expect_close(a, b);
  EXPECT_EQ(model.current_params()(2), ref.current()[2]);
  EXPECT_GT(model.current_params()(2), 0.033333335f);
}

TEST_F(MyModelSignal, ConditioningChangesTheSound) {
  MyModel base(shipped_weights(), 48000.0);
  std::vector<double> warm = test_signal(16384, 8);
  base.process(warm.data(), warm.data(), 2048);
  for (int i = 1; i < 8; ++i) base.process(warm.data() + 2048 * i, warm.data() + 2048 * i, 2048);
  // The copy takes over the warmed-up state, leaving the target below as the only difference
  // between the two.
  MyModel driven(base);
  driven.mTargetParams[2] = 1.0f / 3.0f;
  std::vector<double> in = test_signal(2048, 9), out_a(2048), out_b(2048);
  // 40960 samples are about four time constants, so the parameter has covered some 98% of its way;
  // the outputs compared are those of the last round.
  for (int i = 0; i < 20; ++i) {
    base.process(in.data(), out_a.data(), 2048);
    driven.process(in.data(), out_b.data(), 2048);
  }
  EXPECT_NE(out_a, out_b);
}

// Writes from another thread while processing: every sample stays finite.
// Run under ThreadSanitizer this also proves the targets are race-free.
TEST_F(MyModelSignal, TargetsMayBeWrittenFromAnotherThread) {
  MyModel model(shipped_weights(), 48000.0);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    float v = 0.0f;
    while (!stop.load()) {
      for (int k = 0; k < 4; ++k) model.mTargetParams[k] = v;
      // Sweeps up in steps of 0.01 until just past 0.3, then starts again at 0, so the targets
      // keep changing during processing.
      v = v > 0.3f ? 0.0f : v + 0.01f;
    }
  });
  std::vector<double> buf = test_signal(512, 10);
  for (int i = 0; i < 50; ++i) {
    model.process(buf.data(), buf.data(), 512);
    for (double y : buf) ASSERT_TRUE(std::isfinite(y));
  }
  // Must come before join, since the writer loops until it sees the flag.
  stop = true;
  writer.join();
}

}  // namespace
