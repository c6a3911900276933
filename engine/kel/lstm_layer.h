#pragma once

#include <vector>

#include <Eigen/Dense>

namespace kel {

// One LSTM cell, stepped once per time step. Gate order in W, b and z:
// input, forget, cell candidate, output.
class LSTMLayer {
 public:
  using ReadPosition = std::vector<float>::const_iterator;

  // Reads 4H x (I + H) weights row by row, 4H biases, then the initial
  // hidden and cell states, advancing `weights` past them.
  LSTMLayer(int input_size, int hidden_size, ReadPosition& weights);

  // One step on the first I entries of x: the portable path, for any shape
  // and either activation set (a stack of two 12-unit layers can instead be
  // stepped by the kernels of kel/lstm_kernels.h).
  void process(const Eigen::Ref<const Eigen::VectorXf>& x) { process(x.data()); }
  // The same on I contiguous values from x on.
  void process(const float* x);

  // The last `count` inputs change rarely (conditioning values, say): their
  // share of the product is kept and recomputed only when one of them
  // changes. The result does not depend on when it was recomputed.
  void SetSteadyInputs(int count);

  // Copy of the hidden state (allocates).
  Eigen::VectorXf GetHiddenState() const;

  // The hidden state in place; valid until the next step.
  Eigen::VectorXf::ConstSegmentReturnType hidden_state() const { return mXH.tail(hidden_size()); }

  int input_size() const { return static_cast<int>(mXH.size()) - hidden_size(); }
  int hidden_size() const { return static_cast<int>(mB.size() / 4); }
  const Eigen::VectorXf& cell_state() const { return mC; }
  const Eigen::MatrixXf& weight_matrix() const { return mW; }
  const Eigen::VectorXf& bias() const { return mB; }

  // The state in place, for a kernel that steps this layer together with
  // others: the step's input (I), the hidden state (H) and the cell state (H).
  float* input_data() { return mXH.data(); }
  float* hidden_data() { return mXH.data() + input_size(); }
  float* cell_data() { return mC.data(); }

 private:
  // The portable step with the shapes known at compile time, and for any shape.
  template <int I, int H>
  void step_portable_fixed(const float* x);
  void step_portable(const float* x);
  const float* steady_product(const float* x);
  void refresh_steady_product(const float* x);

  Eigen::MatrixXf mW;   // 4H x (I + H)
  Eigen::VectorXf mB;   // 4H
  Eigen::VectorXf mXH;  // input, then hidden state
  Eigen::VectorXf mZ;   // gate pre-activations of the last step
  Eigen::VectorXf mC;   // cell state

  int mSteadyInputs = 0;
  bool mSteadyValid = false;
  Eigen::VectorXf mSteadyValues;   // the steady inputs the product was made from
  Eigen::VectorXf mSteadyProduct;  // their columns of W times them (4H)
};

}  // namespace kel
