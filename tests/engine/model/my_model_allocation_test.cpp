/*
 * Counts heap allocations while MyModel processes blocks of mixed sizes, and then confirms that
 * the counter does notice an allocation Eigen makes.
 */
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/alloc_counter.h"
#include "engine/kel/activations.h"
#include "engine/model/my_model.h"
#include "tests/engine/model/model_test_support.h"

namespace {

TEST(MyModelAllocation, ProcessAllocatesNothing) {
  kel::activations::EnableFastTanh();
  MyModel model(shipped_weights(), 48000.0);
  model.Reset(48000.0, 512);
  std::vector<double> in = test_signal(4096, 20), out(4096);
  // One round is 5,458 samples, so 40 rounds give 218,320, well above the 49,152 demanded at the
  // end.
  const int sizes[] = {512, 1, 0, 300, 512, 37, 4096};  // last one is over the maximum
  std::size_t allocations = 0;
  std::size_t total = 0;
  {
    test_support::AllocationScope scope;
    // Enough blocks to pass several rewinds of the history buffer.
    for (int round = 0; round < 40; ++round) {
      for (int n : sizes) {
        model.mTargetParams[round % 4] = 0.01f * static_cast<float>(round);
        model.process(in.data(), out.data(), n);
        model.finalize_(n);
        total += static_cast<std::size_t>(n);
      }
    }
    // Read inside the scope and checked outside it, so the test framework's own allocations stay
    // out of the count.
    allocations = scope.allocations();
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_GT(total, 3u * 32u * 512u);
}

// Without this, a counter that never counts would let the test above pass.
TEST(MyModelAllocation, CounterSeesAllocationsOfTheHiddenStateCopy) {
  MyModel model(shipped_weights(), 48000.0);
  test_support::AllocationScope scope;
  const Eigen::VectorXf h = model.layers().back().GetHiddenState();
  EXPECT_GE(scope.allocations(), 1u);
  EXPECT_EQ(h.size(), 12);
}

}  // namespace
