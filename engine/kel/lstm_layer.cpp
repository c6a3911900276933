#include "engine/kel/lstm_layer.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <cstdint>

#include "engine/kel/activations.h"

namespace kel {

LSTMLayer::LSTMLayer(int input_size, int hidden_size, ReadPosition& weights)
    : mW(4 * hidden_size, input_size + hidden_size),
      mB(4 * hidden_size),
      mXH(input_size + hidden_size),
      mZ(4 * hidden_size),
      mC(hidden_size) {
  for (Eigen::Index r = 0; r < mW.rows(); ++r)
    for (Eigen::Index c = 0; c < mW.cols(); ++c) mW(r, c) = *weights++;
  for (Eigen::Index i = 0; i < mB.size(); ++i) mB(i) = *weights++;
  for (int i = 0; i < hidden_size; ++i) mXH(input_size + i) = *weights++;
  for (int i = 0; i < hidden_size; ++i) mC(i) = *weights++;
  mXH.head(input_size).setZero();
  mZ.setZero();
}

void LSTMLayer::SetSteadyInputs(int count) {
  mSteadyInputs = std::clamp(count, 0, input_size());
  mSteadyValues.resize(mSteadyInputs);
  mSteadyProduct.resize(mB.size());
  mSteadyValid = false;
}

// Columns I - S .. I - 1 of W times the steady inputs, recomputed when any of
// them differs bit for bit from the last time.
inline const float* LSTMLayer::steady_product(const float* x) {
  const int first = input_size() - mSteadyInputs;
  const float* kept = mSteadyValues.data();
  std::uint32_t differ = mSteadyValid ? 0u : 1u;
  for (int i = 0; i < mSteadyInputs; ++i)
    differ |= std::bit_cast<std::uint32_t>(kept[i]) ^ std::bit_cast<std::uint32_t>(x[first + i]);
  if (differ != 0) refresh_steady_product(x);
  return mSteadyProduct.data();
}

void LSTMLayer::refresh_steady_product(const float* x) {
  const int inputs = input_size();
  const int first = inputs - mSteadyInputs;
  for (int i = 0; i < mSteadyInputs; ++i) mSteadyValues(i) = x[first + i];
  mSteadyProduct.noalias() = mW.col(first) * x[first];
  for (int j = first + 1; j < inputs; ++j) mSteadyProduct.noalias() += mW.col(j) * x[j];
  mSteadyValid = true;
}

Eigen::VectorXf LSTMLayer::GetHiddenState() const { return mXH.tail(hidden_size()); }

namespace {

template <bool kFast>
inline float tau(float v) {
  return kFast ? activations::fast_tanh(v) : std::tanh(v);
}

template <bool kFast>
inline float sigma(float v) {
  return kFast ? activations::fast_sigmoid(v) : activations::standard_sigmoid(v);
}

constexpr int kDynamic = -1;

// c = i * g + f * c, then h = o * tau(c), gates taken from z (i, f, g, o).
// Unit j's new h depends only on its own c, so one pass per unit gives the
// same values as updating all of c first, with independent chains per unit.
// HFixed is the hidden size where known at compile time, else kDynamic.
template <bool kFast, int HFixed>
void update_cell(const float* __restrict z, float* __restrict c, float* __restrict h, int hidden) {
  const int H = HFixed == kDynamic ? hidden : HFixed;
#pragma GCC unroll 4
  for (int j = 0; j < H; ++j) {
    const float input_term = sigma<kFast>(z[j]) * tau<kFast>(z[2 * H + j]);
    const float forget_term = sigma<kFast>(z[H + j]) * c[j];
    const float cell = input_term + forget_term;
    c[j] = cell;
    h[j] = sigma<kFast>(z[3 * H + j]) * tau<kFast>(cell);
  }
}

}  // namespace

void LSTMLayer::process(const float* x) {
  const int inputs = input_size();
  const int hidden = hidden_size();
  if (hidden == 12 && inputs == 13)
    step_portable_fixed<13, 12>(x);
  else if (hidden == 12 && inputs == 12)
    step_portable_fixed<12, 12>(x);
  else
    step_portable(x);
}

// z = W * xh, then + b, with the shapes known at compile time. The product
// accumulates column by column in a local so it stays in registers.
template <int I, int H>
void LSTMLayer::step_portable_fixed(const float* x) {
  constexpr int kRows = 4 * H;
  constexpr int kCols = I + H;
  using Column = Eigen::Matrix<float, kRows, 1>;
  Eigen::Map<const Eigen::Matrix<float, kRows, kCols>, Eigen::Aligned16> w(mW.data());
  Eigen::Map<Eigen::Matrix<float, kCols, 1>> xh(mXH.data());
  Eigen::Map<Column, Eigen::Aligned16> z(mZ.data());
  Eigen::Map<const Column, Eigen::Aligned16> b(mB.data());

  for (int i = 0; i < I; ++i) xh(i) = x[i];
  // Hidden columns first: they depend only on this layer's previous step, so
  // in a stack they can run while the layer below is still finishing.
  Column acc = w.col(I) * xh(I);
#pragma GCC unroll 16
  for (int j = I + 1; j < kCols; ++j) acc += w.col(j) * xh(j);
  const int varying = I - mSteadyInputs;
#pragma GCC unroll 16
  for (int j = 0; j < varying; ++j) acc += w.col(j) * xh(j);
  if (mSteadyInputs > 0) acc += Eigen::Map<const Column, Eigen::Aligned16>(steady_product(x));
  z = acc + b;

  float* h = mXH.data() + I;
  if (activations::fast_tanh_enabled.load(std::memory_order_relaxed))
    update_cell<true, H>(mZ.data(), mC.data(), h, H);
  else
    update_cell<false, H>(mZ.data(), mC.data(), h, H);
}

void LSTMLayer::step_portable(const float* x) {
  const int inputs = input_size();
  const int hidden = hidden_size();
  for (int i = 0; i < inputs; ++i) mXH(i) = x[i];
  // The same sums in the same order as the fixed-size path.
  const int varying = inputs - mSteadyInputs;
  mZ = mW.col(inputs) * mXH(inputs);
  for (int j = inputs + 1; j < inputs + hidden; ++j) mZ += mW.col(j) * mXH(j);
  for (int j = 0; j < varying; ++j) mZ += mW.col(j) * mXH(j);
  if (mSteadyInputs > 0) mZ += Eigen::Map<const Eigen::VectorXf>(steady_product(x), mZ.size());
  mZ += mB;

  float* h = mXH.data() + inputs;
  if (activations::fast_tanh_enabled.load(std::memory_order_relaxed))
    update_cell<true, kDynamic>(mZ.data(), mC.data(), h, hidden);
  else
    update_cell<false, kDynamic>(mZ.data(), mC.data(), h, hidden);
}

}  // namespace kel
