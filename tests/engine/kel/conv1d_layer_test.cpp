/*
 * Checks how convolution weights are read from a flat list and which columns process reads and
 * writes. SetSize comes first, because it fixes how many values SetParams takes from the iterator
 * it advances. process(x, y, i0, n, j0) then computes n columns, from input column i0 into output
 * column j0, looking back (k - 1) * dilation columns.
 */
#include "engine/kel/conv1d_layer.h"

#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

kel::Conv1DLayer make_layer(int in, int out, int k, bool bias, int dilation, std::vector<float> values) {
  kel::Conv1DLayer layer;
  layer.SetSize(in, out, k, bias, dilation);
  auto pos = std::vector<float>::const_iterator(values.begin());
  layer.SetParams(pos);
  return layer;
}

TEST(Conv1DLayer, SetParamsReadsTapFastestThenBias) {
  std::vector<float> values{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 99};
  kel::Conv1DLayer layer;
  layer.SetSize(3, 2, 2, true, 1);
  auto pos = std::vector<float>::const_iterator(values.begin());
  layer.SetParams(pos);
  // 14 of the 16 values are used. The value for output r, input c and tap t is at (r * 3 + c) * 2
  // + t, so row 1, column 0 of tap 1 is at index 7 and holds 8.
  EXPECT_EQ(pos - values.cbegin(), 3 * 2 * 2 + 2);
  ASSERT_EQ(layer.kernel_size(), 2);
  Eigen::MatrixXf w0(2, 3), w1(2, 3);
  w0 << 1, 3, 5, 7, 9, 11;
  w1 << 2, 4, 6, 8, 10, 12;
  EXPECT_EQ(layer.weights()[0], w0);
  EXPECT_EQ(layer.weights()[1], w1);
  EXPECT_EQ(layer.bias(), Eigen::Vector2f(13, 14));
}

TEST(Conv1DLayer, NoBiasReadsOnlyTheTaps) {
  std::vector<float> values(10, 1.0f);
  kel::Conv1DLayer layer;
  layer.SetSize(2, 1, 3, false, 1);
  auto pos = std::vector<float>::const_iterator(values.begin());
  layer.SetParams(pos);
  EXPECT_EQ(pos - values.cbegin(), 6);
  EXPECT_EQ(layer.bias().size(), 0);
}

TEST(Conv1DLayer, DilatedTwoTapExample) {
  const auto layer = make_layer(1, 1, 2, true, 2, {1.0f, 10.0f, 0.5f});
  Eigen::MatrixXf x(1, 5);
  x << 1, 2, 3, 4, 5;
  Eigen::MatrixXf y = Eigen::MatrixXf::Constant(1, 5, -7.0f);
  // Tap 0 meets the oldest sample: the first output is 1 * x[0] + 10 * x[2] + 0.5 = 31.5. Columns
  // 3 and 4 are outside the 3 requested and keep their -7.
  layer.process(x, y, 2, 3, 0);
  Eigen::MatrixXf expected(1, 5);
  expected << 31.5f, 42.5f, 53.5f, -7.0f, -7.0f;
  EXPECT_EQ(y, expected);
}

TEST(Conv1DLayer, EmptyBiasAddsNothingAndZeroColumnsWriteNothing) {
  const auto layer = make_layer(1, 1, 2, false, 1, {2.0f, 3.0f});
  Eigen::MatrixXf x(1, 4);
  x << 1, 2, 3, 4;
  Eigen::MatrixXf y = Eigen::MatrixXf::Constant(1, 4, -1.0f);
  layer.process(x, y, 1, 0, 0);
  EXPECT_EQ(y, Eigen::MatrixXf::Constant(1, 4, -1.0f));
  layer.process(x, y, 1, 3, 1);
  Eigen::MatrixXf expected(1, 4);
  expected << -1.0f, 2 * 1 + 3 * 2, 2 * 2 + 3 * 3, 2 * 3 + 3 * 4;
  EXPECT_EQ(y, expected);
}

// Several channels and taps against the written-out sum; dilation 1 takes
// the joined-taps product (a dot product per column for one row), the
// others one product per tap.
TEST(Conv1DLayer, MatchesDirectSumForSeveralChannelsAndDilations) {
  struct Shape {
    int in, out, k;
  };
  // Several rows; one row as the network's head (12 x 4 taps); one row
  // shorter than one run of eight sums.
  for (const Shape& shape : {Shape{4, 3, 3}, Shape{12, 1, 4}, Shape{3, 1, 2}, Shape{5, 1, 3}})
    for (int dilation : {1, 2, 3}) {
      const int in = shape.in, out = shape.out, k = shape.k;
      std::mt19937 rng(static_cast<unsigned>(dilation));
      std::uniform_real_distribution<float> d(-1.0f, 1.0f);
      std::vector<float> values(in * out * k + out);
      for (auto& v : values) v = d(rng);
      const auto layer = make_layer(in, out, k, true, dilation, values);

      Eigen::MatrixXf x = Eigen::MatrixXf::Random(in, 20);
      Eigen::MatrixXf y = Eigen::MatrixXf::Constant(out, 12, 42.0f);
      // i0 leaves room for the oldest tap: with k = 4 and dilation 3 it is 9, so tap 0 starts at
      // column 0 and the last column read is 17, inside the 20 of x.
      const long i0 = std::max(6, (k - 1) * dilation), n = 9, j0 = 2;
      layer.process(x, y, i0, n, j0);
      for (long t = 0; t < 12; ++t) {
        for (int r = 0; r < out; ++r) {
          // Columns 0, 1 and 11 lie outside the 9 written and must keep their fill value.
          if (t < j0 || t >= j0 + n) {
            EXPECT_EQ(y(r, t), 42.0f);
            continue;
          }
          // The offset dilation * (tap + 1 - k) is 0 for the last tap and negative for the earlier
          // ones: -4, -2, 0 for k = 3 and dilation 2.
          double sum = values[in * out * k + r];
          for (int tap = 0; tap < k; ++tap)
            for (int c = 0; c < in; ++c)
              sum += double(values[(r * in + c) * k + tap]) * x(c, i0 + (t - j0) + dilation * (tap + 1 - k));
          EXPECT_NEAR(y(r, t), sum, 1e-5)
              << "shape " << in << "x" << out << "x" << k << " dilation " << dilation << " row " << r << " col " << t;
        }
      }
    }
}

}  // namespace
