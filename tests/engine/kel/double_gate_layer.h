#pragma once

#include <vector>

#include <Eigen/Dense>

#include "engine/kel/fast_math.h"
#include "engine/kel/lstm_layer.h"

namespace test_support {

// A recurrent layer as a reference: the gate sums in double precision,
// rounded once to single; activations and cell update as fixed (single
// precision, fast forms). What every step path must stay close to.
class DoubleGateLayer {
 public:
  explicit DoubleGateLayer(const kel::LSTMLayer& layer)
      : mW(layer.weight_matrix().cast<double>()),
        mB(layer.bias().cast<double>()),
        mH(layer.hidden_state()),
        mC(layer.cell_state()),
        mInputs(layer.input_size()) {}

  void process(const float* x) {
    const int H = static_cast<int>(mH.size());
    std::vector<float> z(static_cast<std::size_t>(4 * H));
    for (int r = 0; r < 4 * H; ++r) {
      double s = mB(r);
      for (int j = 0; j < mInputs; ++j) s += mW(r, j) * static_cast<double>(x[j]);
      for (int j = 0; j < H; ++j) s += mW(r, mInputs + j) * static_cast<double>(mH(j));
      z[static_cast<std::size_t>(r)] = static_cast<float>(s);
    }
    namespace act = kel::activations;
    for (int j = 0; j < H; ++j) {
      const float input_term = act::fast_sigmoid(z[j]) * act::fast_tanh(z[2 * H + j]);
      const float forget_term = act::fast_sigmoid(z[H + j]) * mC(j);
      mC(j) = input_term + forget_term;
    }
    for (int j = 0; j < H; ++j) mH(j) = act::fast_sigmoid(z[3 * H + j]) * act::fast_tanh(mC(j));
  }

  const Eigen::VectorXf& hidden_state() const { return mH; }
  const Eigen::VectorXf& cell_state() const { return mC; }

 private:
  Eigen::MatrixXd mW;
  Eigen::VectorXd mB;
  Eigen::VectorXf mH;
  Eigen::VectorXf mC;
  int mInputs;
};

}  // namespace test_support
