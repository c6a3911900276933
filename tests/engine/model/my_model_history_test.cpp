/*
 * Checks the hidden-state history of MyModel and what depends on it: rewinds, Reset, copies, empty
 * blocks and oversized blocks. Blocks are appended at mWriteCol; when too little room is left, the
 * newest columns move to the front and writing goes on from column 4. Most tests drive two models,
 * or a model and ReferenceNetwork, with the same signal, so a lost or stale column appears as a
 * difference in output. Signals are often longer than the 8192-sample fade, so that later output
 * is compared too.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/kel/activations.h"
#include "engine/model/my_model.h"
#include "tests/engine/model/model_test_support.h"
#include "tests/engine/model/reference_network.h"

namespace {

class MyModelHistory : public ::testing::Test {
 protected:
  // Runs before the test body, and so before a model is constructed. This matters because
  // construction already runs the network.
  void SetUp() override { kel::activations::EnableFastTanh(); }
};

// Processes `in` in blocks of `block` (last one shorter).
std::vector<double> run(MyModel& model, const std::vector<double>& in, int block) {
  std::vector<double> out(in.size());
  for (std::size_t at = 0; at < in.size(); at += block) {
    const int n = static_cast<int>(std::min<std::size_t>(block, in.size() - at));
    // process takes a non-const pointer, hence the cast; the output goes to a buffer of its own.
    // An empty input makes no call at all.
    model.process(const_cast<double*>(in.data() + at), out.data() + at, n);
    model.finalize_(n);
  }
  return out;
}

TEST_F(MyModelHistory, RewindPeriodAndBufferShapeFollowTheMaximumBlock) {
  struct Case {
    int max_block;
    int block;
  };
  for (const Case c : {Case{1, 1}, Case{16, 16}, Case{16, 5}, Case{512, 512}}) {
    MyModel model(shipped_weights(), 48000.0);
    model.Reset(48000.0, c.max_block);
    const auto& h = model.hidden_history();
    const long columns = 32L * c.max_block + 8;
    ASSERT_EQ(h.mStates.cols(), columns);
    ASSERT_EQ(h.mStates.rows(), 12);

    std::vector<double> buf = test_signal(static_cast<std::size_t>(c.block), 11);
    int rewinds = 0;
    // The slowest case is a maximum of 16 with blocks of 5: 520 columns, a rewind at column 504,
    // so (504 - 4) / 5 = 100 blocks for one walk. 200 steps are therefore enough for two rewinds.
    for (int step = 0; step < 200 && rewinds < 2; ++step) {
      const int before = h.mWriteCol;
      // Must be a real copy taken before process, because h refers to the live buffer and a rewind
      // overwrites its front.
      const Eigen::MatrixXf previous = h.mStates.middleCols(before - 3, 3);
      model.process(buf.data(), buf.data(), c.block);
      if (h.mWriteCol < before) {
        ++rewinds;
        // Together with the check in the other branch this pins the rewind to one point: it
        // happens exactly when a further block of maximum size would no longer leave a spare
        // column.
        ASSERT_GE(before + c.block, columns - c.max_block) << "rewound early";
        EXPECT_EQ(h.mWriteCol, 4);
        if (c.block == 1) {  // kept: three old columns and the new one
          EXPECT_EQ(h.mStates.leftCols(3), previous);
          EXPECT_EQ(h.mStates.col(3), model.layers().back().GetHiddenState());
        }
      } else {
        ASSERT_EQ(h.mWriteCol, before + c.block);
        ASSERT_LT(h.mWriteCol + c.max_block, columns);
      }
    }
    EXPECT_EQ(rewinds, 2) << "max block " << c.max_block;
  }
}

// With a maximum block of 1 there are 40 columns and the rewind comes when the write column
// reaches 39. Counting from column 4, that takes 39 - 4 = 35 blocks.
TEST_F(MyModelHistory, FirstRewindWithOneSampleBlocksFollowsThe35thBlock) {
  MyModel model(shipped_weights(), 48000.0);
  model.Reset(48000.0, 1);
  const auto& h = model.hidden_history();
  double s = 0.0;
  // Walk to a rewind, then count blocks until the next one.
  while (h.mWriteCol != 4) model.process(&s, &s, 1);
  int blocks = 0;
  // The body has to run before the test, since the write column is already 4 on entry.
  do {
    model.process(&s, &s, 1);
    ++blocks;
  } while (h.mWriteCol != 4);
  EXPECT_EQ(h.mStates.cols(), 40);
  EXPECT_EQ(blocks, 35);
}

TEST_F(MyModelHistory, OutputMatchesAnUnboundedHistoryAcrossRewinds) {
  for (int max_block : {1, 7, 64}) {
    MyModel model(shipped_weights(), 48000.0);
    model.Reset(48000.0, max_block);
    ReferenceNetwork ref(shipped_weights(), 48000.0);
    // The declarators are initialized from left to right, so in is filled before run reads it.
    // With a maximum of 64 a rewind comes every 32 blocks, or 2,048 samples, so 12,000 samples
    // cross several.
    std::vector<double> in = test_signal(12000, 12), out = run(model, in, max_block), ref_out(in.size());
    for (std::size_t at = 0; at < in.size(); at += max_block) {
      const int n = static_cast<int>(std::min<std::size_t>(max_block, in.size() - at));
      ref.block(in.data() + at, ref_out.data() + at, n);
    }
    for (std::size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], ref_out[i], 2e-6) << "max block " << max_block;
  }
}

TEST_F(MyModelHistory, ResetRestoresTheFreshStateButKeepsConditioning) {
  MyModel fresh(shipped_weights(), 48000.0);
  MyModel used(shipped_weights(), 48000.0);
  std::vector<double> noise = test_signal(60000, 13);
  run(used, noise, 2048);  // writes far past the settled columns
  used.Reset(48000.0, 2048);

  const auto& h = used.hidden_history();
  // With blocks of 2048 the settling fits into the buffer without a rewind, so the write column is
  // simply the start column plus the settled samples.
  EXPECT_EQ(h.mWriteCol, 4 + MyModel::kSettlingSamples);
  // A precision of zero demands exact zeros, so nothing from the earlier noise may remain beyond
  // the write column.
  EXPECT_TRUE(h.mStates.rightCols(h.mStates.cols() - h.mWriteCol).isZero(0.0f));
  EXPECT_EQ(used.fade_counter(), 0);

  // The settling starts from the old input history (only silence clears
  // it), so the recurrent state matches a fresh model's to rounding.
  std::vector<double> in = test_signal(16384, 14);
  const std::vector<double> a = run(used, in, 512), b = run(fresh, in, 512);
  double worst = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
  EXPECT_LT(worst, 1e-6);

  // Conditioning carries over a reset and keeps moving during the settling.
  used.mTargetParams[1] = 0.1f;
  run(used, in, 512);
  const float before = used.current_params()(1);
  ASSERT_GT(before, 0.0f);
  used.Reset(48000.0, 2048);
  EXPECT_GT(used.current_params()(1), before);
  // The bound is a tenth of the full distance from 0 to 0.1. With a coefficient of 0.0001, 24,000
  // samples leave about e^-2.4 = 0.09 of the remaining gap, and the run before the reset had
  // already closed part of it.
  EXPECT_LT(0.1f - used.current_params()(1), 0.1f * 0.1f);  // about 9 % left after 24,000 samples
  EXPECT_EQ(used.mTargetParams[1].load(), 0.1f);
}

TEST_F(MyModelHistory, MaximumBlockIsClampedToWhatTheBuffersHold) {
  struct Case {
    int asked;
    int kept;
  };
  for (const Case c : {Case{0, 1}, Case{-5, 1}, Case{MyModel::kMaxBlockLimit + 1, MyModel::kMaxBlockLimit}}) {
    MyModel model(shipped_weights(), 48000.0);
    model.Reset(48000.0, c.asked);
    EXPECT_EQ(model.max_block(), c.kept);
    EXPECT_EQ(model.hidden_history().mStates.cols(), 32L * c.kept + 8);
    // Three samples more than the kept maximum force process to split the call; with a maximum of
    // 1 the four samples need four pieces.
    std::vector<double> buf = test_signal(static_cast<std::size_t>(c.kept) + 3, 30);
    model.process(buf.data(), buf.data(), static_cast<int>(buf.size()));
    for (double y : buf) ASSERT_TRUE(std::isfinite(y));
  }
}

TEST_F(MyModelHistory, EmptyBlockChangesNothing) {
  MyModel model(shipped_weights(), 48000.0);
  std::vector<double> warm = test_signal(1000, 15);
  run(model, warm, 1000);
  // Leaves a gap between current and target conditioning, and 1,000 samples are still within the
  // fade. A smoothing or fade step taken by the empty call would therefore be visible.
  model.mTargetParams[3] = 0.9f;
  // The twin is copied just before the empty call. Comparing later output also covers state that
  // has no accessor, such as the input history.
  MyModel twin(model);
  const int col = model.hidden_history().mWriteCol;
  const int fade = model.fade_counter();
  const Eigen::VectorXf params = model.current_params();
  double untouched = 123.0;
  model.process(&untouched, &untouched, 0);
  EXPECT_EQ(untouched, 123.0);
  EXPECT_EQ(model.hidden_history().mWriteCol, col);
  EXPECT_EQ(model.fade_counter(), fade);
  EXPECT_EQ(model.current_params(), params);
  std::vector<double> in = test_signal(10000, 16);
  EXPECT_EQ(run(model, in, 500), run(twin, in, 500));
}

TEST_F(MyModelHistory, CopyAtAnyMomentGivesIdenticalOutput) {
  MyModel original(shipped_weights(), 48000.0);
  // Moves a target away from its default, so the copies are made while conditioning is still
  // gliding and must carry both the current and the target value.
  original.mTargetParams[2] = 0.2f;
  std::vector<double> in = test_signal(40000, 17);
  // The moments are before the first block, inside the 8192-sample fade, and after it.
  for (std::size_t moment : {std::size_t{0}, std::size_t{3000}, std::size_t{20000}}) {
    MyModel source(original);
    run(source, std::vector<double>(in.begin(), in.begin() + moment), 1000);
    MyModel copy(source);
    std::vector<double> rest(in.begin() + moment, in.end());
    const std::vector<double> a = run(source, rest, 777);
    const std::vector<double> b = run(copy, rest, 777);
    EXPECT_EQ(a, b) << "copied after " << moment;
  }

  // Copies are independent: driving one does not move the other.
  MyModel a(original), b(original);
  run(a, in, 1000);
  // Starts with another sample rate, so the last check proves that assignment replaces the rate as
  // well.
  MyModel assigned(shipped_weights(), 44100.0);
  assigned = b;
  EXPECT_EQ(run(assigned, in, 1000), run(b, in, 1000));
  EXPECT_EQ(assigned.get_expected_sample_rate(), 48000.0);
}

TEST_F(MyModelHistory, SameBufferInAndOutGivesTheSameResult) {
  MyModel a(shipped_weights(), 48000.0);
  MyModel b(a);
  std::vector<double> in = test_signal(12288, 18);
  std::vector<double> shared = in;
  // Input and output are the same memory, so a sample has to be read before its place is
  // overwritten.
  for (std::size_t at = 0; at < shared.size(); at += 1024) a.process(shared.data() + at, shared.data() + at, 1024);
  EXPECT_EQ(shared, run(b, in, 1024));
}

TEST_F(MyModelHistory, BlocksLongerThanTheMaximumRunInPieces) {
  MyModel model(shipped_weights(), 48000.0);
  model.Reset(48000.0, 256);
  // Copied after Reset, so it has the same maximum of 256 and the same settled state.
  MyModel pieces(model);
  std::vector<double> in = test_signal(12000 + 1000, 19);
  // After the fade, one long call equals the same samples in max-size pieces.
  run(model, std::vector<double>(in.begin(), in.begin() + 12000), 256);
  run(pieces, std::vector<double>(in.begin(), in.begin() + 12000), 256);
  std::vector<double> tail(in.begin() + 12000, in.end()), out(1000);
  model.process(tail.data(), out.data(), 1000);
  // run splits the tail into 256, 256, 256 and 232 samples, and the single long call must match
  // that bit for bit.
  EXPECT_EQ(out, run(pieces, tail, 256));
  EXPECT_EQ(model.max_block(), 256);
}

}  // namespace
