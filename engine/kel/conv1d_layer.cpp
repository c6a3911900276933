#include "engine/kel/conv1d_layer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kel {

namespace {

#if defined(__SSE2__)
// Sum of the four lanes, in a fixed order.
inline float LaneSum(__m128 s) {
  alignas(16) float v[4];
  _mm_store_ps(v, s);
  return ((v[0] + v[1]) + v[2]) + v[3];
}
#endif

// y[t] = w . x[stride t ...] over `length` values (+ bias, added last), for
// n columns. Every
// column takes its sum in the same order (two lanes of four over runs of
// eight, then the lanes, then a remainder), whether it runs alone or beside
// three others, so a column's value never depends on the block it is in.
void OneRow(const float* w, const float* x, long stride, long length, long n, const float* bias, float* y) {
  const long runs = length / 8 * 8;
  long t = 0;
#if defined(__SSE2__)
  auto rest = [&](const float* column, float sum) {
    for (long k = runs; k < length; ++k) sum += w[k] * column[k];
    return bias != nullptr ? sum + *bias : sum;
  };
  for (; t + 4 <= n; t += 4) {
    const float* c[4] = {x + stride * t, x + stride * (t + 1), x + stride * (t + 2), x + stride * (t + 3)};
    __m128 lo[4], hi[4];
    for (int j = 0; j < 4; ++j) lo[j] = hi[j] = _mm_setzero_ps();
    for (long k = 0; k < runs; k += 8) {
      const __m128 w0 = _mm_loadu_ps(w + k), w1 = _mm_loadu_ps(w + k + 4);
      for (int j = 0; j < 4; ++j) {
        lo[j] = _mm_add_ps(lo[j], _mm_mul_ps(w0, _mm_loadu_ps(c[j] + k)));
        hi[j] = _mm_add_ps(hi[j], _mm_mul_ps(w1, _mm_loadu_ps(c[j] + k + 4)));
      }
    }
    for (int j = 0; j < 4; ++j) y[t + j] = rest(c[j], LaneSum(_mm_add_ps(lo[j], hi[j])));
  }
  for (; t < n; ++t) {
    const float* c = x + stride * t;
    __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
    for (long k = 0; k < runs; k += 8) {
      lo = _mm_add_ps(lo, _mm_mul_ps(_mm_loadu_ps(w + k), _mm_loadu_ps(c + k)));
      hi = _mm_add_ps(hi, _mm_mul_ps(_mm_loadu_ps(w + k + 4), _mm_loadu_ps(c + k + 4)));
    }
    y[t] = rest(c, LaneSum(_mm_add_ps(lo, hi)));
  }
#else
  for (; t < n; ++t) {
    const float* c = x + stride * t;
    float lo[4] = {}, hi[4] = {};
    for (long k = 0; k < runs; k += 8)
      for (int l = 0; l < 4; ++l) {
        lo[l] += w[k + l] * c[k + l];
        hi[l] += w[k + 4 + l] * c[k + 4 + l];
      }
    float sum = (((lo[0] + hi[0]) + (lo[1] + hi[1])) + (lo[2] + hi[2])) + (lo[3] + hi[3]);
    for (long k = runs; k < length; ++k) sum += w[k] * c[k];
    y[t] = bias != nullptr ? sum + *bias : sum;
  }
#endif
}

}  // namespace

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
    const float* first = input.data() + in * (i0 - (taps - 1));
    if (mJoinedTaps.rows() == 1 && output.rows() == 1) {
      OneRow(mJoinedTaps.data(), first, in, in * taps, n, mBias.size() > 0 ? mBias.data() : nullptr, out.data());
      return;
    }
    Eigen::Map<const Eigen::MatrixXf, 0, Eigen::OuterStride<>> windows(first, in * taps, n, Eigen::OuterStride<>(in));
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
