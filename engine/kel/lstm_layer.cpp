#include "kel/lstm_layer.h"

#include <cmath>

#include "kel/activations.h"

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

Eigen::VectorXf LSTMLayer::GetHiddenState() const { return mXH.tail(hidden_size()); }

void LSTMLayer::process(const Eigen::Ref<const Eigen::VectorXf>& x) {
  const int inputs = input_size();
  const int hidden = hidden_size();
  if (hidden == 12 && inputs == 13)
    step_fixed<13, 12>(x.data());
  else if (hidden == 12 && inputs == 12)
    step_fixed<12, 12>(x.data());
  else
    step_generic(x.data());

  if (activations::fast_tanh_enabled.load(std::memory_order_relaxed))
    update_state<true>(hidden);
  else
    update_state<false>(hidden);
}

// z = W * xh, then + b, with the shapes known at compile time. The product
// accumulates column by column so every lane of z is a vector operation.
template <int I, int H>
void LSTMLayer::step_fixed(const float* x) {
  constexpr int kRows = 4 * H;
  constexpr int kCols = I + H;
  using Column = Eigen::Matrix<float, kRows, 1>;
  Eigen::Map<const Eigen::Matrix<float, kRows, kCols>, Eigen::Aligned16> w(mW.data());
  Eigen::Map<Eigen::Matrix<float, kCols, 1>> xh(mXH.data());
  Eigen::Map<Column, Eigen::Aligned16> z(mZ.data());
  Eigen::Map<const Column, Eigen::Aligned16> b(mB.data());

  for (int i = 0; i < I; ++i) xh(i) = x[i];
  z.noalias() = w.col(0) * xh(0);
  for (int j = 1; j < kCols; ++j) z.noalias() += w.col(j) * xh(j);
  z += b;
}

void LSTMLayer::step_generic(const float* x) {
  const int inputs = input_size();
  for (int i = 0; i < inputs; ++i) mXH(i) = x[i];
  mZ.noalias() = mW * mXH;
  mZ += mB;
}

template <bool kFast>
void LSTMLayer::update_state(int hidden) {
  auto tau = [](float v) { return kFast ? activations::fast_tanh(v) : std::tanh(v); };
  auto sigma = [](float v) { return kFast ? activations::fast_sigmoid(v) : activations::standard_sigmoid(v); };

  float* z = mZ.data();
  float* c = mC.data();
  float* h = mXH.data() + input_size();
  for (int j = 0; j < hidden; ++j) {
    const float input_term = sigma(z[j]) * tau(z[2 * hidden + j]);
    const float forget_term = sigma(z[hidden + j]) * c[j];
    c[j] = input_term + forget_term;
  }
  for (int j = 0; j < hidden; ++j) h[j] = sigma(z[3 * hidden + j]) * tau(c[j]);
}

}  // namespace kel
