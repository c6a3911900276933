#include <bit>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "kel/lstm_kernels.h"
#include "model/my_model.h"
#include "model_test_support.h"
#include "vector_path_guard.h"

namespace {

namespace lk = kel::lstm_kernels;

// The built-in network on one vector path: blocks of varied length, with the
// knobs moved part-way so the conditioning sums are remade too.
std::vector<std::uint64_t> run_on(lk::Path path, const std::vector<double>& in) {
  test_support::VectorPathGuard guard;
  EXPECT_TRUE(lk::ForcePath(path));
  MyModel model = BuildMyModel();
  model.Reset(48000.0, 512);
  std::vector<double> out(in.size());
  const int blocks[] = {512, 1, 77, 300, 512, 5};
  std::size_t at = 0;
  for (int b = 0; at < in.size(); ++b) {
    if (b == 6) model.mTargetParams[2] = 0.3f;  // drive up
    if (b == 14) {
      model.mTargetParams[0] = 0.5f;  // tight
      model.mTargetParams[1] = 0.1f;  // clipping
      model.mTargetParams[3] = 0.9f;  // tone
    }
    const int n = static_cast<int>(std::min<std::size_t>(blocks[b % 6], in.size() - at));
    model.process(const_cast<double*>(in.data() + at), out.data() + at, n);
    at += static_cast<std::size_t>(n);
  }
  std::vector<std::uint64_t> bits(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) bits[i] = std::bit_cast<std::uint64_t>(out[i]);
  return bits;
}

TEST(MyModelVectorPath, OutputIsIdenticalWhicheverPathIsForced) {
  if (!lk::Supported(lk::Path::kAvx)) GTEST_SKIP() << "no AVX on this machine";
  std::vector<double> in = test_signal(48000, 21, 0.4);
  for (std::size_t i = 20000; i < 20100; ++i) in[i] = i % 2 ? 1.0 : -1.0;  // hard edges
  const auto baseline = run_on(lk::Path::kSse2, in);
  const auto avx = run_on(lk::Path::kAvx, in);
  ASSERT_EQ(baseline.size(), avx.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < baseline.size(); ++i) differing += baseline[i] != avx[i];
  EXPECT_EQ(differing, 0u);
  // Not a trivially silent run.
  std::size_t nonzero = 0;
  for (std::uint64_t b : avx) nonzero += (b << 1) != 0;
  EXPECT_GT(nonzero, in.size() / 2);
}

}  // namespace
