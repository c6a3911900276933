#pragma once

#include <vector>

#include <Eigen/Dense>

namespace kel {

// Dilated 1-D convolution over the columns (time steps) of a matrix.
class Conv1DLayer {
 public:
  using ReadPosition = std::vector<float>::const_iterator;

  // K taps of out x in matrices; a bias of `out` entries or none.
  void SetSize(int in_channels, int out_channels, int kernel_size, bool do_bias, int dilation);

  // Tap index fastest: for each output row, each input column, each tap;
  // then the bias entries. Advances `weights` past what it reads.
  void SetParams(ReadPosition& weights);

  // Output columns j0 .. j0 + n - 1 from input columns ending at i0 + n - 1:
  // Y(:, j0 + t) = bias + sum_k W_k X(:, i0 + t + dilation * (k + 1 - K)).
  // The caller guarantees the column ranges and shapes.
  void process(const Eigen::MatrixXf& input, Eigen::MatrixXf& output, long i0, long n, long j0) const;

  int kernel_size() const { return static_cast<int>(mWeights.size()); }
  int dilation() const { return mDilation; }
  const std::vector<Eigen::MatrixXf>& weights() const { return mWeights; }
  const Eigen::VectorXf& bias() const { return mBias; }

 private:
  std::vector<Eigen::MatrixXf> mWeights;
  Eigen::VectorXf mBias;
  int mDilation = 1;
  // With dilation 1 the K input columns of one output are contiguous; the
  // taps side by side (out x K*in) then make the whole head one product.
  Eigen::MatrixXf mJoinedTaps;
};

}  // namespace kel
