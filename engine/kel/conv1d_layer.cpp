#include "engine/kel/conv1d_layer.h"

namespace kel {

void Conv1DLayer::SetSize(int in_channels, int out_channels, int kernel_size, bool do_bias, int dilation) {
  mWeights.assign(static_cast<std::size_t>(kernel_size), Eigen::MatrixXf(out_channels, in_channels));
  if (do_bias)
    mBias.resize(out_channels);
  else
    mBias.resize(0);
  mDilation = dilation;
  mJoinedTaps.resize(0, 0);
}

void Conv1DLayer::SetParams(ReadPosition& weights) {
  if (mWeights.empty()) {
    for (Eigen::Index i = 0; i < mBias.size(); ++i) mBias(i) = *weights++;
    mJoinedTaps.resize(0, 0);
    return;
  }
  const Eigen::Index out = mWeights[0].rows();
  const Eigen::Index in = mWeights[0].cols();
  for (Eigen::Index i = 0; i < out; ++i)
    for (Eigen::Index j = 0; j < in; ++j)
      for (auto& tap : mWeights) tap(i, j) = *weights++;
  for (Eigen::Index i = 0; i < mBias.size(); ++i) mBias(i) = *weights++;

  mJoinedTaps.resize(out, in * static_cast<Eigen::Index>(mWeights.size()));
  for (std::size_t k = 0; k < mWeights.size(); ++k)
    mJoinedTaps.middleCols(static_cast<Eigen::Index>(k) * in, in) = mWeights[k];
}

void Conv1DLayer::process(const Eigen::MatrixXf& input, Eigen::MatrixXf& output, long i0, long n, long j0) const {
  if (n <= 0) return;
  const long taps = static_cast<long>(mWeights.size());
  auto out = output.middleCols(j0, n);
  if (mDilation == 1 && taps > 0 && mJoinedTaps.cols() == input.rows() * taps) {
    // Column t's window: input columns i0 + t - (K - 1) .. i0 + t, stored
    // contiguously, so the windows form a (K*in) x n matrix with stride in.
    const Eigen::Index in = input.rows();
    Eigen::Map<const Eigen::MatrixXf, 0, Eigen::OuterStride<>> windows(input.data() + in * (i0 - (taps - 1)), in * taps,
                                                                       n, Eigen::OuterStride<>(in));
    out.noalias() = mJoinedTaps * windows;
  } else {
    for (long k = 0; k < taps; ++k) {
      const long offset = i0 + mDilation * (k + 1 - taps);
      if (k == 0)
        out.noalias() = mWeights[k] * input.middleCols(offset, n);
      else
        out.noalias() += mWeights[k] * input.middleCols(offset, n);
    }
  }
  if (mBias.size() > 0) out.colwise() += mBias;
}

}  // namespace kel
